// Build Palette's marking of the colours of a whole 4000 x 3000 photo in the 64 x 64 x 64 usage
// cube (every pixel selected, as the animation writers run it), beside libvips' hist_find_ndim
// with 64 bins a band in-process, one thread, memory to memory. "vs_vips" above 1: we are faster.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "bench/benchutil.h"
#include "display/colorusage.h"
#include "display/quantise.h"
#include "ops/colour/colourops.h"

#ifdef QV_HAVE_VIPS
#include <vips/vips.h>
#endif

enum { W = 4000, H = 3000 };

struct PaletteBench {
    std::vector<uint8_t> Rgb, Pixels, Mask, Cube;
    std::vector<uint32_t> Rows;
    bool Ready = false;
};

static PaletteBench& Bench(void)
{
    static PaletteBench b;
    if (b.Ready) return b;
    b.Rgb = PhotoLikeRgb(W, H, 11, true);
    b.Pixels.resize((size_t)W * H * 4);
    for (size_t i = 0, n = (size_t)W * H; i < n; i++) {
        memcpy(&b.Pixels[i * 4], &b.Rgb[i * 3], 3);
        b.Pixels[i * 4 + 3] = 255;
    }
    b.Mask.assign((size_t)W * H, 255);
    b.Cube.assign(QUANT_CELLS, 0);
    for (int32_t y = 0; y < H; y++) b.Rows.push_back((uint32_t)y * W);
    b.Ready = true;
    return b;
}

#ifdef QV_HAVE_VIPS
// The best of three hist_find_ndim runs over the three bands.
static double VipsHistogramSeconds(void)
{
    static bool started = false;
    if (!started) {
        if (VIPS_INIT("bench_buildpalette")) return -1;
        vips_concurrency_set(1);
        vips_cache_set_max(0);
        started = true;
    }
    PaletteBench& b = Bench();
    double best = -1;
    for (int i = 0; i < 3; i++) {
        VipsImage* in = vips_image_new_from_memory(b.Rgb.data(), b.Rgb.size(), W, H, 3, VIPS_FORMAT_UCHAR);
        VipsImage* out = nullptr;
        auto start = std::chrono::steady_clock::now();
        int rc = vips_hist_find_ndim(in, &out, "bins", 64, nullptr);
        size_t size = 0;
        void* result = rc ? nullptr : vips_image_write_to_memory(out, &size);
        double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (result) g_free(result);
        for (VipsImage* v : {in, out})
            if (v) g_object_unref(v);
        if (!result) return -1;
        best = best < 0 || s < best ? s : best;
    }
    return best;
}
#endif

static void BM_BuildPaletteMarkWholeImage(benchmark::State& state)
{
    PaletteBench& b = Bench();
    for (auto _ : state) {
        memset(b.Cube.data(), 0, b.Cube.size());
        MarkUsedColors(b.Cube.data(), b.Pixels.data(), b.Rows.data(), W, b.Mask.data(), 0, 0, W - 1, H - 1, 0);
        benchmark::DoNotOptimize(b.Cube.data());
    }
#ifdef QV_HAVE_VIPS
    double s = VipsHistogramSeconds();
    if (s > 0) state.counters["vs_vips"] = VersusReference(s);
#endif
}
BENCHMARK(BM_BuildPaletteMarkWholeImage)->Unit(benchmark::kMillisecond)->Iterations(5);
