// The ids of every operation and op bar group, named once for every floor: the registry's rows,
// the panel, keyword, settings and profile tables, and the floors that single an operation out
// (undo labels, the views, the area tools, the time line) all say OP_BLUR, not 3155. Resource
// scripts keep the numbers, which a catalogue test holds to these lists.
#pragma once
#include <cstdint>

enum OperationId : int32_t {
#define QV_OP_ID(name, id, row) name = id,
#define QV_OP_BY(name, id, routine) name = id,
#define QV_OP_GROUP(name, id) name = id,
#define QV_OP_OTHER(name, id) name = id,
#include "services/opids.tbl"
#undef QV_OP_ID
#undef QV_OP_BY
#undef QV_OP_GROUP
#undef QV_OP_OTHER
};
