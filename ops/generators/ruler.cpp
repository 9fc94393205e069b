// Ruler: a 35-pixel measuring band along one side, drawn on the picture at an offset from
// that edge, or into a new image made to fit it that can become a layer of a layered image.
#include "ops/generators/generatorops.h"

#include "core/image.h"
#include "core/numeric.h"
#include "display/undo.h"
#include "opframework/applydrivers.h"
#include "services/generationstate.h"
#include "services/opids.h"

int32_t RulerAlign;
int32_t RulerNumberPriority = 1;
int32_t RulerOffset;
int32_t RulerStart;
int32_t RulerNewImage = 1;
int32_t RulerNumberColor[4] = {0, 0, 0, 255};
int32_t RulerGradientColor[4] = {0, 0, 0, 255};
int32_t RulerBackgroundColor[4] = {255, 255, 128, 255};
int32_t RulerBorderColor[4] = {0, 0, 0, 255};
int32_t RulerImageCounter;

typedef int (*RulerBandFn)(void);
enum { RULER_BACKGROUND, RULER_BORDER, RULER_TICKS, RULER_NUMBERS, RULER_ROUTINES };

// ORDER: RulerAlign (Top, Bottom, Left, Right) x the four routines.
static const RulerBandFn RulerSides[4][RULER_ROUTINES] = {
    {RulerBackgroundTop, RulerBorderTop, RulerTicksTop, RulerNumbersTop},
    {RulerBackgroundBottom, RulerBorderBottom, RulerTicksBottom, RulerNumbersBottom},
    {RulerBackgroundLeft, RulerBorderLeft, RulerTicksLeft, RulerNumbersLeft},
    {RulerBackgroundRight, RulerBorderRight, RulerTicksRight, RulerNumbersRight},
};

static int32_t AtLeastZero(int32_t v)
{
    return v < 0 ? 0 : v;
}
static int32_t AtMost(int32_t v, int32_t most)
{
    return v > most ? most : v;
}

// The side's routines in the order Number Priority asks; 1 when one was stopped.
static int DrawRulerBands(int32_t side)
{
    static const int Priority[RULER_ROUTINES] = {RULER_BACKGROUND, RULER_BORDER, RULER_NUMBERS, RULER_TICKS};
    static const int Plain[RULER_ROUTINES] = {RULER_BACKGROUND, RULER_TICKS, RULER_NUMBERS, RULER_BORDER};
    const int* order = RulerNumberPriority == 1 ? Priority : Plain;
    for (int i = 0; i < RULER_ROUTINES; i++)
        if (RulerSides[side][order[i]]()) return 1;
    return 0;
}

// The band's row or column in a target of w x h drawn on the picture.
static int32_t InPicturePosition(int32_t side, int32_t w, int32_t h)
{
    switch (side) {
    case 0: return RulerOffset + 35 > h ? h - 35 : RulerOffset;
    case 1: return AtLeastZero(h - 35 - RulerOffset);
    case 2: return w - RulerOffset < 35 ? w - 35 : RulerOffset;
    default: return w - 35 - AtMost(RulerOffset, w - 35);
    }
}

static int RulerIntoNewImage(ImageRecord* work, int32_t side)
{
    const int32_t w = work->Width, h = work->Height;
    const bool across = side < 2;
    OverlayRequest request = {"Auto-insert ruler into layered image", "ruler will be a stand-alone image", "Ruler",
                              &RulerImageCounter, across ? w : 36, across ? 36 : h};
    OverlayImage overlay;
    if (OverlayImageBegin(work, request, &overlay) != 0) return 1;
    ImageRecord* target = overlay.Image;
    const int32_t tw = target->Width, th = target->Height;
    int32_t layerX = 0, layerY = 0;
    RulerTarget.Image = target;
    switch (side) {
    case 0:
        RulerTarget.Position = RulerOffset + 35 > th ? th - 35 : RulerOffset;
        layerY = AtMost(RulerOffset, h - 35);
        break;
    case 1:
        RulerTarget.Position = AtLeastZero(th - 35 - RulerOffset);
        layerY = AtLeastZero(h - RulerOffset - 35);
        break;
    case 2:
        RulerTarget.Position = 0;
        layerX = AtMost(RulerOffset, w - 35);
        break;
    case 3:
        RulerTarget.Position = tw - 35;
        layerX = AtLeastZero(w - RulerOffset - 35);
        break;
    default: break;
    }
    const bool known = side >= 0 && side <= 3;   // an unknown side still gets its image, drawn on by nothing
    if (known && DrawRulerBands(side)) {
        ImageUnlock(target);
        return 1;
    }
    return OverlayImageEnd(work, overlay, layerX, layerY);
}

int MakeRuler(uint8_t*, uint8_t*)
{
    ImageRecord* work = RulerOpImage;
    if (!work || !work->Pixels) return 1;
    const int32_t side = RulerAlign;
    if (RulerNewImage == 1 && !SequenceGenerating) return RulerIntoNewImage(work, side);
    if (side < 0 || side > 3) return 0;
    RulerTarget.Image = work;
    RulerTarget.Position = InPicturePosition(side, work->Width, work->Height);
    return DrawRulerBands(side);
}

// The setup of Ruler, Grid, Flicker and Jitter only remembers the image.
ImageRecord* RulerOpImage;
int StoreRulerOpImage(ImageRecord* image, int32_t)
{
    RulerOpImage = image;
    return 0;
}

