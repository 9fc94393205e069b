// COLORSET text palettes: a first line "COLORSET", then one colour per line as
// "name, model, n1, n2, n3[, n4]" in one of eight colour models; "*" starts a comment line.
// A field that a line leaves out or empty keeps the previous line's text.
#include <cstring>

#include "core/colormodel.h"
#include "core/text.h"
#include "display/palfile.h"

enum {
    COLORSET_LINE_SIZE = 200,    // a longer line arrives as several lines
    COLORSET_FIELDS = 6,         // name, model, four numbers
    COLORSET_FIELD_SIZE = 64,    // characters beyond 63 are dropped
    COLORSET_MODEL_COUNT = 8
};

// The read is binary so both builds see the same bytes; a carriage return inside a line
// stays part of its field and ends a number like any other non-digit.
static int32_t ParseNumber(const char* text)
{
    while (*text == '\t' || *text == '\r' || *text == '\v' || *text == '\f') text++;
    int negative = *text == '-';
    if (*text == '-' || *text == '+') text++;
    int64_t value = 0;
    while (*text >= '0' && *text <= '9') {
        value = value * 10 + (*text++ - '0');
        if (value > (int64_t)INT32_MAX + 1) value = (int64_t)INT32_MAX + 1;
    }
    if (negative) value = -value;
    return value > INT32_MAX ? INT32_MAX : (int32_t)value;
}

// Splits a line at each ','; blanks and line feeds are dropped wherever they stand. A
// carriage return that ends the line ends it, as a text-mode read would have it: "\r" is
// not an empty last field's text.
static void SplitLine(const char* line, char fields[COLORSET_FIELDS][COLORSET_FIELD_SIZE])
{
    char fresh[COLORSET_FIELDS][COLORSET_FIELD_SIZE] = {};
    int k = 0, length = 0;
    for (const char* p = line; *p && k < COLORSET_FIELDS; p++) {
        if (*p == '\r' && (p[1] == '\n' || p[1] == 0)) break;
        if (*p == ',') {
            k++;
            length = 0;
        } else if (*p != ' ' && *p != '\n' && length < COLORSET_FIELD_SIZE - 1) {
            fresh[k][length++] = *p;
        }
    }
    for (k = 0; k < COLORSET_FIELDS; k++)
        if (fresh[k][0]) memcpy(fields[k], fresh[k], COLORSET_FIELD_SIZE);
}

// ---- The colour models: each turns the numbers into rgb, which holds the previous colour ----

static void ModelRgb(const int32_t n[4], int32_t rgb[3])
{
    rgb[0] = n[0];
    rgb[1] = n[1];
    rgb[2] = n[2];
}

static void FromHueColor(HueColor* hc, void (*convert)(HueColor*), int32_t rgb[3])
{
    hc->Red = (int16_t)rgb[0];
    hc->Green = (int16_t)rgb[1];
    hc->Blue = (int16_t)rgb[2];
    convert(hc);
    rgb[0] = hc->Red;
    rgb[1] = hc->Green;
    rgb[2] = hc->Blue;
}

static void ModelHsv(const int32_t n[4], int32_t rgb[3])
{
    HueColor hc = {0, 0, 0, (int16_t)n[0], (int16_t)n[1], (int16_t)n[2]};
    FromHueColor(&hc, HsbToRgb, rgb);
}

static void ModelHsl(const int32_t n[4], int32_t rgb[3])
{
    HueColor hc = {0, 0, 0, (int16_t)n[0], (int16_t)n[1], (int16_t)n[2]};
    FromHueColor(&hc, HslToRgb, rgb);
}

static void ModelHls(const int32_t n[4], int32_t rgb[3])
{
    HueColor hc = {0, 0, 0, (int16_t)n[0], (int16_t)n[2], (int16_t)n[1]};
    FromHueColor(&hc, HslToRgb, rgb);
}

static void ModelCmyk2(const int32_t n[4], int32_t rgb[3])
{
    for (int i = 0; i < 3; i++) {
        int64_t v = 255 - (int64_t)n[i] - n[3];
        rgb[i] = v < 0 ? 0 : v > 255 ? 255 : (int32_t)v;
    }
}

static void FromComponents(ColorComponents* cc, void (*convert)(ColorComponents*), int32_t rgb[3])
{
    convert(cc);
    rgb[0] = cc->Red;
    rgb[1] = cc->Green;
    rgb[2] = cc->Blue;
}

