// The printer band render of a 2000 x 2000 picture at the printer depths, printed one to one
// in the program's twenty bands, beside the same row conversion to a bottom-up BGR bitmap by
// ImageMagick (`convert in.ppm BMP3:out.bmp`, one thread, decoding subtracted) and libvips
// (`vips copy in.v out.bmp`, one thread, a read of every pixel subtracted). "vs_*" above 1: we
// are faster.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "bench/benchphoto.h"
#include "bench/benchutil.h"
#include "display/printrender.h"
#include "display/render.h"

enum { SIDE = 2000 };

static double Since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The picture's bands at the printer depth; false when a band failed.
static bool PrintBands(ImageRecord* image, int32_t deviceBits)
{
    const int32_t band = SIDE / 20;
    for (int32_t b = 0; b < SIDE; b += band) {
        void* handle = nullptr;
        int32_t last = b + band < SIDE ? b + band - 1 : SIDE - 1;
        DibHeader* dib = RenderPrinterBand(image, SIDE, SIDE, b, last, deviceBits, b == 0, &handle);
        if (!dib) return false;
        benchmark::DoNotOptimize(dib);
        DibMemory.Unlock(handle);
        DibMemory.Free(handle);
    }
    return true;
}

static void BM_PrinterBands(benchmark::State& state)
{
    static BenchPhoto p;
    if (!p.Image) BenchPhotoMake(p, PhotoLikeRgb(SIDE, SIDE, 3, true), SIDE, SIDE, "print", "in.ppm");
    const int32_t bits = (int32_t)state.range(0);
    state.SetLabel(std::to_string(bits) + "-bit printer");
    double best = 1e30;
    ImageLock(p.Image);
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        if (!PrintBands(p.Image, bits)) state.SkipWithError("band not rendered");
        best = std::min(best, Since(start));
    }
    ImageUnlock(p.Image);
    state.counters["ms"] = best * 1e3;
    state.counters["Mpix/s"] = (double)SIDE * SIDE / best / 1e6;
    if (bits != 24) return;   // the references write 24-bit rows
    std::string bmp = BenchTempFile("print", "out.bmp");
    if (HaveMagick()) {
        double magick = MagickSecondsLessDecode("'" + p.Ppm + "'", "BMP3:'" + bmp + "'");
        if (magick > 0) state.counters["IM_ms"] = magick * 1e3, state.counters["vs_IM"] = magick / best;
    }
    if (std::system("command -v vips >/dev/null 2>&1") == 0) {
        std::string v = BenchTempFile("print", "in.v");
        if (std::system(("vips copy '" + p.Ppm + "' '" + v + "' 2>/dev/null").c_str()) == 0) {
            double vips = SecondsBeyond("VIPS_CONCURRENCY=1 vips copy '" + v + "' '" + bmp + "' 2>/dev/null",
                                        "VIPS_CONCURRENCY=1 vips avg '" + v + "' >/dev/null 2>&1", 3, 1e-9);
            if (vips > 0) state.counters["vips_ms"] = vips * 1e3, state.counters["vs_vips"] = vips / best;
        }
    }
}
BENCHMARK(BM_PrinterBands)->Arg(32)->Arg(24)->Arg(16)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);
