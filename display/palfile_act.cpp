// ACT colour tables: bare R, G, B triples from the first byte, as many as the file length
// holds (a 772-byte file with a trailer thus gives 257 entries). Known only by the name.
#include "display/palfile.h"

int ReadActPalette(const char* fileName, PaletteRecord* pal)
{
    if (!pal) return PALFILE_NO_FILE;
    FILE* f = PalFileOpen(fileName);
    if (!f) return PALFILE_SHORT;
    int64_t length = PalFileLength(f);
    int64_t whole = length < 0 ? 0 : length / 3;
    uint32_t count = whole > PALETTE_MAX_ENTRIES ? (uint32_t)PALETTE_MAX_ENTRIES : (uint32_t)whole;
    uint8_t entries[PALETTE_MAX_ENTRIES * 3];
    // A file without one whole entry is no palette: reporting it read would leave Count 0,
    // which the editor takes as 256 entries of whatever the record held.
    int rc = count == 0 || PalReadExact(f, entries, count * 3);
    fclose(f);
    if (rc) return PALFILE_SHORT;
    for (uint32_t i = 0; i < count; i++) {
        pal->Red[i] = entries[3 * i];
        pal->Green[i] = entries[3 * i + 1];
        pal->Blue[i] = entries[3 * i + 2];
    }
    pal->Count = count;
    return PALFILE_OK;
}

int WriteActPalette(const char* fileName, const PaletteRecord* pal)
{
    if (!pal) return 1;
    uint32_t count = PalEntriesToWrite(pal);
    uint8_t entries[PALETTE_MAX_ENTRIES * 3];
    for (uint32_t i = 0; i < count; i++) {
        entries[3 * i] = pal->Red[i];
        entries[3 * i + 1] = pal->Green[i];
        entries[3 * i + 2] = pal->Blue[i];
    }
    SafeFile out;
    if (SafeFileOpen(&out, fileName)) return 1;
    if (SafeFileWrite(&out, entries, count * 3)) {
        SafeFileAbort(&out);
        return 1;
    }
    return SafeFileCommit(&out);
}
