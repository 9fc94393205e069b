// The alpha operations that decide each pixel's alpha from that pixel alone: Key to Alpha,
// Invert Alpha, Harden Alpha and Promote RGB. Only fully selected pixels change (a soft
// selection edge keeps its alpha), except in Promote RGB, which covers the whole image.
#include "ops/colour/colourops.h"

#include "areas/areasettings.h"
#include "core/image.h"
#include "core/numeric.h"
#include "opframework/applydrivers.h"
#include "services/opids.h"
#include "services/progress.h"

int32_t KeyInverse;
int32_t KeySoftMatch;
int32_t HardenThreshold = 127;
int32_t HardenAmount = 100;
int32_t PromoteRed;
int32_t PromoteGreen;
int32_t PromoteBlue;
int32_t PromoteGreyscale;
int32_t PromoteInvert;
ImageRecord* PromoteRgbImage;

int AlphaOpSetup(ImageRecord* image, int32_t)
{
    ImageSetOpaque(image);
    image->HasAlpha = 1;
    return 0;
}

// The alpha the colour key gives the pixel.
int32_t KeyToAlphaValue(const uint8_t* pixel)
{
    int32_t d[3], n = 0;
    int inside = 1;
    for (int c = 0; c < 3; c++) {
        d[c] = AbsInt(pixel[c] - KeyColor[c]);
        inside = inside && d[c] <= KeyRgbRange[c];
    }
    if (!KeyInverse) {
        if (!inside) return 255;
        if (!KeySoftMatch) return 0;
        n = KeyRgbRange[0] + KeyRgbRange[1] + KeyRgbRange[2];
        return ClampByte((d[0] + d[1] + d[2]) * 255 / (n ? n : 1));
    }
    if (inside) return 255;
    if (!KeySoftMatch) return 0;
    int32_t excess = 0;
    for (int c = 0; c < 3; c++) {
        excess += ClampByte(d[c] - KeyRgbRange[c]);
        n += AbsInt(MaxInt(KeyColor[c] - KeyRgbRange[c], 255 - (KeyColor[c] + KeyRgbRange[c])));
    }
    return ClampByte(255 - excess * 255 / (n ? n : 1));
}

void KeyToAlphaWorker(uint8_t* pixel, int32_t level)
{
    if (level == 255) pixel[3] = (uint8_t)KeyToAlphaValue(pixel);
}

void InvertAlphaWorker(uint8_t* pixel, int32_t level)
{
    if (level == 255) pixel[3] = (uint8_t)(255 - pixel[3]);
}

static int64_t ClampInt64(int64_t v)
{
    return v < -1 ? -1 : v > 256 ? 256 : v;
}

void HardenAlphaWorker(uint8_t* pixel, int32_t level)
{
    if (level != 255) return;
    const int32_t a = pixel[3];
    if (HardenAmount == 100) pixel[3] = (uint8_t)(a < HardenThreshold ? 0 : 255);
    else pixel[3] = (uint8_t)ClampByte((int32_t)ClampInt64(a + (int64_t)(a - HardenThreshold) * HardenAmount / 20));
}

int PromoteRgbSetup(ImageRecord* image, int32_t)
{
    PromoteRgbImage = image;
    image->HasAlpha = 1;
    return 0;
}

int PromoteRgbWorker(uint8_t*, uint8_t*)
{
    ImageRecord* image = PromoteRgbImage;
    if (!image || !image->Pixels) return 1;
    const int32_t* const ticked[3] = {&PromoteRed, &PromoteGreen, &PromoteBlue};
    int32_t count = 0;
    for (int c = 0; c < 3; c++) count += *ticked[c] != 0;
    BeginProgressAbortable("PromoteRGB", image->Height, 5);
    for (int32_t y = 0; y < image->Height; y++) {
        // A stop keeps the rows done so far.
        if (StepProgress(y)) break;
        for (int32_t x = 0; x < image->Width; x++) {
            uint8_t* p = ImagePixel(image, x, y);
            int32_t v = 0;
            for (int c = 0; c < 3; c++)
                if (*ticked[c]) v += p[c];
            if (count > 1) v /= count;
            v = ClampByte(v);
            if (PromoteInvert) v = 255 - v;
            if (PromoteGreyscale) p[0] = p[1] = p[2] = (uint8_t)v, p[3] = 255;
            else p[3] = (uint8_t)v;
        }
    }
    EndProgress();
    return 0;
}

