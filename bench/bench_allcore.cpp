// The long operations on every core: our banded drivers at the machine's thread count beside
// ImageMagick and libvips at their default threads (wall seconds, decoding subtracted from
// ImageMagick's, libvips in-process memory to memory), and beside our own run on one thread
// ("vs_onethread": how many times faster the bands are). tools/bench runs this suite alone and
// unpinned, after the single-thread suites. "vs_<tool>" above 1: we are faster.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "bench/benchphoto.h"
#include "core/memory.h"
#include "execution/execute.h"
#include "opframework/bands.h"
#include "opframework/lookuptables.h"
#include "opframework/opstate.h"
#include "ops/colour/blur.h"
#include "ops/colour/colourops.h"
#include "ops/colour/lookupfill.h"
#include "ops/generators/noise.h"
#include "ops/geometry/geometryops.h"

#ifdef QV_HAVE_VIPS
#include <vips/vips.h>

#include "bench/vipsnoise.h"
#endif

enum { W = 4000, H = 3000, SW = 1000, SH = 750 };

// The photo (small 0) or its top-left 1000 x 750 (small 1), as the single-thread suites use them.
static BenchPhoto& Photo(int small)
{
    static BenchPhoto photos[2];
    BenchPhoto& p = photos[small];
    if (p.Image) return p;
    std::vector<uint8_t> rgb = PhotoLikeRgb(W, H, 7, true);
    if (small) {
        std::vector<uint8_t> part((size_t)SW * SH * 3);
        for (int32_t y = 0; y < SH; y++) memcpy(&part[(size_t)y * SW * 3], &rgb[(size_t)y * W * 3], (size_t)SW * 3);
        rgb.swap(part);
    }
    BenchPhotoMake(p, rgb, small ? SW : W, small ? SH : H, "allcore", small ? "small.ppm" : "photo.ppm");
    return p;
}

static double Since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// One run of the operation on the photo as it was, the whole image selected; its seconds, or
// -1 when it was not applied.
static double OneRun(BenchPhoto& p, int32_t op)
{
    BenchPrepareRun(p, op);
    auto start = std::chrono::steady_clock::now();
    if (ExecuteOperation(nullptr, p.View) != 0) return -1;
    return Since(start);
}

// Our one-thread seconds, taken once (the first of the repetitions pays for it).
static void OneThread(benchmark::State& state, const std::string& key, double (*run)(void))
{
    double s = ReferenceOnce("ours one thread " + key, [&] {
        BandThreadsWanted = 1;
        double t = run();
        BandThreadsWanted = 0;
        return t;
    });
    if (s > 0) state.counters["vs_onethread"] = VersusReference(s);
}

// The operation on every core: an untimed run first (a session's undo levels already hold
// blocks of the image's size), then the timed ones.
static void Ours(benchmark::State& state, int32_t op, int small = 0)
{
    BenchPhoto& p = Photo(small);
    BandThreadsWanted = 0;
    OneRun(p, op);
    BenchTimeOperation(state, p, op);
    state.counters["threads"] = BandThreadsLastRun;
    state.counters["Mpix/s"] = MegapixelRate((double)p.Image->Width * p.Image->Height);
}

// ImageMagick at its default threads under the permissive policy: wall seconds of the work,
// decoding subtracted.
static void Magick(benchmark::State& state, const std::string& work, int small = 0)
{
    if (!HaveMagick()) return;
    const std::string prefix = "MAGICK_CONFIGURE_PATH='" + BenchFolder() + "' /usr/bin/convert '" + Photo(small).Ppm + "' ";
    double s = SecondsBeyond(prefix + work + " null: 2>/dev/null", prefix + "null: 2>/dev/null", 3, -1.0);
    if (s > 0) state.counters["vs_IM"] = VersusReference(s);
}

#ifdef QV_HAVE_VIPS
enum VipsWork { V_GAUSS, V_MEDIAN5, V_MIN101, V_DEVIATION21, V_DEVIATION81, V_CONV3, V_MAPLUT, V_PERLIN };

