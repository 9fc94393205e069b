// Speed of the resize and compositing operations through Execute Operation, one thread, beside
// libvips (in this process, memory to memory, one thread) and ImageMagick (-limit thread 1,
// decoding subtracted) doing the same work: Add Images and Subtract one to one and Merge
// stretching a quarter-size source on 4000 x 3000; Apply Canvas with a tiled 256 x 256 source;
// a 10 x 10 Tiler sheet of 100 runs; the whole-image blur and DOF on 1000 x 750 (their kernel
// is a full square); Extend and Clip. "vs_vips", "vs_IM" above 1: we are faster.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "areas/selection.h"
#include "bench/benchutil.h"
#include "core/host.h"
#include "core/image.h"
#include "display/undo.h"
#include "opframework/applydrivers.h"
#include "execution/execute.h"
#include "opframework/opstate.h"
#include "ops/colour/colourops.h"
#include "ops/geometry/exchange.h"
#include "ops/geometry/geometryops.h"
#include "display/displaysettings.h"
#include "ops/starttables.h"
#include "shell/programhooks.h"
#include "shell/settingsfile.h"
#include "tests/tools/headless.h"

#ifdef QV_HAVE_VIPS
#include <vips/vips.h>
#endif

enum { BW = 4000, BH = 3000, SW = 1000, SH = 750 };

// An image with its pixels kept, so every run starts from the same ones; its PPM for the tools.
struct Picture {
    ImageRecord* Image = nullptr;
    int32_t Width = 0, Height = 0;
    int32_t View = -1;
    std::vector<uint8_t> Rgba;
    std::string Ppm;
};

static Picture MakePicture(int32_t w, int32_t h, uint32_t seed, bool view, const char* name)
{
    Picture p;
    p.Width = w, p.Height = h;
    p.Image = ImageCreate(w, h, name);
    ImageLock(p.Image);
    PutRgb(p.Image, PhotoLikeRgb(w, h, seed, seed % 2 != 0));
    p.Rgba.assign(p.Image->Pixels, p.Image->Pixels + (size_t)w * h * 4);
    ImageUnlock(p.Image);
    if (view) p.View = headless::AddView(p.Image);
    p.Ppm = BenchTempFile("compose", std::string(name) + ".ppm");
    WriteImagePpm(p.Ppm, p.Image);
    return p;
}

struct Pictures {
    Picture Photo, Second, Quarter, Tile, Small, SmallSecond;
};

static Pictures& Bench(void)
{
    static Pictures b;
    static bool ready = false;
    if (ready) return b;
    HostReset();
    ProgramHooksInstall();
    SettingsReset();   // the settings' start values, as the program starts
    headless::InstallViewHost();
    InitGlobalTables();
    UndoWant = 1;
    WorkMethod = 1;
    b.Photo = MakePicture(BW, BH, 7, true, "photo");
    b.Second = MakePicture(BW, BH, 11, false, "second");
    b.Quarter = MakePicture(SW, SH, 13, false, "quarter");
    b.Tile = MakePicture(256, 256, 17, false, "tile");
    b.Small = MakePicture(SW, SH, 19, true, "small");
    b.SmallSecond = MakePicture(SW, SH, 23, false, "smallsecond");
    ready = true;
    return b;
}

// The picture's record back at its own size and pixels (a replacing run changed both), the
// whole image selected with a full mask.
static void Restore(Picture& p)
{
    ImageRecord* image = p.Image;
    if (image->Width != p.Width || image->Height != p.Height) {
        ImageRecord* fresh = ImageCreate(p.Width, p.Height, "restore");
        ExchangeImageBuffers(image, fresh);
        ImageDestroy(fresh);
    }
    ImageLock(image);
    memcpy(image->Pixels, p.Rgba.data(), p.Rgba.size());
    ImageUnlock(image);
    SelectionBox[0] = SelectionBox[1] = 0;
    SelectionBox[2] = image->Width - 1;
    SelectionBox[3] = image->Height - 1;
    SelectionCentre[0] = image->Width / 2, SelectionCentre[1] = image->Height / 2;
    SelectionRadii[0] = image->Width / 2, SelectionRadii[1] = image->Height / 2;
    if (EnsureSelectionMask(image->Width, image->Height) == 0) {
        memset(SelectionMask, 255, (size_t)image->Width * image->Height);
        ReleaseSelectionMask();
    }
}

