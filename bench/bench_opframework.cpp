// Speed of running operations: Contrast 50 on a 4000 x 3000 photo through Execute Operation
// and its row loop alone, beside libvips's maplut (in-process, one thread, pixels from and to
// memory) and ImageMagick's -clut (single-threaded, decoding subtracted) on the same pixels and
// table; the undo capture beside memcpy; a whole run on one pixel; the geometry engine
// beside vips mapim on the same mapping; and a project of all 149 operation blocks written and
// read beside writing the same bytes and scanning the same lines. Ratios "vs_vips", "vs_IM",
// "vs_raw_write", "vs_raw_scan" above 1: we are faster.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/benchphoto.h"
#include "core/host.h"
#include "core/image.h"
#include "areas/selection.h"
#include "display/undo.h"
#include "opframework/applydrivers.h"
#include "execution/execute.h"
#include "opframework/geometry.h"
#include "opframework/lookuptables.h"
#include "opframework/opregion.h"
#include "execution/settingsfile.h"
#include "opframework/opstate.h"
#include "ops/colour/colourops.h"
#include "ops/colour/lookupfill.h"
#include "services/globaltables.h"
#include "tests/tools/headless.h"

#ifdef QV_HAVE_VIPS
#include <vips/vips.h>
#endif

enum { BENCH_WIDTH = 4000, BENCH_HEIGHT = 3000 };

struct OpBench : BenchPhoto {
    std::string Lut;
    std::vector<uint8_t> LutRgb;
};

// The program's start-up tables, a headless view of a photo, and its files for the references.
static OpBench& Bench(void)
{
    static OpBench b;
    if (b.Image) return b;
    BenchPhotoMake(b, PhotoLikeRgb(BENCH_WIDTH, BENCH_HEIGHT, 5, true), BENCH_WIDTH, BENCH_HEIGHT, "op", "photo.ppm");
    // Contrast 50's table, as the operation builds it.
    ContrastAmount = 50;
    BuildLookupTables(LOOKUP_CONTRAST, 50);
    std::vector<uint8_t> lut(256 * 3);
    for (int i = 0; i < 256; i++) lut[i * 3] = lut[i * 3 + 1] = lut[i * 3 + 2] = (uint8_t)LookupRed[i];
    b.Lut = BenchTempFile("op", "lut.ppm");
    WritePpm(b.Lut, 256, 1, lut);
    b.LutRgb = lut;
    return b;
}

// Execute Operation over the whole restored image, timed without the restoring.
static void TimeExecute(benchmark::State& state, OpBench& b)
{
    for (auto _ : state) {
        state.PauseTiming();
        BenchPhotoRestore(b);
        BenchSelectWhole(b.Image);
        state.ResumeTiming();
        if (ExecuteOperation(nullptr, b.View) != 0) state.SkipWithError("not applied");
    }
}

#ifdef QV_HAVE_VIPS
// Seconds of the fastest of three evaluations of the pipeline into memory; -1 on failure.
static double VipsSeconds(VipsImage* pipeline)
{
    double best = -1;
    for (int i = 0; i < 3; i++) {
        auto start = std::chrono::steady_clock::now();
        size_t size = 0;
        void* result = vips_image_write_to_memory(pipeline, &size);
        double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!result) return -1;
        g_free(result);
        best = best < 0 || s < best ? s : best;
    }
    return best;
}

static VipsImage* VipsPhoto(void)
{
    static bool started = false;
    if (!started) {
        if (VIPS_INIT("bench_opframework")) return nullptr;
        vips_concurrency_set(1);
        vips_cache_set_max(0);   // every evaluation computes its pixels again
        started = true;
    }
    OpBench& b = Bench();
    return vips_image_new_from_memory(b.Rgb.data(), b.Rgb.size(), BENCH_WIDTH, BENCH_HEIGHT, 3, VIPS_FORMAT_UCHAR);
}
#endif

// vips maplut of the photo in memory into memory, one thread; measured once.
static double VipsMaplutSeconds(void)
{
    static double seconds = -2;
    if (seconds > -2) return seconds;
    seconds = -1;
#ifdef QV_HAVE_VIPS
    OpBench& b = Bench();
    VipsImage* in = VipsPhoto();
    VipsImage* lut = vips_image_new_from_memory(b.LutRgb.data(), b.LutRgb.size(), 256, 1, 3, VIPS_FORMAT_UCHAR);
    VipsImage* out = nullptr;
    if (in && lut && !vips_maplut(in, &out, lut, nullptr)) seconds = VipsSeconds(out);
    if (out) g_object_unref(out);
    if (lut) g_object_unref(lut);
    if (in) g_object_unref(in);
#endif
    return seconds;
}

