// The installer's writers at 4000 x 3000: GIF's LZW over an index image beside pamtogif and
// a gifsicle re-encode, and SGI run-length beside pnmtosgi -rle and ImageMagick's RLE, each
// reference with its decoding subtracted, in one run. Output sizes are reported as counters.
#include <benchmark/benchmark.h>

#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/benchutil.h"
#include "core/host.h"
#include "core/image.h"
#include "imagefiles/gif.h"
#include "installer/imagelib.h"
#include "installer/savers.h"

// Times the in-process GIF LZW and SGI writers against external command-line tools, all fed from
// one synthetic picture that Bench() builds on first use. The in-process writers run inside the
// benchmark loop, while each tool is timed beforehand through shell commands and its result handed
// to ReportTool. The LZW source and sink callbacks share file-level state, which has to be rewound
// before every encode.
enum { BENCH_WIDTH = 4000, BENCH_HEIGHT = 3000 };

struct InstallerBench {
    ImageRecord* Image = nullptr;
    std::vector<uint8_t> Indices;   // 256 colours: the photo quantised to 3-3-2 bits
    std::string Ppm, IndexPpm, Gif, Sgi;
};

// A non-null Image marks the fixture as built, so the costly setup runs once and every benchmark
// gets the same pixels and files.
static InstallerBench& Bench(void)
{
    static InstallerBench b;
    if (b.Image) return b;
    HostReset();
    ImageLibInit();
    std::string base = BenchTempBase("inst");
    b.Ppm = BenchRemoveAtExit(base + ".ppm");
    b.IndexPpm = BenchRemoveAtExit(base + "-index.ppm");
    b.Gif = BenchRemoveAtExit(base + ".gif");
    b.Sgi = BenchRemoveAtExit(base + ".rgb");
    std::vector<uint8_t> rgb = PhotoLikeRgb(BENCH_WIDTH, BENCH_HEIGHT, 7, true);
    b.Image = ImageCreate(BENCH_WIDTH, BENCH_HEIGHT, "bench");
    ImageLock(b.Image);
    PutRgb(b.Image, rgb);
    ImageUnlock(b.Image);
    // Written from the same rgb buffer that filled Image, so the SGI tools and WriteSgi compress
    // identical pixels.
    WritePpm(b.Ppm, BENCH_WIDTH, BENCH_HEIGHT, rgb);
    b.Indices.resize((size_t)BENCH_WIDTH * BENCH_HEIGHT);
    std::vector<uint8_t> indexRgb(rgb.size());
    for (size_t i = 0; i < b.Indices.size(); i++) {
        const uint8_t* p = &rgb[i * 3];
        // Packs red into bits 7-5, green into 4-2 and blue into 1-0. For example (200, 100, 150)
        // gives 192 | 12 | 2 = 206, which the next statement expands to (192, 96, 128). Distinct
        // indices stay distinct colours, so the PPM never exceeds the 256 that a GIF palette
        // holds.
        uint8_t v = (uint8_t)((p[0] & 0xE0) | (p[1] & 0xE0) >> 3 | p[2] >> 6);
        b.Indices[i] = v;
        indexRgb[i * 3] = (uint8_t)(v & 0xE0), indexRgb[i * 3 + 1] = (uint8_t)((v << 3) & 0xE0),
        indexRgb[i * 3 + 2] = (uint8_t)(v << 6);
    }
    WritePpm(b.IndexPpm, BENCH_WIDTH, BENCH_HEIGHT, indexRgb);
    std::string command = "pamtogif '" + b.IndexPpm + "' > '" + b.Gif + "' 2>/dev/null";
    // The shell creates the output file even when pamtogif fails, so an empty path, not a missing
    // file, tells the gifsicle benchmark that it has no input.
    if (std::system(command.c_str()) != 0) b.Gif.clear();
    return b;
}

// A file that can't be examined counts as 0 bytes.
static double FileBytes(const std::string& path)
{
    struct stat s;
    return stat(path.c_str(), &s) == 0 ? (double)s.st_size : 0.0;
}

// A reference tool's time (measured once, before the loop) and the size of what it wrote;
// a negative time is the tool's failure.
static void ReportTool(benchmark::State& state, double seconds, const std::string& out, const char* failure)
{
    if (seconds < 0) state.SkipWithError(failure);
    // Google Benchmark expects its loop to be run; the time it prints here means nothing, and the
    // real figure is the "seconds" counter.
    for (auto _ : state) benchmark::DoNotOptimize(seconds);
    state.counters["seconds"] = seconds;
    state.counters["bytes"] = FileBytes(out);
}

// ---- GIF LZW ----

