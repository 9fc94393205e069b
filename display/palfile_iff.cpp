// IFF palette forms of type "PLT8": always 256 colours, the form's integers big-endian.
//   0   4    "FORM"
//   4   4    form length, 780
//   8   4    "PLT8"
//   12  768  256 entries R, G, B
//   780 8    trailer, not read (written as zeros)
#include <cstring>

#include "display/diagnostic.h"
#include "display/palfile.h"

enum {
    IFF_FORM_LENGTH = 780,
    IFF_ENTRIES = 256,
    IFF_COLOR_BYTES = IFF_ENTRIES * 3,
    IFF_TRAILER_BYTES = IFF_FORM_LENGTH - 4 - IFF_COLOR_BYTES
};

// A four-byte field as the file stores it, taken as a big-endian integer.
static uint32_t ReadBigEndian32(const uint8_t* p)
{
    return SwapBytes32(PalGetU32LE(p));
}

static int Fail(FILE* f, const char* text, int rc)
{
    fclose(f);
    ShowDiagnostic(text);
    return rc;
}

int ReadIffPalette(const char* fileName, PaletteRecord* pal)
{
    if (!pal) return PALFILE_NO_FILE;
    FILE* f = PalFileOpen(fileName);
    if (!f) {
        ShowDiagnosticAbout("Could not open", fileName);
        return PALFILE_NO_FILE;
    }
    uint8_t field[4];
    if (PalReadExact(f, field, 4)) return Fail(f, "couldn't read file header", PALFILE_NO_FILE);
    if (memcmp(field, "FORM", 4) != 0) return Fail(f, "Not a PA8", PALFILE_UNKNOWN);
    if (PalReadExact(f, field, 4)) return Fail(f, "couldn't read length", PALFILE_NO_LENGTH);
    if (ReadBigEndian32(field) != IFF_FORM_LENGTH) return Fail(f, "incorrect length", PALFILE_BAD_LENGTH);
    if (PalReadExact(f, field, 4)) return Fail(f, "couldn't read file type", PALFILE_SHORT);
    if (memcmp(field, "PLT8", 4) != 0) return Fail(f, "wrong file type", PALFILE_BAD_TYPE);
    // A colour block cut short is refused whole: the record keeps its old colours.
    uint8_t colors[IFF_COLOR_BYTES];
    if (PalReadExact(f, colors, sizeof colors)) return Fail(f, "couldn't read colors", PALFILE_NO_COLORS);
    fclose(f);
    for (int i = 0; i < IFF_ENTRIES; i++) {
        pal->Red[i] = colors[3 * i];
        pal->Green[i] = colors[3 * i + 1];
        pal->Blue[i] = colors[3 * i + 2];
    }
    pal->Count = IFF_ENTRIES;
    return PALFILE_OK;
}

// The form has room for 256 entries only: a record of more is refused rather than cut.
// Entries past the record's count are written black.
int WriteIffPalette(const char* fileName, const PaletteRecord* pal)
{
    if (!pal || PalEntriesToWrite(pal) > IFF_ENTRIES) return 1;
    uint32_t count = PalEntriesToWrite(pal);
    uint8_t data[12 + IFF_COLOR_BYTES + IFF_TRAILER_BYTES] = {0};
    memcpy(data, "FORM", 4);
    PalPutU32LE(data + 4, SwapBytes32(IFF_FORM_LENGTH));
    memcpy(data + 8, "PLT8", 4);
    for (uint32_t i = 0; i < count; i++) {
        data[12 + 3 * i] = pal->Red[i];
        data[13 + 3 * i] = pal->Green[i];
        data[14 + 3 * i] = pal->Blue[i];
    }
    SafeFile out;
    if (SafeFileOpen(&out, fileName)) return 1;
    if (SafeFileWrite(&out, data, sizeof data)) {
        SafeFileAbort(&out);
        return 1;
    }
    return SafeFileCommit(&out);
}
