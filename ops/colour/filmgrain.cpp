// Film Grain: seeded noise on a lattice of grain cells, bilinearly spread over each cell, so
// that larger cells give softer, coarser grain. Two lattice rows per channel are kept and
// rolled down as the rows pass, which is all the memory the grain needs.
#include "ops/colour/colourops.h"

#include "core/image.h"
#include "core/memory.h"
#include "core/messages.h"
#include "core/numeric.h"
#include "opframework/applydrivers.h"
#include "opframework/opregion.h"
#include "opframework/opstate.h"
#include "core/luma.h"
#include "services/opids.h"
#include "services/progress.h"

int32_t GrainWidth = 1;
int32_t GrainHeight = 1;
int32_t GrainIntensity = 35;
int32_t GrainSeed = 12;
int32_t GrainPolychromatic = 1;

struct GrainLattice {
    int32_t* Upper[3];   // lattice row 1 of R, G, B
    int32_t* Lower[3];   // lattice row 2
    int32_t Amplitude, Half;
};

static int32_t GrainValue(const GrainLattice& g)
{
    return (int32_t)((int64_t)RandomNext() * g.Amplitude / 32767) - g.Half;
}

static void FreeLattice(GrainLattice& g)
{
    for (int c = 0; c < 3; c++) {
        if (g.Upper[c]) MemFree(g.Upper[c]);
        if (g.Lower[c]) MemFree(g.Lower[c]);
        g.Upper[c] = g.Lower[c] = nullptr;
    }
}

static int AllocLattice(GrainLattice& g, int32_t columns)
{
    static const char* const names[2][3] = {{"rhi1", "ghi1", "bhi1"}, {"rhi2", "ghi2", "bhi2"}};
    uint64_t bytes = (uint64_t)columns * sizeof(int32_t);
    for (int c = 0; c < 3; c++) {
        g.Upper[c] = bytes <= 0xFFFFFFF0u ? (int32_t*)MemAlloc((uint32_t)bytes, names[0][c]) : nullptr;
        g.Lower[c] = bytes <= 0xFFFFFFF0u ? (int32_t*)MemAlloc((uint32_t)bytes, names[1][c]) : nullptr;
    }
    for (int c = 0; c < 3; c++)
        if (!g.Upper[c] || !g.Lower[c]) return 1;
    return 0;
}

int FilmGrainWorker(uint8_t* pixels, uint8_t* mask)
{
    ImageRecord* image = ActionImage;
    if (!image || !pixels || !mask) return 1;
    // Cells below one pixel have no meaning; scripts may store anything.
    const int32_t gw = GrainWidth < 1 ? 1 : GrainWidth, gh = GrainHeight < 1 ? 1 : GrainHeight;
    const int32_t w = image->Width, columns = w + gw;
    GrainLattice g = {};
    if (AllocLattice(g, columns)) {
        FreeLattice(g);
        ShowNumberedMessage(22, 0);
        return 1;
    }
    int64_t amplitude = (int64_t)GrainIntensity * 255 / 100;
    // Beyond a few thousand every grain saturates a byte; the bound keeps the sums in range.
    if (amplitude > 0x100000) amplitude = 0x100000;
    if (amplitude < -0x100000) amplitude = -0x100000;
    g.Amplitude = amplitude == 0 ? 1 : (int32_t)amplitude;
    g.Half = g.Amplitude / 2;
    RandomSeed((uint32_t)GrainSeed);
    for (int32_t k = 0; k < columns; k += gw)
        for (int row = 0; row < 2; row++)
            for (int c = 0; c < 3; c++) (row ? g.Lower : g.Upper)[c][k] = GrainValue(g);
    const int32_t left = OpRegion.Left, k0 = left / gw * gw;
    for (int32_t y = OpRegion.Top; y <= OpRegion.Bottom; y++) {
        if ((y - OpRegion.Top) % 8 == 0 && StepProgress(y - OpRegion.Top)) {
            FreeLattice(g);
            return 1;
        }
        const int32_t oy = y % gh;
        if (oy == 0)
            for (int32_t k = 0; k < columns; k += gw)
                for (int c = 0; c < 3; c++) {
                    g.Upper[c][k] = g.Lower[c][k];
                    g.Lower[c][k] = GrainValue(g);
                }
        int32_t a[3], b[3], cc[3], d[3];
        for (int c = 0; c < 3; c++) {
            a[c] = g.Upper[c][k0], b[c] = g.Upper[c][k0 + gw];
            cc[c] = g.Lower[c][k0], d[c] = g.Lower[c][k0 + gw];
        }
        for (int32_t x = left; x <= OpRegion.Right; x++) {
            const int32_t ox = x % gw;
            if (ox == 0 && x != k0)
                for (int c = 0; c < 3; c++) {
                    a[c] = b[c], b[c] = g.Upper[c][x + gw];
                    cc[c] = d[c], d[c] = g.Lower[c][x + gw];
                }
            const int32_t m = mask[(size_t)image->RowOffsets[y] + x];
            if (!m) continue;
            const int32_t w00 = (gw - ox) * (gh - oy), w01 = ox * (gh - oy), w10 = (gw - ox) * oy, w11 = ox * oy;
            const int32_t sum = w00 + w01 + w10 + w11;
            int32_t grain[3];
            for (int c = 0; c < 3; c++)
                grain[c] = (int32_t)(((int64_t)a[c] * w00 + (int64_t)b[c] * w01 + (int64_t)cc[c] * w10 +
                                      (int64_t)d[c] * w11) / sum);
            if (!GrainPolychromatic) grain[1] = grain[2] = grain[0];
            uint8_t* p = ImagePixel(image, x, y);
            int32_t mixed[3];
            for (int c = 0; c < 3; c++) {
                int32_t fresh = ClampByte(p[c] + grain[c]);
                int32_t old = OpAlphaMode ? p[3] : p[c];
                mixed[c] = (old * (255 - m) + fresh * m) / 255;
            }
            if (OpAlphaMode) p[3] = (uint8_t)LumaOf((uint8_t)mixed[0], (uint8_t)mixed[1], (uint8_t)mixed[2]);
            else
                for (int c = 0; c < 3; c++) p[c] = (uint8_t)mixed[c];
        }
    }
    FreeLattice(g);
    return 0;
}

