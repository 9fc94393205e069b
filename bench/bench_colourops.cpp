// Speed of the colour operations on a 4000 x 3000 photo through Execute Operation, one thread,
// beside libvips (in-process, one thread, memory to memory) and ImageMagick (-limit thread 1,
// decoding subtracted) doing the same class of work. Ratios "vs_vips", "vs_IM" above 1: we
// are faster.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "areas/selection.h"
#include "bench/benchphoto.h"
#include "core/host.h"
#include "core/image.h"
#include "display/undo.h"
#include "execution/execute.h"
#include "opframework/lookuptables.h"
#include "opframework/opstate.h"
#include "ops/colour/colormap.h"
#include "ops/colour/colourops.h"

#ifdef QV_HAVE_VIPS
#include <vips/vips.h>
#endif

enum { W = 4000, H = 3000 };

static BenchPhoto& Bench(void)
{
    static BenchPhoto b;
    if (!b.Image) BenchPhotoMake(b, PhotoLikeRgb(W, H, 7, true), W, H, "colour", "photo.ppm");
    return b;
}

// The photo back as it was, the whole image selected and the operation current.
static void Prepare(BenchPhoto& b, int32_t op)
{
    BenchPhotoRestore(b);
    BenchSelectWhole(b.Image);
    CurrentOpId = op;
}

// Two untimed runs first: a session's undo levels already hold blocks of the image's size.
// One is not enough: the first timed capture is made while the untimed run's level still
// stands, so only from the second on is a freed level's block there to be taken again (a
// fresh 48 MB block costs several hundred milliseconds of page faults on this machine).
static void Run(benchmark::State& state, int32_t op)
{
    BenchPhoto& b = Bench();
    for (int i = 0; i < 2; i++) {
        Prepare(b, op);
        ExecuteOperation(nullptr, b.View);
    }
    for (auto _ : state) {
        state.PauseTiming();
        Prepare(b, op);
        state.ResumeTiming();
        if (ExecuteOperation(nullptr, b.View) != 0) state.SkipWithError("not applied");
    }
    state.counters["Mpix/s"] = MegapixelRate((double)W * H);
}

static void Magick(benchmark::State& state, const std::string& work)
{
    if (!HaveMagick()) return;
    double s = MagickSecondsLessDecode("'" + Bench().Ppm + "'", work + " null:");
    if (s > 0) state.counters["vs_IM"] = VersusReference(s);
}

// CPU seconds (user and system) of a shell command's children; -1 when it failed.
static double ChildCpuSecondsOf(const std::string& command)
{
    struct rusage before, after;
    getrusage(RUSAGE_CHILDREN, &before);
    if (std::system(command.c_str()) != 0) return -1.0;
    getrusage(RUSAGE_CHILDREN, &after);
    auto seconds = [](const struct rusage& u) {
        return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
    };
    return seconds(after) - seconds(before);
}

// For a step too quick to stand out of the decode's spread (ImageMagick's -negate): the photo
// decoded once and the step run 1 and 301 times in one command, the least CPU time of three
// runs of each; the difference is three hundred steps. A shared machine's load lengthens wall
// times but hardly the CPU time, and our own rate counters are per CPU second too. The step's
// and the decode's milliseconds go out as counters.
static void MagickRepeatedStep(benchmark::State& state, const std::string& step)
{
    if (!HaveMagick()) return;
    const int extra = 300;
    std::string input = "'" + Bench().Ppm + "'";
    double decode = -1;
    double s = ReferenceOnce("IM step " + step, [&] {
        double once = 1e30, many = 1e30;
        for (int i = 0; i < 3; i++) {
            double a = ChildCpuSecondsOf(MagickRepeated(input, step, 1));
            double b = ChildCpuSecondsOf(MagickRepeated(input, step, extra + 1));
            double c = ChildCpuSecondsOf(MagickQuiet(input + " null:"));
            if (a < 0 || b < 0 || c < 0) return -1.0;
            once = a < once ? a : once, many = b < many ? b : many;
            decode = decode < 0 || c < decode ? c : decode;
        }
        return many > once ? (many - once) / extra : -1.0;
    });
    // The decode was taken with the step: kept beside it the first time, read back after.
    decode = ReferenceOnce("IM decode " + step, [&] { return decode; });
    if (s <= 0) return;
    state.counters["vs_IM"] = VersusReference(s);
    state.counters["IM_step_ms"] = 1000 * s;
    state.counters["IM_decode_ms"] = 1000 * decode;
}

#ifdef QV_HAVE_VIPS
enum VipsWork { V_INVERT, V_BW, V_MEDIAN, V_MAPLUT, V_HIST, V_STATS };