static double Since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The fastest Execute Operation of the op on the restored picture, in seconds; `before` runs
// untimed after the restore. Two untimed runs first, as a session's undo levels already hold
// blocks of the image's size: only from the second capture on is a freed level's block there
// to be taken again (a fresh 48 MB block costs several hundred milliseconds of page faults).
template <typename Before>
static double TimeExecute(benchmark::State& state, Picture& p, int32_t opId, Before before)
{
    for (int i = 0; i < 2; i++) {
        Restore(p);
        CurrentOpId = opId;
        before();
        ExecuteOperation(nullptr, p.View);
    }
    double best = 1e30;
    for (auto _ : state) {
        state.PauseTiming();
        Restore(p);
        CurrentOpId = opId;
        before();
        state.ResumeTiming();
        auto start = std::chrono::steady_clock::now();
        if (ExecuteOperation(nullptr, p.View) != 0) state.SkipWithError("not applied");
        best = std::min(best, Since(start));
    }
    Restore(p);
    return best;
}

static double TimeExecute(benchmark::State& state, Picture& p, int32_t opId)
{
    return TimeExecute(state, p, opId, [] {});
}

static void Report(benchmark::State& state, double ours, double vips, double magick, double pixels)
{
    state.counters["ms"] = ours * 1e3;
    state.counters["Mpix/s"] = pixels / ours / 1e6;
    if (vips > 0) state.counters["vips_ms"] = vips * 1e3, state.counters["vs_vips"] = vips / ours;
    if (magick > 0) state.counters["IM_ms"] = magick * 1e3, state.counters["vs_IM"] = magick / ours;
}

// ---- libvips ----

#ifdef QV_HAVE_VIPS
static bool VipsStarted(void)
{
    static int started = -1;
    if (started < 0) {
        started = VIPS_INIT("bench_compose") ? 0 : 1;
        vips_concurrency_set(1);
        vips_cache_set_max(0);
    }
    return started == 1;
}

// The picture as a vips image of its RGB (bands 3) or RGBA (bands 4). The RGBA one is marked
// sRGB: composite2 refuses a plain four-band image.
static VipsImage* VipsOf(const Picture& p, int bands)
{
    const int32_t w = p.Image->Width, h = p.Image->Height;
    VipsImage* rgba = vips_image_new_from_memory(p.Rgba.data(), p.Rgba.size(), w, h, 4, VIPS_FORMAT_UCHAR);
    if (!rgba) return nullptr;
    if (bands == 4) {
        VipsImage* srgb = nullptr;
        vips_copy(rgba, &srgb, "interpretation", VIPS_INTERPRETATION_sRGB, nullptr);
        g_object_unref(rgba);
        return srgb;
    }
    VipsImage* rgb = nullptr;
    vips_extract_band(rgba, &rgb, 0, "n", 3, nullptr);
    g_object_unref(rgba);
    return rgb;
}

template <typename F>
static double VipsSecondsNow(F make)
{
    if (!VipsStarted()) return -1;
    double best = -1;
    for (int i = 0; i < 3; i++) {
        std::vector<VipsImage*> made;
        auto start = std::chrono::steady_clock::now();
        VipsImage* out = make(made);
        size_t size = 0;
        void* result = out ? vips_image_write_to_memory(out, &size) : nullptr;
        double s = Since(start);
        for (VipsImage* v : made)
            if (v) g_object_unref(v);
        if (!result) return -1;
        g_free(result);
        best = best < 0 || s < best ? s : best;
    }
    return best;
}

// Seconds of the fastest of three evaluations into memory of what make builds; make's
// intermediates are unreferenced by the caller through the list it fills. Measured once for
// each key (the benchmark and its parameters).
template <typename F>
static double VipsSeconds(const std::string& key, F make)
{
    return ReferenceOnce("vips " + key, [&] { return VipsSecondsNow(make); });
}

#endif

// ---- ImageMagick ----

static double Magick(const std::string& inputs, const std::string& work)
{
    return HaveMagick() ? MagickSecondsLessDecode(inputs, work + " null:") : -1;
}

static std::string Quoted(const std::string& path)
{
    return "'" + path + "'";
}

// ---- Add Images and Subtract, one to one ----

