// Speed of the filmstrip's display render: 100 frames of 300 x 225 converted at 256 colours,
// 16 colours, two levels and 16-bit RGB, beside ImageMagick's Floyd-Steinberg -remap to the same
// tables (-posterize 32 for 16-bit RGB, -monochrome for two levels) on the decoded picture, one
// thread, repeated so that decoding and start-up do not count. "vs_IM" above 1: we are faster.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "animation/filmrender.h"
#include "animation/filmstore.h"
#include "bench/benchutil.h"
#include "core/host.h"
#include "core/image.h"
#include "display/depthconv.h"
#include "display/palette.h"
#include "display/render.h"
#include "shell/programhooks.h"
#include "display/displaysettings.h"
#include "services/filmstate.h"
#include "shell/settingsfile.h"

// The benchmark refuses to run unless the band yields display frames of exactly RENDER_WIDTH x
// RENDER_HEIGHT, so these values have to change together.
enum {
    RENDER_FRAMES = 100,
    RENDER_WIDTH = 300,
    RENDER_HEIGHT = 225,
    RENDER_BAND = 299   // pitch 37: display frames of 300 x 225, one to one
};

// Holds the input that every depth shares. Ppm is the first frame alone, and the two palettes are
// picture files for the -remap references.
struct RenderBench {
    std::vector<ImageRecord*> Frames;
    std::string Ppm, Palette256, Palette16;
    bool Ready = false;
};

// Builds the frames and files on the first call and returns the same object afterwards. Ready is
// set last, once everything is in place. MagickFrames also comes here for the path of the
// reference picture.
static RenderBench& Bench(void)
{
    static RenderBench b;
    if (b.Ready) return b;
    HostReset();
    ProgramHooksInstall();
    SettingsReset();
    for (int32_t k = 0; k < RENDER_FRAMES; k++) {
        std::vector<uint8_t> rgb = PhotoLikeRgb(RENDER_WIDTH, RENDER_HEIGHT, 30 + (uint32_t)k, true);
        ImageRecord* frame = ImageCreate(RENDER_WIDTH, RENDER_HEIGHT, "Film[0]");
        ImageLock(frame);
        PutRgb(frame, rgb);
        ImageUnlock(frame);
        b.Frames.push_back(frame);
        if (k == 0) {
            b.Ppm = BenchTempFile("filmrender", "frame.ppm");
            WritePpm(b.Ppm, RENDER_WIDTH, RENDER_HEIGHT, rgb);
        }
    }
    uint8_t red[256], green[256], blue[256];
    FillDefaultPalettePlanes(red, green, blue);
    std::vector<uint8_t> table;
    // One pixel per palette entry, a 256 x 1 picture, because -remap takes its colours from an
    // image.
    for (int i = 0; i < 256; i++) table.insert(table.end(), {red[i], green[i], blue[i]});
    b.Palette256 = BenchTempFile("filmrender", "pal256.ppm");
    WritePpm(b.Palette256, 256, 1, table);
    table.clear();
    for (int i = 0; i < 16; i++) table.insert(table.end(), {Palette16[i][0], Palette16[i][1], Palette16[i][2]});
    b.Palette16 = BenchTempFile("filmrender", "pal16.ppm");
    WritePpm(b.Palette16, 16, 1, table);
    b.Ready = true;
    return b;
}

// ImageMagick's seconds for the step on 100 frames: 11 runs less 1, over 10, times 100.
static double MagickFrames(const std::string& step)
{
    // A result of zero or less means no reference, and the caller then leaves out the vs_IM
    // counter.
    if (!HaveMagick()) return -1;
    std::string setup = "'" + Bench().Ppm + "'";
    // The step works on a clone that is then deleted, so each repetition starts again from the
    // same decoded picture.
    std::string work = "\\( +clone " + step + " \\) +delete";
    // Start-up and decoding occur in both commands and cancel out, leaving ten steps. A difference
    // of 0.05 s gives 0.005 s a frame, or 0.5 s for 100 frames.
    double seconds = SecondsBeyond(MagickRepeated(setup, work, 11), MagickRepeated(setup, work, 1), 3, 1e-9);
    return seconds > 0 ? seconds / 10 * RENDER_FRAMES : seconds;
}

static void BM_FilmRender100Frames(benchmark::State& state)
{
    RenderBench& b = Bench();
    int32_t depth = (int32_t)state.range(0);
    FilmStore.FrameWidth = RENDER_WIDTH;
    FilmStore.FrameHeight = RENDER_HEIGHT;
    TimeLineModel.FrameCount = RENDER_FRAMES;
    DisplayDepthMode = depth;
    void* block = nullptr;
    DibHeader* header = FilmRenderBegin(1000, RENDER_BAND, depth, &block);
    // Scaled frames would be different work from the reference, which handles the picture at its
    // own size.
    if (!header || header->Width != RENDER_WIDTH || header->Height != RENDER_HEIGHT) {
        state.SkipWithError("no display block");
        return;
    }
    // One iteration renders all 100 frames into the same block, the amount of work MagickFrames
    // scales its result to.
    for (auto _ : state)
        for (ImageRecord* frame : b.Frames)
            if (FilmRenderFrame(frame, header, depth)) state.SkipWithError("render failed");
    DibMemory.Unlock(block);
    DibMemory.Free(block);
    // Two levels is the fall-through case, so a new depth needs its own branch here. The 32 levels
    // of -posterize match five bits a channel.
    std::string step = depth == DEPTH_COLOR256  ? "-dither FloydSteinberg -remap '" + b.Palette256 + "'"
                       : depth == DEPTH_COLOR16 ? "-dither FloydSteinberg -remap '" + b.Palette16 + "'"
                       : depth == DEPTH_RGB16   ? "-dither FloydSteinberg -posterize 32"
                                                : "-dither FloydSteinberg -monochrome";
    double im = MagickFrames(step);
    if (im > 0) state.counters["vs_IM"] = VersusReference(im);
}
BENCHMARK(BM_FilmRender100Frames)
    ->Arg(DEPTH_COLOR256)
    ->Arg(DEPTH_COLOR16)
    ->Arg(DEPTH_TWO_LEVEL)
    ->Arg(DEPTH_RGB16)
    ->Unit(benchmark::kMillisecond);
