// RIFF palettes ("PAL " forms), little-endian; the form the palette library saves.
//   0   4  "RIFF"
//   4   4  4 * count + 16
//   8   4  "PAL "
//   12  4  "data"
//   16  4  4 * count + 4, the size of the data chunk
//   20  2  version 0x0300
//   22  2  count
//   24  4 per entry: R, G, B, flags (not used)
#include <cstring>

#include "display/palfile.h"
#include "services/shellmsg.h"

enum { RIFF_HEADER_SIZE = 24, RIFF_VERSION = 0x0300 };

// Only the count of the header is looked at; at most 1024 entries are taken.
int ReadRiffPalette(const char* fileName, PaletteRecord* pal)
{
    if (!pal) return PALFILE_NO_FILE;
    FILE* f = PalFileOpen(fileName);
    if (!f) return PALFILE_SHORT;
    uint8_t header[RIFF_HEADER_SIZE];
    if (PalReadExact(f, header, sizeof header)) {
        fclose(f);
        return PALFILE_SHORT;
    }
    uint32_t count = PalGetU16LE(header + 22);
    if (count < 2) {
        fclose(f);
        return PALFILE_BAD_TYPE;
    }
    if (count > PALETTE_MAX_ENTRIES) count = PALETTE_MAX_ENTRIES;
    uint8_t entries[PALETTE_MAX_ENTRIES * 4];
    int rc = PalReadExact(f, entries, count * 4);
    fclose(f);
    if (rc) return PALFILE_SHORT;
    for (uint32_t i = 0; i < count; i++) {
        pal->Red[i] = entries[4 * i];
        pal->Green[i] = entries[4 * i + 1];
        pal->Blue[i] = entries[4 * i + 2];
    }
    pal->Count = count;
    return PALFILE_OK;
}

// 0 written; 1 the file could not be created ("Could not create File"); 2 the header and
// 3 an entry could not be written ("Could not write File"). Any failure leaves the old file.
int WriteRiffPalette(const char* fileName, const PaletteRecord* pal)
{
    if (!pal) return 1;
    uint32_t count = PalEntriesToWrite(pal);
    SafeFile out;
    if (SafeFileOpen(&out, fileName)) {
        ShowMessage("Could not create File", nullptr);
        return 1;
    }
    uint8_t header[RIFF_HEADER_SIZE];
    memcpy(header, "RIFF", 4);
    PalPutU32LE(header + 4, 4 * count + 16);
    memcpy(header + 8, "PAL data", 8);
    PalPutU32LE(header + 16, 4 * count + 4);
    PalPutU16LE(header + 20, RIFF_VERSION);
    PalPutU16LE(header + 22, count);
    int rc = SafeFileWrite(&out, header, sizeof header) ? 2 : 0;
    for (uint32_t i = 0; i < count && rc == 0; i++) {
        uint8_t entry[4] = {pal->Red[i], pal->Green[i], pal->Blue[i], 0};
        if (SafeFileWrite(&out, entry, sizeof entry)) rc = 3;
    }
    if (rc)
        SafeFileAbort(&out);
    else if (SafeFileCommit(&out))
        rc = 3;
    if (rc) ShowMessage("Could not write File", nullptr);
    return rc;
}
