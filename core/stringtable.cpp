// The program's string table as portable code sees it. The resource script includes the
// same text tables, so Windows' string resources and this lookup never disagree.
#include "core/messages.h"

#include <cstdio>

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

static void Append(char* out, size_t size, size_t* used, const char* text)
{
    int n = snprintf(out + *used, size - *used, "%s", text);
    if (n > 0) *used += (size_t)n < size - *used ? (size_t)n : size - *used - 1;
}

void StringTableCompose(char* out, size_t size, int32_t id, int32_t count, const char* name)
{
    const char* text = StringTableText(id);
    size_t used = 0;
    if (size == 0) return;
    out[0] = 0;
    for (const char* p = text ? text : ""; *p && used + 1 < size; p++) {
        char one[2] = {*p, 0}, digits[16];
        snprintf(digits, sizeof digits, "%d", (int)count);
        int placeholder = p[0] == '%' && (p[1] == 'd' || p[1] == 's');
        Append(out, size, &used, !placeholder ? one : p[1] == 'd' ? digits : name ? name : "");
        p += placeholder;
    }
}
