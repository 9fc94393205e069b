// Animation formats beside the reference tools, in one run: GIF encoding of a 100-frame 640x480
// animation (ours, ImageMagick; LZW recoding beside gifsicle), LZW decoding of a large GIF
// (ours, ImageMagick, gifsicle), and FLC encoding per frame beside ffmpeg's frame-delta GIF
// encoder. Reference times have a run of the same tool that only reads its input taken off.
#include <benchmark/benchmark.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/benchutil.h"
#include "core/host.h"
#include "core/image.h"
#include "core/memory.h"
#include "display/outputpalette.h"
#include "display/rendercolors.h"
#include "imagefiles/filesettings.h"
#include "imagefiles/flic.h"
#include "imagefiles/gif.h"
#include "imagefiles/readers.h"
#include "services/filmstate.h"

enum { FRAMES = 100, WIDTH = 640, HEIGHT = 480, BIG_WIDTH = 4000, BIG_HEIGHT = 3000, FLC_FRAMES = 30 };

struct AnimFiles {
    std::string Dir;
    std::vector<ImageRecord*> Frames;
    std::vector<uint8_t*> Indices;   // each frame at 256 colours, default palette
    std::string BigGif, TinyGif;
    bool Ready = false;
};

static std::string Numbered(const std::string& dir, const char* stem, int i, const char* extension)
{
    char name[64];
    snprintf(name, sizeof name, "/%s%03d%s", stem, i, extension);
    return dir + name;
}

// A gradient backdrop with a few shapes that move from frame to frame, as an animation has.
static ImageRecord* MakeFrame(int32_t w, int32_t h, int t)
{
    ImageRecord* image = ImageCreate(w, h, "bench");
    ImageLock(image);
    for (int32_t y = 0; y < h; y++)
        for (int32_t x = 0; x < w; x++) {
            uint8_t* p = ImagePixel(image, x, y);
            p[0] = (uint8_t)(x * 255 / w);
            p[1] = (uint8_t)(y * 255 / h);
            p[2] = (uint8_t)((x + y) / 5);
            p[3] = 255;
            int dx = x - (w / 4 + t * 3), dy = y - (h / 2 + (t % 20) * 4);
            static const uint8_t ball[3] = {250, 40, 40}, bar[3] = {30, 30, 220};
            if (dx * dx + dy * dy < 60 * 60) memcpy(p, ball, 3);
            if (x > w - 150 - t && x < w - 90 - t && y > 40 && y < 200) memcpy(p, bar, 3);
        }
    ImageUnlock(image);
    return image;
}

static void RemoveFolder(void);

static AnimFiles& Files(void)
{
    static AnimFiles files;
    if (files.Ready) return files;
    HostReset();
    OutputPaletteAlloc();
    files.Dir = BenchTempBase("anim");
    mkdir(files.Dir.c_str(), 0700);
    atexit(RemoveFolder);
    ChooseColors = 0;
    for (int t = 0; t < FRAMES; t++) {
        ImageRecord* frame = MakeFrame(WIDTH, HEIGHT, t);
        files.Frames.push_back(frame);
        files.Indices.push_back(RenderImageColors(frame, OutputPalette.Red, OutputPalette.Green, OutputPalette.Blue,
                                                  1, 0, 0, 0, 100));
        WriteImagePpm(Numbered(files.Dir, "f", t, ".ppm"), frame);
        WriteGif(frame, Numbered(files.Dir, "g", t, ".gif").c_str());
        WritePng(frame, Numbered(files.Dir, "p", t, ".png").c_str(), 8, 1);
    }
    ImageRecord* big = MakeFrame(BIG_WIDTH, BIG_HEIGHT, 7);
    std::string bigPpm = files.Dir + "/big.ppm";
    WriteImagePpm(bigPpm, big);
    ImageDestroy(big);
    files.BigGif = files.Dir + "/big.gif";
    files.TinyGif = files.Dir + "/tiny.gif";
    std::system((MagickPrefix() + "'" + bigPpm + "' '" + files.BigGif + "'").c_str());
    std::system((MagickPrefix() + "-size 2x2 xc:red '" + files.TinyGif + "'").c_str());
    files.Ready = true;
    return files;
}

