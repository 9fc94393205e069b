// SwapRGBA: exchanges two of the four channels; exchanges with alpha happen only on images
// whose alpha channel means something.
#include "ops/colour/colourops.h"

#include "core/image.h"
#include "opframework/applydrivers.h"
#include "services/opids.h"

int32_t SwapType = 1;
ImageRecord* SwapRgbaImage;

int SwapRgbaSetup(ImageRecord* image, int32_t)
{
    SwapRgbaImage = image;
    return 0;
}

void SwapRgbaWorker(uint8_t* p, int32_t, int32_t, int32_t m)
{
    static const uint8_t Pairs[7][2] = {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}};
    if (!m || SwapType < 1 || SwapType > 6) return;
    const uint8_t* pair = Pairs[SwapType];
    if (pair[1] == 3 && !(SwapRgbaImage && SwapRgbaImage->HasAlpha)) return;
    uint8_t copy[4] = {p[0], p[1], p[2], p[3]};
    copy[pair[0]] = p[pair[1]];
    copy[pair[1]] = p[pair[0]];
    for (int k = 0; k < 4; k++) p[k] = (uint8_t)((p[k] * (255 - m) + copy[k] * m) / 255);
}

static const OpRowSpec SwapRgbaRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&SwapType, nullptr, 17195, PARAM_INT, 1, 6, 1, 6, 0, ""},   // "Swap Type"
};
// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char SwapRgbaPanel[] = R"panel(caption "Swap R/G/B/A"
    radiogroup 1059 "R<->G" 1034
    radio 1060 "R<->B"
    radio 1061 "R<->A"
    radio 1062 "G<->B"
    radio 1063 "G<->A"
    radio 1064 "B<->A"
)panel";
// Its script keywords: each argument in order and where it goes.
static const OpKeywordSpec SwapRgbaKeywords[] = {
    // keyword, count, runs, arguments
    {"SWAPRGBA", 1, 1, {KwInt(0)}},
};
const OpSpec SwapRgbaOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_SWAPRGBA, {"SWAPDIALOG", SwapRgbaPanel}, OPF_BANDS | OPF_KEEPS_TO_AREA,
    {SwapRgbaSetup, nullptr, ApplyGenerations, SwapRgbaWorker, nullptr, nullptr, nullptr},
    {nullptr, OP_PANEL(SwapRgbaDialogInit), nullptr, nullptr, nullptr, nullptr, OP_PANEL(SwapRgbaCommand), nullptr,
     nullptr},
    SwapRgbaRows, SwapRgbaKeywords};

int SwapRgbaRegister(int32_t index, int32_t groupId)
{
    return RegisterOp(index, groupId, SwapRgbaOpRow);
}
