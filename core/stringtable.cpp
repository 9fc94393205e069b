// The program's string table as portable code sees it. The resource script includes the
// same text tables, so Windows' string resources and this lookup never disagree.
#include "core/messages.h"

struct StringEntry {
    int32_t Id;
    const char* Text;
};

static const StringEntry StringTable[] = {
#define QV_MESSAGE(n, text) {MSG_STRING_BASE + (n), text},
#include "core/messages.tbl"
#undef QV_MESSAGE
#define QV_STRING(id, name, text) {id, text},
#include "core/questions.tbl"
#undef QV_STRING
};

const char* (*StringTableExtension)(int32_t id);

// Looked up only when a message is shown, so a scan is enough.
const char* StringTableText(int32_t id)
{
    for (const StringEntry& e : StringTable)
        if (e.Id == id) return e.Text;
    return StringTableExtension ? StringTableExtension(id) : nullptr;
}