static void RemoveFolder(void)
{
    std::system(("rm -rf '" + Files().Dir + "'").c_str());
}

// The tool's time for the work: the best of three runs of the command less the best of three
// runs of the baseline (the same tool only reading its input), both silenced. Negative when
// it failed.
static double ReferenceSeconds(const std::string& command, const std::string& baseline)
{
    return SecondsBeyond(command + " >/dev/null 2>&1", baseline + " >/dev/null 2>&1", 3, 1e-6);
}

static void ReportReference(benchmark::State& state, const std::string& command, const std::string& baseline,
                            double units)
{
    for (auto _ : state) {
        double seconds = ReferenceSeconds(command, baseline);
        if (seconds < 0) {
            state.SkipWithError("reference tool missing or failed");
            break;
        }
        state.SetIterationTime(seconds / units);
    }
}

// ---- GIF encoding of the animation ----

static void EncodeAnimation(benchmark::State& state, int32_t choose)
{
    AnimFiles& f = Files();
    std::string out = f.Dir + "/ours.gif";
    ChooseColors = choose;
    for (auto _ : state) {
        GifAnimOpen(FRAMES, WIDTH, HEIGHT, out.c_str(), 4, 1);
        for (int t = 0; t < FRAMES; t++) GifAnimWriteFrame(f.Frames[t], t);
        if (GifAnimClose()) state.SkipWithError("animation not written");
    }
    ChooseColors = 0;
}

static void BM_GifAnimEncode_Ours(benchmark::State& state)
{
    EncodeAnimation(state, 0);
}
BENCHMARK(BM_GifAnimEncode_Ours)->Unit(benchmark::kMillisecond)->Iterations(3);

static void BM_GifAnimEncode_OursChosenPalettes(benchmark::State& state)
{
    EncodeAnimation(state, 2);
}
BENCHMARK(BM_GifAnimEncode_OursChosenPalettes)->Unit(benchmark::kMillisecond)->Iterations(3);

// ImageMagick chooses a palette per frame, as ChooseColors 2 does.
static void BM_GifAnimEncode_ImageMagick(benchmark::State& state)
{
    AnimFiles& f = Files();
    std::string frames = "'" + f.Dir + "'/f*.ppm ";
    ReportReference(state, MagickPrefix() + frames + "'" + f.Dir + "/magick.gif'", MagickPrefix() + frames + "null:",
                    1.0);
}
BENCHMARK(BM_GifAnimEncode_ImageMagick)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// ---- LZW alone: encoding, and recoding beside gifsicle ----

static uint8_t* NullPixels;
static size_t NullAt, NullSize;
static int32_t NextIndex(void)
{
    return NullAt < NullSize ? NullPixels[NullAt++] : -1;
}
static int NullByte(int32_t)
{
    return 0;
}

// Codes frame t's indices, the output thrown away.
static void EncodeIndices(const AnimFiles& f, int t)
{
    NullPixels = f.Indices[t];
    NullAt = 0;
    NullSize = (size_t)WIDTH * HEIGHT;
    LzwEncode(8, NextIndex, NullByte);
}

static void BM_GifLzwEncode_Ours(benchmark::State& state)
{
    AnimFiles& f = Files();
    for (auto _ : state)
        for (int t = 0; t < FRAMES; t++) EncodeIndices(f, t);
}
BENCHMARK(BM_GifLzwEncode_Ours)->Unit(benchmark::kMillisecond)->Iterations(3);

