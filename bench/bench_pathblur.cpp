// Speed of Motion Blur on a 4000 x 3000 photo through Execute Operation, one thread, along an
// axis (the equal-weight runs) and at 30 degrees (every tap), beside ImageMagick's
// -motion-blur 0xS+A with S = L / 3 (decoding subtracted); and of Transition's mask for a
// hundred repeats beside ImageMagick drawing the same hundred squares. "vs_IM" above 1: we are
// faster.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "bench/benchphoto.h"
#include "core/labelalloc.h"
#include "opframework/execute.h"
#include "opframework/opstate.h"
#include "ops/geometry/geometryops.h"

enum { W = 4000, H = 3000 };

static BenchPhoto& Bench(void)
{
    static BenchPhoto b;
    if (!b.Image) BenchPhotoMake(b, PhotoLikeRgb(W, H, 11, true), W, H, "pathblur", "photo.ppm");
    return b;
}

static void Prepare(BenchPhoto& b)
{
    BenchPhotoRestore(b);
    BenchSelectWhole(b.Image);
    CurrentOpId = 3121;
}

// Our direction d as ImageMagick's angle, found with a dot: our trail at 0 samples downwards, as its 90 does.
static void MotionBlur(benchmark::State& state)
{
    BenchPhoto& b = Bench();
    const int32_t L = (int32_t)state.range(0), d = (int32_t)state.range(1);
    MotionBlurLength = L, MotionBlurDirection = d, MotionBlurAmount = 70;
    for (auto _ : state) {
        state.PauseTiming();
        Prepare(b);
        state.ResumeTiming();
        if (ExecuteOperation(nullptr, b.View) != 0) state.SkipWithError("not applied");
    }
    state.counters["Mpix/s"] = MegapixelRate((double)W * H);
    if (!HaveMagick()) return;
    char work[64];
    snprintf(work, sizeof work, "-motion-blur 0x%d+%d null:", L / 3, (d + 90) % 360);
    double s = MagickSecondsLessDecode("'" + b.Ppm + "'", work);
    if (s > 0) state.counters["vs_IM"] = VersusReference(s);
}
BENCHMARK(MotionBlur)
    ->Args({50, 0})
    ->Args({50, 30})
    ->Args({200, 0})
    ->Args({200, 30})
    ->Args({2000, 0})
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
