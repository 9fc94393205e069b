// Speed of the alpha and video operations on a 4000 x 3000 photo through Execute Operation:
// Invert Alpha and Key to Alpha beside ImageMagick's -channel A -negate and libvips's invert of
// the alpha band; NTSC Filter (running box sums) beside vips conv and ImageMagick's convolve
// with the widest of its boxes; Stabilize by a fractional shift beside vips affine (bilinear)
// and ImageMagick's -distort SRT; Encrypt Image in MB/s beside memcpy of the pixels. Every
// reference runs single-threaded: vips in this process from memory to memory, ImageMagick with
// its decoding subtracted. "vs_vips", "vs_IM" and "vs_memcpy" above 1: we are faster.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "services/generationstate.h"
#include "areas/selection.h"
#include "bench/benchutil.h"
#include "core/host.h"
#include "core/image.h"
#include "execution/execute.h"
#include "opframework/lookuptables.h"
#include "opframework/opstate.h"
#include "ops/colour/colourops.h"
#include "display/displaysettings.h"
#include "ops/starttables.h"
#include "shell/programhooks.h"
#include "shell/settingsfile.h"
#include "tests/tools/headless.h"

#ifdef QV_HAVE_VIPS
#include <vips/vips.h>
#endif

enum { BW = 4000, BH = 3000 };

struct Photo {
    ImageRecord* Image = nullptr;
    int32_t View = -1;
    std::vector<uint8_t> Original;   // RGBA, put back before every run
    std::string Pam;                 // the same for ImageMagick
    bool Ready = false;
};

static Photo& Bench(void)
{
    static Photo b;
    if (b.Ready) return b;
    HostReset();
    ProgramHooksInstall();
    SettingsReset();   // the settings' start values, as the program starts
    headless::InstallViewHost();
    InitGlobalTables();
    UndoWant = 1;
    WorkMethod = 1;
    b.Image = ImageCreate(BW, BH, "bench");
    ImageLock(b.Image);
    PutRgb(b.Image, PhotoLikeRgb(BW, BH, 7, true));
    for (int32_t y = 0; y < BH; y++)
        for (int32_t x = 0; x < BW; x++) ImagePixel(b.Image, x, y)[3] = (uint8_t)(PatternHash(x, y, 3) >> 8);
    b.Image->HasAlpha = 1;
    b.Original.assign(b.Image->Pixels, b.Image->Pixels + (size_t)BW * BH * 4);
    ImageUnlock(b.Image);
    b.View = headless::AddView(b.Image);
    b.Pam = BenchTempFile("videoalpha", "photo.pam");
    headless::WritePam(b.Image, b.Pam.c_str());
    b.Ready = true;
    return b;
}

static void Restore(Photo& b)
{
    ImageLock(b.Image);
    memcpy(b.Image->Pixels, b.Original.data(), b.Original.size());
    ImageUnlock(b.Image);
    SelectionBox[0] = SelectionBox[1] = 0;
    SelectionBox[2] = BW - 1;
    SelectionBox[3] = BH - 1;
}

// The fastest Execute Operation of the op over the restored photo, in seconds.
static double TimeExecute(benchmark::State& state, int32_t opId)
{
    Photo& b = Bench();
    double best = 1e30;
    for (auto _ : state) {
        state.PauseTiming();
        Restore(b);
        CurrentOpId = opId;
        state.ResumeTiming();
        auto start = std::chrono::steady_clock::now();
        if (ExecuteOperation(nullptr, b.View) != 0) state.SkipWithError("not applied");
        double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        best = s < best ? s : best;
    }
    return best;
}

#ifdef QV_HAVE_VIPS
static VipsImage* VipsPhoto(void)
{
    static bool started = false;
    if (!started) {
        if (VIPS_INIT("bench_videoalpha")) return nullptr;
        vips_concurrency_set(1);
        vips_cache_set_max(0);
        started = true;
    }
    Photo& b = Bench();
    return vips_image_new_from_memory(b.Original.data(), b.Original.size(), BW, BH, 4, VIPS_FORMAT_UCHAR);
}

// Seconds of the fastest of three evaluations into memory of what make builds on the photo.
template <typename F>
static double VipsSeconds(F make)
{
    double best = -1;
    for (int i = 0; i < 3; i++) {
        VipsImage* in = VipsPhoto();
        VipsImage* out = in ? make(in) : nullptr;
        auto start = std::chrono::steady_clock::now();
        size_t size = 0;
        void* result = out ? vips_image_write_to_memory(out, &size) : nullptr;
        double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (out) g_object_unref(out);
        if (in) g_object_unref(in);
        if (!result) return -1;
        g_free(result);
        best = best < 0 || s < best ? s : best;
    }
    return best;
}
#endif

static void Report(benchmark::State& state, double ours, double vips, double magick)
{
    state.counters["ms"] = ours * 1e3;
    state.counters["Mpix/s"] = (double)BW * BH / ours / 1e6;
    if (vips > 0) state.counters["vips_ms"] = vips * 1e3, state.counters["vs_vips"] = vips / ours;
    if (magick > 0) state.counters["IM_ms"] = magick * 1e3, state.counters["vs_IM"] = magick / ours;
}

