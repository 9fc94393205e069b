// Speed and error of the 256-colour reduction that every 8-bit writer runs, on a 4000 x 3000
// photo-like picture, beside ImageMagick reducing the same pixels single-threaded with
// Floyd-Steinberg in the same run. The reference's time is its fastest run less its fastest
// decode-only run; "vs_IM" above 1 means we are faster; "err" is the mean error per channel.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/image.h"
#include "core/memory.h"
#include "core/numeric.h"
#include "display/outputpalette.h"
#include "display/quantise.h"
#include "display/rendercolors.h"

enum { BENCH_WIDTH = 4000, BENCH_HEIGHT = 3000 };

static std::vector<std::string> TempFiles;

static void RemoveTempFiles(void)
{
    for (const std::string& path : TempFiles) remove(path.c_str());
}

static std::string TempFile(const char* name)
{
    if (TempFiles.empty()) atexit(RemoveTempFiles);
    const char* dir = getenv("TMPDIR");
    TempFiles.push_back(std::string(dir && *dir ? dir : "/tmp") + "/qvbench-" + std::to_string((long)getpid()) + "-" +
                        name);
    return TempFiles.back();
}

// bench/ holds the permissive policy.xml for the reference tool.
static std::string BenchFolder(void)
{
    const char* source = getenv("QV_SOURCE_DIR");
    if (source && *source) return std::string(source) + "/bench";
    std::string file = __FILE__;
    return file.substr(0, file.find_last_of('/'));
}

struct BenchPicture {
    std::vector<uint8_t> Rgb;   // 3 bytes a pixel
    ImageRecord* Image = nullptr;
    std::string Path;
    double ReferenceSeconds = 0;  // < 0: no reference
    double ReferenceError = -1;
};

// Smooth shading with hard-edged shapes and grain, as a photograph has.
static void PaintPhotoLike(std::vector<uint8_t>& rgb)
{
    rgb.resize((size_t)BENCH_WIDTH * BENCH_HEIGHT * 3);
    RandomSeed(11);
    for (int y = 0; y < BENCH_HEIGHT; y++)
        for (int x = 0; x < BENCH_WIDTH; x++) {
            double u = (double)x / BENCH_WIDTH, v = (double)y / BENCH_HEIGHT;
            double r = 120 + 100 * sin(6.0 * u + 1.0) * cos(3.0 * v);
            double g = 90 + 80 * v + 40 * sin(9.0 * u * v);
            double b = 60 + 150 * u * (1 - v) + 30 * sin(20.0 * v);
            int dx = x - 2500, dy = y - 1000;
            if (dx * dx + dy * dy < 400 * 400) r = 230 - dy / 10, g = 200 - dx / 20, b = 40;
            if (x > 400 && x < 1400 && y > 1600 && y < 2700) r = 30 + x / 20, g = 60 + y / 50, b = 170 - y / 30;
            int grain = RandomNext() % 13 - 6;
            uint8_t* p = &rgb[((size_t)y * BENCH_WIDTH + x) * 3];
            p[0] = (uint8_t)ClampInt((int32_t)r + grain, 0, 255);
            p[1] = (uint8_t)ClampInt((int32_t)g + grain, 0, 255);
            p[2] = (uint8_t)ClampInt((int32_t)b + grain, 0, 255);
        }
}

static bool WritePpm(const std::string& path, const std::vector<uint8_t>& rgb)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return false;
    fprintf(f, "P6\n%d %d\n255\n", BENCH_WIDTH, BENCH_HEIGHT);
    bool ok = fwrite(rgb.data(), 1, rgb.size(), f) == rgb.size();
    return fclose(f) == 0 && ok;
}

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

static double SecondsOf(const std::string& command)
{
    auto start = std::chrono::steady_clock::now();
    int rc = std::system(command.c_str());
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return rc == 0 ? seconds : -1.0;
}

// ImageMagick's time for the reduction (fastest of three, less the fastest decode-only run)
// and the mean error of its result.
static void MeasureReference(BenchPicture& pic)
{
    pic.ReferenceSeconds = -1;
    if (access("/usr/bin/convert", X_OK) != 0) return;
    std::string prefix = "MAGICK_CONFIGURE_PATH='" + BenchFolder() + "' /usr/bin/convert -limit thread 1 " + pic.Path;
    std::string work = " -dither FloydSteinberg -colors 256 ";
    double full = 1e30, decode = 1e30;
    for (int i = 0; i < 3; i++) {
        double f = SecondsOf(prefix + work + "null: 2>/dev/null");
        double d = SecondsOf(prefix + " null: 2>/dev/null");
        if (f < 0 || d < 0) return;
        if (f < full) full = f;
        if (d < decode) decode = d;
    }
    pic.ReferenceSeconds = full > decode ? full - decode : 1e-9;
    std::string out = TempFile("im256.ppm");
    std::vector<uint8_t> reduced;
    if (SecondsOf(prefix + work + out + " 2>/dev/null") >= 0 && ReadPpm(out, reduced))
        pic.ReferenceError = MeanError(reduced, pic.Rgb);
}

static BenchPicture& Picture(void)
{
    static BenchPicture pic;
    if (pic.Image) return pic;
    OutputPaletteAlloc();
    PaintPhotoLike(pic.Rgb);
    pic.Image = ImageCreate(BENCH_WIDTH, BENCH_HEIGHT, "bench");
    ImageLock(pic.Image);
    for (int y = 0; y < BENCH_HEIGHT; y++)
        for (int x = 0; x < BENCH_WIDTH; x++) {
            uint8_t* p = ImagePixel(pic.Image, x, y);
            const uint8_t* s = &pic.Rgb[((size_t)y * BENCH_WIDTH + x) * 3];
            p[0] = s[0], p[1] = s[1], p[2] = s[2], p[3] = 255;
        }
    pic.Path = TempFile("photo.ppm");
    WritePpm(pic.Path, pic.Rgb);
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
    state.counters["Mpix/s"] = benchmark::Counter(pixels / 1e6, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["err"] = OurError(pic, index, red, green, blue);
    if (choice == RENDER_PAL_CHOOSE && pic.ReferenceSeconds > 0) {
        state.counters["IM_s"] = pic.ReferenceSeconds;
        state.counters["IM_err"] = pic.ReferenceError;
        state.counters["vs_IM"] = benchmark::Counter(pic.ReferenceSeconds, benchmark::Counter::kIsIterationInvariantRate);
    }
    MemFree(index);
}
BENCHMARK(BM_RenderColors256Diffusion)->Arg(RENDER_PAL_CHOOSE)->Arg(RENDER_PAL_DEFAULT)->Unit(benchmark::kMillisecond);