static const OpRowSpec FilmGrainRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&GrainWidth, nullptr, 17020, PARAM_INT, 1, 10, 1, 100, 0, ""},           // "Grain Width"
    {&GrainHeight, nullptr, 17030, PARAM_INT, 1, 10, 1, 100, 0, ""},          // "Grain Height"
    {&GrainIntensity, nullptr, 17040, PARAM_INT, 1, 100, 1, 800, 0, ""},      // "Intensity"
    {&GrainSeed, nullptr, 17050, PARAM_INT, 0, 9999, 0, 99999, 0, ""},        // "Seed Value"
    {&GrainPolychromatic, nullptr, 17070, PARAM_INT, 0, 1, 0, 1, 0, ""},      // (id 17070, no caption text)
};
// Its panel's bars, what the panel shows in its other controls, and what they do.
static const OpBarRow FilmGrainBars[] = {
    // bar, edit, caption id, min, max, flags, value
    {6012, 6013, 17020, 0, 0, 0, nullptr},  // Grain Width
    {6022, 6023, 17030, 0, 0, 0, nullptr},  // Grain Height
    {6032, 6033, 17040, 0, 0, 0, nullptr},  // Intensity
    {6054, 6056, 17050, 0, 0, 0, nullptr},  // Seed Value
};
static const OpCommandRow FilmGrainCommands[] = {
    PanelCheck(6062, 17070),
    PanelTrend(6014, 17020),
    PanelTrend(6024, 17030),
    PanelTrend(6034, 17040),
    PanelTrend(6058, 17050),
    PanelTrend(6064, 17070),
};
// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char FilmGrainPanel[] = R"panel(caption "Film Grain"
    row 6012 6013 6011 6014 "Grain Width"
    row 6022 6023 6021 6024 "Grain Height"
    row 6032 6033 6031 6034 "Intensity"
    row 6054 6056 6052 6058 "Random Seed"
    check 6062 "Polychromatic"
    button 6064 "Trend"
)panel";
// Its script keywords: each argument in order and where it goes.
static const OpKeywordSpec FilmGrainKeywords[] = {
    // keyword, count, runs, arguments
    {"FILMGRAIN", 5, 1, {KwInt(0), KwInt(1), KwInt(2), KwInt(3), KwFlag(4)}},
};
extern const OpSpec FilmGrainOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_FILM_GRAIN, {"GrainDlg", FilmGrainPanel, FilmGrainBars, nullptr, FilmGrainCommands}, OPF_KEEPS_TO_AREA,
    {SelectionBoxSetup, nullptr, ApplyWholeImage, FilmGrainWorker, nullptr, nullptr, nullptr},
    {},
    FilmGrainRows, FilmGrainKeywords};