static double VipsInvertAlpha(void)
{
#ifdef QV_HAVE_VIPS
    return VipsSeconds([](VipsImage* in) -> VipsImage* {
        VipsImage *alpha = nullptr, *out = nullptr;
        if (vips_extract_band(in, &alpha, 3, nullptr)) return nullptr;
        int rc = vips_invert(alpha, &out, nullptr);
        g_object_unref(alpha);
        return rc ? nullptr : out;
    });
#else
    return -1;
#endif
}

static double MagickNegateAlpha(void)
{
    return HaveMagick() ? MagickSecondsLessDecode("'" + Bench().Pam + "'", "-channel A -negate null:") : -1;
}

static void BM_InvertAlpha(benchmark::State& state)
{
    double ours = TimeExecute(state, 3194);
    Report(state, ours, VipsInvertAlpha(), MagickNegateAlpha());
}
BENCHMARK(BM_InvertAlpha)->Unit(benchmark::kMillisecond)->Iterations(5);

static void BM_KeyToAlpha(benchmark::State& state)
{
    KeySoftMatch = 1;
    double ours = TimeExecute(state, 3193);
    Report(state, ours, VipsInvertAlpha(), MagickNegateAlpha());
}
BENCHMARK(BM_KeyToAlpha)->Unit(benchmark::kMillisecond)->Iterations(5);

// NTSC Filter's widest box on this width is blue's, 4000 / 53 = 75 pixels.
static void BM_NtscFilter(benchmark::State& state)
{
    NtscFilter = 1;
    NtscLimit = 0;
    double ours = TimeExecute(state, 3751);
    double vips = -1, magick = -1;
#ifdef QV_HAVE_VIPS
    vips = VipsSeconds([](VipsImage* in) -> VipsImage* {
        VipsImage* matrix = vips_image_new_matrix(75, 1);
        for (int x = 0; x < 75; x++) *VIPS_MATRIX(matrix, x, 0) = 1;
        vips_image_set_double(matrix, "scale", 75);
        vips_image_set_double(matrix, "offset", 0);
        VipsImage* out = nullptr;
        int rc = vips_conv(in, &out, matrix, "precision", VIPS_PRECISION_INTEGER, nullptr);
        g_object_unref(matrix);
        return rc ? nullptr : out;
    });
#endif
    if (HaveMagick())
        magick = MagickSecondsLessDecode("'" + Bench().Pam + "'", "-define convolve:scale='!' -morphology Convolve Rectangle:75x1 null:");
    Report(state, ours, vips, magick);
}
BENCHMARK(BM_NtscFilter)->Unit(benchmark::kMillisecond)->Iterations(3);

// Stabilize by (-10.3, -5.7): bilinear over the whole frame.
static void BM_StabilizeFractional(benchmark::State& state)
{
    SequenceGenerating = 1;
    SourceImage = Bench().Image;
    StabilizeEdgeType = 0;
    StabilizePoint[0] = 100, StabilizePoint[1] = 100;
    StabilizeDisplacement[0] = 89.7f, StabilizeDisplacement[1] = 94.3f;
    double ours = TimeExecute(state, 3257);
    SequenceGenerating = 0;
    double vips = -1, magick = -1;
#ifdef QV_HAVE_VIPS
    vips = VipsSeconds([](VipsImage* in) -> VipsImage* {
        VipsImage* out = nullptr;
        VipsInterpolate* bilinear = vips_interpolate_new("bilinear");
        int rc = vips_affine(in, &out, 1.0, 0.0, 0.0, 1.0, "interpolate", bilinear, "odx", 10.3, "ody", 5.7, nullptr);
        g_object_unref(bilinear);
        return rc ? nullptr : out;
    });
#endif
    if (HaveMagick())
        magick = MagickSecondsLessDecode("'" + Bench().Pam + "'",
                                         "-interpolate bilinear -virtual-pixel background -distort SRT '0,0 1 0 10.3,5.7' null:");
    Report(state, ours, vips, magick);
}
BENCHMARK(BM_StabilizeFractional)->Unit(benchmark::kMillisecond)->Iterations(3);

// Encrypt Image's pass over the locked pixels, in MB/s, beside memcpy of the same bytes.
static void BM_EncryptPixels(benchmark::State& state)
{
    Photo& b = Bench();
    snprintf(EncryptPassword, sizeof EncryptPassword, "%s", "bench password");
    ImageLock(b.Image);
    const size_t bytes = (size_t)BW * BH * 4;
    double best = 1e30;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        EncryptImagePixels(b.Image);
        double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        best = s < best ? s : best;
    }
    std::vector<uint8_t> copy(bytes);
    double copyBest = 1e30;
    for (int i = 0; i < 5; i++) {
        auto start = std::chrono::steady_clock::now();
        memcpy(copy.data(), b.Image->Pixels, bytes);
        benchmark::DoNotOptimize(copy.data());
        double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        copyBest = s < copyBest ? s : copyBest;
    }
    ImageUnlock(b.Image);
    state.counters["MB/s"] = bytes / best / 1e6;
    state.counters["memcpy_MB/s"] = bytes / copyBest / 1e6;
    state.counters["vs_memcpy"] = copyBest / best;
}
BENCHMARK(BM_EncryptPixels)->Unit(benchmark::kMillisecond)->Iterations(5);
