// What the operation benchmarks share: the program's start-up tables with a headless view host,
// and a picture in a view whose pixels are kept for putting back before each run, with a PPM
// copy for the reference tools.
#pragma once
#include <cstring>
#include <string>
#include <vector>

#include "areas/selection.h"
#include "bench/benchutil.h"
#include "core/host.h"
#include "core/image.h"
#include "execution/execute.h"
#include "opframework/lookuptables.h"
#include "ops/colour/colormap.h"
#include "ops/colour/colourops.h"
#include "shell/programhooks.h"
#include "services/currentop.h"
#include "services/globaltables.h"
#include "ops/starttables.h"
#include "display/displaysettings.h"
#include "tests/tools/headless.h"

// Once per process: undo on and Draw First, as the program starts with its settings.
inline void BenchProgramStart(void)
{
    static bool started = false;
    if (started) return;
    HostReset();
    ProgramHooksInstall();
    headless::InstallViewHost();
    InitGlobalTables();
    AllocHistogramTables();
    HistogramsAlloc();
    ColorMapCurvesAlloc();
    UndoWant = 1;
    WorkMethod = 1;
    started = true;
}

struct BenchPhoto {
    ImageRecord* Image = nullptr;
    int32_t View = -1;
    std::vector<uint8_t> Original;   // RGBA as made, put back before every run
    std::vector<uint8_t> Rgb;        // packed RGB for the in-process references
    std::string Ppm;                 // the same for the command-line references
};

// Makes the picture from packed RGB rows and shows it in a headless view.
inline void BenchPhotoMake(BenchPhoto& p, const std::vector<uint8_t>& rgb, int32_t width, int32_t height,
                           const char* tag, const char* file)
{
    BenchProgramStart();
    p.Image = ImageCreate(width, height, tag);
    ImageLock(p.Image);
    PutRgb(p.Image, rgb);
    p.Original.assign(p.Image->Pixels, p.Image->Pixels + (size_t)width * height * 4);
    ImageUnlock(p.Image);
    p.View = headless::AddView(p.Image);
    p.Ppm = BenchTempFile(tag, file);
    WriteImagePpm(p.Ppm, p.Image);
    p.Rgb = PackedRgb(p.Image);
}

inline void BenchPhotoRestore(BenchPhoto& p)
{
    ImageLock(p.Image);
    memcpy(p.Image->Pixels, p.Original.data(), p.Original.size());
    ImageUnlock(p.Image);
}

// The whole image selected about its centre, as Draw First leaves it.
inline void BenchSelectWhole(const ImageRecord* image)
{
    SelectionBox[0] = SelectionBox[1] = 0;
    SelectionBox[2] = image->Width - 1;
    SelectionBox[3] = image->Height - 1;
    SelectionCentre[0] = SelectionRadii[0] = image->Width / 2;
    SelectionCentre[1] = SelectionRadii[1] = image->Height / 2;
}

// The photo as it was, the whole image selected and `op` current: ready for a run.
inline void BenchPrepareRun(BenchPhoto& p, int32_t op)
{
    BenchPhotoRestore(p);
    BenchSelectWhole(p.Image);
    CurrentOpId = op;
}

// Operation `op` timed on the photo, each iteration from the photo's own pixels.
inline void BenchTimeOperation(benchmark::State& state, BenchPhoto& p, int32_t op)
{
    for (auto _ : state) {
        state.PauseTiming();
        BenchPrepareRun(p, op);
        state.ResumeTiming();
        if (ExecuteOperation(nullptr, p.View) != 0) state.SkipWithError("not applied");
    }
}
