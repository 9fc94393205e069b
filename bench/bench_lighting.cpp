// Speed of Aura, Shine and the polar lights through Execute Operation, one thread, beside
// ImageMagick (-limit thread 1, decoding subtracted) and libvips (in process, one thread,
// memory to memory) doing the same class of work. Aura at 1024 x 1024 around a centred square
// beside a Euclidean distance transform of the mask (ImageMagick) and libvips' fill_nearest;
// Shine at 2048 x 2048 with width = height = 50 beside a 101 x 1 and a 1 x 101 convolution;
// Annular, Asterize and Refract at 2048 x 2048 beside ImageMagick's polar distortion and
// libvips' polar form of a complex image (an arc tangent and a square root a pixel, as ours).
// Every side is timed in CPU seconds, which a loaded machine does not stretch; "vs_IM",
// "vs_vips" above 1: we are faster.
#include <benchmark/benchmark.h>

#include <time.h>

#include <cstring>
#include <string>
#include <vector>

#include "areas/selection.h"
#include "bench/benchphoto.h"
#include "display/imagelist.h"
#include "execution/execute.h"
#include "opframework/applydrivers.h"
#include "opframework/opstate.h"
#include "ops/generators/generatorops.h"
#include "ops/operationsettings.h"

#ifdef QV_HAVE_VIPS
#include <vips/vips.h>
#endif

enum { AURA_SIDE = 1024, BIG_SIDE = 2048 };

static BenchPhoto& Photo(int32_t side)
{
    static BenchPhoto small, big;
    BenchPhoto& b = side == AURA_SIDE ? small : big;
    if (b.Image) return b;
    BenchPhotoMake(b, PhotoLikeRgb(side, side, 11, true), side, side, "lighting", side == AURA_SIDE ? "aura.ppm" : "big.ppm");
    ImageListAppend(b.Image);
    return b;
}

// Aura's selection: the centred square of half the side; the mask as a PGM for the references.
static const std::string& AuraMaskFile(void)
{
    static std::string path;
    if (!path.empty()) return path;
    path = BenchTempFile("lighting", "mask.pgm");
    std::vector<uint8_t> rgb((size_t)AURA_SIDE * AURA_SIDE * 3, 0);
    for (int32_t y = AURA_SIDE / 4; y < 3 * AURA_SIDE / 4; y++)
        for (int32_t x = AURA_SIDE / 4; x < 3 * AURA_SIDE / 4; x++) memset(&rgb[((size_t)y * AURA_SIDE + x) * 3], 255, 3);
    WritePpm(path, AURA_SIDE, AURA_SIDE, rgb);
    return path;
}

static void SelectSquare(const ImageRecord* image)
{
    int32_t q = AURA_SIDE / 4;
    SelectionBox[0] = SelectionBox[1] = q;
    SelectionBox[2] = SelectionBox[3] = 3 * q - 1;
    SelectionCentre[0] = SelectionCentre[1] = AURA_SIDE / 2;
    SelectionRadii[0] = SelectionRadii[1] = q;
    EnsureSelectionMask(image->Width, image->Height);
    memset(SelectionMask, 0, (size_t)image->Width * image->Height);
    for (int32_t y = q; y < 3 * q; y++) memset(SelectionMask + (size_t)y * image->Width + q, 255, (size_t)(2 * q));
    ReleaseSelectionMask();
}

static void Run(benchmark::State& state, int32_t side, int32_t op, bool square)
{
    BenchPhoto& b = Photo(side);
    for (auto _ : state) {
        state.PauseTiming();
        BenchPhotoRestore(b);
        if (square) SelectSquare(b.Image);
        else BenchSelectWhole(b.Image);
        CurrentOpId = op;
        state.ResumeTiming();
        if (ExecuteOperation(nullptr, b.View) != 0) state.SkipWithError("not applied");
    }
    state.counters["Mpix/s"] = MegapixelRate((double)side * side);
}

