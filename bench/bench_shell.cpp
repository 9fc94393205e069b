// The colour count of the image information dialog on a 4000 x 3000 photo-like picture,
// beside ImageMagick's "%k" single-threaded (its decode-only run subtracted) and numpy's
// np.unique of the packed 24-bit values (timed inside Python, loading excluded), in the same
// run. "vs_IM" and "vs_numpy" above 1 mean we are faster; "same" is 1 when the counts agree.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/benchutil.h"
#include "core/colorcount.h"
#include "core/image.h"

// Times CountImageColors on one synthetic picture and sets the result beside two outside tools
// that count the same pixels. The first call of Picture builds the image, writes its pixels to a
// PPM file and runs both tools on that file; a function-static record keeps the picture and the
// measured seconds for later calls. The benchmark loop then times only our count, and the stored
// seconds become counters afterwards. A tool without a positive time gets no counters, so its
// absence does not fail the benchmark.
enum { BENCH_WIDTH = 4000, BENCH_HEIGHT = 3000 };

struct ColorPicture {
    ImageRecord* Image = nullptr;
    std::string Path;
    double MagickSeconds = -1;
    double NumpySeconds = -1;
    long MagickCount = -1;
};

// The standard output of a command, or empty.
static std::string OutputOf(const std::string& command)
{
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
    pclose(pipe);
    return out;
}

static void MeasureMagick(ColorPicture& pic)
{
    // Leaves both Magick fields at -1, which the > 0 test in the benchmark reads as no reference.
    if (!HaveMagick()) return;
    std::string count = MagickPrefix() + pic.Path + " -format %k info: 2>/dev/null";
    // atol turns empty output into 0, so a run that printed nothing gives a count of 0 rather than
    // -1.
    pic.MagickCount = atol(OutputOf(count).c_str());
    pic.MagickSeconds = SecondsBeyond(count + " >/dev/null", MagickQuiet(pic.Path + " null:"), 3, 1e-9);
}

static void MeasureNumpy(ColorPicture& pic)
{
    // The pixels start 4 bytes after the position of "255\n", the last line of the header.
    // Widening to uint32 must come before the shifts, as 8-bit values would lose the shifted bits:
    // the pixel (1, 2, 3) packs to 1 + 512 + 196608 = 197121.
    std::string script =
        "import sys, time, numpy as np\n"
        "d = open(sys.argv[1], 'rb').read()\n"
        "h = d.index(b'255\\n') + 4\n"
        "p = np.frombuffer(d, np.uint8, offset=h).reshape(-1, 3).astype(np.uint32)\n"
        "v = p[:, 0] | p[:, 1] << 8 | p[:, 2] << 16\n"
        "best = 1e9\n"
        "for i in range(3):\n"
        "    t = time.perf_counter(); n = np.unique(v).size; best = min(best, time.perf_counter() - t)\n"
        "print(best, n)\n";
    std::string path = BenchTempFile("colors", "unique.py");
    FILE* f = fopen(path.c_str(), "w");
    if (!f) return;
    fputs(script.c_str(), f);
    fclose(f);
    double seconds = -1;
    long count = -1;
    // The seconds are kept only if both numbers parse, so a Python error or a missing numpy leaves
    // NumpySeconds at -1.
    if (sscanf(OutputOf("/usr/bin/python3 " + path + " " + pic.Path + " 2>/dev/null").c_str(), "%lf %ld", &seconds,
               &count) == 2)
        pic.NumpySeconds = seconds;
}

static ColorPicture& Picture(void)
{
    static ColorPicture pic;
    // The library may call the benchmark function several times to settle its iteration count; a
    // set Image makes those calls reuse the picture and the tool times.
    if (pic.Image) return pic;
    std::vector<uint8_t> rgb = PhotoLikeRgb(BENCH_WIDTH, BENCH_HEIGHT, 7, true);
    pic.Image = ImageCreate(BENCH_WIDTH, BENCH_HEIGHT, "bench");
    ImageLock(pic.Image);
    PutRgb(pic.Image, rgb);
    ImageUnlock(pic.Image);
    pic.Path = BenchTempFile("colors", "photo.ppm");
    WritePpm(pic.Path, BENCH_WIDTH, BENCH_HEIGHT, rgb);
    MeasureMagick(pic);
    MeasureNumpy(pic);
    return pic;
}

static void BM_CountImageColors(benchmark::State& state)
{
    ColorPicture& pic = Picture();
    uint32_t colors = 0;
    for (auto _ : state) {
        colors = CountImageColors(pic.Image);
        // Makes the compiler treat the count as used, so the call in the loop cannot be dropped.
        benchmark::DoNotOptimize(colors);
    }
    state.counters["Mpix/s"] = MegapixelRate((double)BENCH_WIDTH * BENCH_HEIGHT);
    state.counters["colors"] = colors;
    if (pic.MagickSeconds > 0) {
        state.counters["IM_s"] = pic.MagickSeconds;
        state.counters["vs_IM"] = VersusReference(pic.MagickSeconds);
        state.counters["same"] = pic.MagickCount == (long)colors;
    }
    if (pic.NumpySeconds > 0) {
        state.counters["numpy_s"] = pic.NumpySeconds;
        state.counters["vs_numpy"] = VersusReference(pic.NumpySeconds);
    }
}
BENCHMARK(BM_CountImageColors)->Unit(benchmark::kMillisecond);
