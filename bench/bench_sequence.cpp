// Speed of animation output, each beside its reference tool in the same run:
// - the time line's generation of one level of Brightness on 1024 x 1024 into numbered PNG
//   files, in frames a second; its file part (the PNG written) beside ffmpeg -threads 1
//   decoding and writing the same frames, and its undo capture and roll-back apart;
// - film export of 100 frames of 320 x 200 as a GIF and an MNG animation with the common
//   palette, beside ImageMagick one thread (convert -delay 1 -loop 0 f*.png o.gif,
//   convert f*.png o.mng) and, for the LZW coding, gifsicle -O1 over the same frames as GIFs.
// Reference times have a run of the same tool that only reads its input taken off. "vs_*"
// above 1: we are faster.
#include <benchmark/benchmark.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "animation/filmexport.h"
#include "animation/filmstore.h"
#include "animation/imagecell.h"
#include "animation/generation.h"
#include "animation/timeline.h"
#include "bench/benchphoto.h"
#include "core/memory.h"
#include "display/imagelist.h"
#include "display/outputpalette.h"
#include "display/undo.h"
#include "display/viewtable.h"
#include "opframework/opstate.h"
#include "imagefiles/gif.h"
#include "imagefiles/loadcmds.h"
#include "imagefiles/loadimage.h"
#include "imagefiles/readers.h"
#include "imagefiles/saveimage.h"
#include "services/progress.h"
#include "animation/animsettings.h"
#include "imagefiles/filesettings.h"
#include "services/filmstate.h"

enum { GEN_SIDE = 1024, GEN_FRAMES = 8, FILM_FRAMES = 100, FILM_WIDTH = 320, FILM_HEIGHT = 200 };

static std::string Folder;

static void RemoveFolder(void)
{
    if (!Folder.empty()) std::system(("rm -rf '" + Folder + "'").c_str());
}

// The work folder, made once and current, since sequence names are relative to it.
static const std::string& WorkFolder(void)
{
    if (!Folder.empty()) return Folder;
    Folder = BenchTempBase("sequence");
    mkdir(Folder.c_str(), 0700);
    atexit(RemoveFolder);
    if (chdir(Folder.c_str()) != 0) Folder.clear();
    return Folder;
}

// The tool's seconds for the work: best of three less the best of three runs that only read.
static double ReferenceSeconds(const std::string& command, const std::string& baseline)
{
    return SecondsBeyond(command + " >/dev/null 2>&1", baseline + " >/dev/null 2>&1", 3, 1e-6);
}