static void BM_AddImagesAbsolute(benchmark::State& state)
{
    Pictures& b = Bench();
    SourceImage = b.Second.Image;
    AddImagesMode = 1;
    double ours = TimeExecute(state, b.Photo, 3163), vips = -1;
#ifdef QV_HAVE_VIPS
    vips = VipsSeconds(__func__, [&](std::vector<VipsImage*>& made) -> VipsImage* {
        made.push_back(VipsOf(b.Photo, 3));
        made.push_back(VipsOf(b.Second, 3));
        made.push_back(nullptr);
        if (vips_add(made[0], made[1], &made[2], nullptr)) return nullptr;
        return made[2];
    });
#endif
    Report(state, ours, vips, Magick(Quoted(b.Photo.Ppm) + " " + Quoted(b.Second.Ppm), "-compose Plus -composite"),
           (double)BW * BH);
    SourceImage = nullptr;
}
BENCHMARK(BM_AddImagesAbsolute)->Unit(benchmark::kMillisecond)->Iterations(3);

static void BM_AddImagesAverage(benchmark::State& state)
{
    Pictures& b = Bench();
    SourceImage = b.Second.Image;
    AddImagesMode = 0;
    double ours = TimeExecute(state, b.Photo, 3163), vips = -1;
#ifdef QV_HAVE_VIPS
    vips = VipsSeconds(__func__, [&](std::vector<VipsImage*>& made) -> VipsImage* {
        made.push_back(VipsOf(b.Photo, 3));
        made.push_back(VipsOf(b.Second, 3));
        made.push_back(nullptr);
        made.push_back(nullptr);
        if (vips_add(made[0], made[1], &made[2], nullptr)) return nullptr;
        if (vips_rshift_const1(made[2], &made[3], 1, nullptr)) return nullptr;
        return made[3];
    });
#endif
    Report(state, ours, vips, Magick(Quoted(b.Photo.Ppm) + " " + Quoted(b.Second.Ppm), "-compose Blend -define compose:args=50,50 -composite"),
           (double)BW * BH);
    SourceImage = nullptr;
    AddImagesMode = 0;
}
BENCHMARK(BM_AddImagesAverage)->Unit(benchmark::kMillisecond)->Iterations(3);

static void BM_SubtractAbsolute(benchmark::State& state)
{
    Pictures& b = Bench();
    SourceImage = b.Second.Image;
    SubtractOnGray = 0;
    double ours = TimeExecute(state, b.Photo, 3164), vips = -1;
#ifdef QV_HAVE_VIPS
    vips = VipsSeconds(__func__, [&](std::vector<VipsImage*>& made) -> VipsImage* {
        made.push_back(VipsOf(b.Photo, 3));
        made.push_back(VipsOf(b.Second, 3));
        made.push_back(nullptr);
        if (vips_subtract(made[0], made[1], &made[2], nullptr)) return nullptr;
        return made[2];
    });
#endif
    Report(state, ours, vips, Magick(Quoted(b.Photo.Ppm) + " " + Quoted(b.Second.Ppm), "-compose Difference -composite"),
           (double)BW * BH);
    SourceImage = nullptr;
}
BENCHMARK(BM_SubtractAbsolute)->Unit(benchmark::kMillisecond)->Iterations(3);

// About grey: the photo less the source, plus 127. ImageMagick's Minus does the subtraction
// and the clamp without the offset.
static void BM_SubtractOnGray(benchmark::State& state)
{
    Pictures& b = Bench();
    SourceImage = b.Second.Image;
    SubtractOnGray = 1;
    double ours = TimeExecute(state, b.Photo, 3164), vips = -1;
#ifdef QV_HAVE_VIPS
    vips = VipsSeconds(__func__, [&](std::vector<VipsImage*>& made) -> VipsImage* {
        made.push_back(VipsOf(b.Photo, 3));
        made.push_back(VipsOf(b.Second, 3));
        made.push_back(nullptr);
        made.push_back(nullptr);
        made.push_back(nullptr);
        if (vips_subtract(made[0], made[1], &made[2], nullptr)) return nullptr;
        if (vips_linear1(made[2], &made[3], 1.0, 127.0, "uchar", TRUE, nullptr)) return nullptr;
        if (vips_cast_uchar(made[3], &made[4], nullptr)) return nullptr;
        return made[4];
    });
#endif
    Report(state, ours, vips, Magick(Quoted(b.Second.Ppm) + " " + Quoted(b.Photo.Ppm), "-compose Minus -composite"),
           (double)BW * BH);
    SourceImage = nullptr;
    SubtractOnGray = 0;
}
BENCHMARK(BM_SubtractOnGray)->Unit(benchmark::kMillisecond)->Iterations(3);

