// Gamma: bends the tone curve by a fixed correction curve scaled by the amount; black and
// white stay where they are. The per-pixel driver applies the tables it builds.
#include "ops/colour/colourops.h"

#include "opframework/applydrivers.h"
#include "opframework/lookuptables.h"
#include "services/opids.h"

int32_t GammaAmount = 100;

// One correction per input value; negative in the midtones, so a positive amount lifts them.
const int8_t GammaCorrectionCurve[256] = {
    0,   1,   2,   3,   4,   5,   6,   8,   10,  9,   8,   7,   6,   5,   4,   4,
    3,   2,   2,   2,   1,   0,   0,   0,   -1,  -2,  -3,  -4,  -4,  -5,  -6,  -6,
    -7,  -8,  -8,  -9,  -9,  -10, -10, -11, -11, -12, -13, -14, -14, -15, -16, -16,
    -17, -18, -18, -19, -19, -20, -20, -21, -21, -22, -22, -23, -23, -24, -24, -25,
    -25, -26, -27, -28, -28, -29, -29, -30, -31, -31, -32, -32, -33, -34, -34, -35,
    -35, -36, -36, -37, -37, -38, -38, -39, -39, -40, -40, -41, -41, -42, -42, -43,
    -43, -44, -44, -45, -45, -46, -46, -47, -47, -48, -49, -50, -50, -51, -51, -52,
    -53, -54, -55, -56, -56, -57, -58, -58, -59, -60, -60, -61, -62, -62, -63, -64,
    -64, -65, -66, -66, -67, -68, -68, -69, -69, -70, -70, -70, -70, -70, -71, -71,
    -71, -72, -72, -72, -72, -72, -73, -73, -73, -74, -74, -74, -74, -74, -74, -74,
    -74, -74, -74, -74, -74, -74, -74, -74, -75, -75, -75, -75, -75, -75, -75, -75,
    -75, -76, -76, -76, -76, -76, -77, -77, -77, -78, -78, -78, -78, -78, -78, -78,
    -78, -78, -78, -78, -78, -78, -78, -78, -78, -78, -78, -77, -77, -77, -77, -77,
    -77, -77, -76, -74, -73, -72, -70, -68, -67, -66, -64, -62, -61, -60, -58, -56,
    -55, -54, -52, -50, -49, -48, -46, -44, -43, -42, -40, -38, -37, -36, -34, -32,
    -31, -30, -28, -26, -24, -23, -22, -20, -17, -14, -11, -8,  -6,  -4,  -2,  0,
};

int GammaSetup(ImageRecord*, int32_t)
{
    if (GammaAmount == 0) return RefuseUnchanged();
    if (!LookupRed) return 1;
    // 64 bits: a settings file or a script can store any amount.
    int64_t amount = GammaAmount;
    for (int32_t v = 0; v < 256; v++) {
        int64_t t = v - amount * GammaCorrectionCurve[v] / 200;
        int32_t c = t < 0 ? 0 : t > 255 ? 255 : (int32_t)t;
        LookupRed[v] = LookupGreen[v] = LookupBlue[v] = LookupAlpha[v] = c;
    }
    return 0;
}

static const OpRowSpec GammaRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&GammaAmount, nullptr, 14310, PARAM_INT, -200, 200, -99999, 99999, 0, ""},   // "Amount"
};
// Its panel's bars, what the panel shows in its other controls, and what they do.
static const OpBarRow GammaBars[] = {
    // bar, edit, caption id, min, max, flags, value
    {0, 6033, 14310, 0, 0, 0, nullptr},  // Amount
};
static const OpFillRow GammaFill[] = {
    // kind, control, caption id, position, text
    {PANEL_FILL_CAPTION, 6031, 0, 0, "Gamma"},
};
static const OpCommandRow GammaCommands[] = {
    PanelTrend(6034, 14310),
};
// Its script keywords: each argument in order and where it goes.
static const OpKeywordSpec GammaKeywords[] = {
    // keyword, count, runs, arguments
    {"GAMMA", 1, 1, {KwInt(0)}},
};
extern const OpSpec GammaOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_GAMMA, {"GammaDlg", nullptr, GammaBars, GammaFill, GammaCommands}, OPF_BANDS | OPF_COMBINES,
    {GammaSetup, nullptr, ApplyPerPixel, LookupTablePixel, nullptr, nullptr, nullptr},
    {},
    GammaRows, GammaKeywords};
