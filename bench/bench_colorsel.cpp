// Benchmarks of selecting by colour on a 4000 x 3000 picture: the colour key mask per method
// beside libvips's relational operations on the same ranges (in this process, one thread),
// high-quality key-space growth (radius 111, 10,000 colours) beside scipy's Euclidean
// distance transform of the cube, the wand over a flat region beside ImageMagick's flood fill
// and scipy's labelling, and 100,000 splatter blobs placed by the generator's jump beside
// drawing every skipped number. "vs_*" above 1 means we are faster.
#include <cstdlib>
#include <string>
#include <vector>

#include "areas/areasettings.h"
#include "areas/colorkey.h"
#include "areas/keyspace.h"
#include "areas/selection.h"
#include "areas/splatter.h"
#include "areas/wand.h"
#include "bench/benchphoto.h"
#include "core/image.h"
#include "core/memory.h"
#include "opframework/runsettings.h"
#include "services/currentop.h"

#ifdef QV_HAVE_VIPS
#include <vips/vips.h>
#endif

namespace {

// These sizes are repeated as literals in the wand's seed (2000, 1500), in ImageMagick's floodfill
// point and in the 3000 x 4000 array of the scipy labelling script, so a change here has to be
// made there too.
const int32_t W = 4000, H = 3000;

// CPU time of the whole process, summed over its threads: time spent waiting is not counted, and
// work on several threads would add up rather than look faster.
double CpuNow(void)
{
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

// Keeps the least CPU time of the state's iterations, measured by CpuNow rather than by the
// library's own timer, and returns it in seconds.
template <typename F>
double FastestRun(benchmark::State& state, F run)
{
    double best = 1e30;
    for (auto _ : state) {
        double start = CpuNow();
        run();
        double t = CpuNow() - start;
        best = t < best ? t : best;
    }
    return best;
}

// CPU seconds of the fastest of three runs of a command beyond those of its input alone.
double CpuBeyondNow(const std::string& command, const std::string& baseline)
{
    // The command goes to sh inside double quotes, so it may hold single-quoted paths but no
    // double quotes of its own. time writes user and system seconds to the file: "1.20 0.15" gives
    // 1.35. A failing command or an unreadable file gives -1.
    auto once = [](const std::string& c) {
        std::string out = BenchTempFile("colorsel", "cpu.txt");
        if (std::system(("/usr/bin/time -f '%U %S' -o '" + out + "' sh -c \"" + c + "\"").c_str()) != 0) return -1.0;
        double user = 0, sys = 0;
        FILE* f = fopen(out.c_str(), "r");
        bool ok = f && fscanf(f, "%lf %lf", &user, &sys) == 2;
        if (f) fclose(f);
        return ok ? user + sys : -1.0;
    };
    double full = 1e30, base = 1e30;
    for (int i = 0; i < 3; i++) {
        double a = once(command), b = once(baseline);
        if (a < 0 || b < 0) return -1.0;
        // The two minima are kept apart and may come from different rounds. With full runs of 2.0,
        // 1.9 and 2.1 s and baselines of 0.8, 0.7 and 0.9 s the result is 1.9 - 0.7 = 1.2 s.
        full = a < full ? a : full, base = b < base ? b : base;
    }
    // A difference of zero or less is noise, not a time; -1 makes the benchmark leave its counters
    // out.
    return full > base ? full - base : -1.0;
}

// The key holds both command lines, so changing either one makes a new measurement instead of
// finding the old one.
double CpuBeyond(const std::string& command, const std::string& baseline)
{
    return ReferenceOnce("cpu " + command + "\n" + baseline, [&] { return CpuBeyondNow(command, baseline); });
}

// The seconds a Python snippet prints (its own CPU time around the work); -1 on failure.
double PythonSecondsNow(const std::string& script)
{
    std::string path = BenchTempFile("colorsel", "ref.py");
    FILE* f = fopen(path.c_str(), "w");
    if (!f) return -1.0;
    fputs(script.c_str(), f);
    fclose(f);
    // One OpenMP thread matches our single thread. Error output is dropped so that the number is
    // all that is read; a script that stops at a missing module prints nothing, and the scan below
    // turns that into -1.
    FILE* p = popen(("OMP_NUM_THREADS=1 /usr/bin/python3 '" + path + "' 2>/dev/null").c_str(), "r");
    if (!p) return -1.0;
    double seconds = -1.0;
    if (fscanf(p, "%lf", &seconds) != 1) seconds = -1.0;
    pclose(p);
    return seconds;
}

// The whole script is the key, so an edit to it, or to the data written into it, is measured anew.
double PythonSeconds(const std::string& script)
{
    return ReferenceOnce("python " + script, [&] { return PythonSecondsNow(script); });
}

// Built on the first call and shared by the benchmarks that need a photo.
BenchPhoto& Photo(void)
{
    static BenchPhoto p;
    if (!p.Image) {
        BenchPhotoMake(p, PhotoLikeRgb(W, H, 16, false), W, H, "colorsel", "photo.ppm");
        ImageLock(p.Image);
        // Gives the alpha key something to select. 7 and 256 have no common factor, so every 256
        // pixels in a row take each alpha value once (0, 7, 14 ... 252, 3 ...), and the range
        // 60..180 holds 121 of them.
        for (size_t i = 0; i < (size_t)W * H; i++) p.Image->Pixels[4 * i + 3] = (uint8_t)(i * 7 % 256);
        // Copied after the alpha is written and while the pixels are still locked, because the
        // vips side reads this copy and must see the same alpha.
        p.Original.assign(p.Image->Pixels, p.Image->Pixels + (size_t)W * H * 4);
        ImageUnlock(p.Image);
    }
    return p;
}

#ifdef QV_HAVE_VIPS
// The vips image refers to the bytes of Original without copying them, so that vector must not be
// resized or freed while such an image lives.
VipsImage* VipsPhoto(void)
{
    static int started = 0;
    if (!started) {
        if (VIPS_INIT("bench_colorsel")) return nullptr;
        vips_concurrency_set(1);
        // With the operation cache on, the second and third runs could be handed the first run's
        // result instead of computing it.
        vips_cache_set_max(0);
        started = 1;
    }
    BenchPhoto& p = Photo();
    return vips_image_new_from_memory(p.Original.data(), p.Original.size(), W, H, 4, VIPS_FORMAT_UCHAR);
}

// make only builds the pipeline; vips computes the pixels when the result is written to memory, so
// the clock starts after make. The reference to the returned image is released here, apart from
// the input's own. One failed run gives -1 for the whole measurement.
template <typename F>
double VipsSeconds(F make)
{
    double best = -1;
    for (int i = 0; i < 3; i++) {
        VipsImage* in = VipsPhoto();
        VipsImage* out = in ? make(in) : nullptr;
        double start = CpuNow(), t = -1;
        size_t size = 0;
        void* result = out ? vips_image_write_to_memory(out, &size) : nullptr;
        if (result) t = CpuNow() - start, g_free(result);
        if (out) g_object_unref(out);
        if (in) g_object_unref(in);
        if (t < 0) return -1.0;
        best = best < 0 || t < best ? t : best;
    }
    return best;
}

// Unreferences the steps of a pipeline as it is built; the last stays with the caller.
struct Chain {
    // The chain holds one reference to this image, the output of the latest step that succeeded.
    VipsImage* Image;
    bool Ok;
    template <typename F>
    Chain& Then(F step)
    {
        VipsImage* out = nullptr;
        // After a failed step the later ones are skipped. On success the input can be released at
        // once, since the new image keeps what it needs of it.
        if (Ok && step(Image, &out) == 0) {
            if (Image) g_object_unref(Image);
            Image = out;
        } else {
            Ok = false;
        }
        return *this;
    }
    VipsImage* Result() { return Ok ? Image : nullptr; }
};

// Band b of the input within lo..hi, as 0 or 255.
int Within(VipsImage* in, VipsImage** out, double lo, double hi)
{
    VipsImage *a = nullptr, *b = nullptr;
    // Both ends count as inside. The first call that fails stops the rest, so b may still be null
    // when the two are released.
    int rc = vips_relational_const1(in, &a, VIPS_OPERATION_RELATIONAL_MOREEQ, lo, nullptr) ||
             vips_relational_const1(in, &b, VIPS_OPERATION_RELATIONAL_LESSEQ, hi, nullptr) ||
             vips_boolean(a, b, out, VIPS_OPERATION_BOOLEAN_AND, nullptr);
    if (a) g_object_unref(a);
    if (b) g_object_unref(b);
    return rc;
}

VipsImage* VipsKey(VipsImage* in, int32_t mode)
{
    // The first step of the chain releases its input, while VipsSeconds releases the same image
    // itself, so a second reference is needed.
    g_object_ref(in);
    Chain c = {in, true};
    switch (mode) {
    case KEY_RGB: {
        // Distance from the key colour 100, 120, 80, at most 40 in each band: red 130 is 30 away
        // and passes, red 141 is 41 away and fails. The numbers repeat KeyColor and KeyRgbRange in
        // BM_KeyMask and must change with them.
        double a[3] = {1, 1, 1}, b[3] = {-100, -120, -80}, r[3] = {40, 40, 40};
        c.Then([](VipsImage* i, VipsImage** o) { return vips_extract_band(i, o, 0, "n", 3, nullptr); })
            .Then([&](VipsImage* i, VipsImage** o) { return vips_linear(i, o, a, b, 3, nullptr); })
            .Then([](VipsImage* i, VipsImage** o) { return vips_abs(i, o, nullptr); })
            .Then([&](VipsImage* i, VipsImage** o) {
                return vips_relational_const(i, o, VIPS_OPERATION_RELATIONAL_LESSEQ, r, 3, nullptr);
            })
            .Then([](VipsImage* i, VipsImage** o) { return vips_bandbool(i, o, VIPS_OPERATION_BOOLEAN_AND, nullptr); });
        break;
    }
    case KEY_HUE:
        // Alpha is dropped before the conversion, and hue is band 0 of the result, as a byte. The
        // limits are literals, so a new KeyColor or KeyHslRange does not move them.
        c.Then([](VipsImage* i, VipsImage** o) { return vips_extract_band(i, o, 0, "n", 3, nullptr); })
            .Then([](VipsImage* i, VipsImage** o) { return vips_sRGB2HSV(i, o, nullptr); })
            .Then([](VipsImage* i, VipsImage** o) { return vips_extract_band(i, o, 0, nullptr); })
            .Then([](VipsImage* i, VipsImage** o) { return Within(i, o, 20, 80); });
        break;
    case KEY_STEEPNESS:
        // Works on the green band alone; 10 and 200 repeat KeySteepMin and KeySteepMax.
        c.Then([](VipsImage* i, VipsImage** o) { return vips_extract_band(i, o, 1, nullptr); })
            .Then([](VipsImage* i, VipsImage** o) { return vips_sobel(i, o, nullptr); })
            .Then([](VipsImage* i, VipsImage** o) { return Within(i, o, 10, 200); });
        break;
    case KEY_HEIGHT:
        c.Then([](VipsImage* i, VipsImage** o) { return vips_extract_band(i, o, 0, "n", 3, nullptr); })
            .Then([](VipsImage* i, VipsImage** o) {
                double m[3] = {0.299, 0.587, 0.114}, zero[3] = {0, 0, 0};
                VipsImage* t = nullptr;
                int rc = vips_linear(i, &t, m, zero, 3, nullptr) ||
                         vips_bandmean(t, o, nullptr);
                if (t) g_object_unref(t);
                return rc;
            })
            .Then([](VipsImage* i, VipsImage** o) { return Within(i, o, 60, 180); });
        break;
    // The alpha key, and whatever mode has no case above; 60 and 180 repeat KeyAlphaMin and
    // KeyAlphaMax.
    default:
        c.Then([](VipsImage* i, VipsImage** o) { return vips_extract_band(i, o, 3, nullptr); })
            .Then([](VipsImage* i, VipsImage** o) { return Within(i, o, 60, 180); });
        break;
    }
    return c.Result();
}
#endif

// Each mode has its own key. Without libvips the result is -1 and BM_KeyMask shows no vips
// counters.
double VipsKeySeconds(int32_t mode)
{
#ifdef QV_HAVE_VIPS
    return ReferenceOnce("vips key " + std::to_string(mode),
                         [&] { return VipsSeconds([&](VipsImage* in) { return VipsKey(in, mode); }); });
#else
    (void)mode;
    return -1.0;
#endif
}

void BM_KeyMask(benchmark::State& state)
{
    int32_t mode = (int32_t)state.range(0);
    BenchPhoto& p = Photo();
    // BuildColorKeyMask is given only the image, so the key's settings are globals and are set
    // before it runs. The ranges of all modes are set each time, so no run depends on which one
    // came before.
    KeyMode = mode;
    KeyColor[0] = 100, KeyColor[1] = 120, KeyColor[2] = 80;
    for (int c = 0; c < 3; c++) KeyRgbRange[c] = 40, KeyHslRange[c] = 30;
    KeySteepMin = 10, KeySteepMax = 200, KeyHeightMin = 60, KeyHeightMax = 180, KeyAlphaMin = 60, KeyAlphaMax = 180;
    double ours = FastestRun(state, [&] { BuildColorKeyMask(p.Image); });
    state.counters["ms"] = ours * 1e3;
    double vips = VipsKeySeconds(mode);
    if (vips > 0) state.counters["vips_ms"] = vips * 1e3, state.counters["vs_vips"] = vips / ours;
}
BENCHMARK(BM_KeyMask)
    ->Arg(KEY_RGB)
    ->Arg(KEY_HUE)
    ->Arg(KEY_STEEPNESS)
    ->Arg(KEY_HEIGHT)
    ->Arg(KEY_ALPHA)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// 10,000 colours of a fixed generator, as "r g b" lines for scipy.
std::vector<uint32_t> SampledColours(void)
{
    std::vector<uint32_t> colours;
    uint32_t s = 12345;
    for (int i = 0; i < 10000; i++) {
        // The sum wraps at 2^32 by the rules of unsigned arithmetic, which gives the same colours
        // on every run. The low 8 bits are dropped because they repeat after short periods; the
        // rest holds red in bits 16..23, green in 8..15 and blue in 0..7.
        s = s * 1664525u + 1013904223u;
        colours.push_back(s >> 8);
    }
    return colours;
}

void BM_KeySpaceGrowth(benchmark::State& state)
{
    BenchProgramStart();
    std::vector<uint32_t> colours = SampledColours();
    double ours = FastestRun(state, [&] {
        state.PauseTiming();
        FreeKeySpace();
        KeySpace = (uint8_t*)MemAlloc(KEYSPACE_HIGH_BYTES, "samspace");
        KeySpaceSize = KEYSPACE_HIGH_BYTES, KeySpaceQuality = 1, KeySpaceGrowApplied = 0, KeySpaceGrow = 100;
        for (uint32_t c : colours) {
            int32_t r = (int32_t)(c >> 16 & 255), g = (int32_t)(c >> 8 & 255), b = (int32_t)(c & 255);
            // Colours share bytes, one bit each, so the bit is ORed in to keep its neighbours; a
            // colour drawn twice changes nothing.
            KeySpace[KeyCubeByte(r, g, b)] |= KeyCubeBit(b);
        }
        state.ResumeTiming();
        FuzzifyKeySpace();
    });
    FreeKeySpace();
    state.counters["ms"] = ours * 1e3;
    std::string list;
    for (uint32_t c : colours) list += std::to_string(c) + ",";
    // The transform gives each cell's distance to the nearest False cell, hence the sampled
    // colours are the False ones. The clock starts after the cube is built, so only the transform
    // and the comparison with 111 are counted.
    double scipy = PythonSeconds("import numpy as np, time\nfrom scipy.ndimage import distance_transform_edt\n"
                                 "c=np.array([" + list + "],dtype=np.int64)\n"
                                 "cube=np.ones((256,256,256),bool)\ncube[c>>16&255,c>>8&255,c&255]=False\n"
                                 "t=time.process_time()\nd=distance_transform_edt(cube)<=111\n"
                                 "print(time.process_time()-t)\n");
    if (scipy > 0) state.counters["scipy_ms"] = scipy * 1e3, state.counters["vs_scipy"] = scipy / ours;
}
BENCHMARK(BM_KeySpaceGrowth)->Unit(benchmark::kMillisecond)->Iterations(2);

// A flat picture: every pixel one colour, the seed in the middle.
struct Flat {
    std::vector<uint8_t> Pixels;
    // The index of each row's first pixel, counted in pixels and not bytes: row 2 starts at 8000.
    std::vector<uint32_t> Rows;
    std::string Ppm;
};

Flat& FlatPicture(void)
{
    static Flat f;
    if (f.Pixels.empty()) {
        // Alpha stays 0; the loop below writes only red, green and blue.
        f.Pixels.assign((size_t)W * H * 4, 0);
        for (size_t i = 0; i < (size_t)W * H; i++) f.Pixels[4 * i] = 90, f.Pixels[4 * i + 1] = 140, f.Pixels[4 * i + 2] = 60;
        f.Rows.resize(W > H ? W : H);
        for (int32_t y = 0; y < H; y++) f.Rows[(size_t)y] = (uint32_t)(y * W);
        f.Ppm = BenchTempFile("colorsel", "flat.ppm");
        // The same colour as in Pixels, in three bytes a pixel, so that ImageMagick fills the same
        // picture.
        WritePpmRows(f.Ppm, W, H, [](int32_t, uint8_t* row) {
            for (int32_t x = 0; x < W; x++) row[3 * x] = 90, row[3 * x + 1] = 140, row[3 * x + 2] = 60;
        });
    }
    return f;
}

// Floods from the same seed as WandFill. On one flat colour the fuzz shuts nothing out, so the
// fill covers the picture; reading the file is taken off by the second command.
double MagickFloodSeconds(void)
{
    if (!HaveMagick()) return -1.0;
    Flat& f = FlatPicture();
    std::string in = "'" + f.Ppm + "'";
    return CpuBeyond(MagickPrefix() + in + " -fuzz 10% -fill red -draw 'color 2000,1500 floodfill' null:",
                     MagickPrefix() + in + " null:");
}

// With no structure given, label joins pixels only across their sides; the 3 x 3 block of ones
// adds the diagonals. The comparison that picks the seed's region is timed too, and its index is
// row first: [1500, 2000].
double ScipyLabelSeconds(bool eight)
{
    return PythonSeconds(std::string("import numpy as np, time\nfrom scipy.ndimage import label\n"
                                     "a=np.ones((3000,4000),bool)\n") +
                         (eight ? "s=np.ones((3,3),int)\n" : "s=None\n") +
                         "t=time.process_time()\nl,n=label(a,structure=s)\nm=l==l[1500,2000]\n"
                         "print(time.process_time()-t)\n");
}

void BM_WandFlat(benchmark::State& state)
{
    BenchProgramStart();
    WandMode = (int32_t)state.range(0);
    WandEightWay = (int32_t)state.range(1);
    for (int c = 0; c < 3; c++) WandRgbRange[c] = 20, WandHsbRange[c] = 20;
    TOLRange = 20;
    Flat& f = FlatPicture();
    std::vector<uint8_t> mask((size_t)W * H);
    double ours = FastestRun(state, [&] {
        WandFill(mask.data(), f.Pixels.data(), f.Rows.data(), W, H, 2000, 1500);
        benchmark::DoNotOptimize(mask.data());
    });
    state.counters["ms"] = ours * 1e3;
    // -2 means not measured yet and -1 means failed, so a failure is not tried again for the other
    // arguments. The ImageMagick time serves all six argument pairs, the scipy times one
    // neighbourhood each.
    static double magick = -2, scipy[2] = {-2, -2};
    if (magick == -2) magick = MagickFloodSeconds();
    if (scipy[WandEightWay ? 1 : 0] == -2) scipy[WandEightWay ? 1 : 0] = ScipyLabelSeconds(WandEightWay != 0);
    if (magick > 0) state.counters["IM_ms"] = magick * 1e3, state.counters["vs_IM"] = magick / ours;
    double s = scipy[WandEightWay ? 1 : 0];
    if (s > 0) state.counters["scipy_ms"] = s * 1e3, state.counters["vs_scipy"] = s / ours;
}
BENCHMARK(BM_WandFlat)
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({2, 0})
    ->Args({2, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// 100,000 blobs of a pass that changes nothing: each blob's layout by the generator's jump and
// its mask over its own box, as for an operation whose worker writes only its own pixels
// (Negative; after any other each blob's mask is cleared whole first). Beside it, the layouts of the last 1,000 blobs by drawing every
// skipped number, as a pass k would without the jump; the whole run that way is estimated
// from their draws per second (5·k draws for blob k).
void BM_SplatterBlobs(benchmark::State& state)
{
    BenchPhoto& p = Photo();
    const int32_t blobs = 100000;
    // Set before SplatterBegin, which is given only the view.
    SplatterNumber = blobs, SplatterSizing = 100, SplatterSeed = 9, SplatterInFromEdge = 0, SplatterHoldSquare = 0;
    CurrentOpId = 3115;
    double ours = FastestRun(state, [&] {
        state.PauseTiming();
        // The whole image selected; the bench's images are in no image list.
        BenchSelectWhole(p.Image);
        AreaAutoFill = 1;
        BuildRectMask(p.Image);
        if (SplatterBegin(p.View) != 0) state.SkipWithError("no splatter");
        state.ResumeTiming();
        for (int32_t k = 0; k < blobs; k++) SplatterBlob(p.View, k);
        state.PauseTiming();
        SplatterEnd(p.View);
        state.ResumeTiming();
    });
    state.counters["ms"] = ours * 1e3;
    double start = CpuNow();
    uint64_t draws = 0;
    // Blob k starts again from the seed, passes over 5·k numbers and draws 4 of its own: 495,004
    // draws for k = 99,000. The thousand blobs make about 497.5 million draws, enough for a steady
    // time per draw.
    for (int32_t k = blobs - 1000; k < blobs; k++) {
        SplatterRandState = (uint32_t)SplatterSeed;
        for (uint64_t i = 0; i < 5 * (uint64_t)k + 4; i++) benchmark::DoNotOptimize(SplatterRand());
        draws += 5 * (uint64_t)k + 4;
    }
    double perDraw = (CpuNow() - start) / (double)draws;
    // The sum of 5·k + 4 over all blobs is 5·n(n - 1)/2 + 4·n, about 25 thousand million draws for
    // n = 100,000. The leading 5.0 keeps the product in double; n(n - 1) alone would overflow 32
    // bits.
    double sequential = perDraw * (5.0 * blobs * (blobs - 1) / 2 + 4.0 * blobs);
    state.counters["drawn_est_ms"] = sequential * 1e3, state.counters["vs_drawn"] = sequential / ours;
}
BENCHMARK(BM_SplatterBlobs)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
