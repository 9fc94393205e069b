// The channel lookup tables and the pixel function that applies them: the colour operations
// fill them (ops/colour/lookupfill.cpp, Gamma and Balance with formulas of their own).
#include "opframework/lookuptables.h"

#include <cstddef>

#include "core/memory.h"
#include "core/transfer.h"

int32_t* LookupRed;
int32_t* LookupGreen;
int32_t* LookupBlue;
int32_t* LookupAlpha;

int AllocHistogramTables(void)
{
    int32_t** tables[] = {&LookupRed, &LookupGreen, &LookupBlue, &LookupAlpha};
    const char* names[] = {"rhist", "ghist", "bhist", "ahist"};
    int failed = 0;
    for (int i = 0; i < 4; i++) {
        if (!*tables[i]) *tables[i] = (int32_t*)MemAlloc(256 * sizeof(int32_t), names[i]);
        failed |= !*tables[i];
    }
    return failed;
}

int FreeHistogramTables(void)
{
    int32_t** tables[] = {&LookupRed, &LookupGreen, &LookupBlue, &LookupAlpha};
    for (int32_t** t : tables) {
        if (*t) MemFree(*t);
        *t = nullptr;
    }
    return 0;
}

// The tables map colour only: the combine keeps each pixel's alpha (a cut-out stays cut out).
// Already set (as a banded run sets it for all its bands), it is left alone.
struct KeepAlphaWhile {
    int32_t Was = CombineKeepsAlpha;
    KeepAlphaWhile()
    {
        if (Was != 1) CombineKeepsAlpha = 1;
    }
    ~KeepAlphaWhile()
    {
        if (Was != 1) CombineKeepsAlpha = Was;
    }
};

// The new pixel: the mapped colour with the mask level as its alpha.
static inline uint32_t Mapped(uint32_t old, uint8_t level)
{
    return (uint32_t)(uint8_t)LookupRed[old & 0xFF] | (uint32_t)(uint8_t)LookupGreen[(old >> 8) & 0xFF] << 8 |
           (uint32_t)(uint8_t)LookupBlue[(old >> 16) & 0xFF] << 16 | (uint32_t)level << 24;
}

void LookupTablePixel(uint8_t* pixel, int32_t level)
{
    uint32_t old = (uint32_t)pixel[0] | (uint32_t)pixel[1] << 8 | (uint32_t)pixel[2] << 16 | (uint32_t)pixel[3] << 24;
    KeepAlphaWhile keep;
    uint32_t v = CombineResultPixel(old, Mapped(old, (uint8_t)level), level);
    pixel[0] = (uint8_t)v;
    pixel[1] = (uint8_t)(v >> 8);
    pixel[2] = (uint8_t)(v >> 16);
    pixel[3] = (uint8_t)(v >> 24);
}

// Runs of fully selected pixels under a combine that copies at full level take the tables'
// colours directly; other runs of selected pixels are combined a chunk at a time; the pixels
// between them are left alone entirely, as the per-pixel form leaves them (the dissolves draw
// no number for them).
void LookupTableSpan(uint8_t* pixels, const uint8_t* levels, int32_t count)
{
    enum { CHUNK = 256 };
    uint32_t fresh[CHUNK];
    KeepAlphaWhile keep;
    uint32_t kept = 0, set = 0;
    const bool copies = CombineFullLevelCopy(&kept, &set) != 0;
    const int32_t *red = LookupRed, *green = LookupGreen, *blue = LookupBlue;
    int32_t i = 0;
    while (i < count) {
        while (i < count && !levels[i]) i++;
        uint32_t* dest = (uint32_t*)(pixels + (size_t)i * 4);
        int32_t n = 0;
        if (copies) {
            while (i + n < count && levels[i + n] == 255) n++;
            for (int32_t k = 0; k < n; k++) {
                const uint32_t d = dest[k];
                const uint32_t mapped = (uint32_t)(uint8_t)red[d & 0xFF] | (uint32_t)(uint8_t)green[(d >> 8) & 0xFF] << 8 |
                                        (uint32_t)(uint8_t)blue[(d >> 16) & 0xFF] << 16;
                dest[k] = (mapped & ~kept) | (d & kept) | set;
            }
            i += n;
            n = 0;
            while (i + n < count && levels[i + n] && levels[i + n] != 255 && n < CHUNK) n++;
        } else {
            while (i + n < count && levels[i + n] && n < CHUNK) n++;
        }
        if (!n) continue;
        dest = (uint32_t*)(pixels + (size_t)i * 4);
        for (int32_t k = 0; k < n; k++) fresh[k] = Mapped(dest[k], levels[i + k]);
        CombineResultSpan(dest, fresh, levels + i, n);
        i += n;
    }
}

void LookupTablesReset(void)
{
    LookupRed = LookupGreen = LookupBlue = LookupAlpha = nullptr;
}
