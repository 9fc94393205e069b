// Speed of the view render: a 4000 x 3000 photo-like picture into a 1920 x 1080 view at 24
// bits, 256 colours with error diffusion and two levels, each render handing its previous
// bitmap back as a repaint does. Beside it, in the same run, ImageMagick single-threaded:
// -resize 1920x1080 for the 24-bit case and the resize with -dither FloydSteinberg -remap onto
// our palette for the others; its time is the fastest run less its fastest decode-only run.
// "vs_IM" above 1 means we are faster.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/benchutil.h"
#include "core/image.h"
#include "display/depthconv.h"
#include "display/palette.h"
#include "display/render.h"
#include "display/viewhost.h"
#include "display/viewtable.h"
#include "services/settings.h"

enum { PICTURE_WIDTH = 4000, PICTURE_HEIGHT = 3000, VIEW_WIDTH = 1920, VIEW_HEIGHT = 1080 };

// ---- A view window for the render: an MDI child of the view's size ----

static HostWindow const BenchWindow = (HostWindow)(uintptr_t)0x4000;

static int BenchClientSize(HostWindow, int32_t* width, int32_t* height)
{
    *width = VIEW_WIDTH;
    *height = VIEW_HEIGHT;
    return 0;
}

static uint32_t BenchWindowState(HostWindow)
{
    return VIEWWIN_MDI_CHILD;
}

// ---- The reference ----

struct Reference {
    double Seconds[DISPLAY_DEPTH_COUNT];   // < 0: no reference for that depth
};

// The palettes the remaps use: the 246 colours of the 256-colour view, black and white.
static bool WritePalettes(const std::string& colours, const std::string& twoLevel)
{
    uint8_t red[256], green[256], blue[256];
    FillDefaultPalettePlanes(red, green, blue);
    std::vector<uint8_t> rgb;
    for (int32_t i = 0; i < DEFAULT_PALETTE_USED; i++) rgb.insert(rgb.end(), {red[i], green[i], blue[i]});
    std::string ppm = BenchTempFile("display", "palette.ppm"), bw = BenchTempFile("display", "bw.ppm");
    if (!WritePpm(ppm, DEFAULT_PALETTE_USED, 1, rgb) || !WritePpm(bw, 2, 1, {0, 0, 0, 255, 255, 255})) return false;
    return SecondsOf(MagickQuiet(ppm + " " + colours)) >= 0 && SecondsOf(MagickQuiet(bw + " " + twoLevel)) >= 0;
}

static void MeasureReference(const std::string& input, Reference* ref)
{
    for (double& s : ref->Seconds) s = -1;
    if (!HaveMagick()) return;
    std::string palette = BenchTempFile("display", "palette.png"), bw = BenchTempFile("display", "bw.png"),
                out = BenchTempFile("display", "out.ppm");
    std::string resize = "-resize " + std::to_string(VIEW_WIDTH) + "x" + std::to_string(VIEW_HEIGHT) + " ";
    ref->Seconds[DEPTH_RGB24] = MagickSecondsLessDecode(input, resize + out);
    if (!WritePalettes(palette, bw)) return;
    ref->Seconds[DEPTH_COLOR256] =
        MagickSecondsLessDecode(input, resize + "-dither FloydSteinberg -remap " + palette + " " + out);
    ref->Seconds[DEPTH_TWO_LEVEL] =
        MagickSecondsLessDecode(input, resize + "-colorspace Gray -dither FloydSteinberg -remap " + bw + " " + out);
}

struct BenchView {
    ImageRecord* Image = nullptr;
    int32_t View = -1;
    Reference Ref;
};

static BenchView& View(void)
{
    static BenchView v;
    if (v.Image) return v;
    ScreenWidth = VIEW_WIDTH;
    ScreenHeight = VIEW_HEIGHT;
    ViewHost.ClientSize = BenchClientSize;
    ViewHost.WindowState = BenchWindowState;
    ViewTablesAlloc();
    v.Image = ImageCreate(PICTURE_WIDTH, PICTURE_HEIGHT, "bench");
    std::vector<uint8_t> rgb = PhotoLikeRgb(PICTURE_WIDTH, PICTURE_HEIGHT, 5, false);
    ImageLock(v.Image);
    PutRgb(v.Image, rgb);
    ImageUnlock(v.Image);
    v.View = ViewTableAppend(BenchWindow);
    ViewTable[v.View].Image = v.Image;
    std::string input = BenchTempFile("display", "in.ppm");
    if (WritePpm(input, PICTURE_WIDTH, PICTURE_HEIGHT, rgb)) MeasureReference(input, &v.Ref);
    return v;
}

// Range 0: the display depth.
static void BM_RenderView(benchmark::State& state)
{
    BenchView& v = View();
    int32_t mode = (int32_t)state.range(0);
    void* bitmap = nullptr;
    for (auto _ : state) {
        bitmap = RenderImageToDib(v.Image, BenchWindow, bitmap, mode, 0, VIEW_HEIGHT - 1, v.View);
        benchmark::DoNotOptimize(bitmap);
    }
    if (!bitmap) {
        state.SkipWithError("render failed");
        return;
    }
    DibMemory.Free(bitmap);
    double pixels = (double)VIEW_WIDTH * VIEW_HEIGHT;
    state.counters["Mpix/s"] = MegapixelRate(pixels);
    double reference = v.Ref.Seconds[mode];
    if (reference > 0) {
        state.counters["IM_ms"] = reference * 1000;
        state.counters["vs_IM"] = VersusReference(reference);
    }
}
BENCHMARK(BM_RenderView)
    ->Arg(DEPTH_RGB24)
    ->Arg(DEPTH_COLOR256)
    ->Arg(DEPTH_TWO_LEVEL)
    ->Unit(benchmark::kMillisecond);
