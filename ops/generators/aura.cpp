// Aura: a glowing band Width pixels wide around the selection, grown outward in passes of at
// most 10 pixels, its strength broken up by seeded spokes around the selection centre and by
// rings across the band. The selected pixels and the selection mask stay as they were.
#include "ops/generators/generatorops.h"

#include <cmath>
#include <cstdlib>

#include "areas/areasettings.h"
#include "areas/selection.h"
#include "core/image.h"
#include "core/memory.h"
#include "core/numeric.h"
#include "display/colorutil.h"
#include "opframework/applydrivers.h"
#include "opframework/opregion.h"
#include "services/opids.h"
#include "services/progress.h"

int32_t AuraWidth = 20;
int32_t AuraConnect = 100;
int32_t AuraRadiate;
int32_t AuraSeed = 5;
int32_t AuraSpokes = 200;
int32_t AuraSpokeVar = 50;
int32_t AuraRings = 5;
int32_t AuraRingVar = 50;
int32_t AuraInnerFade;
int32_t AuraInnerRed = 50;
int32_t AuraInnerGreen = 50;
int32_t AuraInnerBlue = 255;
int32_t AuraOuterFade;
int32_t AuraOuterRed = 255;
int32_t AuraOuterGreen = 255;
int32_t AuraOuterBlue = 50;
int32_t AuraAdditive;   // no control offers it: the template has none

static double* AuraSpokeStrength;   // "Aur1": Spokes + 1, the last equal to the first
static double* AuraSpokePhase;      // "Aur2": likewise
static double* AuraRingStrength;    // "Rur3": 2 x Rings + 2, the last two repeat the first two

enum { AURA_OUTSIDE, AURA_INSIDE, AURA_NEW, AURA_OLD };
enum { AURA_REACH = 10 };

static struct {
    ImageRecord* Image;
} Aura;

static void FreeAuraTables(void)
{
    if (AuraSpokeStrength) MemFree(AuraSpokeStrength);
    if (AuraSpokePhase) MemFree(AuraSpokePhase);
    if (AuraRingStrength) MemFree(AuraRingStrength);
    AuraSpokeStrength = AuraSpokePhase = AuraRingStrength = nullptr;
}

static int32_t Within(int32_t v, int32_t lo, int32_t hi)
{
    return v < lo ? lo : v > hi ? hi : v;
}

static double UnitDraw(void)
{
    return RandomNext() / 32767.0;
}

int AuraSetup(ImageRecord* image, int32_t)
{
    if (AuraWidth == 0) return 2;
    if (!image || AuraSpokes < 0 || AuraRings < 0) return 1;   // only a script can set these
    Aura.Image = image;
    OpRegion.Left = Within(OpRegion.Left - AuraWidth, 0, image->Width - 1);
    OpRegion.Right = Within(OpRegion.Right + AuraWidth, 0, image->Width - 1);
    OpRegion.Top = Within(OpRegion.Top - AuraWidth, 0, image->Height - 1);
    OpRegion.Bottom = Within(OpRegion.Bottom + AuraWidth, 0, image->Height - 1);
    FreeAuraTables();   // a run whose driver never reached the worker left them
    AuraSpokeStrength = (double*)MemAlloc((uint32_t)(AuraSpokes + 1) * sizeof(double), "Aur1");
    AuraSpokePhase = (double*)MemAlloc((uint32_t)(AuraSpokes + 1) * sizeof(double), "Aur2");
    AuraRingStrength = (double*)MemAlloc((uint32_t)(2 * AuraRings + 2) * sizeof(double), "Rur3");
    if (!AuraSpokeStrength || !AuraSpokePhase || !AuraRingStrength) {
        FreeAuraTables();
        return 1;
    }
    RandomSeed(AuraSeed);
    for (int32_t i = 0; i <= AuraSpokes; i++) {
        AuraSpokeStrength[i] = (UnitDraw() - 0.5) * AuraSpokeVar / 100.0 + 0.5;
        AuraSpokePhase[i] = UnitDraw();
    }
    AuraSpokeStrength[AuraSpokes] = AuraSpokeStrength[0];
    AuraSpokePhase[AuraSpokes] = AuraSpokePhase[0];
    for (int32_t i = 0; i <= 2 * AuraRings + 1; i++) AuraRingStrength[i] = (UnitDraw() - 0.5) * AuraRingVar / 100.0 + 0.5;
    AuraRingStrength[2 * AuraRings] = AuraRingStrength[0];
    AuraRingStrength[2 * AuraRings + 1] = AuraRingStrength[1];
    return 0;
}

