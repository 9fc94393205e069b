// Speed of the geometry operations on a 4000 x 3000 photo through Execute Operation, one
// thread, beside libvips (in-process, one thread, memory to memory) and ImageMagick (-limit
// thread 1, decoding subtracted) doing the same class of work. Ratios "vs_vips", "vs_IM"
// above 1: we are faster. "vs_mapim" is libvips resampling through a precomputed index, the
// floor of any coordinate-map warp.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "areas/selection.h"
#include "bench/benchphoto.h"
#include "core/host.h"
#include "core/image.h"
#include "display/displaysettings.h"
#include "display/imagelist.h"
#include "display/undo.h"
#include "execution/execute.h"
#include "opframework/lookuptables.h"
#include "opframework/opstate.h"
#include "ops/geometry/geometryops.h"

#ifdef QV_HAVE_VIPS
#include <vips/vips.h>
#endif

// Times seven geometry operations on one shared 4000 x 3000 photo. Each benchmark puts its
// settings into global variables, lets Run time the operation, then has Vips and Magick add ratio
// counters where a reference time could be had. The references come after the timed loop, so their
// cost stays out of the measured iterations. The settings and the photo outlive a benchmark, so
// each one assigns the settings it relies on before calling Run.
enum { W = 4000, H = 3000 };

static BenchPhoto& Bench(void)
{
    // Made on the first call and kept for the process; a non-null Image marks it as made, so later
    // calls return the same photo.
    static BenchPhoto b;
    if (b.Image) return b;
    BenchPhotoMake(b, PhotoLikeRgb(W, H, 7, true), W, H, "geometry", "photo.ppm");
    ImageListAppend(b.Image);
    return b;
}

// Runs the operation on the photo; `restore` puts the photo back before each run (Turn 90
// changes the shape, so it turns whatever the last run left).
static void Run(benchmark::State& state, int32_t op, bool restore = true)
{
    BenchPhoto& b = Bench();
    for (auto _ : state) {
        // Restoring and selecting are set-up, so the clock is stopped for them and only
        // ExecuteOperation is measured.
        state.PauseTiming();
        // After an odd number of quarter turns the photo is 3000 wide, not W; the restore is then
        // left out and the operation runs on the photo as it stands.
        if (restore && b.Image->Width == W) BenchPhotoRestore(b);
        BenchSelectWhole(b.Image);
        // ExecuteOperation gets no operation number as an argument; it is handed over through this
        // global, set anew before each run.
        CurrentOpId = op;
        state.ResumeTiming();
        if (ExecuteOperation(nullptr, b.View) != 0) state.SkipWithError("not applied");
    }
    // Each run counts as 12 megapixels; a quarter turn swaps the sides but keeps that product.
    state.counters["Mpix/s"] = MegapixelRate((double)W * H);
}

static void Magick(benchmark::State& state, const std::string& work)
{
    // Without ImageMagick the benchmark still reports our own speed, just with no vs_IM counter.
    if (!HaveMagick()) return;
    // The null: output discards the result, so no encoding is counted against ImageMagick.
    double s = MagickSecondsLessDecode("'" + Bench().Ppm + "'", work + " null:");
    if (s > 0) state.counters["vs_IM"] = VersusReference(s);
}

#ifdef QV_HAVE_VIPS
enum VipsWork { V_SIMILARITY, V_MAPIM, V_FLIP, V_ROT90 };

// A two-band float index of source positions: a gentle swirl about the centre.
static VipsImage* SwirlIndex(void)
{
    // libvips does not copy memory given to vips_image_new_from_memory, so the 24 million floats
    // must outlive each image made over them; being static, they do, and they are computed only
    // once.
    static std::vector<float> xy;
    if (xy.empty()) {
        xy.resize((size_t)W * H * 2);
        for (int32_t y = 0; y < H; y++)
            for (int32_t x = 0; x < W; x++) {
                // The radius is in units of half the height, so r is 1 at 1500 pixels from the
                // centre. For x = 2750, y = 1500: dx = 750, r = 0.5, t = 0.5 radian, and the
                // source position is about (2658.2, 1859.6). From r = 1 outwards t is 0 and each
                // point maps to itself.
                double dx = x - W / 2, dy = y - H / 2, r = std::sqrt(dx * dx + dy * dy) / (H / 2);
                double t = r < 1 ? (1 - r) : 0, c = std::cos(t), s = std::sin(t);
                float* p = &xy[((size_t)y * W + x) * 2];
                p[0] = (float)(W / 2 + dx * c - dy * s);
                p[1] = (float)(H / 2 + dx * s + dy * c);
            }
    }
    return vips_image_new_from_memory(xy.data(), xy.size() * sizeof(float), W, H, 2, VIPS_FORMAT_FLOAT);
}