// Fastest of three evaluations of the work on the photo, memory to memory; -1 on failure.
static double VipsSeconds(VipsWork work)
{
    static bool started = false;
    if (!started) {
        if (VIPS_INIT("bench_colourops")) return -1;
        vips_concurrency_set(1);
        vips_cache_set_max(0);
        started = true;
    }
    BenchPhoto& b = Bench();
    double best = -1;
    for (int i = 0; i < 3; i++) {
        VipsImage* in = vips_image_new_from_memory(b.Rgb.data(), b.Rgb.size(), W, H, 3, VIPS_FORMAT_UCHAR);
        VipsImage *out = nullptr, *lut = nullptr, *band = nullptr;
        auto start = std::chrono::steady_clock::now();
        int rc = 1;
        switch (work) {
        case V_INVERT: rc = vips_invert(in, &out, nullptr); break;
        case V_BW: rc = vips_colourspace(in, &out, VIPS_INTERPRETATION_B_W, "source_space", VIPS_INTERPRETATION_sRGB, nullptr); break;
        case V_MEDIAN: rc = vips_median(in, &out, 5, nullptr); break;
        case V_MAPLUT:
            rc = vips_identity(&lut, "bands", 3, nullptr) || vips_extract_band(in, &band, 0, nullptr) ||
                 vips_maplut(band, &out, lut, nullptr);
            break;
        case V_HIST: rc = vips_hist_find(in, &out, nullptr); break;
        case V_STATS: rc = vips_stats(in, &out, nullptr); break;
        }
        size_t size = 0;
        void* result = rc ? nullptr : vips_image_write_to_memory(out, &size);
        double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (result) g_free(result);
        for (VipsImage* v : {in, out, lut, band})
            if (v) g_object_unref(v);
        if (!result) return -1;
        best = best < 0 || s < best ? s : best;
    }
    return best;
}

static void Vips(benchmark::State& state, VipsWork work)
{
    double s = ReferenceOnce("vips " + std::to_string(work), [&] { return VipsSeconds(work); });
    if (s > 0) state.counters["vs_vips"] = VersusReference(s);
}
#else
enum VipsWork { V_INVERT, V_BW, V_MEDIAN, V_MAPLUT, V_HIST, V_STATS };
static void Vips(benchmark::State&, VipsWork) {}
#endif

static void BM_Negative(benchmark::State& state)
{
    Run(state, 3115);
    Vips(state, V_INVERT);
    MagickRepeatedStep(state, "-negate");
}
BENCHMARK(BM_Negative)->Unit(benchmark::kMillisecond)->Iterations(3);

static void BM_Monochrome(benchmark::State& state)
{
    Run(state, 3179);
    Vips(state, V_BW);
    Magick(state, "-grayscale Rec601Luma");
}
BENCHMARK(BM_Monochrome)->Unit(benchmark::kMillisecond)->Iterations(3);

static void BM_ChannelMap(benchmark::State& state)
{
    ChannelMapSmooth = 0;
    Run(state, 3247);
    Vips(state, V_MAPLUT);
}
BENCHMARK(BM_ChannelMap)->Unit(benchmark::kMillisecond)->Iterations(3);

static void BM_HistogramGather(benchmark::State& state)
{
    HistogramGather = 1;
    Run(state, 3185);
    Vips(state, V_HIST);
}
BENCHMARK(BM_HistogramGather)->Unit(benchmark::kMillisecond)->Iterations(3);

static void BM_Sample(benchmark::State& state)
{
    SampleMakeKey = 0;
    Run(state, 3187);
    Vips(state, V_STATS);
}
BENCHMARK(BM_Sample)->Unit(benchmark::kMillisecond)->Iterations(3);

static void BM_Watercolor(benchmark::State& state)
{
    WatercolorPercent = 100;
    Run(state, 3259);
    Vips(state, V_MEDIAN);
    Magick(state, "-statistic Median 5x5");
}
BENCHMARK(BM_Watercolor)->Unit(benchmark::kMillisecond)->Iterations(1);

static void BM_OilPainting(benchmark::State& state)
{
    Run(state, 3711);
    Magick(state, "-paint 3");
}
BENCHMARK(BM_OilPainting)->Unit(benchmark::kMillisecond)->Iterations(1);

static void BM_AdjustHue(benchmark::State& state)
{
    HueChange = 30;
    Run(state, 3722);
    Magick(state, "-modulate 100,100,116.7");
}
BENCHMARK(BM_AdjustHue)->Unit(benchmark::kMillisecond)->Iterations(3);

static void BM_Saturation(benchmark::State& state)
{
    SaturationPercent = 100;
    Run(state, 3723);
    Magick(state, "-modulate 100,200");
}
BENCHMARK(BM_Saturation)->Unit(benchmark::kMillisecond)->Iterations(3);
