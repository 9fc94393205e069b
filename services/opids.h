// The ids of every operation and op bar group, named once for every floor: the registry's rows,
// the panel, keyword, settings and profile tables, and the floors that single an operation out
// (undo labels, the views, the area tools, the time line) all say OP_BLUR, not 3155. Resource
// scripts keep the numbers, which a catalogue test holds to these lists.
#pragma once
#include <cstdint>

enum OperationId : int32_t {
#define QV_OP_ID(name, id, floor, row, text) name = id,
#define QV_OP_BY(name, id, floor, routine, text) name = id,
#define QV_OP_GROUP(name, id, text) name = id,
#define QV_OP_OTHER(name, id) name = id,
#include "services/opids.tbl"
#undef QV_OP_ID
#undef QV_OP_BY
#undef QV_OP_GROUP
#undef QV_OP_OTHER
};

// The id list's rows as the compiler sees them: the groups and the operations that follow each.
struct OpIdListRow {
    int32_t Id;
    int32_t IsGroup;
};
constexpr OpIdListRow OpIdList[] = {
#define QV_OP_ID(name, id, floor, row, text) {id, 0},
#define QV_OP_BY(name, id, floor, routine, text) {id, 0},
#define QV_OP_GROUP(name, id, text) {id, 1},
#define QV_OP_OTHER(name, id)
#include "services/opids.tbl"
#undef QV_OP_ID
#undef QV_OP_BY
#undef QV_OP_GROUP
#undef QV_OP_OTHER
};

// The group whose row the operation's row follows; 0 for an id that is no operation of the list.
constexpr int32_t OpIdListGroupOf(int32_t opId)
{
    int32_t group = 0;
    for (const OpIdListRow& row : OpIdList) {
        if (row.IsGroup) group = row.Id;
        else if (row.Id == opId) return group;
    }
    return 0;
}

// How many operations the id list gives the group.
constexpr int32_t OpIdListGroupSize(int32_t groupId)
{
    int32_t group = 0, count = 0;
    for (const OpIdListRow& row : OpIdList) {
        if (row.IsGroup) group = row.Id;
        else if (group == groupId) count++;
    }
    return count;
}
