// Color Gel: the channel sum of every pixel is mapped through three ramps, steep for the
// ticked channels and shallow for the others, as if lit through a coloured gel.
#include "ops/colour/colourops.h"

#include "core/numeric.h"
#include "opframework/applydrivers.h"
#include "ops/colour/colorword.h"
#include "services/opids.h"

int32_t GelRed;
int32_t GelGreen;
int32_t GelBlue = 1;
int32_t GelRamps[3][768];

int ColorGelSetup(ImageRecord*, int32_t)
{
    int ticked = (GelRed != 0) + (GelGreen != 0) + (GelBlue != 0);
    if (ticked == 0 || ticked == 3) return RefuseUnchanged();
    const int32_t gel[3] = {GelRed, GelGreen, GelBlue};
    for (int c = 0; c < 3; c++)
        for (int32_t s = 0; s < 768; s++) GelRamps[c][s] = ClampByte(s * (gel[c] ? 511 : 300) / 765 - 256);
    return 0;
}

uint32_t ColorGelWorker(uint32_t pixel)
{
    int32_t s = WordRed(pixel) + WordGreen(pixel) + WordBlue(pixel);
    return WordWith(pixel, GelRamps[0][s], GelRamps[1][s], GelRamps[2][s]);
}

// Its panel's bars, what the panel shows in its other controls, and what they do.
static const OpCommandRow ColorGelCommands[] = {
    PanelCheck(6031, 0, &GelRed),
    PanelCheck(6032, 0, &GelGreen),
    PanelCheck(6033, 0, &GelBlue),
};
// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char ColorGelPanel[] = R"panel(caption "Color Gel"
    check 6031 "Red"
    check 6032 "Green"
    check 6033 "Blue"
)panel";
// Its script keywords: each argument in order and where it goes.
static const OpKeywordSpec ColorGelKeywords[] = {
    // keyword, count, runs, arguments
    {"GEL", 3, 1, {KW_VAR_FLAG(GelRed), KW_VAR_FLAG(GelGreen), KW_VAR_FLAG(GelBlue)}},
};
extern const OpSpec ColorGelOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_COLOR_GEL, {"GelDlg", ColorGelPanel, nullptr, nullptr, ColorGelCommands}, OPF_BANDS,
    {ColorGelSetup, nullptr, ApplyColorFunction, ColorGelWorker, nullptr, nullptr, nullptr},
    {},
    nullptr, ColorGelKeywords};
