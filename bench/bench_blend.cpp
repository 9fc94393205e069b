// Speed of the pixel combine over a 4000 x 3000 image and of resampling, each beside
// ImageMagick doing the same work single-threaded on the same pixels. The reference is timed
// from inside this program in the same run, without its decoding, and every benchmark reports
// its rate as a ratio to it ("vs_IM" above 1: we are faster).
#include <benchmark/benchmark.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bench/benchutil.h"
#include "core/blend.h"
#include "core/image.h"
#include "core/numeric.h"
#include "core/resample.h"
#include "core/transfer.h"
#include "opframework/opstate.h"

enum { BENCH_WIDTH = 4000, BENCH_HEIGHT = 3000 };

// The test images: smooth and noisy enough that no branch is always taken.
struct BenchImages {
    std::vector<uint32_t> Dest, New;
    std::string DestPath, NewPath;
    bool Ready = false;
};

static uint32_t PatternPixel(int x, int y, int seed)
{
    uint32_t h = PatternHash(x, y, seed);
    int r = (x / 16 + (int)(h & 31)) & 255, g = (y / 12 + (int)((h >> 5) & 31)) & 255;
    int b = ((x + y) / 28 + (int)((h >> 10) & 63)) & 255;
    return (uint32_t)r | (uint32_t)g << 8 | (uint32_t)b << 16 | (h >> 24) << 24;
}

// Packed pixels, red in the low byte, as a PPM.
static bool WritePpm(const std::string& path, const std::vector<uint32_t>& pixels, int w, int h)
{
    return WritePpmRows(path, w, h, [&](int32_t y, uint8_t* row) {
        for (int x = 0; x < w; x++) {
            uint32_t p = pixels[(size_t)y * w + x];
            row[x * 3] = (uint8_t)p;
            row[x * 3 + 1] = (uint8_t)(p >> 8);
            row[x * 3 + 2] = (uint8_t)(p >> 16);
        }
    });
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
    images.DestPath = BenchTempFile(nullptr, "dest.ppm");
    images.NewPath = BenchTempFile(nullptr, "new.ppm");
    WritePpm(images.DestPath, images.Dest, BENCH_WIDTH, BENCH_HEIGHT);
    WritePpm(images.NewPath, images.New, BENCH_WIDTH, BENCH_HEIGHT);
    images.Ready = true;
    return images;
}

// Seconds of one operation of the tool: the inputs are decoded once and the operation run
// once and then nine times on in-memory copies; the difference over eight is the operation
// alone, without decoding. The fastest of five tries of each run is taken (load on the
// machine only adds time); negative when the tool is missing or failed.
static double ReferenceSecondsNow(const std::string& setup, const std::string& step)
{
    if (!HaveMagick()) return -1.0;
    std::string once = MagickRepeated(setup, step, 1), nine = MagickRepeated(setup, step, 9);
    double best1 = 1e30, best9 = 1e30;
    for (int i = 0; i < 5; i++) {
        double t1 = SecondsOf(once), t9 = SecondsOf(nine);
        if (t1 < 0 || t9 < 0) return -1.0;
        if (t1 < best1) best1 = t1;
        if (t9 < best9) best9 = t9;
    }
    return best9 > best1 ? (best9 - best1) / 8 : 1e-9;
}

