// Statements per second of the script interpreter beside bwbasic on the same programs, in one
// run: a FOR loop of arithmetic and a string-building loop. bwbasic's time has the run of
// the same program with a single pass taken off, so its start-up does not count.
// Then the picture functions: a script halving R, G and B of 512 x 512 with GET/PUT beside
// ImageMagick's per-pixel -fx "u*0.5" (with the interpreter's kept scans and, for comparison,
// with every expression scanned afresh; processor seconds on both sides), and CALCULATE on
// 4000 x 3000 (multiply and additive at amounts 100 and 50) beside ImageMagick's composite and
// libvips (one thread each, decoding subtracted). "vs_*" above 1: we are faster.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "bench/benchphoto.h"
#include "bench/benchutil.h"
#include "core/host.h"
#include "opframework/applydrivers.h"
#include "scripting/exprcache.h"
#include "scripting/opkeywords.h"
#include "scripting/script.h"
#include "scripting/scriptbindings.h"

#ifdef QV_HAVE_VIPS
#include <vips/vips.h>
#endif

enum { PASSES = 200000 };

struct LoopProgram {
    const char* Name;
    const char* Body;        // lines between the FOR line and NEXT
    int Statements;          // statements run per pass
};

static const LoopProgram Programs[] = {
    {"arithmetic", "30 X = X + I * 2 - Y / 3\n40 Y = Y + 1\n", 3},
    {"strings", "30 A$ = A$ + \"x\"\n40 IF LEN(A$) > 200 THEN A$ = \"\"\n", 3},
};

static std::string ProgramText(const LoopProgram& p, int passes)
{
    return "10 X = 0: Y = 0: A$ = \"\"\n20 FOR I = 1 TO " + std::to_string(passes) + "\n" + p.Body +
           "50 NEXT I\n60 END\n";
}

static std::string WriteProgram(const LoopProgram& p, int passes, const char* tag)
{
    std::string path = BenchTempBase(tag) + ".bas";
    FILE* f = fopen(path.c_str(), "w");
    if (!f) return "";
    fputs(ProgramText(p, passes).c_str(), f);
    fclose(f);
    BenchTempFiles().push_back(path);
    return path;
}

static int QuietBox(const char*, const char*, int)
{
    return 1;
}

static void BM_ScriptLoop(benchmark::State& state)
{
    const LoopProgram& p = Programs[state.range(0)];
    state.SetLabel(p.Name);
    HostReset();
    Host.MessageBox = QuietBox;
    std::string path = WriteProgram(p, PASSES, p.Name);
    const char* vector[2] = {"bench", path.c_str()};
    for (auto _ : state) RunScript(2, vector);
    double statements = (double)PASSES * p.Statements;
    state.counters["statements/s"] = benchmark::Counter(statements, benchmark::Counter::kIsIterationInvariantRate);
    if (std::system("bwbasic </dev/null >/dev/null 2>&1") != 0 && std::system("command -v bwbasic >/dev/null") != 0) return;
    std::string full = WriteProgram(p, PASSES, (std::string(p.Name) + "-full").c_str());
    std::string one = WriteProgram(p, 1, (std::string(p.Name) + "-one").c_str());
    double seconds = SecondsBeyond("bwbasic " + full + " </dev/null >/dev/null 2>&1",
                                   "bwbasic " + one + " </dev/null >/dev/null 2>&1", 3, 1e-9);
    if (seconds > 0) {
        state.counters["bwbasic_s"] = seconds;
        state.counters["vs_bwbasic"] = VersusReference(seconds);
    }
}
BENCHMARK(BM_ScriptLoop)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// ---- Pixels from scripts ----

static double Since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Processor seconds of this thread: a loaded machine stretches wall seconds from run to run.
static double ThreadCpuSeconds(void)
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return (double)t.tv_sec + t.tv_nsec / 1e9;
}