static const OpRowSpec RulerRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&RulerAlign, nullptr, 17279, 0, 0, 3, 0, 3, 0, ""},   // "Ruler Align"
    {&RulerOffset, nullptr, 17280, 0, 0, 1024, 0, 900000, 0, ""},   // "Ruler Offset"
    {&RulerStart, nullptr, 17281, 0, 0, 400, 0, 9999, 0, ""},   // "Ruler Start"
    {&RulerNewImage, nullptr, 17283, 0, 0, 1, 0, 1, 0, ""},   // "New Image"
    {&RulerNumberColor[0], nullptr, 17284, 0, 0, 255, 0, 255, 0, ""},   // "Number Color Red"
    {&RulerNumberColor[1], nullptr, 17285, 0, 0, 255, 0, 255, 0, ""},   // "Number Color Green"
    {&RulerNumberColor[2], nullptr, 17286, 0, 0, 255, 0, 255, 0, ""},   // "Number Color Blue"
    {&RulerNumberColor[3], nullptr, 17287, 0, 0, 255, 0, 255, 0, ""},   // "Number Color Alpha"
    {&RulerGradientColor[0], nullptr, 17288, 0, 0, 255, 0, 255, 0, ""},   // "Gradient Color Red"
    {&RulerGradientColor[1], nullptr, 17289, 0, 0, 255, 0, 255, 0, ""},   // "Gradient Color Green"
    {&RulerGradientColor[2], nullptr, 17290, 0, 0, 255, 0, 255, 0, ""},   // "Gradient Color Blue"
    {&RulerGradientColor[3], nullptr, 17291, 0, 0, 255, 0, 255, 0, ""},   // "Gradient Color Alpha"
    {&RulerBackgroundColor[0], nullptr, 17292, 0, 0, 255, 0, 255, 0, ""},   // "Background Color Red"
    {&RulerBackgroundColor[1], nullptr, 17293, 0, 0, 255, 0, 255, 0, ""},   // "Background Color Green"
    {&RulerBackgroundColor[2], nullptr, 17294, 0, 0, 255, 0, 255, 0, ""},   // "Background Color Blue"
    {&RulerBackgroundColor[3], nullptr, 17295, 0, 0, 255, 0, 255, 0, ""},   // "Background Color Alpha"
    {&RulerBorderColor[0], nullptr, 17296, 0, 0, 255, 0, 255, 0, ""},   // "Border Color Red"
    {&RulerBorderColor[1], nullptr, 17297, 0, 0, 255, 0, 255, 0, ""},   // "Border Color Green"
    {&RulerBorderColor[2], nullptr, 17298, 0, 0, 255, 0, 255, 0, ""},   // "Border Color Blue"
    {&RulerBorderColor[3], nullptr, 17299, 0, 0, 255, 0, 255, 0, ""},   // "Border Color Alpha"
};
// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char RulerPanel[] = R"panel(caption "Ruler"
    text -1 "Align"
    radiogroup 1059 "Top"
    radio 1060 "Bottom"
    radio 1061 "Left"
    radio 1062 "Right"
    row 1094 10103 0 0 "Offset"
    row 1095 10104 0 0 "Start"
    check 1047 "Number Priority"
    check 1067 "New Image"
    text -1 "Number Color"
    row 1129 10105 0 0 "R"
    row 1124 10106 0 0 "G"
    row 1120 10107 0 0 "B"
    row 1101 10108 0 0 "A"
    text -1 "Gradient Color"
    row 1128 10109 0 0 "R"
    row 1123 10110 0 0 "G"
    row 1118 10111 0 0 "B"
    row 1105 10112 0 0 "A"
    text -1 "Background Color"
    row 1126 10113 0 0 "R"
    row 1122 10114 0 0 "G"
    row 1117 10115 0 0 "B"
    row 1114 10116 0 0 "A"
    text -1 "Border Color"
    row 1125 10117 0 0 "R"
    row 1121 10118 0 0 "G"
    row 1116 10119 0 0 "B"
    row 1115 10120 0 0 "A"
)panel";
// Its script keywords: each argument in order and where it goes.
static const OpKeywordSpec RulerKeywords[] = {
    // keyword, count, runs, arguments
    {"RULER", 21, 1, {KwInt(0), KwInt(1), KwInt(2), KW_VAR_FLAG(RulerNumberPriority), KwFlag(3), KwInt(4), KwInt(5), KwInt(6), KwInt(7), KwInt(8), KwInt(9), KwInt(10), KwInt(11), KwInt(12), KwInt(13), KwInt(14), KwInt(15), KwInt(16), KwInt(17), KwInt(18), KwInt(19)}},
};
const OpSpec RulerOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_RULER, {"RULERDLG", RulerPanel}, OPF_WHOLE_IMAGE,
    {StoreRulerOpImage, nullptr, ApplyWholeImage, MakeRuler, nullptr, nullptr, nullptr},
    {nullptr, OP_PANEL(RulerDialogInit), nullptr, nullptr, OP_PANEL(RulerParamLookup), nullptr, OP_PANEL(RulerCommand), nullptr, nullptr},
    RulerRows, RulerKeywords};

int RulerRegister(int32_t index, int32_t groupId)
{
    return RegisterOp(index, groupId, RulerOpRow);
}