// ImageMagick's -clut with the same table, less decoding both files; measured once.
static double MagickClutSeconds(void)
{
    static double seconds = -2;
    if (seconds > -2) return seconds;
    if (!HaveMagick()) return seconds = -1;
    OpBench& b = Bench();
    return seconds = MagickSecondsLessDecode("'" + b.Ppm + "' '" + b.Lut + "'", "-clut null:");
}

static void Report(benchmark::State& state, double pixels)
{
    state.counters["Mpix/s"] = MegapixelRate(pixels);
    double vips = VipsMaplutSeconds(), im = MagickClutSeconds();
    if (vips > 0) state.counters["vs_vips"] = VersusReference(vips);
    if (im > 0) state.counters["vs_IM"] = VersusReference(im);
}

// Execute Operation as Ctrl+E runs it: mask, undo capture, the row loop, views.
static void BM_ContrastExecute(benchmark::State& state)
{
    OpBench& b = Bench();
    CurrentOpId = 3181;
    ContrastAmount = 50;
    TimeExecute(state, b);
    Report(state, (double)BENCH_WIDTH * BENCH_HEIGHT);
}
BENCHMARK(BM_ContrastExecute)->Unit(benchmark::kMillisecond)->Iterations(5);

// The row loop alone: the tables over every row with a full mask, as the per-pixel driver does.
static void BM_ContrastRows(benchmark::State& state)
{
    OpBench& b = Bench();
    BuildLookupTables(LOOKUP_CONTRAST, 50);
    std::vector<uint8_t> full(BENCH_WIDTH, 255);
    ImageLock(b.Image);
    for (auto _ : state) {
        state.PauseTiming();
        memcpy(b.Image->Pixels, b.Original.data(), b.Original.size());
        state.ResumeTiming();
        for (int32_t y = 0; y < BENCH_HEIGHT; y++) LookupTableSpan(ImagePixel(b.Image, 0, y), full.data(), BENCH_WIDTH);
        benchmark::DoNotOptimize(b.Image->Pixels);
    }
    ImageUnlock(b.Image);
    Report(state, (double)BENCH_WIDTH * BENCH_HEIGHT);
}
BENCHMARK(BM_ContrastRows)->Unit(benchmark::kMillisecond)->Iterations(5);

// The undo capture of the whole image beside a plain copy of its bytes.
static void BM_UndoCapture(benchmark::State& state)
{
    OpBench& b = Bench();
    std::vector<uint8_t> copy(b.Original.size());
    double memcpySeconds = 1e30;
    for (int i = 0; i < 3; i++) {
        auto start = std::chrono::steady_clock::now();
        memcpy(copy.data(), b.Original.data(), copy.size());
        benchmark::DoNotOptimize(copy.data());
        double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        memcpySeconds = s < memcpySeconds ? s : memcpySeconds;
    }
    for (auto _ : state) {
        if (CaptureUndo(0, 0, BENCH_WIDTH - 1, BENCH_HEIGHT - 1, b.Image)) state.SkipWithError("no capture");
        state.PauseTiming();
        ImageUnlock(CurrentUndoCapture);
        UndoDropNewest(b.Image);
        state.ResumeTiming();
    }
    // A fresh level is fresh memory: the copy into a new block is the fairer reference.
    double freshSeconds = 1e30;
    for (int i = 0; i < 3; i++) {
        auto start = std::chrono::steady_clock::now();
        uint8_t* fresh = (uint8_t*)malloc(b.Original.size());
        memcpy(fresh, b.Original.data(), b.Original.size());
        benchmark::DoNotOptimize(fresh);
        free(fresh);
        double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        freshSeconds = s < freshSeconds ? s : freshSeconds;
    }
    state.counters["vs_memcpy"] = VersusReference(memcpySeconds);
    state.counters["vs_fresh_memcpy"] = VersusReference(freshSeconds);
}
BENCHMARK(BM_UndoCapture)->Unit(benchmark::kMillisecond)->Iterations(10);

// A whole run on a one-pixel image: the fixed cost of Execute Operation.
static void BM_ExecuteOnePixel(benchmark::State& state)
{
    Bench();
    static ImageRecord* dot = nullptr;
    static int32_t view = -1;
    if (!dot) {
        dot = ImageCreate(1, 1, "dot");
        view = headless::AddView(dot);
    }
    CurrentOpId = 3181;
    ContrastAmount = 50;
    for (auto _ : state) {
        SelectionBox[0] = SelectionBox[1] = SelectionBox[2] = SelectionBox[3] = 0;
        ExecuteOperation(nullptr, view);
    }
}
BENCHMARK(BM_ExecuteOnePixel)->Unit(benchmark::kMicrosecond);

// ---- The geometry engine ----