static void Magick(benchmark::State& state, const std::string& input, const std::string& work)
{
    if (!HaveMagick()) return;
    double s = MagickSecondsLessDecode("'" + input + "'", work + " null:", CpuSecondsOf);
    if (s <= 0) return;
    state.counters["IM_ms"] = s * 1e3;
    state.counters["vs_IM"] = VersusReference(s);
}

#ifdef QV_HAVE_VIPS
enum VipsWork { V_FILL_NEAREST, V_CONV, V_POLAR };

static double CpuNow(void)
{
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

// Each pixel's offset from the centre of the big picture as a complex number (two floats).
static const std::vector<float>& CentredOffsets(void)
{
    static std::vector<float> xy;
    if (!xy.empty()) return xy;
    xy.resize((size_t)BIG_SIDE * BIG_SIDE * 2);
    for (int32_t y = 0; y < BIG_SIDE; y++)
        for (int32_t x = 0; x < BIG_SIDE; x++) {
            float* p = &xy[((size_t)y * BIG_SIDE + x) * 2];
            p[0] = (float)(x - BIG_SIDE / 2), p[1] = (float)(y - BIG_SIDE / 2);
        }
    return xy;
}

// Fastest of three evaluations, memory to memory; -1 on failure.
static double VipsSeconds(VipsWork work)
{
    static bool started = false;
    if (!started) {
        if (VIPS_INIT("bench_lighting")) return -1;
        vips_concurrency_set(1);
        vips_cache_set_max(0);
        started = true;
    }
    static std::vector<uint8_t> mask;
    if (mask.empty()) {
        mask.assign((size_t)AURA_SIDE * AURA_SIDE, 0);
        for (int32_t y = AURA_SIDE / 4; y < 3 * AURA_SIDE / 4; y++)
            memset(&mask[(size_t)y * AURA_SIDE + AURA_SIDE / 4], 255, AURA_SIDE / 2);
    }
    double best = -1;
    for (int i = 0; i < 3; i++) {
        VipsImage *in = nullptr, *out = nullptr, *mid = nullptr, *row = nullptr, *column = nullptr;
        if (work == V_FILL_NEAREST) {
            in = vips_image_new_from_memory(mask.data(), mask.size(), AURA_SIDE, AURA_SIDE, 1, VIPS_FORMAT_UCHAR);
        } else if (work == V_POLAR) {
            const std::vector<float>& xy = CentredOffsets();
            VipsImage* pairs = vips_image_new_from_memory(xy.data(), xy.size() * sizeof(float), BIG_SIDE, BIG_SIDE, 2,
                                                          VIPS_FORMAT_FLOAT);
            if (!pairs) return -1;
            // The same bytes seen as one complex band.
            int bad = vips_copy(pairs, &in, "bands", 1, "format", VIPS_FORMAT_COMPLEX, nullptr);
            g_object_unref(pairs);
            if (bad) return -1;
        } else {
            BenchPhoto& b = Photo(BIG_SIDE);
            in = vips_image_new_from_memory(b.Rgb.data(), b.Rgb.size(), BIG_SIDE, BIG_SIDE, 3, VIPS_FORMAT_UCHAR);
            row = vips_image_new_matrix(101, 1);
            column = vips_image_new_matrix(1, 101);
            for (int k = 0; k < 101; k++) *VIPS_MATRIX(row, k, 0) = *VIPS_MATRIX(column, 0, k) = 1;
            vips_image_set_double(row, "scale", 101);
            vips_image_set_double(column, "scale", 101);
        }
        double start = CpuNow();
        int rc = work == V_FILL_NEAREST ? vips_fill_nearest(in, &out, nullptr)
                 : work == V_POLAR      ? vips_polar(in, &out, nullptr)
                                        : (vips_conv(in, &mid, row, "precision", VIPS_PRECISION_INTEGER, nullptr) ||
                                      vips_conv(mid, &out, column, "precision", VIPS_PRECISION_INTEGER, nullptr));
        size_t size = 0;
        void* result = rc ? nullptr : vips_image_write_to_memory(out, &size);
        double s = CpuNow() - start;
        if (result) g_free(result);
        for (VipsImage* v : {in, out, mid, row, column})
            if (v) g_object_unref(v);
        if (!result) return -1;
        best = best < 0 || s < best ? s : best;
    }
    return best;
}

static void Vips(benchmark::State& state, VipsWork work)
{
    double s = ReferenceOnce("vips " + std::to_string(work), [&] { return VipsSeconds(work); });
    if (s <= 0) return;
    state.counters["vips_ms"] = s * 1e3;
    state.counters["vs_vips"] = VersusReference(s);
}
#else
enum VipsWork { V_FILL_NEAREST, V_CONV, V_POLAR };
static void Vips(benchmark::State&, VipsWork) {}
#endif

// Width 20 and 100 around the square.
static void BM_Aura(benchmark::State& state)
{
    AuraPreset(1);
    AuraWidth = (int32_t)state.range(0);
    Run(state, AURA_SIDE, 3212, true);
    Magick(state, AuraMaskFile(), "-morphology Distance Euclidean:4");
    Vips(state, V_FILL_NEAREST);
}
BENCHMARK(BM_Aura)->Arg(20)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(2);

static void BM_Shine(benchmark::State& state)
{
    ShineWidth = ShineHeight = 50;
    Run(state, BIG_SIDE, 3114, false);
    Magick(state, Photo(BIG_SIDE).Ppm, "-morphology Convolve Rectangle:101x1 -morphology Convolve Rectangle:1x101");
    Vips(state, V_CONV);
}
BENCHMARK(BM_Shine)->Unit(benchmark::kMillisecond)->Iterations(2);

// 3111 Asterize, 3112 Annular, 3113 Refract over the whole image.
static void BM_Polar(benchmark::State& state)
{
    Run(state, BIG_SIDE, (int32_t)state.range(0), false);
    Magick(state, Photo(BIG_SIDE).Ppm, "-virtual-pixel black -distort Polar 0");
    Vips(state, V_POLAR);
    // vips_polar gives only each pixel's radius and angle; ours goes on from them to profile
    // values, a colour from hue, saturation and lightness, and its blend into the pixel.
    state.SetLabel("vs_vips is the polar transform alone; ours adds the profiles and an HSL colour per pixel");
}
BENCHMARK(BM_Polar)->Arg(3111)->Arg(3112)->Arg(3113)->Unit(benchmark::kMillisecond)->Iterations(2);

// Particles (100000 of them under four turbulent forces), Lightning "Summer Storm" and Fire
// "Torch" on the 1024 picture around the centred square: no reference tool; these runs are
// what the callgrind profiles in the notes were taken of (--benchmark_filter=BM_Plasma).
static void BM_Plasma(benchmark::State& state)
{
    const int32_t op = (int32_t)state.range(0);
    if (op == 3701) {
        static std::string psy;
        if (psy.empty()) {
            psy = BenchTempFile("lighting", "hundredk.psy");
            FILE* f = fopen(psy.c_str(), "w");
            if (!f) return state.SkipWithError("no particle file");
            fputs("qvpsystem 1\nparticlecount 100000\nforcecount 4\nxw 0.7 yw 0.7 zw 0.2\nminsize 1 maxsize 3 seed 4\n"
                  "force 1\nftype linear\nfta 0.5\nftr 0.3\nforce 2\nftype radial\nfta 0.4\nftr 0.2\n"
                  "force 3\nftype constant\nfta 0.3\nftr 0.5\nforce 4\nftype vortex\nfta 0.2\nftr 0.4\n",
                  f);
            fclose(f);
        }
        snprintf(ParticleSystem, sizeof ParticleSystem, "%s", psy.c_str());
    }
    if (op == 3211) LightningPreset(0);
    if (op == 3213) FirePreset(1);
    Run(state, AURA_SIDE, op, true);
    state.SetLabel(op == 3701 ? "Particles" : op == 3211 ? "Lightning" : "Fire");
}
BENCHMARK(BM_Plasma)->Arg(3701)->Arg(3211)->Arg(3213)->Unit(benchmark::kMillisecond)->Iterations(1);
