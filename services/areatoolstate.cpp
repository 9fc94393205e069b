// The area tools' settings that an area object carries, as one record
// (services/areatoolstate.h).
#include "services/areatoolstate.h"

AreaToolStateRecord AreaToolState;