// The local standard deviation over a side x side window from box sums of the values and
// their squares: the same class of work as Variance's mean deviation.
static int VipsDeviation(VipsImage* in, VipsImage** out, int side)
{
    std::vector<double> ones((size_t)side, 1.0);
    VipsImage* mask = vips_image_new_matrix_from_array(side, 1, ones.data(), side);
    vips_image_set_double(mask, "scale", side);
    VipsImage *f = nullptr, *sq = nullptr, *mean = nullptr, *meanSq = nullptr, *m2 = nullptr, *var = nullptr;
    int rc = vips_cast(in, &f, VIPS_FORMAT_FLOAT, nullptr) || vips_multiply(f, f, &sq, nullptr) ||
             vips_convsep(f, &mean, mask, nullptr) || vips_convsep(sq, &meanSq, mask, nullptr) ||
             vips_multiply(mean, mean, &m2, nullptr) || vips_subtract(meanSq, m2, &var, nullptr) ||
             vips_pow_const1(var, out, 0.5, nullptr);
    for (VipsImage* v : {mask, f, sq, mean, meanSq, m2, var})
        if (v) g_object_unref(v);
    return rc;
}

// The table vips maps each band through (V_MAPLUT), and the 3 x 3 kernel it convolves with
// (V_CONV3), as the rows set them.
static uint8_t ReferenceTable[256];
static double ReferenceKernel[9];

// Fastest of three evaluations at vips' default concurrency, memory to memory; -1 on failure.
static double VipsSeconds(VipsWork work, double value, int small)
{
    static bool started = false;
    if (!started) {
        if (VIPS_INIT("bench_allcore")) return -1;
        vips_concurrency_set(0);   // the default: as many threads as the machine has
        vips_cache_set_max(0);
        started = true;
    }
    BenchPhoto& p = Photo(small);
    double best = -1;
    for (int i = 0; i < 3; i++) {
        VipsImage* in = vips_image_new_from_memory(p.Rgb.data(), p.Rgb.size(), p.Image->Width, p.Image->Height, 3,
                                                   VIPS_FORMAT_UCHAR);
        VipsImage *out = nullptr, *mask = nullptr, *lut = nullptr;
        if (work == V_CONV3) {
            mask = vips_image_new_matrix_from_array(3, 3, ReferenceKernel, 9);
            vips_image_set_double(mask, "scale", 1);
        }
        if (work == V_MAPLUT) lut = vips_image_new_from_memory_copy(ReferenceTable, 256, 256, 1, 1, VIPS_FORMAT_UCHAR);
        auto start = std::chrono::steady_clock::now();
        int rc = 1;
        switch (work) {
        case V_GAUSS: rc = vips_gaussblur(in, &out, value, "precision", VIPS_PRECISION_INTEGER, nullptr); break;
        case V_MEDIAN5: rc = vips_rank(in, &out, 5, 5, 12, nullptr); break;
        case V_MIN101: rc = vips_rank(in, &out, 101, 101, 0, nullptr); break;
        case V_DEVIATION21: rc = VipsDeviation(in, &out, 21); break;
        case V_DEVIATION81: rc = VipsDeviation(in, &out, 81); break;
        case V_CONV3: rc = vips_conv(in, &out, mask, "precision", VIPS_PRECISION_INTEGER, nullptr); break;
        case V_MAPLUT: rc = vips_maplut(in, &out, lut, nullptr); break;
        case V_PERLIN: rc = VipsNoiseField(&out, (int)value, 64, 8.0f); break;
        }
        size_t size = 0;
        void* result = rc ? nullptr : vips_image_write_to_memory(out, &size);
        double s = Since(start);
        if (result) g_free(result);
        for (VipsImage* v : {in, out, mask, lut})
            if (v) g_object_unref(v);
        if (!result) return -1;
        best = best < 0 || s < best ? s : best;
    }
    return best;
}

