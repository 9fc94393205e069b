// Palette records: the custom picker colours, the default 256-colour palette, and the
// palette-file dispatcher that picks a reader by the file's first bytes and its name.
#include "display/palette.h"

#include <cstring>

#include "core/image.h"
#include "core/messages.h"
#include "display/diagnostic.h"
#include "display/palfile.h"

uint8_t CustomColorTable[CUSTOM_COLOR_COUNT][4];
PaletteRecord RemapFromPalette;
PaletteRecord RemapToPalette;

void PaletteGlobalsReset(void)
{
    memset(CustomColorTable, 0, sizeof CustomColorTable);
}

// The image record's own default: one table for both.
int FillDefaultPalettePlanes(uint8_t* red, uint8_t* green, uint8_t* blue)
{
    CopyDefaultPalette(red, green, blue);
    return 0;
}

uint32_t SwapBytes32(uint32_t v)
{
    return v >> 24 | (v >> 8 & 0xFF00u) | (v << 8 & 0xFF0000u) | v << 24;
}

// ---- Recognising a file ----

enum { PALETTE_HEAD_SIZE = 12 };

static int HeadIs(const uint8_t* head, uint32_t size, const char* text, uint32_t n, int noCase)
{
    if (size < n) return 0;
    for (uint32_t i = 0; i < n; i++) {
        uint8_t a = head[i], b = (uint8_t)text[i];
        if (noCase) {
            if (a >= 'a' && a <= 'z') a = (uint8_t)(a - 32);
            if (b >= 'a' && b <= 'z') b = (uint8_t)(b - 32);
        }
        if (a != b) return 0;
    }
    return 1;
}

static int IsIff(const uint8_t* h, uint32_t n, const char*) { return HeadIs(h, n, "FORM", 4, 1); }
static int IsColorset(const uint8_t* h, uint32_t n, const char*) { return HeadIs(h, n, "COLORSET", 8, 1); }
static int IsRiff(const uint8_t* h, uint32_t n, const char*) { return HeadIs(h, n, "RIFF", 4, 1); }
static int IsCounted(const uint8_t* h, uint32_t n, const char*) { return HeadIs(h, n, "\x02\x00\x01\x03", 4, 0); }
static int IsCTag(const uint8_t* h, uint32_t n, const char*) { return HeadIs(h, n, "C\x1C", 2, 0); }
static int IsBmp(const uint8_t* h, uint32_t n, const char*) { return HeadIs(h, n, "BM", 2, 0); }

// Only the name tells an ACT table: ".act" or ".ACT" anywhere in it, no other mix of case.
static int IsAct(const uint8_t*, uint32_t, const char* fileName)
{
    return fileName && (strstr(fileName, ".act") || strstr(fileName, ".ACT"));
}

typedef int (*PaletteMatchFn)(const uint8_t* head, uint32_t size, const char* fileName);
typedef int (*PaletteReadFn)(const char* fileName, PaletteRecord* pal);
typedef int (*PaletteWriteFn)(const char* fileName, const PaletteRecord* pal);

struct PaletteKindRow {
    int Kind;
    PaletteMatchFn Match;
    PaletteReadFn Read;
    PaletteWriteFn Write;
    int Quiet;   // the reader shows nothing of its failures: the dispatcher says them
};

// ORDER: PaletteKind. The dispatcher takes the first row that matches.
static const PaletteKindRow PaletteKinds[] = {
    // kind            match        read                 write                 quiet
    {PALKIND_IFF,      IsIff,       ReadIffPalette,      WriteIffPalette,      0},
    {PALKIND_COLORSET, IsColorset,  ReadColorsetPalette, WriteColorsetPalette, 1},
    {PALKIND_RIFF,     IsRiff,      ReadRiffPalette,     WriteRiffPalette,     1},
    {PALKIND_COUNTED,  IsCounted,   ReadCountedPalette,  WriteCountedPalette,  1},
    {PALKIND_ACT,      IsAct,       ReadActPalette,      WriteActPalette,      1},
    {PALKIND_CTAG,     IsCTag,      ReadCTagPalette,     WriteCTagPalette,     1},
    {PALKIND_BMP,      IsBmp,       ReadBmpPalette,      WriteBmpPalette,      0},
};
static_assert(sizeof PaletteKinds / sizeof PaletteKinds[0] == PALKIND_COUNT, "one row per palette kind");

int PaletteKindOf(const uint8_t* head, uint32_t headSize, const char* fileName)
{
    for (int k = 0; k < PALKIND_COUNT; k++)
        if (PaletteKinds[k].Match(head, headSize, fileName)) return k;
    return PALKIND_COUNT;
}

// ---- The dispatcher and the writer entry ----

int LoadPaletteFile(const char* fileName, PaletteRecord* pal)
{
    FILE* f = PalFileOpen(fileName);
    if (!f) {
        ShowDiagnosticAbout("Could not open", fileName);
        return PALFILE_NO_FILE;
    }
    uint8_t head[PALETTE_HEAD_SIZE] = {0};
    uint32_t got = (uint32_t)fread(head, 1, sizeof head, f);
    fclose(f);
    if (got == 0) {
        ShowDiagnostic("couldn't read file header");
        return PALFILE_NO_FILE;
    }
    int kind = PaletteKindOf(head, got, fileName);
    if (kind == PALKIND_COUNT) {
        ShowDiagnostic("Unknown palette type");
        return PALFILE_UNKNOWN;
    }
    int rc = PaletteKinds[kind].Read(fileName, pal);
    // Cut short, too few colours, or not the kind its first bytes promised.
    if (rc && PaletteKinds[kind].Quiet)
        ShowNumberedMessage2(rc == PALFILE_SHORT ? 25 : rc == PALFILE_BAD_TYPE ? 102 : 17, 0, fileName);
    return rc;
}

int SavePaletteFile(const char* fileName, const PaletteRecord* pal, int kind)
{
    if (!pal || kind < 0 || kind >= PALKIND_COUNT) return 1;
    return PaletteKinds[kind].Write(fileName, pal);
}
