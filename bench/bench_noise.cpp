// Gradient noise: one Noise3 call, and a 1024 x 1024 field of 64-pixel cells at one and four
// octaves beside libvips's own gradient noise of the same size at the same cells (another noise
// of the same class: timing only), its octaves' absolute values scaled and summed as ours are.
// libvips runs in this process, single-threaded, into memory; "vs_vips" above 1 means we are
// faster.
#include "bench/benchutil.h"

#include <time.h>

#include <vector>

#include "ops/generators/noise.h"

#ifdef QV_HAVE_VIPS
#include "bench/vipsnoise.h"
#endif

namespace {

const int32_t Side = 1024, Cell = 64;

double CpuNow(void)
{
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

void SeededTables(void)
{
    RandomSeed(1);
    InitNoiseTables();
    NoiseTablesPending = 0;
}

// The field at `frequency` (1: one octave, 8: four) into `out`, a band of rows at a time as
// the height-field generator makes it; CPU seconds.
double OurField(std::vector<float>& out, float frequency)
{
    enum { BAND = 16 };
    double start = CpuNow();
    float xs[Side], ys[BAND], zs[BAND];
    static double band[BAND * Side];
    for (int32_t x = 0; x < Side; x++) xs[x] = (float)x / Cell;
    for (int32_t y = 0; y < Side; y += BAND) {
        for (int32_t r = 0; r < BAND; r++) ys[r] = (float)(y + r) / Cell, zs[r] = 0.5f;
        NoiseTurbulenceRows(xs, Side, ys, zs, BAND, frequency, band);
        for (size_t i = 0; i < (size_t)BAND * Side; i++) out[(size_t)y * Side + i] = (float)band[i];
    }
    return CpuNow() - start;
}


// CPU seconds of the fastest of three evaluations of libvips's field at `frequency` into
// memory; -1 without it.
double VipsFieldSeconds(float frequency)
{
#ifdef QV_HAVE_VIPS
    static int started = 0;
    if (!started) {
        if (VIPS_INIT("bench_noise")) return -1.0;
        vips_concurrency_set(1);
        vips_cache_set_max(0);
        started = 1;
    }
    double best = -1;
    for (int i = 0; i < 3; i++) {
        VipsImage* out = nullptr;
        if (VipsNoiseField(&out, Side, Cell, frequency)) return -1.0;
        double start = CpuNow(), t = -1;
        size_t size = 0;
        void* result = vips_image_write_to_memory(out, &size);
        if (result) t = CpuNow() - start, g_free(result);
        g_object_unref(out);
        if (t < 0) return -1.0;
        best = best < 0 || t < best ? t : best;
    }
    return best;
#else
    (void)frequency;
    return -1.0;
#endif
}

void BM_Noise3PerCall(benchmark::State& state)
{
    SeededTables();
    float v[3] = {0.37f, 11.5f, -3.25f};
    double sum = 0;
    for (auto _ : state) {
        sum += Noise3(v);
        v[0] += 0.173f;
        if (v[0] > 256) v[0] -= 256;
    }
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_Noise3PerCall);

// range(0): the frequency, 1 (one octave) or 8 (four octaves).
void BM_NoiseField1024(benchmark::State& state)
{
    SeededTables();
    std::vector<float> field((size_t)Side * Side);
    double best = -1;
    for (auto _ : state) {
        double t = OurField(field, (float)state.range(0));
        best = best < 0 || t < best ? t : best;
        benchmark::DoNotOptimize(field.data());
    }
    double vips = VipsFieldSeconds((float)state.range(0));
    state.counters["ms"] = best * 1e3;
    if (vips > 0) state.counters["vips_ms"] = vips * 1e3, state.counters["vs_vips"] = vips / best;
}
BENCHMARK(BM_NoiseField1024)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->Iterations(3);

}   // namespace