static void ScaleShift(int32_t x, int32_t y, double* sx, double* sy, int32_t* gain)
{
    *sx = x * 0.8 + 130.5;
    *sy = y * 0.9 + 70.25;
    *gain = 0;
}

static const OpSpec ScaleShiftOp = {3186, "ColorDlg", OPF_MAP_CAPABLE,
                                    {nullptr, nullptr, ApplyGeometry, GeometrySamplePixel, GeometryMapPixel, ScaleShift,
                                     nullptr},
                                    {}, nullptr};

// vips mapim over an index image of the same mapping (made beforehand), one thread.
static double VipsMapimSeconds(void)
{
    static double seconds = -2;
    if (seconds > -2) return seconds;
    seconds = -1;
#ifdef QV_HAVE_VIPS
    VipsImage* in = VipsPhoto();
    VipsImage *xy = nullptr, *map = nullptr, *index = nullptr, *out = nullptr;
    double a[2] = {0.8, 0.9}, b[2] = {130.5, 70.25};
    if (in && !vips_xyz(&xy, BENCH_WIDTH, BENCH_HEIGHT, nullptr) && !vips_linear(xy, &map, a, b, 2, nullptr) &&
        (index = vips_image_copy_memory(map)) != nullptr &&
        !vips_mapim(in, &out, index, "interpolate", vips_interpolate_bilinear_static(), nullptr))
        seconds = VipsSeconds(out);
    for (VipsImage* image : {out, index, map, xy, in})
        if (image) g_object_unref(image);
#endif
    return seconds;
}

static void BM_GeometryScaleShift(benchmark::State& state)
{
    OpBench& b = Bench();
    int32_t index = FindOpIndex(3186);
    RegisterOp(index, OpTable[index].GroupId, ScaleShiftOp);
    CurrentOpId = 3186;
    TimeExecute(state, b);
    BuildOpTable();
    state.counters["Mpix/s"] = MegapixelRate((double)BENCH_WIDTH * BENCH_HEIGHT);
    double vips = VipsMapimSeconds();
    if (vips > 0) state.counters["vs_vips"] = VersusReference(vips);
}
BENCHMARK(BM_GeometryScaleShift)->Unit(benchmark::kMillisecond)->Iterations(3);

// ---- Op-settings files: a project of all 149 operation blocks ----

static std::string BenchProjectFile(void)
{
    static std::string path;
    if (!path.empty()) return path;
    BenchProgramStart();
    path = BenchTempFile("project", "all.qvp");
    WriteProjectFile(path.c_str(), nullptr);
    return path;
}

// The floor under the writer: the same bytes written to a file and renamed over the target.
static double RawWriteSeconds(const std::string& bytes, const std::string& target, int times)
{
    std::string temp = target + ".raw";
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < times; i++) {
        FILE* f = fopen(temp.c_str(), "wb");
        fwrite(bytes.data(), 1, bytes.size(), f);
        fclose(f);
        rename(temp.c_str(), target.c_str());
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / times;
}

// The floor under the reader: the file's lines taken one by one and their words counted.
static double RawScanSeconds(const std::string& path, int times)
{
    auto start = std::chrono::steady_clock::now();
    size_t words = 0;
    for (int i = 0; i < times; i++) {
        FILE* f = fopen(path.c_str(), "rb");
        char line[16384];
        while (fgets(line, sizeof line, f))
            for (char* p = line; *p; p++) words += *p == ' ';
        fclose(f);
    }
    benchmark::DoNotOptimize(words);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / times;
}

static std::string ReadAllBytes(const std::string& path)
{
    std::string bytes;
    FILE* f = fopen(path.c_str(), "rb");
    char chunk[65536];
    size_t n;
    while (f && (n = fread(chunk, 1, sizeof chunk, f)) > 0) bytes.append(chunk, n);
    if (f) fclose(f);
    return bytes;
}

static void BM_ProjectWrite(benchmark::State& state)
{
    std::string path = BenchProjectFile(), copy = BenchTempFile("project", "copy.qvp");
    for (auto _ : state) WriteProjectFile(copy.c_str(), nullptr);
    std::string bytes = ReadAllBytes(copy);
    state.counters["bytes"] = (double)bytes.size();
    state.counters["vs_raw_write"] = VersusReference(RawWriteSeconds(bytes, BenchTempFile("project", "raw.qvp"), 50));
}
BENCHMARK(BM_ProjectWrite)->Unit(benchmark::kMicrosecond)->UseRealTime();

static void BM_ProjectRead(benchmark::State& state)
{
    std::string path = BenchProjectFile();
    for (auto _ : state) LoadSettingsFile(path.c_str());
    state.counters["vs_raw_scan"] = VersusReference(RawScanSeconds(path, 50));
}
BENCHMARK(BM_ProjectRead)->Unit(benchmark::kMicrosecond)->UseRealTime();
