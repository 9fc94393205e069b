// Speed of Motion Blur through Execute Operation, one thread, along an axis (the equal-weight
// runs) and at 30 degrees (every tap), on a 4000 x 3000 photo and on its top-left 1000 x 750
// beside ImageMagick's -motion-blur 0xS+A with S = L / 3 (decoding subtracted); of Spiral Blur
// and Explode at their start values beside ImageMagick's -rotational-blur 10; of Transition's
// mask for a hundred repeats beside ImageMagick drawing the same hundred squares; and of a
// Stroke of about a thousand stamps of a shadowed 64 x 64 brush beside libvips compositing one
// stamp as many times. "vs_IM", "vs_vips" above 1: we are faster.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "areas/areasettings.h"
#include "bench/benchphoto.h"
#include "core/labelalloc.h"
#include "execution/execute.h"
#include "opframework/opstate.h"
#include "ops/geometry/geometryops.h"
#include "ops/geometry/stroke.h"
#include "ops/geometry/transitiontime.h"

#ifdef QV_HAVE_VIPS
#include <vips/vips.h>
#endif

enum { W = 4000, H = 3000, SW = 1000, SH = 750 };

static BenchPhoto& Bench(void)
{
    static BenchPhoto b;
    if (!b.Image) BenchPhotoMake(b, PhotoLikeRgb(W, H, 11, true), W, H, "pathblur", "photo.ppm");
    return b;
}

// The photo's top-left 1000 x 750.
static BenchPhoto& Part(void)
{
    static BenchPhoto b;
    if (b.Image) return b;
    std::vector<uint8_t> rgb = PhotoLikeRgb(W, H, 11, true), part((size_t)SW * SH * 3);
    for (int32_t y = 0; y < SH; y++) memcpy(&part[(size_t)y * SW * 3], &rgb[(size_t)y * W * 3], (size_t)SW * 3);
    BenchPhotoMake(b, part, SW, SH, "pathblur", "part.ppm");
    return b;
}

static void Prepare(BenchPhoto& b)
{
    BenchPhotoRestore(b);
    BenchSelectWhole(b.Image);
    CurrentOpId = 3121;
}

// Our direction d as ImageMagick's angle, found with a dot: our trail at 0 samples downwards, as its 90 does.
// ImageMagick reads every tap through its pixel cache, about 35 us a pixel at 0x66 on one
// thread: on the whole photo 0x16 takes some 100 s and 0x66 and 0x666 run past the reference
// limit, so it is timed on the 1000 x 750 part (MotionBlurPart) beside our run on that part.
// 0x666 takes over a minute even on a quarter of that part: length 2000 has no reference.
static void MotionBlurOn(benchmark::State& state, BenchPhoto& b, bool reference)
{
    const int32_t L = (int32_t)state.range(0), d = (int32_t)state.range(1);
    MotionBlurLength = L, MotionBlurDirection = d, MotionBlurAmount = 70;
    for (auto _ : state) {
        state.PauseTiming();
        Prepare(b);
        state.ResumeTiming();
        if (ExecuteOperation(nullptr, b.View) != 0) state.SkipWithError("not applied");
    }
    state.counters["Mpix/s"] = MegapixelRate((double)b.Image->Width * b.Image->Height);
    if (!reference || !HaveMagick()) return;
    char work[64];
    snprintf(work, sizeof work, "-motion-blur 0x%d+%d null:", L / 3, (d + 90) % 360);
    double s = MagickSecondsLessDecode("'" + b.Ppm + "'", work);
    if (s > 0) state.counters["vs_IM"] = VersusReference(s);
}

