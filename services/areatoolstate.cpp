// The area tools' settings that an area object carries, as one record
// (services/areatoolstate.h).
#include "services/areatoolstate.h"

AreaToolStateRecord AreaToolState;
static const RecordField AreaToolStateRows[] = {AREA_TOOL_STATE_FIELDS(RECORD_ROW, AreaToolStateRecord)};
const RecordFieldTable AreaToolStateFields = RECORD_TABLE(AreaToolStateRecord, AreaToolStateRows);