static void Vips(benchmark::State& state, VipsWork work, double value, int small = 0)
{
    std::string key = "vips all " + std::to_string(work) + " " + std::to_string(value) + " " + std::to_string(small);
    double s = ReferenceOnce(key, [&] { return VipsSeconds(work, value, small); });
    if (s > 0) state.counters["vs_vips"] = VersusReference(s);
}
#else
enum VipsWork { V_GAUSS, V_MEDIAN5, V_MIN101, V_DEVIATION21, V_DEVIATION81, V_CONV3, V_MAPLUT, V_PERLIN };
static void Vips(benchmark::State&, VipsWork, double, int = 0) {}
static uint8_t ReferenceTable[256];
static double ReferenceKernel[9];
#endif

// Spiral Blur (3122) and Explode (3123) at their start values beside -rotational-blur 10, as
// the single-thread row compares them; libvips has no such blur.
static void RadialBlur(benchmark::State& state)
{
    const int32_t op = (int32_t)state.range(0);
    SpiralBlurLength = 50, SpiralBlurRotation = 120, SpiralBlurAmount = 70;
    ExplodeLength = 25, ExplodeAmount = 80;
    Ours(state, op);
    state.SetLabel(op == 3122 ? "Spiral Blur" : "Explode");
    static int32_t current;
    current = op;
    OneThread(state, "radial " + std::to_string(op), [] { return OneRun(Photo(0), current); });
    Magick(state, "-rotational-blur 10");
}
BENCHMARK(RadialBlur)->Arg(3122)->Arg(3123)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// Motion Blur 200 down the axis (running sums) and at 30 degrees (every tap) beside
// -motion-blur 0xS+A with S = L / 3; libvips has no motion blur. ImageMagick takes minutes on
// the 4000 x 3000 photo, past the reference limit, so it is timed on the 1000 x 750 part
// (small 1) beside our run on that part.
static void MotionBlur(benchmark::State& state)
{
    static int32_t length, direction, small;
    length = (int32_t)state.range(0), direction = (int32_t)state.range(1), small = (int32_t)state.range(2);
    MotionBlurLength = length, MotionBlurDirection = direction, MotionBlurAmount = 70;
    Ours(state, 3121, small);
    OneThread(state, "motion " + std::to_string(length) + " " + std::to_string(direction) + " " + std::to_string(small),
              [] { return OneRun(Photo(small), 3121); });
    if (!small) return;
    char work[64];
    snprintf(work, sizeof work, "-motion-blur 0x%d+%d", length / 3, (direction + 90) % 360);
    Magick(state, work, small);
}
BENCHMARK(MotionBlur)
    ->Args({200, 0, 0})
    ->Args({200, 30, 0})
    ->Args({200, 0, 1})
    ->Args({200, 30, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

// Variance at radius 10 beside the 21 x 21 standard deviation of both tools.
static void Variance(benchmark::State& state)
{
    VarianceRadius = 10, VarianceMultiply = 4;
    Ours(state, 3162);
    OneThread(state, "variance 10", [] { return OneRun(Photo(0), 3162); });
    Magick(state, "-statistic StandardDeviation 21x21");
    Vips(state, V_DEVIATION21, 0);
}
BENCHMARK(Variance)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// Variance at radius 40, beyond the planes: column histograms in strips, whose set-up each
// band pays; beside the 81 x 81 standard deviation of libvips (ImageMagick's window statistic
// grows with the window's area and would run for many minutes).
static void VarianceWide(benchmark::State& state)
{
    VarianceRadius = 40, VarianceMultiply = 4;
    Ours(state, 3162);
    OneThread(state, "variance 40", [] { return OneRun(Photo(0), 3162); });
    Vips(state, V_DEVIATION81, 0);
}
BENCHMARK(VarianceWide)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// RIC at size 101: least, greatest and mean of a 101-pixel ring about each pixel, beside
// libvips' least value of the 101 x 101 square (ImageMagick's window statistics grow with the
// window's area and would run for many minutes).
static void Ric(benchmark::State& state)
{
    RicSize = 101, RicReplace = 100;
    Ours(state, 3261);
    OneThread(state, "ric 101", [] { return OneRun(Photo(0), 3261); });
    Vips(state, V_MIN101, 0);
}
BENCHMARK(Ric)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// RIC at a large size, whose sliding windows take memory for each thread: on every core
// beside one thread, at 2000 on the 4000 x 3000 photo (small 0) and at 1000 on its 1000 x 750
// part (small 1), with the memory manager's peak during one run on all threads and one on one
// thread (MB above what the session held before). libvips' rank filter at such a window would
// run for hours.
static double PeakMegabytes(BenchPhoto& p, int32_t threads)
{
    BandThreadsWanted = threads;
    BenchPrepareRun(p, 3261);
    const int32_t before = MemRealBytes;
    MemPeakRealBytes = before;
    const bool ran = ExecuteOperation(nullptr, p.View) == 0;
    BandThreadsWanted = 0;
    return ran ? (MemPeakRealBytes - before) / 1e6 : -1;
}

static void RicLarge(benchmark::State& state)
{
    static int32_t small;
    small = (int32_t)state.range(1);
    RicSize = (int32_t)state.range(0), RicReplace = 100;
    Ours(state, 3261, small);
    state.counters["peak_MB"] = PeakMegabytes(Photo(small), 0);
    state.counters["peak_MB_onethread"] = PeakMegabytes(Photo(small), 1);
    OneThread(state, "ric " + std::to_string(RicSize) + " " + std::to_string(small),
              [] { return OneRun(Photo(small), 3261); });
}
BENCHMARK(RicLarge)->Args({1000, 1})->Args({2000, 0})->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// Watercolor beside the 5 x 5 median of both tools.
static void Watercolor(benchmark::State& state)
{
    WatercolorPercent = 100;
    Ours(state, 3259);
    OneThread(state, "watercolor", [] { return OneRun(Photo(0), 3259); });
    Magick(state, "-statistic Median 5x5");
    Vips(state, V_MEDIAN5, 0);
}
BENCHMARK(Watercolor)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// Convolve with the single-thread row's kernel (-1 top left, 1 in the middle) beside the same
// 3 x 3 convolution of both tools.
static void Convolve3x3(benchmark::State& state)
{
    for (float& k : ConvolveKernel) k = 0.0f;
    ConvolveKernel[0] = -1.0f;
    ConvolveKernel[4] = 1.0f;
    Ours(state, 3574);
    OneThread(state, "convolve", [] { return OneRun(Photo(0), 3574); });
    Magick(state, "-morphology Convolve '3x3:-1,0,0,0,1,0,0,0,0'");
    for (double& k : ReferenceKernel) k = 0.0;
    ReferenceKernel[0] = -1.0, ReferenceKernel[4] = 1.0;
    Vips(state, V_CONV3, 0);
    ConvolveKernel[0] = 0.0f;
}
BENCHMARK(Convolve3x3)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// NLog 10 and Contrast 50, table operations, beside libvips mapping each band through the
// same table.
static void Lookup(benchmark::State& state)
{
    static int32_t op;
    op = (int32_t)state.range(0);
    NLogBase = 10, ContrastAmount = 50;
    state.SetLabel(op == 3226 ? "NLog" : "Contrast");
    Ours(state, op);
    OneThread(state, "lookup " + std::to_string(op), [] { return OneRun(Photo(0), op); });
    if (op == 3226) {
        NLogBuildTable(10, ReferenceTable);
    } else {
        BuildLookupTables(LOOKUP_CONTRAST, 50);
        for (int i = 0; i < 256; i++) ReferenceTable[i] = (uint8_t)LookupRed[i];
    }
    Vips(state, V_MAPLUT, op);
}
BENCHMARK(Lookup)->Arg(3226)->Arg(3181)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The gradient noise of bench_noise's row at four octaves, a 1024 x 1024 field of 64-pixel
// cells, its rows in bands on every core as the height field makes them, beside libvips' own
// gradient noise of the same size summed over the same octaves at its default threads.
enum { NOISE_SIDE = 1024, NOISE_CELL = 64 };
static std::vector<float> NoiseOut((size_t)NOISE_SIDE * NOISE_SIDE);

static void NoiseRows(void*, int32_t, int32_t top, int32_t bottom)
{
    enum { ROWS = 16 };
    float xs[NOISE_SIDE], ys[ROWS], zs[ROWS];
    std::vector<double> band((size_t)ROWS * NOISE_SIDE);
    for (int32_t x = 0; x < NOISE_SIDE; x++) xs[x] = (float)x / NOISE_CELL;
    for (int32_t y = top; y <= bottom; y += ROWS) {
        const int32_t rows = bottom + 1 - y < ROWS ? bottom + 1 - y : ROWS;
        for (int32_t r = 0; r < rows; r++) ys[r] = (float)(y + r) / NOISE_CELL, zs[r] = 0.5f;
        NoiseTurbulenceRows(xs, NOISE_SIDE, ys, zs, rows, 8.0f, band.data());
        for (size_t i = 0; i < (size_t)rows * NOISE_SIDE; i++) NoiseOut[(size_t)y * NOISE_SIDE + i] = (float)band[i];
    }
}

static double NoiseField(void)
{
    RandomSeed(1);
    InitNoiseTables();
    BandJob job;
    job.Work = NoiseRows;
    job.Top = 0;
    job.Bottom = NOISE_SIDE - 1;
    job.Own = 1;
    auto start = std::chrono::steady_clock::now();
    return RunBands(job) == BANDS_DONE ? Since(start) : -1.0;
}

static void NoiseOctaves(benchmark::State& state)
{
    BandThreadsWanted = 0;
    NoiseField();
    for (auto _ : state)
        if (NoiseField() < 0) state.SkipWithError("not made");
    state.counters["threads"] = BandThreadsLastRun;
    OneThread(state, "noise", [] { return NoiseField(); });
    Vips(state, V_PERLIN, NOISE_SIDE);
}
BENCHMARK(NoiseOctaves)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// Blur at 200 tenths beside the gaussians at sigma = 0.42 x reach, as the single-thread row.
static void Blur(benchmark::State& state)
{
    BlurRadius = (int32_t)state.range(0);
    Ours(state, 3155);
    state.SetLabel("the references blur in two 1-d passes; our kernel is not separable and sums its whole disc");
    OneThread(state, "blur " + std::to_string(BlurRadius), [] { return OneRun(Photo(0), 3155); });
    const double sigma = 0.42 * BlurRadius / 10.0;
    Magick(state, "-blur 0x" + std::to_string(sigma));
    Vips(state, V_GAUSS, sigma);
}
BENCHMARK(Blur)->Arg(200)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// The whole-image gaussian of the plug-ins and DOF at 200 tenths (sigma 10) on 1000 x 750.
static void GaussianBlurImage200(benchmark::State& state)
{
    BenchPhoto& p = Photo(1);
    BandThreadsWanted = 0;
    for (auto _ : state) {
        state.PauseTiming();
        BenchPhotoRestore(p);
        state.ResumeTiming();
        if (GaussianBlurImage(p.Image, 200) != 0) state.SkipWithError("not blurred");
    }
    state.counters["threads"] = BandThreadsLastRun;
    OneThread(state, "gaussian 200", [] {
        BenchPhoto& q = Photo(1);
        BenchPhotoRestore(q);
        auto start = std::chrono::steady_clock::now();
        return GaussianBlurImage(q.Image, 200) ? -1.0 : Since(start);
    });
    Magick(state, "-gaussian-blur 0x10", 1);
    Vips(state, V_GAUSS, 10, 1);
}
BENCHMARK(GaussianBlurImage200)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