// ---- Merge: a 1000 x 750 source stretched over the 4000 x 3000 photo ----

static void BM_MergeStretched(benchmark::State& state)
{
    Pictures& b = Bench();
    SourceImage = b.Quarter.Image;
    MergeWarpToShape = MergeReflect = TextureTile = 0;
    double ours = TimeExecute(state, b.Photo, 3172), vips = -1;
#ifdef QV_HAVE_VIPS
    vips = VipsSeconds(__func__, [&](std::vector<VipsImage*>& made) -> VipsImage* {
        made.push_back(VipsOf(b.Photo, 4));
        made.push_back(VipsOf(b.Quarter, 4));
        made.push_back(nullptr);
        made.push_back(nullptr);
        if (vips_resize(made[1], &made[2], 4.0, "kernel", VIPS_KERNEL_LINEAR, nullptr)) return nullptr;
        if (vips_composite2(made[0], made[2], &made[3], VIPS_BLEND_MODE_OVER, nullptr)) return nullptr;
        return made[3];
    });
#endif
    Report(state, ours, vips,
           Magick(Quoted(b.Photo.Ppm) + " " + Quoted(b.Quarter.Ppm), "-filter Triangle -resize 4000x3000! -composite"),
           (double)BW * BH);
    SourceImage = nullptr;
}
BENCHMARK(BM_MergeStretched)->Unit(benchmark::kMillisecond)->Iterations(3);

// ---- Apply Canvas: radius 20 tenths, a tiled 256 x 256 source ----

static void BM_ApplyCanvasTiled(benchmark::State& state)
{
    Pictures& b = Bench();
    SourceImage = b.Tile.Image;
    CanvasRadius = 20, CanvasAmount = 10, CanvasTile = 1, CanvasTransparency = 10, CanvasEmboss = 10, CanvasGrayEmboss = 0;
    double ours = TimeExecute(state, b.Photo, 3158), vips = -1;
#ifdef QV_HAVE_VIPS
    vips = VipsSeconds(__func__, [&](std::vector<VipsImage*>& made) -> VipsImage* {
        made.push_back(VipsOf(b.Photo, 4));
        made.push_back(VipsOf(b.Tile, 4));
        made.push_back(nullptr);
        made.push_back(nullptr);
        made.push_back(nullptr);
        made.push_back(nullptr);
        if (vips_gaussblur(made[1], &made[2], 1.0, nullptr)) return nullptr;
        if (vips_replicate(made[2], &made[3], BW / 256 + 1, BH / 256 + 1, nullptr)) return nullptr;
        if (vips_crop(made[3], &made[4], 0, 0, BW, BH, nullptr)) return nullptr;
        if (vips_composite2(made[0], made[4], &made[5], VIPS_BLEND_MODE_OVER, nullptr)) return nullptr;
        return made[5];
    });
#endif
    Report(state, ours, vips, -1, (double)BW * BH);
    SourceImage = nullptr;
}
BENCHMARK(BM_ApplyCanvasTiled)->Unit(benchmark::kMillisecond)->Iterations(3);

// ---- Tiler: a 10 x 10 sheet of 400 x 300 cells, one run a cell ----

