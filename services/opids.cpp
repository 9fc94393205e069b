// The lists of operation and group ids, for whoever must walk them (the catalogue's checks).
#include "services/opids.h"

const int32_t OpIdTable[] = {
#define QV_OP_ID(name, id) name,
#define QV_OP_GROUP(name, id)
#define QV_OP_OTHER(name, id)
#include "services/opids.tbl"
#undef QV_OP_ID
#undef QV_OP_GROUP
#undef QV_OP_OTHER
};
const int32_t OpIdCount = (int32_t)(sizeof OpIdTable / sizeof OpIdTable[0]);

const int32_t OpGroupIdTable[] = {
#define QV_OP_ID(name, id)
#define QV_OP_GROUP(name, id) name,
#define QV_OP_OTHER(name, id)
#include "services/opids.tbl"
#undef QV_OP_ID
#undef QV_OP_GROUP
#undef QV_OP_OTHER
};
const int32_t OpGroupIdCount = (int32_t)(sizeof OpGroupIdTable / sizeof OpGroupIdTable[0]);
