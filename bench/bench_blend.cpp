// Speed of the pixel combine over a 4000 x 3000 image and of resampling, each beside
// ImageMagick doing the same work single-threaded on the same pixels. The reference is timed
// from inside this program in the same run, without its decoding, and every benchmark reports
// its rate as a ratio to it ("vs_IM" above 1: we are faster).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/image.h"
#include "core/numeric.h"
#include "core/resample.h"
#include "core/transfer.h"
#include "layers/blend.h"
#include "opframework/opstate.h"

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

// The test images: smooth and noisy enough that no branch is always taken.
struct BenchImages {
    std::vector<uint32_t> Dest, New;
    std::string DestPath, NewPath;
    bool Ready = false;
};

static uint32_t PatternPixel(int x, int y, int seed)
{
    uint32_t h = (uint32_t)x * 73856093u ^ (uint32_t)y * 19349663u ^ (uint32_t)seed * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    int r = (x / 16 + (int)(h & 31)) & 255, g = (y / 12 + (int)((h >> 5) & 31)) & 255;
    int b = ((x + y) / 28 + (int)((h >> 10) & 63)) & 255;
    return (uint32_t)r | (uint32_t)g << 8 | (uint32_t)b << 16 | (h >> 24) << 24;
}

static bool WritePpm(const std::string& path, const std::vector<uint32_t>& pixels, int w, int h)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return false;
    fprintf(f, "P6\n%d %d\n255\n", w, h);
    std::vector<uint8_t> row((size_t)w * 3);
    bool ok = true;
    for (int y = 0; y < h && ok; y++) {
        for (int x = 0; x < w; x++) {
            uint32_t p = pixels[(size_t)y * w + x];
            row[x * 3] = (uint8_t)p;
            row[x * 3 + 1] = (uint8_t)(p >> 8);
            row[x * 3 + 2] = (uint8_t)(p >> 16);
        }
        ok = fwrite(row.data(), 1, row.size(), f) == row.size();
    }
    return fclose(f) == 0 && ok;
}

static BenchImages& Images(void)
{
    static BenchImages images;
    if (images.Ready) return images;
    size_t n = (size_t)BENCH_WIDTH * BENCH_HEIGHT;
    images.Dest.resize(n);
    images.New.resize(n);
    for (int y = 0; y < BENCH_HEIGHT; y++)
        for (int x = 0; x < BENCH_WIDTH; x++) {
            images.Dest[(size_t)y * BENCH_WIDTH + x] = PatternPixel(x, y, 1) | 0xFF000000u;
            images.New[(size_t)y * BENCH_WIDTH + x] = PatternPixel(x, y, 2);
        }
    images.DestPath = TempFile("dest.ppm");
    images.NewPath = TempFile("new.ppm");
    WritePpm(images.DestPath, images.Dest, BENCH_WIDTH, BENCH_HEIGHT);
    WritePpm(images.NewPath, images.New, BENCH_WIDTH, BENCH_HEIGHT);
    images.Ready = true;
    return images;
}

static double SecondsOf(const std::string& command)
{
    auto start = std::chrono::steady_clock::now();
    int rc = std::system(command.c_str());
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return rc == 0 ? seconds : -1.0;
}

// Seconds of one operation of the tool: the inputs are decoded once and the operation run
// once and then nine times on in-memory copies; the difference over eight is the operation
// alone, without decoding. The fastest of five tries of each run is taken (load on the
// machine only adds time); negative when the tool is missing or failed.
static double ReferenceSeconds(const std::string& setup, const std::string& step)
{
    if (access("/usr/bin/convert", X_OK) != 0) return -1.0;
    std::string once = "MAGICK_CONFIGURE_PATH='" + BenchFolder() + "' /usr/bin/convert -limit thread 1 " + setup;
    std::string nine = once;
    once += " " + step + " null: 2>/dev/null";
    for (int i = 0; i < 9; i++) nine += " " + step;
    nine += " null: 2>/dev/null";
    double best1 = 1e30, best9 = 1e30;
    for (int i = 0; i < 5; i++) {
        double t1 = SecondsOf(once), t9 = SecondsOf(nine);
        if (t1 < 0 || t9 < 0) return -1.0;
        if (t1 < best1) best1 = t1;
        if (t9 < best9) best9 = t9;
    }
    return best9 > best1 ? (best9 - best1) / 8 : 1e-9;
}

// The composite of new over dest, new kept in memory as "mpr:N"; measured once per mode.
static double ComposeReferenceSeconds(const char* compose)
{
    static std::map<std::string, double> measured;
    auto found = measured.find(compose);
    if (found != measured.end()) return found->second;
    BenchImages& images = Images();
    double seconds = ReferenceSeconds(
        images.NewPath + " -write mpr:N +delete " + images.DestPath + " -compose " + compose, "mpr:N -composite");
    measured[compose] = seconds;
    return seconds;
}

// Mpix/s, and our rate over the reference's ("vs_" + name above 1: we are faster).
static void ReportRate(benchmark::State& state, double pixels, const char* name, double referenceSeconds)
{
    state.counters["Mpix/s"] = benchmark::Counter(pixels / 1e6, benchmark::Counter::kIsIterationInvariantRate);
    if (referenceSeconds <= 0) return;
    state.counters[std::string(name) + "_Mpix/s"] = pixels / 1e6 / referenceSeconds;
    state.counters[std::string("vs_") + name] =
        benchmark::Counter(referenceSeconds, benchmark::Counter::kIsIterationInvariantRate);
}

// ImageMagick's own form of each benchmarked mode, where it has one.
static const char* ImageMagickMode(int mode)
{
    switch (mode) {
    case TRANSFER_MATTE: return "Over";
    case TRANSFER_MULTIPLY: return "Multiply";
    case TRANSFER_OVERLAY: return "Overlay";
    case TRANSFER_HUE: return "Hue";
    default: return nullptr;
    }
}