static void BM_TilerSheet(benchmark::State& state)
{
    Pictures& b = Bench();
    SourceImage = b.Quarter.Image;
    TilerCellsX = TilerCellsY = 10, TilerPriority = 1;
    double best = 1e30;
    for (auto _ : state) {
        state.PauseTiming();
        Restore(b.Photo);
        CurrentOpId = 3236;
        state.ResumeTiming();
        auto start = std::chrono::steady_clock::now();
        for (int32_t cell = 0; cell < 100; cell++) {
            TilerCellX = cell % 10 + 1, TilerCellY = cell / 10 + 1;
            if (ExecuteOperation(nullptr, b.Photo.View) != 0) state.SkipWithError("not applied");
        }
        best = std::min(best, Since(start));
    }
    double vips = -1, magick = -1;
#ifdef QV_HAVE_VIPS
    vips = VipsSeconds(__func__, [&](std::vector<VipsImage*>& made) -> VipsImage* {
        VipsImage* source = VipsOf(b.Quarter, 3);
        made.push_back(source);
        std::vector<VipsImage*> cells;
        for (int i = 0; i < 100; i++) {
            VipsImage* cell = nullptr;
            if (vips_resize(source, &cell, 0.4, "kernel", VIPS_KERNEL_LINEAR, nullptr)) return nullptr;
            made.push_back(cell);
            cells.push_back(cell);
        }
        VipsImage* sheet = nullptr;
        if (vips_arrayjoin(cells.data(), &sheet, 100, "across", 10, nullptr)) return nullptr;
        made.push_back(sheet);
        return sheet;
    });
#endif
    if (HaveMagick()) {
        std::string inputs;
        for (int i = 0; i < 100; i++) inputs += Quoted(b.Quarter.Ppm) + " ";
        std::string policy = "MAGICK_CONFIGURE_PATH='" + BenchFolder() + "' ";
        magick = SecondsBeyond(policy + "/usr/bin/montage -limit thread 1 " + inputs +
                                   "-tile 10x10 -geometry 400x300+0+0 null: 2>/dev/null",
                               MagickQuiet(inputs + "null:"), 2, 1e-9);
    }
    Report(state, best, vips, magick, (double)BW * BH);
    SourceImage = nullptr;
    TilerCellsX = TilerCellsY = TilerCellX = TilerCellY = 1, TilerPriority = 0;
}
BENCHMARK(BM_TilerSheet)->Unit(benchmark::kMillisecond)->Iterations(1);

// ---- The whole-image blur and DOF on 1000 x 750 ----

// Our radius in tenths reaches v / 10 pixels, where the fall-off ends; its curve passes
// e^(-1/2) at half of that, so the gaussian's sigma is v / 20 pixels.
static void BlurBench(benchmark::State& state, int32_t tenths)
{
    Pictures& b = Bench();
    double best = 1e30;
    for (auto _ : state) {
        state.PauseTiming();
        Restore(b.Small);
        state.ResumeTiming();
        auto start = std::chrono::steady_clock::now();
        if (GaussianBlurImage(b.Small.Image, tenths) != 0) state.SkipWithError("not blurred");
        best = std::min(best, Since(start));
    }
    const double sigma = tenths / 20.0;
    double vips = -1;
#ifdef QV_HAVE_VIPS
    vips = VipsSeconds("gaussblur " + std::to_string(tenths), [&](std::vector<VipsImage*>& made) -> VipsImage* {
        made.push_back(VipsOf(b.Small, 4));
        made.push_back(nullptr);
        if (vips_gaussblur(made[0], &made[1], sigma, nullptr)) return nullptr;
        return made[1];
    });
#endif
    char work[48];
    snprintf(work, sizeof work, "-gaussian-blur 0x%.1f", sigma);
    Report(state, best, vips, Magick(Quoted(b.Small.Ppm), work), (double)SW * SH);
    Restore(b.Small);
}

static void BM_GaussianBlurImage20(benchmark::State& state)
{
    BlurBench(state, 20);
}
BENCHMARK(BM_GaussianBlurImage20)->Unit(benchmark::kMillisecond)->Iterations(3);

static void BM_GaussianBlurImage200(benchmark::State& state)
{
    BlurBench(state, 200);
}
BENCHMARK(BM_GaussianBlurImage200)->Unit(benchmark::kMillisecond)->Iterations(1);