static double ReferenceSeconds(const std::string& setup, const std::string& step)
{
    return ReferenceOnce("IM " + setup + "\n" + step, [&] { return ReferenceSecondsNow(setup, step); });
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
    state.counters["Mpix/s"] = MegapixelRate(pixels);
    if (referenceSeconds <= 0) return;
    state.counters[std::string(name) + "_Mpix/s"] = pixels / 1e6 / referenceSeconds;
    state.counters[std::string("vs_") + name] = VersusReference(referenceSeconds);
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
    // The plain reference is one product per channel; a hue blend has to take both colours
    // into hue, saturation and lightness and back, work of another class (vs_IM_same is
    // ImageMagick's own hue blend).
    if (mode == TRANSFER_HUE) state.SetLabel("vs_IM is Multiply; hue converts both colours to HSL and back");
    const char* own = ImageMagickMode(mode);
    if (!own) return;
    double seconds = ComposeReferenceSeconds(own);
    if (seconds > 0) {
        state.counters["IM_same_Mpix/s"] = pixels / 1e6 / seconds;
        state.counters["vs_IM_same"] = VersusReference(seconds);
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

// Times combine(dest, added) over fresh copies of the dest image, in the mode of range 0.
template <typename Combine>
static void RunCombine(benchmark::State& state, Combine combine)
{
    BenchImages& images = Images();
    SetUpCombine((int)state.range(0));
    std::vector<uint32_t> dest(images.Dest.size());
    for (auto _ : state) {
        state.PauseTiming();
        dest = images.Dest;
        state.ResumeTiming();
        combine(dest, images.New);
        benchmark::DoNotOptimize(dest.data());
    }
    ReportCombine(state, (double)dest.size(), (int)state.range(0));
    BlendTablesFree();
}

// The per-pixel entry, as every operation calls it.
static void BM_CombinePixel(benchmark::State& state)
{
    RunCombine(state, [](std::vector<uint32_t>& dest, const std::vector<uint32_t>& added) {
        const uint32_t* in = added.data();
        for (size_t i = 0; i < dest.size(); i++) dest[i] = CombineResultPixel(dest[i], in[i], 255);
    });
}

// The span entry, one row at a time.
static void BM_CombineSpan(benchmark::State& state)
{
    RunCombine(state, [](std::vector<uint32_t>& dest, const std::vector<uint32_t>& added) {
        for (int y = 0; y < BENCH_HEIGHT; y++) {
            size_t row = (size_t)y * BENCH_WIDTH;
            CombineResultSpan(dest.data() + row, added.data() + row, nullptr, BENCH_WIDTH);
        }
    });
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
    s.Path = BenchTempFile(nullptr, w == BENCH_WIDTH ? "large.ppm" : "small.ppm");
    WritePpm(s.Path, pixels, w, h);
    return s;
}

// Times resampling the source to w x h. Rated by the full-size pixels either way: the
// enlargement writes them, the reduction's reference reads them all.
static void RunResample(benchmark::State& state, const ResampleSource& source, int32_t w, int32_t h, double reference)
{
    for (auto _ : state) {
        ImageRecord* result = ResampleImage(source.Image, w, h, 0);
        benchmark::DoNotOptimize(result);
        state.PauseTiming();
        ImageDestroy(result);
        state.ResumeTiming();
    }
    ReportRate(state, (double)BENCH_WIDTH * BENCH_HEIGHT, "IM", reference);
}

static void BM_ResampleTwiceUp(benchmark::State& state)
{
    ResampleSource& source = SourceOf(BENCH_WIDTH / 2, BENCH_HEIGHT / 2);
    static double reference =
        ReferenceSeconds(source.Path + " -write mpr:S -filter Triangle", "+delete mpr:S -resize 200%");
    RunResample(state, source, BENCH_WIDTH, BENCH_HEIGHT, reference);
}
BENCHMARK(BM_ResampleTwiceUp)->Unit(benchmark::kMillisecond)->Iterations(3);

static void BM_DecimateQuarter(benchmark::State& state)
{
    ResampleSource& source = SourceOf(BENCH_WIDTH, BENCH_HEIGHT);
    static double reference = ReferenceSeconds(source.Path + " -write mpr:S -filter Box", "+delete mpr:S -resize 25%");
    RunResample(state, source, BENCH_WIDTH / 4, BENCH_HEIGHT / 4, reference);
}
BENCHMARK(BM_DecimateQuarter)->Unit(benchmark::kMillisecond)->Iterations(3);