static void MotionBlur(benchmark::State& state)
{
    MotionBlurOn(state, Bench(), false);
}
BENCHMARK(MotionBlur)
    ->Args({50, 0})
    ->Args({50, 30})
    ->Args({200, 0})
    ->Args({200, 30})
    ->Args({2000, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

static void MotionBlurPart(benchmark::State& state)
{
    MotionBlurOn(state, Part(), true);
}
BENCHMARK(MotionBlurPart)
    ->Args({50, 0})
    ->Args({50, 30})
    ->Args({200, 0})
    ->Args({200, 30})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// A hundred squares, 0.08 of the box wide, on a 10 x 10 grid, at t = 0.5.
static const char* const TenByTen = "xscales 0.08 0.08\nyscales 0.08 0.08\nrepeats 10 10\ninitxy 0.01 0.01\n"
                                    "offsets 0.1 0.1\nline 0 0 1 0\nline 1 0 1 1\nline 1 1 0 1\nline 0 1 0 0\n";

static void TransitionMask(benchmark::State& state)
{
    BenchPhoto& b = Bench();
    std::string tcf = BenchTempFile("pathblur", "tenbyten.tcf");
    FILE* f = fopen(tcf.c_str(), "wb");
    if (!f) return state.SkipWithError("no control file");
    fputs(TenByTen, f);
    fclose(f);
    TransitionFolder[0] = 0;
    snprintf(TransitionFileName, sizeof TransitionFileName, "%s", tcf.c_str());
    TransitionTime = 0.5f, TransitionPriority = 2;
    TransitionImage = b.Image;
    AreaAntialias = 0;
    for (auto _ : state) {
        uint8_t* mask = BuildTransitionMask(W, H, 0, 0);
        if (!mask) return state.SkipWithError("no mask");
        LabelFree(mask);
    }
    if (!HaveMagick()) return;
    std::string draw = "-fill white -draw '";
    for (int r = 0; r < 10; r++)
        for (int c = 0; c < 10; c++) {
            const int x0 = (int)((0.01 + 0.1 * c) * (W - 1)), x1 = (int)((0.09 + 0.1 * c) * (W - 1));
            const int y0 = (int)((0.01 + 0.1 * r) * (H - 1)), y1 = (int)((0.09 + 0.1 * r) * (H - 1));
            char poly[96];
            snprintf(poly, sizeof poly, "polygon %d,%d %d,%d %d,%d %d,%d ", x0, y0, x1, y0, x1, y1, x0, y1);
            draw += poly;
        }
    draw += "' null:";
    double s = MagickSecondsLessDecode("-size 4000x3000 xc:black +antialias", draw);
    if (s > 0) state.counters["vs_IM"] = VersusReference(s);
}
BENCHMARK(TransitionMask)->Unit(benchmark::kMillisecond)->Iterations(3);

// Spiral Blur (3122) and Explode (3123) at their start values about the picture's centre.
static void RadialBlur(benchmark::State& state)
{
    BenchPhoto& b = Bench();
    const int32_t op = (int32_t)state.range(0);
    SpiralBlurLength = 50, SpiralBlurRotation = 120, SpiralBlurAmount = 70;
    ExplodeLength = 25, ExplodeAmount = 80;
    for (auto _ : state) {
        state.PauseTiming();
        Prepare(b);
        CurrentOpId = op;
        state.ResumeTiming();
        if (ExecuteOperation(nullptr, b.View) != 0) state.SkipWithError("not applied");
    }
    state.SetLabel(op == 3122 ? "Spiral Blur" : "Explode");
    state.counters["Mpix/s"] = MegapixelRate((double)W * H);
    if (!HaveMagick()) return;
    double s = MagickSecondsLessDecode("'" + b.Ppm + "'", "-rotational-blur 10 null:");
    if (s > 0) state.counters["vs_IM"] = VersusReference(s);
}
BENCHMARK(RadialBlur)->Arg(3122)->Arg(3123)->Unit(benchmark::kMillisecond)->Iterations(1);

enum { BRUSH = 64, STROKE_INTERVAL = 14 };

// A soft-edged orange disc.
static ImageRecord* RoundBrush(void)
{
    static ImageRecord* brush = nullptr;
    if (brush) return brush;
    brush = ImageCreate(BRUSH, BRUSH, "brush");
    if (!brush || ImageLock(brush)) return nullptr;
    const int32_t r = BRUSH / 2;
    for (int32_t y = 0; y < BRUSH; y++)
        for (int32_t x = 0; x < BRUSH; x++) {
            const int32_t dx = x - r, dy = y - r, d2 = dx * dx + dy * dy;
            uint8_t* p = ImagePixel(brush, x, y);
            p[0] = 240, p[1] = 120, p[2] = 20;
            p[3] = (uint8_t)(d2 <= (r - 4) * (r - 4) ? 255 : d2 <= r * r ? 120 : 0);
        }
    brush->HasAlpha = 1;
    ImageUnlock(brush);
    return brush;
}

#ifdef QV_HAVE_VIPS
// One 64 x 64 stamp over a 64 x 64 piece of the picture, `times` times, memory to memory:
// seconds for all of them; -1 on failure.
static double VipsCompositeSeconds(int32_t times)
{
    static bool started = false;
    if (!started) {
        if (VIPS_INIT("bench_pathblur")) return -1;
        vips_concurrency_set(1);
        vips_cache_set_max(0);
        started = true;
    }
    ImageRecord* brush = RoundBrush();
    if (!brush || ImageLock(brush)) return -1;
    std::vector<uint8_t> stamp(brush->Pixels, brush->Pixels + BRUSH * BRUSH * 4);
    ImageUnlock(brush);
    BenchPhoto& b = Bench();
    std::vector<uint8_t> base((size_t)BRUSH * BRUSH * 4);
    for (int32_t y = 0; y < BRUSH; y++)
        for (int32_t x = 0; x < BRUSH; x++) {
            memcpy(&base[((size_t)y * BRUSH + x) * 4], &b.Rgb[((size_t)(1000 + y) * W + 1000 + x) * 3], 3);
            base[((size_t)y * BRUSH + x) * 4 + 3] = 255;
        }
    auto start = std::chrono::steady_clock::now();
    for (int32_t i = 0; i < times; i++) {
        VipsImage* under = vips_image_new_from_memory(base.data(), base.size(), BRUSH, BRUSH, 4, VIPS_FORMAT_UCHAR);
        VipsImage* over = vips_image_new_from_memory(stamp.data(), stamp.size(), BRUSH, BRUSH, 4, VIPS_FORMAT_UCHAR);
        VipsImage *u = nullptr, *o = nullptr, *out = nullptr;   // memory images say "multiband": sRGB
        int rc = !under || !over || vips_copy(under, &u, "interpretation", VIPS_INTERPRETATION_sRGB, nullptr) ||
                 vips_copy(over, &o, "interpretation", VIPS_INTERPRETATION_sRGB, nullptr) ||
                 vips_composite2(u, o, &out, VIPS_BLEND_MODE_OVER, nullptr);
        size_t size = 0;
        void* result = rc ? nullptr : vips_image_write_to_memory(out, &size);
        for (VipsImage* v : {under, over, u, o, out})
            if (v) g_object_unref(v);
        if (!result) return -1;
        g_free(result);
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
#endif

// Stroke (3801) round the whole picture: a stamp every 14 pixels of its outline, each with a
// shadow of softness 20 offset by (5, 5).
static void StrokeStamps(benchmark::State& state)
{
    BenchPhoto& b = Bench();
    ImageRecord* brush = RoundBrush();
    if (!brush) return state.SkipWithError("no brush");
    BrushImage = brush;
    StrokeInterval = STROKE_INTERVAL, StrokeRoughness = 0, StrokeColorMode = 0, StrokeImageBarrel = 0;
    StrokeSizeMode = 0, StrokeRotationMode = 0, StrokeFlipMode = 0x10, StrokeFadeMode = 0;
    StrokeAbsTransparency = 0, StrokeGhostWrite = 0;
    StrokeShadow = 1, StrokeShadowSoftness = 20, StrokeShadowBlend = 60;
    StrokeShadowOffsetX = StrokeShadowOffsetY = 5;
    AreaToolMode = AREA_RECT;
    for (auto _ : state) {
        state.PauseTiming();
        Prepare(b);
        CurrentOpId = 3801;
        state.ResumeTiming();
        if (ExecuteOperation(nullptr, b.View) != 0) state.SkipWithError("not applied");
    }
    const int32_t stamps = StrokeState.LastIndex + 1;
    BrushImage = nullptr;
    state.counters["stamps"] = stamps;
    state.counters["stamps/s"] = benchmark::Counter(stamps, benchmark::Counter::kIsIterationInvariantRate);
#ifdef QV_HAVE_VIPS
    double s = VipsCompositeSeconds(stamps);
    if (s > 0) state.counters["vs_vips"] = VersusReference(s);
#endif
}
BENCHMARK(StrokeStamps)->Unit(benchmark::kMillisecond)->Iterations(3);
