// Palette-usage states, their ".PLU" files and the usage grid's clicks (see palusage.h). The
// reader never trusts its input: lines are read in bounded pieces, at most 2000 of them, the
// count is held to 2..1024 and every index to the count.
#include "ops/colour/palusage.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/safefile.h"
#include "core/text.h"
#include "display/palette.h"
#include "display/quantise.h"
#include "imagefiles/gif.h"

int32_t PaletteUsageCurrent;
int32_t PaletteUsageFirstRow;

void PaletteUsageReset(void)
{
    PaletteUsageCurrent = 0;
    PaletteUsageFirstRow = 0;
}

static const char StateLetters[3] = {'p', 'u', 's'};

int WritePaletteUsageFile(const char* path, const uint8_t* states, int32_t count)
{
    SafeFile f;
    if (SafeFileOpen(&f, path)) return 2;
    char line[48];
    int n = snprintf(line, sizeof line, "PALUSAGE\r\nSize %ld\r\n", (long)count);
    SafeFileWrite(&f, line, (uint32_t)n);
    for (int32_t i = 0; i < count; i++) {
        char letter = states[i] <= PALUSE_KEEP ? StateLetters[states[i]] : 's';
        n = snprintf(line, sizeof line, "%ld %c\r\n", (long)i, letter);
        SafeFileWrite(&f, line, (uint32_t)n);
    }
    return SafeFileCommit(&f) ? 2 : 0;
}

// The next line of at most 79 characters, as a line reader with an 80-byte buffer takes it:
// a longer line comes in pieces. A CR before the LF is dropped. *length counts the LF.
// 0 when the text is used up.
static int NextLine(const char* text, size_t size, size_t* at, char* out, int32_t* length)
{
    if (*at >= size) return 0;
    int32_t n = 0;
    int newline = 0;
    while (*at < size && n < PALUSE_LINE_CHARS) {
        char c = text[(*at)++];
        if (c == '\n') {
            newline = 1;
            break;
        }
        out[n++] = c;
    }
    int32_t chars = n;
    if (newline && chars > 0 && out[chars - 1] == '\r') chars--;
    out[chars] = 0;
    *length = chars + newline;
    return 1;
}

// A decimal number at the start of a word; 0 when the word is no number.
static int WordNumber(const char* word, long* value)
{
    char* end;
    long v = strtol(word, &end, 10);
    if (end == word) return 0;
    *value = v;
    return 1;
}

static int32_t ClampCount(long v, int32_t lo, int32_t hi)
{
    return v < lo ? lo : v > hi ? hi : (int32_t)v;
}

int ReadPaletteUsageText(const char* text, size_t size, uint8_t* states, int32_t* count)
{
    char line[PALUSE_LINE_CHARS + 1];
    char word[QV_MAX_FIELD];
    size_t at = 0;
    int32_t length;
    if (!NextLine(text, size, &at, line, &length) || CompareNoCaseN(line, "PALUSAGE", 6) != 0) return 3;
    int32_t last = -1;
    for (int32_t k = 0; k < PALUSE_MAX_LINES && NextLine(text, size, &at, line, &length); k++) {
        if (CompareNoCaseN(line, "Size", 3) == 0) {
            long v;
            GetWord(word, line, 2);
            if (WordNumber(word, &v)) *count = ClampCount(v, 2, PALETTE_MAX_ENTRIES);
            continue;
        }
        if (length <= 2) continue;
        long v;
        GetWord(word, line, 1);
        int32_t index = WordNumber(word, &v) ? ClampCount(v, 0, *count - 1) : ClampCount((long)last + 1, 0, *count - 1);
        last = index;
        GetWord(word, line, 2);
        switch (word[0]) {
        case 'p': case 'P': states[index] = PALUSE_PICK; break;
        case 'u': case 'U': states[index] = PALUSE_KEEP; break;
        case 's': case 'S': states[index] = PALUSE_SKIP; break;
        }
    }
    return 0;
}

int ReadPaletteUsageFile(const char* path, uint8_t* states, int32_t* count)
{
    FILE* f = fopen(path, "rb");
    if (!f) return 2;
    // 2001 lines of 79 characters and their ends is all the reader ever looks at.
    std::vector<char> text((size_t)(PALUSE_MAX_LINES + 1) * (PALUSE_LINE_CHARS + 2));
    size_t size = fread(text.data(), 1, text.size(), f);
    fclose(f);
    return ReadPaletteUsageText(text.data(), size, states, count);
}

int32_t PaletteUsageEntryAt(const UsageGridRect& g, int32_t x, int32_t y, int32_t firstRow, int32_t count)
{
    if (x < g.Left || x >= g.Right || y < g.Top || y >= g.Bottom) return -1;
    int32_t column = (x - g.Left) * PALUSE_GRID_COLUMNS / (g.Right - g.Left);
    int32_t row = (y - g.Top) * PALUSE_GRID_ROWS / (g.Bottom - g.Top);
    int32_t entry = column + (row + firstRow) * PALUSE_GRID_COLUMNS;
    return entry < 0 || entry >= count ? -1 : entry;
}

int PaletteUsageClick(int32_t mode, int32_t entry, int shift, uint8_t* states)
{
    if (entry < 0 || entry >= PALETTE_MAX_ENTRIES) return 1;
    if (mode == PALUSE_CLICK_RIGHT) {
        PaletteUsageCurrent = entry;
        GifTransparentIndex = entry;
        return 0;
    }
    uint8_t state = (uint8_t)((states[entry] + 1) % 3);
    if (!shift) {
        states[entry] = state;
        PaletteUsageCurrent = entry;
        return 0;
    }
    int32_t from = PaletteUsageCurrent < entry ? PaletteUsageCurrent : entry;
    int32_t to = PaletteUsageCurrent < entry ? entry : PaletteUsageCurrent;
    if (from < 0) from = 0;
    for (int32_t i = from; i <= to && i < PALETTE_MAX_ENTRIES; i++) states[i] = state;
    return 0;
}