static bool Have(const char* tool)
{
    return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// ---- Generation ----

struct GenerateBench {
    BenchPhoto Photo;
    bool Ready = false;
};

static GenerateBench& Generation(void)
{
    static GenerateBench g;
    if (g.Ready) return g;
    WorkFolder();
    BenchPhotoMake(g.Photo, PhotoLikeRgb(GEN_SIDE, GEN_SIDE, 11, true), GEN_SIDE, GEN_SIDE, "sequence", "gen.ppm");
    ImageListAppend(g.Photo.Image);
    ActiveViewIndex = g.Photo.View;   // the view the user activated: the run works on its picture
    TimeLineModel = {GEN_FRAMES, 1, GEN_FRAMES, 1};
    TimeLineInit(GEN_FRAMES);
    BrightnessAmount = 140;
    OpSettingsRecord* op = NewOpSettingsRecord(3182, 0);
    TimeLineSetCell(0, 0, LOAD_OP, TrackCellOf(op));
    for (int32_t f = 1; f < GEN_FRAMES; f++) TimeLineSetCell(0, f, LOAD_OP, CELL_HOLD);
    SaveResult = 1;
    SeqType = FILETYPE_PNG, SeqDepth = SAVEDEPTH_24, SeqCompress = 0;
    OutPath[0] = 0;
    snprintf(OutName, sizeof OutName, "f");
    snprintf(OutExtn, sizeof OutExtn, "png");
    SequenceCounter = 1;
    g.Ready = true;
    return g;
}

// Files of the last run go, so that no run asks whether to replace them.
static void RemoveFrames(void)
{
    char name[32];
    for (int k = 1; k <= GEN_FRAMES; k++) {
        snprintf(name, sizeof name, "f%04d.png", k);
        remove(name);
    }
}

// The whole run: each frame Brightness, the PNG written and the frame rolled back.
static void BM_GenerateBrightness1024Png(benchmark::State& state)
{
    Generation();
    for (auto _ : state) {
        state.PauseTiming();
        RemoveFrames();
        state.ResumeTiming();
        if (TimeLineGenerate() != 0) state.SkipWithError("generation refused");
    }
    state.counters["frames_per_s"] = benchmark::Counter(GEN_FRAMES, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_GenerateBrightness1024Png)->Unit(benchmark::kMillisecond)->Iterations(3);

// The file part alone: the frames written as the run writes them, beside ffmpeg reading and
// writing the same PNG frames (its decoding taken off).
static void BM_GenerateFilePart1024Png(benchmark::State& state)
{
    GenerateBench& g = Generation();
    for (auto _ : state)
        for (int32_t f = 0; f < GEN_FRAMES; f++) {
            TimeLineModel.CurrentFrame = f;
            if (SaveSequenceFrame(g.Photo.Image)) state.SkipWithError("frame not written");
        }
    state.counters["frames_per_s"] = benchmark::Counter(GEN_FRAMES, benchmark::Counter::kIsIterationInvariantRate);
    if (!Have("ffmpeg")) return;
    double ff = ReferenceSeconds("ffmpeg -y -threads 1 -i f%04d.png -threads 1 o%04d.png",
                                 "ffmpeg -y -threads 1 -i f%04d.png -f null -");
    std::system("rm -f o*.png");
    if (ff > 0) state.counters["vs_ffmpeg"] = VersusReference(ff);
}
BENCHMARK(BM_GenerateFilePart1024Png)->Unit(benchmark::kMillisecond)->Iterations(3);

// Undo apart: each frame's capture of the whole picture and its roll-back.
static void BM_GenerateUndoCaptureAndRollBack1024(benchmark::State& state)
{
    GenerateBench& g = Generation();
    UndoSetLevels(UndoLevels, 1);
    for (auto _ : state)
        for (int32_t f = 0; f < GEN_FRAMES; f++) {
            if (CaptureUndo(0, 0, GEN_SIDE - 1, GEN_SIDE - 1, g.Photo.Image)) state.SkipWithError("no capture");
            UndoImage(g.Photo.Image);
        }
    state.counters["frames_per_s"] = benchmark::Counter(GEN_FRAMES, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_GenerateUndoCaptureAndRollBack1024)->Unit(benchmark::kMillisecond)->Iterations(3);

// ---- Film export ----

struct FilmBench {
    bool Ready = false;
};

// A gradient backdrop with a ball and a bar that move from frame to frame.
static void PaintFrame(ImageRecord* image, int t)
{
    ImageLock(image);
    for (int32_t y = 0; y < FILM_HEIGHT; y++)
        for (int32_t x = 0; x < FILM_WIDTH; x++) {
            uint8_t* p = ImagePixel(image, x, y);
            p[0] = (uint8_t)(x * 255 / FILM_WIDTH);
            p[1] = (uint8_t)(y * 255 / FILM_HEIGHT);
            p[2] = (uint8_t)((x + y) / 3);
            p[3] = 255;
            int dx = x - (40 + t * 2), dy = y - (100 + (t % 20) * 2);
            if (dx * dx + dy * dy < 30 * 30) p[0] = 250, p[1] = 40, p[2] = 40;
            if (x > 260 - t && x < 290 - t && y > 20 && y < 90) p[0] = 30, p[1] = 30, p[2] = 220;
        }
    ImageUnlock(image);
}

static FilmBench& Film(void)
{
    static FilmBench b;
    if (b.Ready) return b;
    WorkFolder();
    BenchProgramStart();
    OutputPaletteAlloc();
    TimeLineModel = {FILM_FRAMES, 1, FILM_FRAMES, 1};
    FilmStore.FrameWidth = FILM_WIDTH, FilmStore.FrameHeight = FILM_HEIGHT;
    FilmStoreAllocate();
    char name[32];
    for (int t = 0; t < FILM_FRAMES; t++) {
        ImageRecord* frame = ImageCreate(FILM_WIDTH, FILM_HEIGHT, "frame");
        PaintFrame(frame, t);
        FilmFrames[t] = frame;
        snprintf(name, sizeof name, "p%03d.png", t);
        WritePng(frame, name, 24, 1);
        snprintf(name, sizeof name, "g%03d.gif", t);
        WriteGif(frame, name);
    }
    AnimFileDelay = 1, AnimFileLooping = 1, AnimFilePonging = 0, AnimFileCommonPalette = 1;
    b.Ready = true;
    return b;
}

static void BM_FilmExportGif100(benchmark::State& state)
{
    Film();
    for (auto _ : state)
        if (FilmExportGif("ours.gif")) state.SkipWithError("GIF not written");
    if (!HaveMagick()) return;
    double im = ReferenceSeconds(MagickPrefix() + "-delay 1 -loop 0 p*.png magick.gif", MagickPrefix() + "p*.png null:");
    if (im > 0) state.counters["vs_IM"] = VersusReference(im);
    if (!Have("gifsicle")) return;
    double gs = ReferenceSeconds("gifsicle -O1 g*.gif -o gifsicle.gif", "gifsicle --info g*.gif");
    if (gs > 0) state.counters["vs_gifsicle"] = VersusReference(gs);
}
BENCHMARK(BM_FilmExportGif100)->Unit(benchmark::kMillisecond)->Iterations(3);

static void BM_FilmExportMng100(benchmark::State& state)
{
    Film();
    for (auto _ : state)
        if (FilmExportMng("ours.mng")) state.SkipWithError("MNG not written");
    if (!HaveMagick()) return;
    double im = ReferenceSeconds(MagickPrefix() + "p*.png magick.mng", MagickPrefix() + "p*.png null:");
    if (im > 0) state.counters["vs_IM"] = VersusReference(im);
}
BENCHMARK(BM_FilmExportMng100)->Unit(benchmark::kMillisecond)->Iterations(3);
