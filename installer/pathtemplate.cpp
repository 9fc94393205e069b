// The template expander: a byte-at-a-time state machine over chunks, writing plain runs in
// one piece to the sink.
#include "installer/pathtemplate.h"

#include <cstring>

#include "core/text.h"

// Expands path markers in text that arrives in chunks. ExpandTemplateChunk moves Mode from plain
// text to marker to chosen folder and back, and since Mode lives in the expander, a marker may be
// split between two calls. Plain runs go to Put straight from the caller's buffer, folder texts
// through PutText, which skips null and empty ones.
static int PutText(TemplateExpander* e, const char* text)
{
    uint32_t n = text ? (uint32_t)strlen(text) : 0;
    return n ? e->Put(text, n, e->Context) : 0;
}

static const char* MarkerText(const TemplateExpander* e)
{
    switch (e->Mode) {
    case TPL_IMAGES: return e->Paths->Images;
    case TPL_DATA: return e->Paths->Data;
    case TPL_HELP: return e->Paths->Help;
    default: return e->Paths->DataBars;
    }
}

static int32_t MarkerMode(uint8_t c)
{
    switch (c) {
    case 'i': return TPL_IMAGES;
    case 'd': return TPL_DATA;
    case 'h': return TPL_HELP;
    case 'D': return TPL_DATA_BARS;
    // Stays in the marker, so "%xi%" and "%%i%" both expand like "%i%".
    default: return TPL_MARKER;
    }
}

int ExpandTemplateChunk(TemplateExpander* e, const uint8_t* bytes, uint32_t count)
{
    uint32_t runStart = 0;
    for (uint32_t i = 0; i < count; i++) {
        uint8_t c = bytes[i];
        int rc = 0;
        if (e->Mode == TPL_TEXT) {
            if (c != '%') continue;
            rc = i > runStart ? e->Put((const char*)bytes + runStart, i - runStart, e->Context) : 0;
            e->Mode = TPL_MARKER;
        } else if (e->Mode == TPL_MARKER) {
            e->Mode = MarkerMode(c);
        } else {
            // The folder is written only when the closing byte arrives, whatever that byte is;
            // text ending in "%i" yields nothing for it.
            rc = PutText(e, MarkerText(e));
            e->Mode = TPL_TEXT;
        }
        if (rc) return rc;
        runStart = i + 1;
    }
    // The tail is sent now because the run points into this chunk's bytes; in "a%i%b" runStart is
    // 4 here and "b" goes out.
    return e->Mode == TPL_TEXT && count > runStart ? e->Put((const char*)bytes + runStart, count - runStart, e->Context)
                                                   : 0;
}

int IsTemplateName(const char* name)
{
    static const char* const endings[] = {".tml", ".tpt", ".tpr", ".psy", ".ini"};
    size_t n = name ? strlen(name) : 0;
    if (n <= 4) return 0;
    for (const char* ending : endings)
        if (EqualNoCase(name + n - 4, ending) == 0) return 1;
    return 0;
}