// Fastest of three evaluations of the work on the photo, memory to memory; -1 on failure.
// The index of mapim is made before the clock starts.
static double VipsSeconds(VipsWork work)
{
    static bool started = false;
    if (!started) {
        if (VIPS_INIT("bench_geometry")) return -1;
        vips_concurrency_set(1);
        // With the operation cache on, the second and third evaluations could be answered from the
        // first one's result, and the fastest time would mean nothing.
        vips_cache_set_max(0);
        started = true;
    }
    BenchPhoto& b = Bench();
    double best = -1;
    for (int i = 0; i < 3; i++) {
        VipsImage* in = vips_image_new_from_memory(b.Rgb.data(), b.Rgb.size(), W, H, 3, VIPS_FORMAT_UCHAR);
        VipsImage *out = nullptr, *index = work == V_MAPIM ? SwirlIndex() : nullptr;
        VipsInterpolate* bilinear = vips_interpolate_new("bilinear");
        // libvips computes pixels on demand: the calls below mostly set up a pipeline, and writing
        // to memory runs it. The clock therefore has to span both.
        auto start = std::chrono::steady_clock::now();
        int rc = 1;
        switch (work) {
        case V_SIMILARITY: rc = vips_similarity(in, &out, "angle", 17.0, "interpolate", bilinear, nullptr); break;
        case V_MAPIM: rc = vips_mapim(in, &out, index, "interpolate", bilinear, nullptr); break;
        case V_FLIP: rc = vips_flip(in, &out, VIPS_DIRECTION_VERTICAL, nullptr); break;
        case V_ROT90: rc = vips_rot(in, &out, VIPS_ANGLE_D90, nullptr); break;
        }
        size_t size = 0;
        void* result = rc ? nullptr : vips_image_write_to_memory(out, &size);
        double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (result) g_free(result);
        // out is null if the operation failed, and index is null except for mapim, so both are
        // checked before their references are dropped.
        for (VipsImage* v : {in, out, index})
            if (v) g_object_unref(v);
        g_object_unref(bilinear);
        if (!result) return -1;
        // A negative best means no time yet, so the first run is taken as it is; runs of 40, 35
        // and 38 ms give 0.035.
        best = best < 0 || s < best ? s : best;
    }
    return best;
}

static void Vips(benchmark::State& state, VipsWork work, const char* name = "vs_vips")
{
    // The key is built from the enum's number, "vips 1" for mapim, so the four warps compared with
    // mapim share one key.
    double s = ReferenceOnce("vips " + std::to_string(work), [&] { return VipsSeconds(work); });
    if (s > 0) state.counters[name] = VersusReference(s);
}
#else
enum VipsWork { V_SIMILARITY, V_MAPIM, V_FLIP, V_ROT90 };
static void Vips(benchmark::State&, VipsWork, const char* = "vs_vips") {}
#endif

static void BM_Rotate17(benchmark::State& state)
{
    // The same 17 degrees are given to vips_similarity and to the SRT distortion; change all three
    // together.
    RotateAngle = 17, RotateInPlace = 1;
    Run(state, 3137);
    Vips(state, V_SIMILARITY);
    Magick(state, "-filter point -interpolate bilinear -distort SRT 17");
}
// The count is fixed at three; otherwise the library would choose its own number of iterations.
BENCHMARK(BM_Rotate17)->Unit(benchmark::kMillisecond)->Iterations(3);

static void BM_Swirl(benchmark::State& state)
{
    // The same 57 goes to -swirl, and 57 degrees is close to the 1 radian SwirlIndex turns at the
    // centre.
    SwirlAngle = 57;
    Run(state, 3133);
    Vips(state, V_MAPIM, "vs_mapim");
    Magick(state, "-interpolate bilinear -swirl 57");
}
BENCHMARK(BM_Swirl)->Unit(benchmark::kMillisecond)->Iterations(3);

static void BM_RadialWave(benchmark::State& state)
{
    RadialWaveDistortion = 50, RadialWaveLength = 20, RadialWaveHalfWaves = 10, RadialWaveRadius = 100;
    RadialWavePhase = 0, RadialWaveShading = 20;
    Run(state, 3135);
    Vips(state, V_MAPIM, "vs_mapim");
}
BENCHMARK(BM_RadialWave)->Unit(benchmark::kMillisecond)->Iterations(3);

static void BM_Waves(benchmark::State& state)
{
    WavesXLength = 1, WavesXFront = 0, WavesXSide = 0, WavesYLength = 20, WavesYFront = 0, WavesYSide = 30;
    WavesShading = 0, WavesXPhase = WavesYPhase = 0;
    Run(state, 3134);
    Vips(state, V_MAPIM, "vs_mapim");
    Magick(state, "-interpolate bilinear -wave 20x200");
}
BENCHMARK(BM_Waves)->Unit(benchmark::kMillisecond)->Iterations(3);

static void BM_Perspective(benchmark::State& state)
{
    PerspectiveRotX = 10, PerspectiveRotY = 25, PerspectiveRotZ = 5;
    PerspectiveDistX = PerspectiveDistY = 0, PerspectiveDistZ = 480;
    PerspectiveMagH = PerspectiveMagV = 400;
    SourceImage = Bench().Image;
    Run(state, 3136);
    Vips(state, V_MAPIM, "vs_mapim");
    // Each pair is a source corner and the place it moves to: 0,0 goes to 400,300. The corners use
    // 3999 and 2999, the last column and row.
    Magick(state, "-virtual-pixel transparent -interpolate bilinear -distort Perspective "
                  "'0,0 400,300 3999,0 3600,200 3999,2999 3700,2800 0,2999 300,2700'");
}
BENCHMARK(BM_Perspective)->Unit(benchmark::kMillisecond)->Iterations(3);

static void BM_FlipVertical(benchmark::State& state)
{
    FlipVertical = 1, FlipHorizontal = 0;
    Run(state, 3138);
    Vips(state, V_FLIP);
    Magick(state, "-flip");
}
BENCHMARK(BM_FlipVertical)->Unit(benchmark::kMillisecond)->Iterations(3);

static void BM_Turn90(benchmark::State& state)
{
    Turn90Mode = 1;
    AreaToolMode = 9761;   // Entire: the image turns and its sizes swap
    // With no restore, three iterations go from 4000 x 3000 to 3000 x 4000, back, and to 3000 x
    // 4000 again, so the shared photo is left turned.
    Run(state, 3139, false);
    Vips(state, V_ROT90);
    Magick(state, "-rotate 90");
}
BENCHMARK(BM_Turn90)->Unit(benchmark::kMillisecond)->Iterations(3);
