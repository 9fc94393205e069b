// Speed of the view render: a 4000 x 3000 photo-like picture into a 1920 x 1080 view at 24
// bits, 256 colours with error diffusion and two levels, each render handing its previous
// bitmap back as a repaint does. Beside it, in the same run, ImageMagick single-threaded:
// -resize 1920x1080 for the 24-bit case and the resize with -dither FloydSteinberg -remap onto
// our palette for the others; its time is the fastest run less its fastest decode-only run.
// "vs_IM" above 1 means we are faster.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/image.h"
#include "core/numeric.h"
#include "display/depthconv.h"
#include "display/palette.h"
#include "display/render.h"
#include "display/viewhost.h"
#include "display/viewtable.h"
#include "shell/settings.h"

enum { PICTURE_WIDTH = 4000, PICTURE_HEIGHT = 3000, VIEW_WIDTH = 1920, VIEW_HEIGHT = 1080 };

static std::vector<std::string> TempFiles;

static void RemoveTempFiles(void)
{
    for (const std::string& path : TempFiles) remove(path.c_str());
}

static std::string TempFile(const char* name)
{
    if (TempFiles.empty()) atexit(RemoveTempFiles);
    const char* dir = getenv("TMPDIR");
    TempFiles.push_back(std::string(dir && *dir ? dir : "/tmp") + "/qvbench-display-" + std::to_string((long)getpid()) +
                        "-" + name);
    return TempFiles.back();
}

static std::string BenchFolder(void)
{
    const char* source = getenv("QV_SOURCE_DIR");
    if (source && *source) return std::string(source) + "/bench";
    std::string file = __FILE__;
    return file.substr(0, file.find_last_of('/'));
}

static double SecondsOf(const std::string& command)
{
    auto start = std::chrono::steady_clock::now();
    int rc = std::system(command.c_str());
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return rc == 0 ? seconds : -1.0;
}

static bool WritePpm(const std::string& path, int32_t width, int32_t height, const std::vector<uint8_t>& rgb)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return false;
    fprintf(f, "P6\n%d %d\n255\n", width, height);
    bool ok = fwrite(rgb.data(), 1, rgb.size(), f) == rgb.size();
    return fclose(f) == 0 && ok;
}

// Smooth shading, hard-edged shapes and grain, as a photograph has.
static void PaintPhotoLike(ImageRecord* image, std::vector<uint8_t>& rgb)
{
    rgb.resize((size_t)PICTURE_WIDTH * PICTURE_HEIGHT * 3);
    RandomSeed(5);
    ImageLock(image);
    for (int32_t y = 0; y < PICTURE_HEIGHT; y++)
        for (int32_t x = 0; x < PICTURE_WIDTH; x++) {
            double u = (double)x / PICTURE_WIDTH, v = (double)y / PICTURE_HEIGHT;
            double r = 120 + 100 * sin(6.0 * u + 1.0) * cos(3.0 * v);
            double g = 90 + 80 * v + 40 * sin(9.0 * u * v);
            double b = 60 + 150 * u * (1 - v) + 30 * sin(20.0 * v);
            int32_t dx = x - 2500, dy = y - 1000;
            if (dx * dx + dy * dy < 400 * 400) r = 230 - dy / 10, g = 200 - dx / 20, b = 40;
            int32_t grain = RandomNext() % 13 - 6;
            uint8_t* p = ImagePixel(image, x, y);
            uint8_t* s = &rgb[((size_t)y * PICTURE_WIDTH + x) * 3];
            s[0] = p[0] = (uint8_t)ClampInt((int32_t)r + grain, 0, 255);
            s[1] = p[1] = (uint8_t)ClampInt((int32_t)g + grain, 0, 255);
            s[2] = p[2] = (uint8_t)ClampInt((int32_t)b + grain, 0, 255);
            p[3] = 255;
        }
    ImageUnlock(image);
}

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

static std::string Convert(const std::string& arguments)
{
    return "MAGICK_CONFIGURE_PATH='" + BenchFolder() + "' /usr/bin/convert -limit thread 1 " + arguments + " 2>/dev/null";
}

// Fastest of three runs less the fastest of three decode-only runs; -1 when the tool fails.
static double ReferenceSeconds(const std::string& input, const std::string& work)
{
    double full = 1e30, decode = 1e30;
    for (int i = 0; i < 3; i++) {
        double f = SecondsOf(Convert(input + " " + work));
        double d = SecondsOf(Convert(input + " null:"));
        if (f < 0 || d < 0) return -1;
        full = f < full ? f : full;
        decode = d < decode ? d : decode;
    }
    return full > decode ? full - decode : 1e-9;
}

// The palettes the remaps use: the 246 colours of the 256-colour view, black and white.
static bool WritePalettes(const std::string& colours, const std::string& twoLevel)
{
    uint8_t red[256], green[256], blue[256];
    FillDefaultPalettePlanes(red, green, blue);
    std::vector<uint8_t> rgb;
    for (int32_t i = 0; i < DEFAULT_PALETTE_USED; i++) rgb.insert(rgb.end(), {red[i], green[i], blue[i]});
    std::string ppm = TempFile("palette.ppm"), bw = TempFile("bw.ppm");
    if (!WritePpm(ppm, DEFAULT_PALETTE_USED, 1, rgb) || !WritePpm(bw, 2, 1, {0, 0, 0, 255, 255, 255})) return false;
    return SecondsOf(Convert(ppm + " " + colours)) >= 0 && SecondsOf(Convert(bw + " " + twoLevel)) >= 0;
}

static void MeasureReference(const std::string& input, Reference* ref)
{
    for (double& s : ref->Seconds) s = -1;
    if (access("/usr/bin/convert", X_OK) != 0) return;
    std::string palette = TempFile("palette.png"), bw = TempFile("bw.png"), out = TempFile("out.ppm");
    std::string resize = "-resize " + std::to_string(VIEW_WIDTH) + "x" + std::to_string(VIEW_HEIGHT) + " ";
    ref->Seconds[DEPTH_RGB24] = ReferenceSeconds(input, resize + out);
    if (!WritePalettes(palette, bw)) return;
    ref->Seconds[DEPTH_COLOR256] = ReferenceSeconds(input, resize + "-dither FloydSteinberg -remap " + palette + " " + out);
    ref->Seconds[DEPTH_TWO_LEVEL] = ReferenceSeconds(input, resize + "-colorspace Gray -dither FloydSteinberg -remap " + bw + " " + out);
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
    std::vector<uint8_t> rgb;
    PaintPhotoLike(v.Image, rgb);
    v.View = ViewTableAppend(BenchWindow);
    ViewTable[v.View].Image = v.Image;
    std::string input = TempFile("in.ppm");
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
    state.counters["Mpix/s"] = benchmark::Counter(pixels / 1e6, benchmark::Counter::kIsIterationInvariantRate);
    double reference = v.Ref.Seconds[mode];
    if (reference > 0) {
        state.counters["IM_ms"] = reference * 1000;
        state.counters["vs_IM"] = benchmark::Counter(reference, benchmark::Counter::kIsIterationInvariantRate);
    }
}
BENCHMARK(BM_RenderView)
    ->Arg(DEPTH_RGB24)
    ->Arg(DEPTH_COLOR256)
    ->Arg(DEPTH_TWO_LEVEL)
    ->Unit(benchmark::kMillisecond);