// The ring value of spoke j at band position t.
static double AuraRing(int32_t j, double t)
{
    int32_t period = 2 * AuraRings;
    double u = (AuraSpokePhase[j] + t - AuraRadiate / 180.0) * AuraRings;
    if (u < 0) u += period;
    int32_t ui = (int32_t)u;
    double uf = u - ui;
    if (ui < 0) ui += period;
    if (ui >= period) ui -= period;
    if (ui < 0 || ui >= period) ui = 0;   // a phase more than a period away: only with Rings 0
    return (1 - uf) * AuraRingStrength[ui] + uf * AuraRingStrength[ui + 1];
}

static void AuraColour(uint8_t* p, int32_t x, int32_t y, double dist)
{
    double t = dist / AuraWidth;
    int32_t dx = x - SelectionCentre[0], dy = y - SelectionCentre[1];
    double s = 0;
    if (AuraSpokes > 0) {
        s = AuraSpokes * ((dx || dy) ? atan2((double)dy, (double)dx) : 0.0) / 6.28318531;
        if (s < 0) s += AuraSpokes;
        if (s >= AuraSpokes) s -= AuraSpokes;
    }
    int32_t si = (int32_t)s;
    if (si >= AuraSpokes) si = AuraSpokes > 0 ? AuraSpokes - 1 : 0;
    double sf = s - si;
    int32_t sj = AuraSpokes > 0 ? si + 1 : si;
    double g = AuraRing(si, t) * AuraSpokeStrength[si] * (1 - sf) + AuraRing(sj, t) * AuraSpokeStrength[sj] * sf;
    if (t < 0.5) g = g - fabs(0.5 - t) * g * (100 - AuraInnerFade) / 25.0;
    else g = g - fabs(t - 0.5) * g * (100 - AuraOuterFade) / 25.0;
    g = 2.0 * g;
    g = pow(fabs(g), (100 - AuraConnect) / 20.0 + 1.0);
    double level = TranLevel * g;
    int32_t a = level >= 256.0 ? 256 : level <= 0.0 ? 0 : (int32_t)level;
    if (WithAlpha && Aura.Image->HasAlpha && p[3] != 255) a = a * p[3] / 255;
    double cd = dist * 256.0 / AuraWidth;
    int32_t c = cd >= 256.0 ? 256 : cd <= 0.0 ? 0 : (int32_t)cd;
    const int32_t inner[3] = {AuraInnerRed, AuraInnerGreen, AuraInnerBlue};
    const int32_t outer[3] = {AuraOuterRed, AuraOuterGreen, AuraOuterBlue};
    for (int32_t k = 0; k < 3; k++) {
        int32_t K = (inner[k] * (256 - c) + outer[k] * c) / 256;
        p[k] = (uint8_t)((p[k] * (256 - a) + K * a) / 256);
    }
}

