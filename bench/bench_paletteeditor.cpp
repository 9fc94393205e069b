// The palette editor's two loops that could turn quadratic by a slip: Merge of two 1024-entry
// palettes, and filling the nearest-colour cache of 500 named colours over every cell. No
// reference tool computes the same; the figures guard against regressions only.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>

#include "core/colormodel.h"
#include "paletteeditor/namedcolors.h"
#include "paletteeditor/pallib.h"
#include "paletteeditor/palrange.h"

static void* QVAPI BenchAlloc(uint32_t size, const char*)
{
    return calloc(1, size ? size : 1);
}

static int QVAPI BenchFree(void* block)
{
    free(block);
    return 0;
}

static int QVAPI BenchMessage(int32_t, int32_t, const char*)
{
    return 1;
}

static void UseBenchHost(void)
{
    PalLibReset();
    NamedColorsReset();
    PalHost.Allocate = BenchAlloc;
    PalHost.Free = BenchFree;
    PalHost.Message = BenchMessage;
}

static void FillPalette(PaletteRecord* pal, uint32_t seed)
{
    memset(pal, 0, sizeof *pal);
    for (int i = 0; i < PALETTE_MAX_ENTRIES; i++) {
        seed = seed * 1103515245u + 12345u;
        pal->Red[i] = (uint8_t)(seed >> 16);
        pal->Green[i] = (uint8_t)(seed >> 8);
        pal->Blue[i] = (uint8_t)(seed >> 24);
    }
    pal->Count = PALETTE_MAX_ENTRIES;
}

static void BM_MergeTwo1024EntryPalettes(benchmark::State& state)
{
    UseBenchHost();
    static PaletteRecord own, file, work;
    FillPalette(&own, 1);
    FillPalette(&file, 2);
    for (auto _ : state) {
        work = own;
        PalEdited = &work;
        PalMergeFrom(&file);
        benchmark::DoNotOptimize(work.Red[1023]);
    }
    PalEdited = nullptr;
}
BENCHMARK(BM_MergeTwo1024EntryPalettes)->Unit(benchmark::kMillisecond);

// Every cell of the cache answered once: 73 hues by 11 saturations by 11 lightnesses.
static void BM_NearestColourCacheOf500Names(benchmark::State& state)
{
    UseBenchHost();
    ColorLook = (uint16_t*)calloc(NAMED_CACHE_CELLS, sizeof *ColorLook);
    uint32_t seed = 7;
    for (int i = 0; i < 500; i++) {
        seed = seed * 1103515245u + 12345u;
        ColorListAppend("named", NamedColorValue(0, (int32_t)(seed >> 8 & 255), (int32_t)(seed >> 16 & 255), (int32_t)(seed >> 24)));
    }
    for (auto _ : state) {
        NamedColorsClearCache();
        int64_t sum = 0;
        for (int h = 0; h <= 360; h += 5)
            for (int s = 0; s <= 100; s += 10)
                for (int l = 0; l <= 100; l += 10) {
                    HueColor c = {0, 0, 0, (int16_t)h, (int16_t)s, (int16_t)l};
                    HslToRgb(&c);
                    sum += FindNamedColor(c.Red, c.Green, c.Blue);
                }
        benchmark::DoNotOptimize(sum);
    }
    NamedColorsFree();
}
BENCHMARK(BM_NearestColourCacheOf500Names)->Unit(benchmark::kMillisecond);