// The picture as the script's image, with a full mask as a run has it.
static void Target(BenchPhoto& p)
{
    BenchPhotoRestore(p);
    ScriptTargetImage = p.Image;
    BenchSelectWhole(p.Image);
    if (EnsureSelectionMask(p.Image->Width, p.Image->Height) == 0)
        memset(SelectionMask, 255, (size_t)p.Image->Width * p.Image->Height);
}

static void BM_ScriptHalvesEveryPixel(benchmark::State& state)
{
    const int kept = (int)state.range(0);
    state.SetLabel(kept ? "kept scans" : "scanned afresh");
    static BenchPhoto p;
    if (!p.Image) BenchPhotoMake(p, PhotoLikeRgb(512, 512, 5, true), 512, 512, "halve", "in.ppm");
    Host.MessageBox = QuietBox;
    std::string path = BenchTempBase("halve") + ".lvs";
    FILE* f = fopen(path.c_str(), "w");
    if (!f) return state.SkipWithError("no script file");
    fputs("10 FOR Y = 0 TO 511\n20 FOR X = 0 TO 511\n30 R = PUTRED(X, Y, GETRED(X, Y) * 0.5)\n"
          "40 G = PUTGREEN(X, Y, GETGREEN(X, Y) * 0.5)\n50 B = PUTBLUE(X, Y, GETBLUE(X, Y) * 0.5)\n"
          "60 NEXT X\n70 NEXT Y\n",
          f);
    fclose(f);
    BenchTempFiles().push_back(path);
    const char* vector[2] = {"bench", path.c_str()};
    double best = 1e30;
    for (auto _ : state) {
        state.PauseTiming();
        Target(p);
        state.ResumeTiming();
        const double start = ThreadCpuSeconds();
        ScriptExprCacheEnabled = kept;
        RunScript(2, vector);
        ScriptExprCacheEnabled = 1;
        best = std::min(best, ThreadCpuSeconds() - start);
    }
    ImageLock(p.Image);
    uint8_t first = p.Image->Pixels[0], was = p.Original[0];
    ImageUnlock(p.Image);
    if (first != was / 2) state.SkipWithError("the script did not halve the pixels");
    ScriptTargetImage = nullptr;
    ReleaseSelectionMask();
    state.counters["ms"] = best * 1e3;
    if (!HaveMagick()) return;
    // Processor seconds on both sides, so the ratio holds from run to run.
    double magick = MagickSecondsLessDecode("'" + p.Ppm + "'", "-fx 'u*0.5' null:", CpuSecondsOf);
    if (magick > 0) state.counters["IM_ms"] = magick * 1e3, state.counters["vs_IM"] = magick / best;
}
BENCHMARK(BM_ScriptHalvesEveryPixel)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3);

#ifdef QV_HAVE_VIPS
static bool VipsStarted(void)
{
    static int started = -1;
    if (started < 0) {
        started = VIPS_INIT("bench_script") ? 0 : 1;
        vips_concurrency_set(1);
        vips_cache_set_max(0);
    }
    return started == 1;
}

static VipsImage* VipsRgb(const std::vector<uint8_t>& rgba, int32_t w, int32_t h)
{
    VipsImage* all = vips_image_new_from_memory(rgba.data(), rgba.size(), w, h, 4, VIPS_FORMAT_UCHAR);
    VipsImage* rgb = nullptr;
    if (all) vips_extract_band(all, &rgb, 0, "n", 3, nullptr);
    if (all) g_object_unref(all);
    return rgb;
}