static const OpRowSpec KeyToAlphaRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&KeyColor[0], nullptr, 13810, PARAM_INT, 0, 255, 0, 255, 0, ""},      // "Red"
    {&KeyColor[1], nullptr, 13820, PARAM_INT, 0, 255, 0, 255, 0, ""},      // "Green"
    {&KeyColor[2], nullptr, 13830, PARAM_INT, 0, 255, 0, 255, 0, ""},      // "Blue"
    {&KeyRgbRange[0], nullptr, 13840, PARAM_INT, 0, 255, 0, 255, 0, ""},   // "Red Range"
    {&KeyRgbRange[1], nullptr, 13850, PARAM_INT, 0, 255, 0, 255, 0, ""},   // "Green Range"
    {&KeyRgbRange[2], nullptr, 13860, PARAM_INT, 0, 255, 0, 255, 0, ""},   // "Blue Range"
    {&KeyInverse, nullptr, 14650, PARAM_INT, 0, 1, 0, 1, 0, ""},           // "Inverse"
    {&KeySoftMatch, nullptr, 14660, PARAM_INT, 0, 1, 0, 1, 0, ""},         // "Soft Match"
};
// Its panel's bars, what the panel shows in its other controls, and what they do.
static const OpBarRow KeyToAlphaBars[] = {
    // bar, edit, caption id, min, max, flags, value
    {6204, 6206, 13840, 0, 0, 0, nullptr},  // Red Range
    {6212, 6214, 13850, 0, 0, 0, nullptr},  // Green Range
    {6220, 6222, 13860, 0, 0, 0, nullptr},  // Blue Range
};
static const OpFillRow KeyToAlphaFill[] = {
    // kind, control, caption id, position, text
    {PANEL_FILL_CHECK, 6011, 14650, 0, nullptr},
    {PANEL_FILL_CHECK, 6021, 14660, 0, nullptr},
};
static const OpCommandRow KeyToAlphaCommands[] = {
    PanelCheck(6011, 14650),
    PanelCheck(6021, 14660),
    PanelTrend(6012, 14650),
    PanelTrend(6022, 14660),
    PanelTrend(6208, 13840),
    PanelTrend(6216, 13850),
    PanelTrend(6224, 13860),
    PanelColorAt(6602, KeyColor),
};
// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char KeyToAlphaPanel[] = R"panel(caption "Key to Alpha"
    button 6602 "Set Color"
    swatch 6600
    row 6204 6206 6202 6208 "Red"
    row 6212 6214 6210 6216 "Green"
    row 6220 6222 6218 6224 "Blue"
    check 6011 "Inverse color key"
    check 6021 "Soft Color Matching"
    button 6012 "Trend"
    button 6022 "Trend"
)panel";
// Its script keywords: each argument in order and where it goes.
static const OpKeywordSpec KeyToAlphaKeywords[] = {
    // keyword, count, runs, arguments
    {"KEYTOALPHA", 8, 1, {KwFlag(6), KwFlag(7), KwInt(0), KwInt(1), KwInt(2), KwInt(3), KwInt(4), KwInt(5)}},
};
extern const OpSpec KeyToAlphaOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_KEY_TO_ALPHA, {"KalDlg", KeyToAlphaPanel, KeyToAlphaBars, KeyToAlphaFill, KeyToAlphaCommands}, OPF_ALPHA | OPF_BANDS,
    {AlphaOpSetup, nullptr, ApplyPerPixel, KeyToAlphaWorker, nullptr, nullptr, nullptr},
    {},
    KeyToAlphaRows, KeyToAlphaKeywords};

// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char InvertAlphaPanel[] = R"panel(caption "Invert Alpha"
    text -1 "(none)"
)panel";
// Its script keywords: each argument in order and where it goes.
static const OpKeywordSpec InvertAlphaKeywords[] = {
    // keyword, count, runs, arguments
    {"INVALPHA", OP_KEYWORD_STATEMENT, 1, {}},
};
extern const OpSpec InvertAlphaOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_INVERT_ALPHA, {"NoneDlg", InvertAlphaPanel}, OPF_ALPHA | OPF_BANDS,
    {AlphaOpSetup, nullptr, ApplyPerPixel, InvertAlphaWorker, nullptr, nullptr, nullptr},
    {},
    nullptr, InvertAlphaKeywords};

static const OpRowSpec HardenAlphaRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&HardenThreshold, nullptr, 14630, PARAM_INT, 0, 255, 0, 255, 0, ""},   // "Threshold"
    {&HardenAmount, nullptr, 14640, PARAM_INT, 0, 100, 0, 100, 0, ""},      // "Amount"
};
// Its panel's bars, what the panel shows in its other controls, and what they do.
static const OpBarRow HardenAlphaBars[] = {
    // bar, edit, caption id, min, max, flags, value
    {6012, 6013, 14630, 0, 0, 0, nullptr},  // Threshold
    {6022, 6023, 14640, 0, 0, 0, nullptr},  // Amount
};
static const OpFillRow HardenAlphaFill[] = {
    // kind, control, caption id, position, text
    {PANEL_FILL_CAPTION, 6011, 0, 0, "Threshold"},
    {PANEL_FILL_CAPTION, 6021, 0, 0, "Amount"},
};
static const OpCommandRow HardenAlphaCommands[] = {
    PanelTrend(6014, 14630),
    PanelTrend(6024, 14640),
};
// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char HardenAlphaPanel[] = R"panel(caption "Harden Alpha"
    row 6012 6013 6011 6014 "Threshold"
    row 6022 6023 6021 6024 "Amount"
    text 6011 "Threshold"
    text 6021 "Amount"
)panel";
// Its script keywords: each argument in order and where it goes.
static const OpKeywordSpec HardenAlphaKeywords[] = {
    // keyword, count, runs, arguments
    {"HARDALPHA", 2, 1, {KwInt(0), KwInt(1)}},
};
extern const OpSpec HardenAlphaOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_HARDEN_ALPHA, {"C2Dlg", HardenAlphaPanel, HardenAlphaBars, HardenAlphaFill, HardenAlphaCommands}, OPF_ALPHA | OPF_BANDS,
    {AlphaOpSetup, nullptr, ApplyPerPixel, HardenAlphaWorker, nullptr, nullptr, nullptr},
    {},
    HardenAlphaRows, HardenAlphaKeywords};

// Its panel's bars, what the panel shows in its other controls, and what they do.
static const OpCommandRow PromoteRGBCommands[] = {
    PanelCheck(1047, 0, &PromoteRed),
    PanelCheck(1048, 0, &PromoteGreen),
    PanelCheck(1049, 0, &PromoteBlue),
    PanelCheck(1050, 0, &PromoteGreyscale),
    PanelCheck(1051, 0, &PromoteInvert),
};
// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char PromoteRGBPanel[] = R"panel(caption "Promote RGB to Alpha Channel"
    check 1047 "Red"
    check 1048 "Green"
    check 1049 "Blue"
    check 1050 "Greyscale"
    check 1051 "Invert"
    text -1 "The ticked channels, averaged, become the alpha channel."
)panel";
// Its script keywords: each argument in order and where it goes.
static const OpKeywordSpec PromoteRGBKeywords[] = {
    // keyword, count, runs, arguments
    {"PROMOTERGB", 5, 1, {KW_VAR_FLAG(PromoteRed), KW_VAR_FLAG(PromoteGreen), KW_VAR_FLAG(PromoteBlue), KW_VAR_FLAG(PromoteGreyscale), KW_VAR_FLAG(PromoteInvert)}},
};
extern const OpSpec PromoteRGBOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_PROMOTE_RGB, {"PROMOTERGB", PromoteRGBPanel, nullptr, nullptr, PromoteRGBCommands}, OPF_ALPHA,
    {PromoteRgbSetup, nullptr, ApplyWholeImage, PromoteRgbWorker, nullptr, nullptr, nullptr},
    {},
    nullptr, PromoteRGBKeywords};
