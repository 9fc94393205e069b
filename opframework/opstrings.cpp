// The registry's string table for portable code: the same rows the resource script includes.
#include "opframework/opstrings.h"

#include "core/messages.h"

struct OpStringRow {
    int32_t Id;
    const char* Text;
};

// Ascending ids, so a binary search finds them.
static const OpStringRow OpStrings[] = {
#define QV_OP_STRING(id, text) {id, text},
#include "opframework/opstrings.tbl"
#undef QV_OP_STRING
};

const char* OpStringText(int32_t id)
{
    int32_t lo = 0, hi = (int32_t)(sizeof OpStrings / sizeof OpStrings[0]) - 1;
    while (lo <= hi) {
        int32_t mid = (lo + hi) / 2;
        if (OpStrings[mid].Id == id) return OpStrings[mid].Text;
        if (OpStrings[mid].Id < id) lo = mid + 1;
        else hi = mid - 1;
    }
    return nullptr;
}

void OpStringsInstall(void)
{
    StringTableExtension = OpStringText;
}