// The smallest squared distance to an old or inside pixel within 10 pixels on either axis,
// 101 when none, for every pixel of the region: the squared column distance to the nearest such
// pixel of each row first, then the least sum with the squared row distance. The sources do not
// change within a pass, so this is the 21 x 21 search of every pixel, done once.
static void AuraNearest(const uint8_t* state, int32_t w, int32_t h, const OpRegionRect& r, int32_t* across,
                        int32_t* best)
{
    const int32_t none = 101;
    int32_t top = r.Top - AURA_REACH < 0 ? 0 : r.Top - AURA_REACH;
    int32_t bottom = r.Bottom + AURA_REACH > h - 1 ? h - 1 : r.Bottom + AURA_REACH;
    int32_t cols = r.Right - r.Left + 1;
    for (int32_t y = top; y <= bottom; y++) {
        const uint8_t* row = state + (size_t)y * w;
        int32_t* out = across + (size_t)(y - top) * cols;
        for (int32_t x = r.Left; x <= r.Right; x++) {
            int32_t d = none;
            int32_t x0 = x - AURA_REACH < 0 ? 0 : x - AURA_REACH, x1 = x + AURA_REACH > w - 1 ? w - 1 : x + AURA_REACH;
            for (int32_t xx = x0; xx <= x1; xx++)
                if ((row[xx] == AURA_INSIDE || row[xx] == AURA_OLD) && (xx - x) * (xx - x) < d) d = (xx - x) * (xx - x);
            out[x - r.Left] = d;
        }
    }
    for (int32_t y = r.Top; y <= r.Bottom; y++) {
        int32_t y0 = y - AURA_REACH < top ? top : y - AURA_REACH, y1 = y + AURA_REACH > bottom ? bottom : y + AURA_REACH;
        int32_t* out = best + (size_t)(y - r.Top) * cols;
        for (int32_t i = 0; i < cols; i++) out[i] = none;
        for (int32_t yy = y0; yy <= y1; yy++) {
            const int32_t* in = across + (size_t)(yy - top) * cols;
            int32_t dy2 = (yy - y) * (yy - y);
            for (int32_t i = 0; i < cols; i++)
                if (in[i] + dy2 < out[i]) out[i] = in[i] + dy2;
        }
    }
}

int AuraWorker(uint8_t*, uint8_t* mask)
{
    ImageRecord* image = Aura.Image;
    int stopped = 0;
    int32_t w = image ? image->Width : 0, h = image ? image->Height : 0;
    const OpRegionRect r = OpRegion;
    int32_t cols = r.Right - r.Left + 1, rows = r.Bottom - r.Top + 1;
    uint8_t* state = w > 0 && h > 0 && AuraSpokeStrength ? (uint8_t*)MemAlloc((uint32_t)w * (uint32_t)h, "Aura") : nullptr;
    int32_t* across = state && cols > 0 && rows > 0
                          ? (int32_t*)MemAlloc((uint32_t)cols * (uint32_t)(rows + 2 * AURA_REACH) * sizeof(int32_t), "Aurx")
                          : nullptr;
    int32_t* best = across ? (int32_t*)MemAlloc((uint32_t)cols * (uint32_t)rows * sizeof(int32_t), "Aurd") : nullptr;
    if (!best) {
        if (across) MemFree(across);
        if (state) MemFree(state);
        FreeAuraTables();
        return 1;
    }
    int32_t passes = (AuraWidth + 9) / 10;
    SetProgressTotal((r.Bottom - r.Top) * passes);
    for (size_t i = 0; i < (size_t)w * h; i++) state[i] = !mask || mask[i] ? AURA_INSIDE : AURA_OUTSIDE;
    for (int32_t pass = 0; pass < passes && !stopped; pass++) {
        for (size_t i = 0; i < (size_t)w * h; i++)
            if (state[i] == AURA_NEW) state[i] = AURA_OLD;
        int32_t reach = AuraWidth - 10 * pass < 10 ? AuraWidth - 10 * pass : 10;
        AuraNearest(state, w, h, r, across, best);
        for (int32_t y = r.Top; y <= r.Bottom; y++) {
            if (StepProgressNext()) {
                ProgressStopRequested = 1;
                stopped = 1;
                break;
            }
            const int32_t* nearest = best + (size_t)(y - r.Top) * cols;
            for (int32_t x = r.Left; x <= r.Right; x++) {
                uint8_t& s = state[(size_t)y * w + x];
                if (s != AURA_OUTSIDE) continue;
                int32_t d = nearest[x - r.Left];
                if (d > reach * reach) continue;
                s = AURA_NEW;
                AuraColour(ImagePixel(image, x, y), x, y, sqrt((double)d) + 10.0 * pass);
            }
        }
    }
    MemFree(best);
    MemFree(across);
    MemFree(state);
    FreeAuraTables();
    return stopped;
}