static size_t LzwBytes;
static const uint8_t* LzwAt;
static const uint8_t* LzwEnd;
// Indices widen to 0..255, so -1 can mark the end without clashing with one.
static int32_t NextBenchIndex(void) { return LzwAt < LzwEnd ? *LzwAt++ : -1; }
// Counts the byte and drops it, which keeps file output out of the LZW timing.
static int CountByte(int32_t) { return LzwBytes++, 0; }

static void BM_GifLzwOurs(benchmark::State& state)
{
    InstallerBench& b = Bench();
    for (auto _ : state) {
        // An encode leaves the cursor at the end; without this rewind the next iteration would see
        // no pixels, and the byte count would add up over iterations.
        LzwAt = b.Indices.data();
        LzwEnd = LzwAt + b.Indices.size();
        LzwBytes = 0;
        benchmark::DoNotOptimize(LzwEncode(GIF_LZW_MIN_CODE_SIZE, NextBenchIndex, CountByte));
    }
    state.counters["bytes"] = (double)LzwBytes;
    state.counters["Mpix/s"] = MegapixelRate((double)b.Indices.size());
}
BENCHMARK(BM_GifLzwOurs)->Unit(benchmark::kMillisecond);

static void BM_GifLzwPamtogif(benchmark::State& state)
{
    InstallerBench& b = Bench();
    std::string out = BenchTempFile("inst", "pamtogif.gif");
    // The second command is the baseline: it reads the same PPM and discards the result, so
    // process start and parsing are taken off.
    double seconds = SecondsBeyond("pamtogif '" + b.IndexPpm + "' > '" + out + "' 2>/dev/null",
                                   "pamtopnm '" + b.IndexPpm + "' > /dev/null 2>&1", 3, 1e-9);
    ReportTool(state, seconds, out, "pamtogif failed");
}
// One fixed iteration also stops the library from calling the function again with larger counts,
// which would rerun the tool.
BENCHMARK(BM_GifLzwPamtogif)->Iterations(1)->Unit(benchmark::kMillisecond);

// gifsicle encodes again when it interlaces; cropping to one pixel costs the decoding alone.
static void BM_GifLzwGifsicle(benchmark::State& state)
{
    InstallerBench& b = Bench();
    std::string out = BenchTempFile("inst", "gifsicle.gif");
    double seconds = b.Gif.empty() ? -1.0
                                   : SecondsBeyond("gifsicle --interlace '" + b.Gif + "' > '" + out + "'",
                                                   "gifsicle --crop 0,0+1x1 '" + b.Gif + "' > /dev/null", 3, 1e-9);
    ReportTool(state, seconds, out, "gifsicle failed");
}
BENCHMARK(BM_GifLzwGifsicle)->Iterations(1)->Unit(benchmark::kMillisecond);

// ---- SGI run-length ----

static void BM_SgiRleOurs(benchmark::State& state)
{
    InstallerBench& b = Bench();
    std::string out = BenchTempFile("inst", "ours.rgb");
    // Each iteration rewrites the same file, so file output is part of this time, unlike in the
    // LZW benchmark.
    for (auto _ : state) benchmark::DoNotOptimize(WriteSgi(b.Image, out.c_str(), 24, 1));
    state.counters["bytes"] = FileBytes(out);
    state.counters["Mpix/s"] = MegapixelRate((double)BENCH_WIDTH * BENCH_HEIGHT);
}
BENCHMARK(BM_SgiRleOurs)->Unit(benchmark::kMillisecond);

static void BM_SgiRlePnmtosgi(benchmark::State& state)
{
    InstallerBench& b = Bench();
    std::string out = BenchTempFile("inst", "netpbm.rgb");
    double seconds = SecondsBeyond("pnmtosgi -rle '" + b.Ppm + "' > '" + out + "' 2>/dev/null",
                                   "pamtopnm '" + b.Ppm + "' > /dev/null 2>&1", 3, 1e-9);
    ReportTool(state, seconds, out, "pnmtosgi failed");
}
BENCHMARK(BM_SgiRlePnmtosgi)->Iterations(1)->Unit(benchmark::kMillisecond);

static void BM_SgiRleMagick(benchmark::State& state)
{
    InstallerBench& b = Bench();
    std::string out = BenchTempFile("inst", "magick.rgb");
    // The "sgi:" prefix is needed because ImageMagick takes a .rgb extension to mean raw samples.
    // A missing ImageMagick is reported as a failure too.
    double seconds = HaveMagick() ? MagickSecondsLessDecode("'" + b.Ppm + "'", "-compress RLE 'sgi:" + out + "'") : -1;
    ReportTool(state, seconds, out, "ImageMagick failed");
}
BENCHMARK(BM_SgiRleMagick)->Iterations(1)->Unit(benchmark::kMillisecond);