static void ModelCmyk(const int32_t n[4], int32_t rgb[3])
{
    ColorComponents cc = {0, 0, 0, n[0], n[1], n[2], n[3]};
    FromComponents(&cc, CmykToRgb, rgb);
}

static void ModelCmy(const int32_t n[4], int32_t rgb[3])
{
    ColorComponents cc = {0, 0, 0, n[0], n[1], n[2], 0};
    FromComponents(&cc, CmyToRgb, rgb);
}

static void ModelYiq(const int32_t n[4], int32_t rgb[3])
{
    ColorComponents cc = {0, 0, 0, n[0], n[1], n[2], 0};
    FromComponents(&cc, YiqToRgb, rgb);
}

struct ColorsetModelRow {
    const char* Name;
    int32_t Compared;     // leading characters compared, case ignored
    void (*Convert)(const int32_t n[4], int32_t rgb[3]);
};

// The first row whose name matches wins, so "CMYK2" stands before "CMYK" and "CMY".
static const ColorsetModelRow ColorsetModels[] = {
    // name     compared  convert
    {"RGB",     3,        ModelRgb},
    {"HSV",     3,        ModelHsv},
    {"HSL",     3,        ModelHsl},
    {"HLS",     3,        ModelHls},
    {"CMYK2",   5,        ModelCmyk2},
    {"CMYK",    4,        ModelCmyk},
    {"CMY",     3,        ModelCmy},
    {"YIQ",     3,        ModelYiq},
};
static_assert(sizeof ColorsetModels / sizeof ColorsetModels[0] == COLORSET_MODEL_COUNT, "one row per model");

// An unknown model keeps rgb, the previous entry's colour (black before the first).
static void ConvertEntry(char fields[COLORSET_FIELDS][COLORSET_FIELD_SIZE], int32_t rgb[3])
{
    int32_t n[4];
    for (int i = 0; i < 4; i++) n[i] = ParseNumber(fields[2 + i]);
    for (const ColorsetModelRow& row : ColorsetModels)
        if (CompareNoCaseN(fields[1], row.Name, row.Compared) == 0) {
            row.Convert(n, rgb);
            return;
        }
}

int ReadColorsetPalette(const char* fileName, PaletteRecord* pal)
{
    if (!pal) return PALFILE_NO_FILE;
    FILE* f = PalFileOpen(fileName);
    if (!f) return PALFILE_NO_FILE;
    char line[COLORSET_LINE_SIZE];
    if (!fgets(line, sizeof line, f) || CompareNoCaseN(line, "COLORSET", 8) != 0) {
        fclose(f);
        return PALFILE_NO_FILE;
    }
    char fields[COLORSET_FIELDS][COLORSET_FIELD_SIZE] = {};
    int32_t rgb[3] = {0, 0, 0};
    uint32_t taken = 0;
    while (fgets(line, sizeof line, f)) {
        if (line[0] == '*') continue;
        SplitLine(line, fields);
        if (taken >= PALETTE_MAX_ENTRIES) continue;
        ConvertEntry(fields, rgb);
        pal->Red[taken] = (uint8_t)rgb[0];
        pal->Green[taken] = (uint8_t)rgb[1];
        pal->Blue[taken] = (uint8_t)rgb[2];
        taken++;
    }
    fclose(f);
    // One or two entries are written but do not make a palette of their own.
    if (taken > 2) pal->Count = taken;
    return PALFILE_OK;
}

// Entries as "index,RGB,r,g,b" lines. Fewer than three entries are refused: the reader
// would not take the count back from such a file.
int WriteColorsetPalette(const char* fileName, const PaletteRecord* pal)
{
    if (!pal || PalEntriesToWrite(pal) < 3) return 1;
    uint32_t count = PalEntriesToWrite(pal);
    SafeFile out;
    if (SafeFileOpen(&out, fileName)) return 1;
    int rc = SafeFileWrite(&out, "COLORSET\r\n", 10);
    for (uint32_t i = 0; i < count && rc == 0; i++) {
        char line[64];
        int length = snprintf(line, sizeof line, "%u,RGB,%d,%d,%d\r\n", (unsigned)i, pal->Red[i], pal->Green[i],
                              pal->Blue[i]);
        rc = SafeFileWrite(&out, line, (uint32_t)length);
    }
    if (rc != 0) {
        SafeFileAbort(&out);
        return 1;
    }
    return SafeFileCommit(&out);
}
