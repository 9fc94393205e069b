// C-tag palettes: a 50-byte header that starts "C" 0x1C, then four bytes per entry
// (R, G, B, not used), as many as the file length holds. A table of exactly 28 entries
// stores its two halves interleaved: file order 0, 14, 1, 15, ..., 13, 27.
#include <cstring>

#include "display/palfile.h"

enum { CTAG_HEADER_SIZE = 50, CTAG_INTERLEAVED = 28 };

// Palette index of the i-th entry of a file of count entries.
static uint32_t CTagIndex(uint32_t i, uint32_t count)
{
    return count == CTAG_INTERLEAVED ? i / 2 + CTAG_INTERLEAVED / 2 * (i % 2) : i;
}

int ReadCTagPalette(const char* fileName, PaletteRecord* pal)
{
    if (!pal) return PALFILE_NO_FILE;
    FILE* f = PalFileOpen(fileName);
    if (!f) return PALFILE_SHORT;
    int64_t length = PalFileLength(f);
    int64_t count = length < 0 ? 0 : (length - CTAG_HEADER_SIZE) / 4;
    if (count > PALETTE_MAX_ENTRIES) count = PALETTE_MAX_ENTRIES;
    uint8_t header[CTAG_HEADER_SIZE];
    if (PalReadExact(f, header, sizeof header)) {
        fclose(f);
        return PALFILE_SHORT;
    }
    if (count < 2) {
        fclose(f);
        return PALFILE_BAD_TYPE;
    }
    uint8_t entries[PALETTE_MAX_ENTRIES * 4];
    int rc = PalReadExact(f, entries, (uint32_t)count * 4);
    fclose(f);
    if (rc) return PALFILE_SHORT;
    for (uint32_t i = 0; i < (uint32_t)count; i++) {
        uint32_t at = CTagIndex(i, (uint32_t)count);
        pal->Red[at] = entries[4 * i];
        pal->Green[at] = entries[4 * i + 1];
        pal->Blue[at] = entries[4 * i + 2];
    }
    pal->Count = (uint32_t)count;
    return PALFILE_OK;
}

// A header of zeros after the two signature bytes. Fewer than two entries are refused:
// the reader would not take such a file.
int WriteCTagPalette(const char* fileName, const PaletteRecord* pal)
{
    if (!pal || PalEntriesToWrite(pal) < 2) return 1;
    uint32_t count = PalEntriesToWrite(pal);
    uint8_t data[CTAG_HEADER_SIZE + PALETTE_MAX_ENTRIES * 4] = {0};
    data[0] = 'C';
    data[1] = 0x1C;
    for (uint32_t i = 0; i < count; i++) {
        uint8_t* entry = data + CTAG_HEADER_SIZE + 4 * i;
        uint32_t at = CTagIndex(i, count);
        entry[0] = pal->Red[at];
        entry[1] = pal->Green[at];
        entry[2] = pal->Blue[at];
    }
    SafeFile out;
    if (SafeFileOpen(&out, fileName)) return 1;
    if (SafeFileWrite(&out, data, CTAG_HEADER_SIZE + count * 4)) {
        SafeFileAbort(&out);
        return 1;
    }
    return SafeFileCommit(&out);
}
