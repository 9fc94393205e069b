// The registry's string table for portable code: the same rows the resource script includes,
// the captions of opframework/opstrings.tbl and the names of the id list.
#include "opframework/opstrings.h"

#include "core/messages.h"
#include "services/opids.h"

struct OpStringRow {
    int32_t Id;
    const char* Text;
};

// Ascending ids, so a binary search finds them.
static constexpr OpStringRow OpStrings[] = {
#define QV_OP_STRING(id, text) {id, text},
#include "opframework/opstrings.tbl"
#undef QV_OP_STRING
};
enum : int32_t { OP_STRING_COUNT = (int32_t)(sizeof OpStrings / sizeof OpStrings[0]) };

// The group and operation names, in the order of the id list.
static constexpr OpStringRow OpNames[] = {
#define QV_OP_ID(name, id, floor, row, text) {id, text},
#define QV_OP_BY(name, id, floor, routine, text) {id, text},
#define QV_OP_GROUP(name, id, text) {id, text},
#define QV_OP_OTHER(name, id)
#include "services/opids.tbl"
#undef QV_OP_ID
#undef QV_OP_BY
#undef QV_OP_GROUP
#undef QV_OP_OTHER
};

// The id of the first caption line that does not stand above the line before it (0: none).
static constexpr int32_t FirstCaptionOutOfPlace()
{
    for (int32_t i = 1; i < OP_STRING_COUNT; i++)
        if (OpStrings[i].Id <= OpStrings[i - 1].Id) return OpStrings[i].Id;
    return 0;
}

// The caption row of the id, or -1.
static constexpr int32_t CaptionRow(int32_t id)
{
    int32_t lo = 0, hi = OP_STRING_COUNT - 1;
    while (lo <= hi) {
        int32_t mid = (lo + hi) / 2;
        if (OpStrings[mid].Id == id) return mid;
        if (OpStrings[mid].Id < id) lo = mid + 1;
        else hi = mid - 1;
    }
    return -1;
}

// The first caption id that the id list names too (0: none): the resource would hold it twice.
static constexpr int32_t FirstCaptionNamedTwice()
{
    for (const OpStringRow& name : OpNames)
        if (CaptionRow(name.Id) >= 0) return name.Id;
    return 0;
}

// The first id of the id list that breaks the op bar's rule (0: none): an operation's id lies in
// 3100..3999 and does not end in 0, which the op bar and the caddy take for a group's.
static constexpr int32_t FirstIdOffTheRule()
{
    for (const OpIdListRow& row : OpIdList)
        if (row.Id < 3100 || row.Id > 3999 || (row.Id % 10 == 0) != (row.IsGroup != 0)) return row.Id;
    return 0;
}

// The build stops in these with the offending id in the template's argument.
template <int32_t Id>
struct OpStringsLineOutOfPlace {
    static_assert(Id == 0, "opframework/opstrings.tbl: the QV_OP_STRING line of this id goes where the ids ascend");
};
template <int32_t Id>
struct OpStringsIdIsAnOperation {
    static_assert(Id == 0, "opframework/opstrings.tbl: this id is an operation's or group's; its name is the "
                           "text of its row in services/opids.tbl");
};
template <int32_t Id>
struct OpIdBreaksTheOpBarRule {
    static_assert(Id == 0, "services/opids.tbl: an operation's id lies in 3100..3999 and does not end in 0 (a "
                           "group's ends in 0): give the row of this id another");
};
template struct OpIdBreaksTheOpBarRule<FirstIdOffTheRule()>;
template struct OpStringsLineOutOfPlace<FirstCaptionOutOfPlace()>;
template struct OpStringsIdIsAnOperation<FirstCaptionNamedTwice()>;

const char* OpStringText(int32_t id)
{
    int32_t row = CaptionRow(id);
    if (row >= 0) return OpStrings[row].Text;
    for (const OpStringRow& name : OpNames)
        if (name.Id == id) return name.Text;
    return nullptr;
}

void OpStringsInstall(void)
{
    StringTableExtension = OpStringText;
}