static void ReportCombine(benchmark::State& state, double pixels, int mode)
{
    ReportRate(state, pixels, "IM", ComposeReferenceSeconds("Multiply"));
    const char* own = ImageMagickMode(mode);
    if (!own) return;
    double seconds = ComposeReferenceSeconds(own);
    if (seconds > 0) {
        state.counters["IM_same_Mpix/s"] = pixels / 1e6 / seconds;
        state.counters["vs_IM_same"] = benchmark::Counter(seconds, benchmark::Counter::kIsIterationInvariantRate);
    }
}

static void SetUpCombine(int mode)
{
    BlendTablesReset();
    BlendTablesBuild();
    TransferReset();
    PixelTransferMode = mode;
    ActionImage = nullptr;
    RandomSeed(1);
}

// The per-pixel entry, as every operation calls it.
static void BM_CombinePixel(benchmark::State& state)
{
    BenchImages& images = Images();
    SetUpCombine((int)state.range(0));
    std::vector<uint32_t> dest(images.Dest.size());
    for (auto _ : state) {
        state.PauseTiming();
        dest = images.Dest;
        state.ResumeTiming();
        const uint32_t* added = images.New.data();
        for (size_t i = 0; i < dest.size(); i++) dest[i] = CombineResultPixel(dest[i], added[i], 255);
        benchmark::DoNotOptimize(dest.data());
    }
    ReportCombine(state, (double)dest.size(), (int)state.range(0));
    BlendTablesFree();
}

// The span entry, one row at a time.
static void BM_CombineSpan(benchmark::State& state)
{
    BenchImages& images = Images();
    SetUpCombine((int)state.range(0));
    std::vector<uint32_t> dest(images.Dest.size());
    for (auto _ : state) {
        state.PauseTiming();
        dest = images.Dest;
        state.ResumeTiming();
        for (int y = 0; y < BENCH_HEIGHT; y++) {
            size_t row = (size_t)y * BENCH_WIDTH;
            CombineResultSpan(dest.data() + row, images.New.data() + row, nullptr, BENCH_WIDTH);
        }
        benchmark::DoNotOptimize(dest.data());
    }
    ReportCombine(state, (double)dest.size(), (int)state.range(0));
    BlendTablesFree();
}

static void CombineModes(benchmark::internal::Benchmark* b)
{
    const int modes[] = {TRANSFER_MATTE, TRANSFER_MULTIPLY, TRANSFER_OVERLAY, TRANSFER_HUE, TRANSFER_DISSOLVE};
    for (int mode : modes) b->Arg(mode);
    b->ArgName("mode")->Unit(benchmark::kMillisecond)->Iterations(5);
}
BENCHMARK(BM_CombinePixel)->Apply(CombineModes);
BENCHMARK(BM_CombineSpan)->Apply(CombineModes);

// ---- resampling ----

struct ResampleSource {
    ImageRecord* Image = nullptr;
    std::string Path;
};

static ResampleSource& SourceOf(int32_t w, int32_t h)
{
    static ResampleSource small, large;
    ResampleSource& s = w == BENCH_WIDTH ? large : small;
    if (s.Image) return s;
    BenchImages& images = Images();
    s.Image = ImageCreate(w, h, "bench");
    ImageLock(s.Image);
    std::vector<uint32_t> pixels((size_t)w * h);
    for (int32_t y = 0; y < h; y++)
        for (int32_t x = 0; x < w; x++) {
            uint32_t p = images.Dest[(size_t)y * BENCH_WIDTH + x];
            pixels[(size_t)y * w + x] = p;
            memcpy(ImagePixel(s.Image, x, y), &p, 4);
        }
    ImageUnlock(s.Image);
    s.Path = TempFile(w == BENCH_WIDTH ? "large.ppm" : "small.ppm");
    WritePpm(s.Path, pixels, w, h);
    return s;
}

static void BM_ResampleTwiceUp(benchmark::State& state)
{
    ResampleSource& source = SourceOf(BENCH_WIDTH / 2, BENCH_HEIGHT / 2);
    static double reference =
        ReferenceSeconds(source.Path + " -write mpr:S -filter Triangle", "+delete mpr:S -resize 200%");
    for (auto _ : state) {
        ImageRecord* result = ResampleImage(source.Image, BENCH_WIDTH, BENCH_HEIGHT, 0);
        benchmark::DoNotOptimize(result);
        state.PauseTiming();
        ImageDestroy(result);
        state.ResumeTiming();
    }
    ReportRate(state, (double)BENCH_WIDTH * BENCH_HEIGHT, "IM", reference);
}
BENCHMARK(BM_ResampleTwiceUp)->Unit(benchmark::kMillisecond)->Iterations(3);

static void BM_DecimateQuarter(benchmark::State& state)
{
    ResampleSource& source = SourceOf(BENCH_WIDTH, BENCH_HEIGHT);
    static double reference = ReferenceSeconds(source.Path + " -write mpr:S -filter Box", "+delete mpr:S -resize 25%");
    for (auto _ : state) {
        ImageRecord* result = ResampleImage(source.Image, BENCH_WIDTH / 4, BENCH_HEIGHT / 4, 0);
        benchmark::DoNotOptimize(result);
        state.PauseTiming();
        ImageDestroy(result);
        state.ResumeTiming();
    }
    // Rated by source pixels, as the reference reads them all.
    ReportRate(state, (double)BENCH_WIDTH * BENCH_HEIGHT, "IM", reference);
}
BENCHMARK(BM_DecimateQuarter)->Unit(benchmark::kMillisecond)->Iterations(3);
