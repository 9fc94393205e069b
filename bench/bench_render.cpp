// Speed and error of the 256-colour reduction that every 8-bit writer runs, on a 4000 x 3000
// photo-like picture, beside ImageMagick reducing the same pixels single-threaded with
// Floyd-Steinberg in the same run. The reference's time is its fastest run less its fastest
// decode-only run; "vs_IM" above 1 means we are faster; "err" is the mean error per channel.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/benchutil.h"
#include "core/image.h"
#include "core/memory.h"
#include "core/numeric.h"
#include "display/outputpalette.h"
#include "display/quantise.h"
#include "display/rendercolors.h"

enum { BENCH_WIDTH = 4000, BENCH_HEIGHT = 3000 };

struct BenchPicture {
    std::vector<uint8_t> Rgb;   // 3 bytes a pixel
    ImageRecord* Image = nullptr;
    std::string Path;
    double ReferenceSeconds = 0;  // < 0: no reference
    double ReferenceError = -1;
};

static bool ReadPpm(const std::string& path, std::vector<uint8_t>& rgb)
{
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return false;
    int w = 0, h = 0, maxval = 0;
    bool ok = fscanf(f, "P6 %d %d %d", &w, &h, &maxval) == 3 && w == BENCH_WIDTH && h == BENCH_HEIGHT &&
              maxval == 255 && fgetc(f) != EOF;
    if (ok) {
        rgb.resize((size_t)w * h * 3);
        ok = fread(rgb.data(), 1, rgb.size(), f) == rgb.size();
    }
    fclose(f);
    return ok;
}

static double MeanError(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    if (a.size() != b.size() || a.empty()) return -1;
    double sum = 0;
    for (size_t i = 0; i < a.size(); i++) sum += std::abs((int)a[i] - (int)b[i]);
    return sum / (double)a.size();
}

// ImageMagick's time for the reduction (fastest of three, less the fastest decode-only run)
// and the mean error of its result.
static void MeasureReference(BenchPicture& pic)
{
    pic.ReferenceSeconds = -1;
    if (!HaveMagick()) return;
    std::string work = "-dither FloydSteinberg -colors 256 ";
    double seconds = MagickSecondsLessDecode(pic.Path, work + "null:");
    if (seconds < 0) return;
    pic.ReferenceSeconds = seconds;
    std::string out = BenchTempFile(nullptr, "im256.ppm");
    std::vector<uint8_t> reduced;
    if (SecondsOf(MagickQuiet(pic.Path + " " + work + out)) >= 0 && ReadPpm(out, reduced))
        pic.ReferenceError = MeanError(reduced, pic.Rgb);
}

static BenchPicture& Picture(void)
{
    static BenchPicture pic;
    if (pic.Image) return pic;
    OutputPaletteAlloc();
    pic.Rgb = PhotoLikeRgb(BENCH_WIDTH, BENCH_HEIGHT, 11, true);
    pic.Image = ImageCreate(BENCH_WIDTH, BENCH_HEIGHT, "bench");
    // Kept locked: each render would otherwise map it in and out.
    ImageLock(pic.Image);
    PutRgb(pic.Image, pic.Rgb);
    pic.Path = BenchTempFile(nullptr, "photo.ppm");
    WritePpm(pic.Path, BENCH_WIDTH, BENCH_HEIGHT, pic.Rgb);
    MeasureReference(pic);
    return pic;
}

// Our mean error: the indexes expanded through the palette planes.
static double OurError(const BenchPicture& pic, const uint8_t* index, const uint8_t* red, const uint8_t* green,
                       const uint8_t* blue)
{
    double sum = 0;
    for (size_t i = 0; i < (size_t)BENCH_WIDTH * BENCH_HEIGHT; i++) {
        const uint8_t* s = &pic.Rgb[i * 3];
        sum += std::abs(s[0] - red[index[i]]) + std::abs(s[1] - green[index[i]]) + std::abs(s[2] - blue[index[i]]);
    }
    return sum / ((double)BENCH_WIDTH * BENCH_HEIGHT * 3);
}

// Range 0: the palette choice (2 chosen from the picture, as ImageMagick does; 0 default).
static void BM_RenderColors256Diffusion(benchmark::State& state)
{
    BenchPicture& pic = Picture();
    int32_t choice = (int32_t)state.range(0);
    uint8_t red[256], green[256], blue[256];
    uint8_t* index = nullptr;
    for (auto _ : state) {
        if (index) MemFree(index);
        index = RenderImageColors(pic.Image, red, green, blue, 1, choice, 0, 1, 100);
        benchmark::DoNotOptimize(index);
    }
    if (!index) {
        state.SkipWithError("render failed");
        return;
    }
    double pixels = (double)BENCH_WIDTH * BENCH_HEIGHT;
    state.counters["Mpix/s"] = MegapixelRate(pixels);
    state.counters["err"] = OurError(pic, index, red, green, blue);
    if (choice == RENDER_PAL_CHOOSE && pic.ReferenceSeconds > 0) {
        state.counters["IM_s"] = pic.ReferenceSeconds;
        state.counters["IM_err"] = pic.ReferenceError;
        state.counters["vs_IM"] = VersusReference(pic.ReferenceSeconds);
    }
    MemFree(index);
}
BENCHMARK(BM_RenderColors256Diffusion)->Arg(RENDER_PAL_CHOOSE)->Arg(RENDER_PAL_DEFAULT)->Unit(benchmark::kMillisecond);
