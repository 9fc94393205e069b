// Speed of a tone dialog's table on a whole 4000 x 3000 photo (what OK and "Full" do: R, G, B
// of every pixel from the unadjusted copy through a 256-entry table), beside libvips' maplut
// in-process on the same three bands, one thread, memory to memory. "vs_vips" above 1: we
// are faster.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "bench/benchutil.h"
#include "ops/colour/tone.h"

#ifdef QV_HAVE_VIPS
#include <vips/vips.h>
#endif

enum { W = 4000, H = 3000 };

struct ToneBench {
    std::vector<uint8_t> Rgb, Source, Target;
    bool Ready = false;
};

static ToneBench& Bench(void)
{
    static ToneBench b;
    if (b.Ready) return b;
    b.Rgb = PhotoLikeRgb(W, H, 7, true);
    b.Source.resize((size_t)W * H * 4);
    for (size_t i = 0, n = (size_t)W * H; i < n; i++) {
        b.Source[i * 4 + 0] = b.Rgb[i * 3 + 0];
        b.Source[i * 4 + 1] = b.Rgb[i * 3 + 1];
        b.Source[i * 4 + 2] = b.Rgb[i * 3 + 2];
        b.Source[i * 4 + 3] = 255;
    }
    b.Target = b.Source;
    b.Ready = true;
    return b;
}

#ifdef QV_HAVE_VIPS
// The best of three maplut runs of the same table on the three bands.
static double VipsMaplutSeconds(const uint8_t table[256])
{
    static bool started = false;
    if (!started) {
        if (VIPS_INIT("bench_tone")) return -1;
        vips_concurrency_set(1);
        vips_cache_set_max(0);
        started = true;
    }
    ToneBench& b = Bench();
    double best = -1;
    for (int i = 0; i < 3; i++) {
        VipsImage* in = vips_image_new_from_memory(b.Rgb.data(), b.Rgb.size(), W, H, 3, VIPS_FORMAT_UCHAR);
        VipsImage* lut = vips_image_new_from_memory_copy(table, 256, 256, 1, 1, VIPS_FORMAT_UCHAR);
        VipsImage* out = nullptr;
        auto start = std::chrono::steady_clock::now();
        int rc = vips_maplut(in, &out, lut, nullptr);
        size_t size = 0;
        void* result = rc ? nullptr : vips_image_write_to_memory(out, &size);
        double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (result) g_free(result);
        for (VipsImage* v : {in, out, lut})
            if (v) g_object_unref(v);
        if (!result) return -1;
        best = best < 0 || s < best ? s : best;
    }
    return best;
}
#endif

static void BM_LevelsTableWholeImage(benchmark::State& state)
{
    ToneBench& b = Bench();
    LevelsDefaults();
    LevelsDarks = 20, LevelsLights = 230, LevelsMidtones = 100;
    uint8_t table[256];
    for (auto _ : state) {
        LevelsTable(table);
        ToneApplyPixels(b.Target.data(), b.Source.data(), W, 0, 0, W, H, table);
        benchmark::DoNotOptimize(b.Target.data());
    }
#ifdef QV_HAVE_VIPS
    double s = VipsMaplutSeconds(table);
    if (s > 0) state.counters["vs_vips"] = VersusReference(s);
#endif
}
BENCHMARK(BM_LevelsTableWholeImage)->Unit(benchmark::kMillisecond)->Iterations(5);