// The same combination in libvips: the product scaled back by a shift or the clipped sum,
// and at amount 50 the mean of that and the image; fastest of three evaluations into memory.
static double VipsCalculate(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int32_t w, int32_t h,
                            bool multiply, int amount)
{
    if (!VipsStarted()) return -1;
    double best = -1;
    for (int i = 0; i < 3; i++) {
        VipsImage* v[8] = {};
        auto start = std::chrono::steady_clock::now();
        v[0] = VipsRgb(a, w, h), v[1] = VipsRgb(b, w, h);
        bool ok = v[0] && v[1];
        if (ok && multiply)
            ok = !vips_multiply(v[0], v[1], &v[2], nullptr) && !vips_rshift_const1(v[2], &v[3], 8, nullptr);
        else if (ok)
            ok = !vips_add(v[0], v[1], &v[3], nullptr);
        VipsImage* last = v[3];
        if (ok && amount != 100) {
            ok = !vips_add(v[0], v[3], &v[4], nullptr) && !vips_rshift_const1(v[4], &v[5], 1, nullptr);
            last = v[5];
        }
        ok = ok && !vips_cast_uchar(last, &v[6], nullptr);
        size_t size = 0;
        void* result = ok ? vips_image_write_to_memory(v[6], &size) : nullptr;
        double s = Since(start);
        for (VipsImage* image : v)
            if (image) g_object_unref(image);
        if (!result) return -1;
        g_free(result);
        best = best < 0 || s < best ? s : best;
    }
    return best;
}
#endif

// CALCULATE of the second picture (pushed) into the photograph: mode 0 multiply, 1 additive.
static void BM_CalculateCombinesTheStack(benchmark::State& state)
{
    static BenchPhoto photo, second;
    enum { W = 4000, H = 3000 };
    if (!photo.Image) {
        BenchPhotoMake(photo, PhotoLikeRgb(W, H, 7, true), W, H, "calc", "a.ppm");
        BenchPhotoMake(second, PhotoLikeRgb(W, H, 11, false), W, H, "calc2", "b.ppm");
    }
    const bool multiply = state.range(0) == 0;
    const int amount = (int)state.range(1);
    state.SetLabel(std::string(multiply ? "multiply " : "additive ") + std::to_string(amount));
    ImageStackClear();
    ScriptTargetImage = photo.Image;
    ImageLock(photo.Image);
    memcpy(photo.Image->Pixels, second.Original.data(), second.Original.size());
    ImageUnlock(photo.Image);
    ImageStackPush();
    const int32_t mode = TransferModeByName(multiply ? "multiply" : "additive");
    double best = 1e30;
    for (auto _ : state) {
        state.PauseTiming();
        BenchPhotoRestore(photo);
        state.ResumeTiming();
        auto start = std::chrono::steady_clock::now();
        ImageStackCombine(mode, amount, 0, 0, 0, 0, 1, 1, 1);
        best = std::min(best, Since(start));
    }
    ImageStackClear();
    ScriptTargetImage = nullptr;
    BenchPhotoRestore(photo);
    state.counters["ms"] = best * 1e3;
    state.counters["Mpix/s"] = (double)W * H / best / 1e6;
    if (HaveMagick()) {
        std::string a = "'" + photo.Ppm + "'", b = "'" + second.Ppm + "'";
        std::string op = multiply ? "-compose Multiply -composite" : "-compose Plus -composite";
        double magick = amount == 100
                            ? MagickSecondsLessDecode(a + " " + b, op + " null:")
                            : SecondsBeyond(MagickQuiet(a + " \\( " + a + " " + b + " " + op +
                                                        " \\) -compose Blend -define compose:args=50,50 -composite null:"),
                                            MagickQuiet(a + " " + a + " " + b + " null:"), 3, 1e-9);
        if (magick > 0) state.counters["IM_ms"] = magick * 1e3, state.counters["vs_IM"] = magick / best;
    }
#ifdef QV_HAVE_VIPS
    double vips = VipsCalculate(photo.Original, second.Original, W, H, multiply, amount);
    if (vips > 0) state.counters["vips_ms"] = vips * 1e3, state.counters["vs_vips"] = vips / best;
#endif
}
BENCHMARK(BM_CalculateCombinesTheStack)
    ->Args({0, 100})
    ->Args({0, 50})
    ->Args({1, 100})
    ->Args({1, 50})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