void AuraPreset(int32_t n)
{
    struct Preset {
        int32_t Connect, Seed, Spokes, Rings, InnerFade, Inner[3], OuterFade, Outer[3], Radiate, Width, RingVar, SpokeVar;
    };
    static const Preset presets[4] = {
        {100, 5, 1, 1, 0, {255, 255, 255}, 0, {150, 0, 255}, 0, 30, 0, 0},         // "Glow"
        {100, 5, 200, 5, 0, {50, 50, 255}, 0, {255, 255, 50}, 0, 20, 50, 50},      // "Ion Field"
        {0, 7, 475, 8, 0, {255, 255, 55}, 0, {255, 199, 199}, 0, 80, 100, 40},     // "Sun Rays"
        {90, 9, 200, 40, 100, {55, 255, 255}, 0, {200, 255, 255}, 0, 20, 100, 50},   // "Glisten"
    };
    if (n < 0 || n > 3) return;
    const Preset& p = presets[n];
    AuraConnect = p.Connect, AuraSeed = p.Seed, AuraSpokes = p.Spokes, AuraRings = p.Rings;
    AuraInnerFade = p.InnerFade, AuraOuterFade = p.OuterFade;
    AuraInnerRed = p.Inner[0], AuraInnerGreen = p.Inner[1], AuraInnerBlue = p.Inner[2];
    AuraOuterRed = p.Outer[0], AuraOuterGreen = p.Outer[1], AuraOuterBlue = p.Outer[2];
    AuraRadiate = p.Radiate, AuraWidth = p.Width, AuraRingVar = p.RingVar, AuraSpokeVar = p.SpokeVar;
}