// Decoding each single-frame GIF and coding its indices again, as gifsicle does when it merges.
static void BM_GifRecode_Ours(benchmark::State& state)
{
    AnimFiles& f = Files();
    for (auto _ : state)
        for (int t = 0; t < FRAMES; t++) {
            ImageDestroy(ReadGif(fopen(Numbered(f.Dir, "g", t, ".gif").c_str(), "rb")));
            EncodeIndices(f, t);
        }
}
BENCHMARK(BM_GifRecode_Ours)->Unit(benchmark::kMillisecond)->Iterations(3);

static void BM_GifRecode_Gifsicle(benchmark::State& state)
{
    AnimFiles& f = Files();
    std::string frames = "'" + f.Dir + "'/g*.gif";
    ReportReference(state, "gifsicle " + frames + " > '" + f.Dir + "/merged.gif'", "gifsicle --info " + frames, 1.0);
}
BENCHMARK(BM_GifRecode_Gifsicle)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// ---- LZW decoding of a large GIF ----

static void BM_GifDecodeLarge_Ours(benchmark::State& state)
{
    AnimFiles& f = Files();
    for (auto _ : state) {
        ImageRecord* image = ReadGif(fopen(f.BigGif.c_str(), "rb"));
        if (!image) state.SkipWithError("read failed");
        ImageDestroy(image);
    }
}
BENCHMARK(BM_GifDecodeLarge_Ours)->Unit(benchmark::kMillisecond)->Iterations(5);

static void BM_GifDecodeLarge_ImageMagick(benchmark::State& state)
{
    AnimFiles& f = Files();
    ReportReference(state, MagickPrefix() + "'" + f.BigGif + "' null:", MagickPrefix() + "'" + f.TinyGif + "' null:",
                    1.0);
}
BENCHMARK(BM_GifDecodeLarge_ImageMagick)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// Cropping to one pixel decodes the whole image and codes next to nothing.
static void BM_GifDecodeLarge_Gifsicle(benchmark::State& state)
{
    AnimFiles& f = Files();
    ReportReference(state, "gifsicle --crop 0,0+1x1 '" + f.BigGif + "' -o /dev/null",
                    "gifsicle --info '" + f.BigGif + "'", 1.0);
}
BENCHMARK(BM_GifDecodeLarge_Gifsicle)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// ---- FLC per frame, beside ffmpeg's frame-delta GIF encoder ----

// A whole file of FLC_FRAMES frames, reported per frame: each append decodes the frames before
// it, so the cost per frame grows with the file.
static void BM_FlcEncodePerFrame_Ours(benchmark::State& state)
{
    AnimFiles& f = Files();
    std::string out = f.Dir + "/ours.flc";
    TimeLineModel.FrameCount = FLC_FRAMES;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        for (int t = 0; t < FLC_FRAMES; t++)
            if (WriteFlicFrame(f.Frames[t], out.c_str(), t)) state.SkipWithError("frame not written");
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                               FLC_FRAMES);
    }
}
BENCHMARK(BM_FlcEncodePerFrame_Ours)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// The delta coding of one frame against the one before, without the file.
static void BM_FlcDeltaPerFrame_Ours(benchmark::State& state)
{
    AnimFiles& f = Files();
    int t = 1;
    for (auto _ : state) {
        int32_t size = 0;
        uint8_t* delta = FlicEncodeWordDelta(f.Indices[t - 1], f.Indices[t], WIDTH, HEIGHT, &size);
        MemFree(delta);
        t = t + 1 < FRAMES ? t + 1 : 1;
    }
}
BENCHMARK(BM_FlcDeltaPerFrame_Ours)->Unit(benchmark::kMillisecond);

static void BM_GifEncodePerFrame_Ffmpeg(benchmark::State& state)
{
    AnimFiles& f = Files();
    std::string input = "/usr/bin/ffmpeg -v error -y -threads 1 -i '" + f.Dir + "/p%03d.png' ";
    ReportReference(state, input + "-c:v gif -f gif /dev/null", input + "-f null -", FRAMES);
}
BENCHMARK(BM_GifEncodePerFrame_Ffmpeg)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