// DOF: two blurs, the differences, their means compared and the sharper pixel taken; vips
// the same steps.
static void BM_Dof(benchmark::State& state)
{
    Pictures& b = Bench();
    SourceImage = b.SmallSecond.Image;
    DofAperture = 20;
    double ours = TimeExecute(state, b.Small, 3254), vips = -1;
#ifdef QV_HAVE_VIPS
    vips = VipsSeconds(__func__, [&](std::vector<VipsImage*>& made) -> VipsImage* {
        VipsImage* detail[2] = {};
        VipsImage* shots[2] = {VipsOf(b.Small, 3), VipsOf(b.SmallSecond, 3)};
        made.push_back(shots[0]);
        made.push_back(shots[1]);
        for (int i = 0; i < 2; i++) {
            VipsImage *blur = nullptr, *difference = nullptr, *absolute = nullptr;
            if (vips_gaussblur(shots[i], &blur, 1.0, nullptr)) return nullptr;
            made.push_back(blur);
            if (vips_subtract(shots[i], blur, &difference, nullptr)) return nullptr;
            made.push_back(difference);
            if (vips_abs(difference, &absolute, nullptr)) return nullptr;
            made.push_back(absolute);
            if (vips_bandmean(absolute, &detail[i], nullptr)) return nullptr;
            made.push_back(detail[i]);
        }
        VipsImage *keep = nullptr, *out = nullptr;
        if (vips_moreeq(detail[0], detail[1], &keep, nullptr)) return nullptr;
        made.push_back(keep);
        if (vips_ifthenelse(keep, shots[0], shots[1], &out, nullptr)) return nullptr;
        made.push_back(out);
        return out;
    });
#endif
    // The same steps in one convert: each shot's difference from its blur in grey, the
    // comparison as a mask, the source laid over the action image where the mask says.
    const std::string detail = "\\( +clone -gaussian-blur 0x1 \\) -compose Difference -composite -colorspace gray \\) ";
    const std::string work = "\\( -clone 0 " + detail + "\\( -clone 1 " + detail +
                             "\\( -clone 2,3 -compose Minus -composite -threshold 0 \\) -delete 2,3 -swap 0,1 "
                             "-compose Over -composite";
    Report(state, ours, vips, Magick(Quoted(b.Small.Ppm) + " " + Quoted(b.SmallSecond.Ppm), work), (double)SW * SH);
    SourceImage = nullptr;
}
BENCHMARK(BM_Dof)->Unit(benchmark::kMillisecond)->Iterations(3);

// ---- Extend and Clip ----

static void BM_ExtendBottom(benchmark::State& state)
{
    Pictures& b = Bench();
    const int32_t kept = AreaToolMode;
    AreaToolMode = AREA_ENTIRE;
    ExtendReplace = 1, ExtendReplicate = 0, ExtendDirection = 2, ExtendAmount = 20;
    double ours = TimeExecute(state, b.Photo, 3214), vips = -1;
#ifdef QV_HAVE_VIPS
    vips = VipsSeconds(__func__, [&](std::vector<VipsImage*>& made) -> VipsImage* {
        made.push_back(VipsOf(b.Photo, 4));
        made.push_back(nullptr);
        double blue[4] = {0, 0, 255, 255};
        VipsArrayDouble* background = vips_array_double_new(blue, 4);
        int rc = vips_embed(made[0], &made[1], 0, 0, BW, BH + 20, "extend", VIPS_EXTEND_BACKGROUND, "background",
                            background, nullptr);
        vips_area_unref(VIPS_AREA(background));
        return rc ? nullptr : made[1];
    });
#endif
    Report(state, ours, vips,
           Magick(Quoted(b.Photo.Ppm), "-background blue -gravity north -extent 4000x3020"), (double)BW * (BH + 20));
    AreaToolMode = kept;
}
BENCHMARK(BM_ExtendBottom)->Unit(benchmark::kMillisecond)->Iterations(3);

static void BM_ClipReplace(benchmark::State& state)
{
    Pictures& b = Bench();
    ClipReplaceImage = 1;
    double ours = TimeExecute(state, b.Photo, 3171, [] {
        SelectionBox[0] = 1000, SelectionBox[1] = 500, SelectionBox[2] = 2999, SelectionBox[3] = 2499;
    });
    double vips = -1;
#ifdef QV_HAVE_VIPS
    vips = VipsSeconds(__func__, [&](std::vector<VipsImage*>& made) -> VipsImage* {
        made.push_back(VipsOf(b.Photo, 4));
        made.push_back(nullptr);
        if (vips_extract_area(made[0], &made[1], 1000, 500, 2000, 2000, nullptr)) return nullptr;
        return made[1];
    });
#endif
    Report(state, ours, vips, Magick(Quoted(b.Photo.Ppm), "-crop 2000x2000+1000+500"), 2000.0 * 2000);
    ClipReplaceImage = 0;
}
BENCHMARK(BM_ClipReplace)->Unit(benchmark::kMillisecond)->Iterations(3);
