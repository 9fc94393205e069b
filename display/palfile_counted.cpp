// Counted palettes: a four-byte signature, a skipped block, then an entry count byte and
// four bytes per entry; 16-bit values big-endian.
//   0       4  02 00 01 03
//   4       2  L, length of the block
//   6       2  not used
//   8       L  block, skipped
//   8 + L   3  not used
//   11 + L  1  entry count, 0 meaning 256
//   12 + L  4 per entry: not used, R, G, B
#include <cstring>

#include "display/palfile.h"

enum { COUNTED_BLOCK_WRITTEN = 4, COUNTED_MAX_ENTRIES = 256 };

int ReadCountedPalette(const char* fileName, PaletteRecord* pal)
{
    if (!pal) return PALFILE_NO_FILE;
    FILE* f = PalFileOpen(fileName);
    if (!f) return PALFILE_SHORT;
    uint8_t head[8], tail[4];
    uint8_t entries[COUNTED_MAX_ENTRIES * 4];
    uint32_t count = 0;
    // An empty block is accepted: there is nothing to read in it.
    int rc = PalReadExact(f, head, sizeof head);
    if (rc == 0) rc = PalSkipExact(f, PalGetU16BE(head + 4));
    if (rc == 0) rc = PalReadExact(f, tail, sizeof tail);
    if (rc == 0) {
        count = tail[3] ? tail[3] : (uint32_t)COUNTED_MAX_ENTRIES;
        rc = PalReadExact(f, entries, count * 4);
    }
    fclose(f);
    if (rc) return PALFILE_SHORT;
    for (uint32_t i = 0; i < count; i++) {
        pal->Red[i] = entries[4 * i + 1];
        pal->Green[i] = entries[4 * i + 2];
        pal->Blue[i] = entries[4 * i + 3];
    }
    pal->Count = count;
    return PALFILE_OK;
}

// The count byte holds at most 256 entries: a record of more is refused rather than cut.
int WriteCountedPalette(const char* fileName, const PaletteRecord* pal)
{
    if (!pal || PalEntriesToWrite(pal) > COUNTED_MAX_ENTRIES) return 1;
    uint32_t count = PalEntriesToWrite(pal);
    uint8_t data[12 + COUNTED_BLOCK_WRITTEN + COUNTED_MAX_ENTRIES * 4] = {0};
    memcpy(data, "\x02\x00\x01\x03", 4);
    PalPutU16BE(data + 4, COUNTED_BLOCK_WRITTEN);
    uint8_t* p = data + 8 + COUNTED_BLOCK_WRITTEN;
    p[3] = (uint8_t)count;
    p += 4;
    for (uint32_t i = 0; i < count; i++, p += 4) {
        p[1] = pal->Red[i];
        p[2] = pal->Green[i];
        p[3] = pal->Blue[i];
    }
    SafeFile out;
    if (SafeFileOpen(&out, fileName)) return 1;
    if (SafeFileWrite(&out, data, (uint32_t)(p - data))) {
        SafeFileAbort(&out);
        return 1;
    }
    return SafeFileCommit(&out);
}