static const OpRowSpec AuraRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&AuraWidth, nullptr, 15750, 0, 0, 100, 0, 1000, 0, ""},        // "Width"
    {&AuraConnect, nullptr, 15760, 0, 0, 100, 0, 100, 0, ""},       // "Connect"
    {&AuraRadiate, nullptr, 15900, 0, 0, 360, 0, 360, 360, ""},     // "Radiate"
    {&AuraSeed, nullptr, 15770, 0, 0, 9999, 0, 99999, 0, ""},       // "Seed"
    {&AuraSpokes, nullptr, 15780, 0, 0, 360, 0, 1000, 0, ""},       // "Spokes"
    {&AuraSpokeVar, nullptr, 15790, 0, 0, 100, 0, 100, 0, ""},      // "Spoke Var"
    {&AuraRings, nullptr, 15800, 0, 0, 100, 0, 1000, 0, ""},        // "Rings"
    {&AuraRingVar, nullptr, 15810, 0, 0, 100, 0, 100, 0, ""},       // "Ring Var"
    {&AuraInnerFade, nullptr, 15820, 0, 0, 100, 0, 100, 0, ""},     // "Inner Fade"
    {&AuraInnerRed, nullptr, 15830, 0, 0, 255, 0, 255, 0, ""},      // "Inner Red"
    {&AuraInnerGreen, nullptr, 15840, 0, 0, 255, 0, 255, 0, ""},    // "Inner Green"
    {&AuraInnerBlue, nullptr, 15850, 0, 0, 255, 0, 255, 0, ""},     // "Inner Blue"
    {&AuraOuterFade, nullptr, 15860, 0, 0, 100, 0, 100, 0, ""},     // "Outer Fade"
    {&AuraOuterRed, nullptr, 15870, 0, 0, 255, 0, 255, 0, ""},      // "Outer Red"
    {&AuraOuterGreen, nullptr, 15880, 0, 0, 255, 0, 255, 0, ""},    // "Outer Green"
    {&AuraOuterBlue, nullptr, 15890, 0, 0, 255, 0, 255, 0, ""},     // "Outer Blue"
};
// Its panel's bars, what the panel shows in its other controls, and what they do.
static const OpBarRow AuraBars[] = {
    // bar, edit, caption id, min, max, flags, value
    {6012, 6013, 15750, 0, 0, 0, nullptr},  // Width
    {6022, 6023, 15760, 0, 0, 0, nullptr},  // Connect
    {6032, 6033, 15900, 0, 0, 0, nullptr},  // Radiate
    {6054, 6056, 15780, 0, 0, 0, nullptr},  // Spokes
    {6064, 6066, 15790, 0, 0, 0, nullptr},  // Spoke Var
    {6081, 6082, 15800, 0, 0, 0, nullptr},  // Rings
    {6091, 6092, 15810, 0, 0, 0, nullptr},  // Ring Var
    {6112, 6113, 15820, 0, 0, 0, nullptr},  // Inner Fade
    {6122, 6123, 15860, 0, 0, 0, nullptr},  // Outer Fade
};
static const OpCommandRow AuraCommands[] = {
    // The template has no additive box: the switch is read only where one exists.
    PanelCheck(6047, 0, &AuraAdditive, PCF_BEFORE),
    PanelTrend(6014, 15750),
    PanelTrend(6024, 15760),
    PanelTrend(6034, 15900),
    PanelTrend(6048, 15770),
    PanelTrend(6058, 15780),
    PanelTrend(6068, 15790),
    PanelTrend(6083, 15800),
    PanelTrend(6093, 15810),
    PanelTrend(6114, 15820),
    PanelTrend(6124, 15860),
    PanelColor(6602, 15830, 15840, 15850, "Inner"),
    PanelColor(6603, 15870, 15880, 15890, "Outer"),
};
// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char AuraPanel[] = R"panel(caption "Aura"
    edit 6046 "Seed"
    button 6048 "Trend"
    row 6012 6013 6011 6014 "Width"
    row 6022 6023 6021 6024 "Connect"
    row 6032 6033 6031 6034 "Radiate"
    row 6054 6056 6052 6058 "Spokes"
    row 6064 6066 6062 6068 "Spoke Var"
    row 6081 6082 6080 6083 "Rings"
    row 6091 6092 6090 6093 "Ring Var"
    row 6112 6113 6111 6114 "Inner Fade"
    row 6122 6123 6121 6124 "Outer Fade"
    column
    group -1 "Aura Colors"
    swatch 6600 6602 "Inner Color" "Set"
    swatch 6601 6603 "Outer Color" "Set"
    endgroup
    group -1 "Presets"
    button 6195 "Glow"
    button 6196 "Ion Field"
    button 6197 "Sun Rays"
    button 6198 "Glisten"
    endgroup
)panel";
// Its script keywords: each argument in order and where it goes.
static const OpKeywordSpec AuraKeywords[] = {
    // keyword, count, runs, arguments
    {"AURA", 16, 1, {KwInt(0), KwInt(1), KwInt(2), KwInt(3), KwInt(4), KwInt(5), KwInt(6), KwInt(7), KwInt(8), KwInt(9), KwInt(10), KwInt(11), KwInt(12), KwInt(13), KwInt(14), KwInt(15)}},
};
extern const OpSpec AuraOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_AURA, {"AurDlg", AuraPanel, AuraBars, nullptr, AuraCommands}, OPF_WHOLE_IMAGE | OPF_KEEPS_TO_AREA,
    {AuraSetup, nullptr, ApplyWholeImage, AuraWorker, nullptr, nullptr, nullptr},
    {},
    AuraRows, AuraKeywords};
