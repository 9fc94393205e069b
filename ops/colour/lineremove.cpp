// HRemove and VRemove: each run of selected pixels along a row (column) becomes a linear ramp
// from its first pixel toward the first good pixel after it, in RGBA or in HSV.
#include "core/colormodel.h"
#include "core/image.h"
#include "ops/colour/colourops.h"
#include "opframework/applydrivers.h"
#include "services/opids.h"
#include "services/progress.h"

int32_t HRemoveChannels[7] = {1, 1, 1, 1, 1, 1, 1};
int32_t HRemoveMode;
int32_t VRemoveChannels[7] = {1, 1, 1, 1, 1, 1, 1};
int32_t VRemoveMode;

// Ramps the run s..e-1 of a line whose pixel i is at base + i x step (pixels), e the end pixel.
static void RampRun(uint8_t* base, size_t step, int32_t s, int32_t e, const int32_t* flags, int32_t mode)
{
    int32_t n = e - s;
    if (n <= 0) return;
    uint8_t* first = base + (size_t)s * step * 4;
    uint8_t* last = base + (size_t)e * step * 4;
    if (mode == 0) {
        float value[4], slope[4];
        for (int c = 0; c < 4; c++) {
            value[c] = first[c];
            slope[c] = (float)(last[c] - first[c]) / (float)n;
        }
        for (int32_t i = s; i < e; i++) {
            uint8_t* p = base + (size_t)i * step * 4;
            for (int c = 0; c < 4; c++) {
                if (flags[c]) p[c] = (uint8_t)(int32_t)value[c];
                value[c] += slope[c];
            }
        }
        return;
    }
    HueColor a = {first[0], first[1], first[2], 0, 0, 0}, b = {last[0], last[1], last[2], 0, 0, 0};
    RgbToHsb(&a);
    RgbToHsb(&b);
    float value[3] = {(float)a.Hue, (float)a.Saturation, (float)a.Lightness};
    float slope[3] = {(float)(b.Hue - a.Hue) / (float)n, (float)(b.Saturation - a.Saturation) / (float)n,
                      (float)(b.Lightness - a.Lightness) / (float)n};
    bool any = flags[4] || flags[5] || flags[6];
    for (int32_t i = s; i < e; i++) {
        uint8_t* p = base + (size_t)i * step * 4;
        HueColor c = {p[0], p[1], p[2], 0, 0, 0};
        RgbToHsb(&c);
        if (flags[4]) c.Hue = (int16_t)(int32_t)value[0];
        if (flags[5]) c.Saturation = (int16_t)(int32_t)value[1];
        if (flags[6]) c.Lightness = (int16_t)(int32_t)value[2];
        for (int k = 0; k < 3; k++) value[k] += slope[k];
        if (!any) continue;
        HsbToRgb(&c);
        p[0] = (uint8_t)c.Red, p[1] = (uint8_t)c.Green, p[2] = (uint8_t)c.Blue;
    }
}

// One line of `length` pixels: finds the selected runs and ramps each.
static void RemoveLine(uint8_t* pixels, const uint8_t* mask, size_t step, int32_t length, const int32_t* flags,
                       int32_t mode)
{
    int32_t x = 0;
    while (x < length) {
        if (!mask || mask[(size_t)x * step] == 0) {
            x++;
            continue;
        }
        int32_t s = x;
        while (x < length - 1 && mask[(size_t)(x + 1) * step] != 0) x++;
        // The run's end: the first unselected pixel after it, or the line's last pixel.
        int32_t e = x < length - 1 ? x + 1 : length - 1;
        RampRun(pixels, step, s, e, flags, mode);
        x = e + 1;
    }
}

static int RemoveLines(uint8_t* pixels, uint8_t* mask, int vertical)
{
    ImageRecord* image = ScanlineOpImage;
    if (!image || !pixels) return 1;
    int32_t w = image->Width, h = image->Height;
    const int32_t* flags = vertical ? VRemoveChannels : HRemoveChannels;
    int32_t mode = (vertical ? VRemoveMode : HRemoveMode) ? 1 : 0;
    int32_t lines = vertical ? w : h;
    BeginProgressAbortable(vertical ? "Vert. Remove" : "Horiz. Remove", lines, 2);
    for (int32_t l = 0; l < lines; l++) {
        if (StepProgress(l)) {
            EndProgress();
            return 1;
        }
        if (vertical) RemoveLine(pixels + (size_t)l * 4, mask ? mask + l : nullptr, (size_t)w, h, flags, mode);
        else RemoveLine(pixels + (size_t)l * w * 4, mask ? mask + (size_t)l * w : nullptr, 1, w, flags, mode);
    }
    EndProgress();
    return 0;
}

int HRemoveWorker(uint8_t* pixels, uint8_t* mask)
{
    return RemoveLines(pixels, mask, 0);
}

int VRemoveWorker(uint8_t* pixels, uint8_t* mask)
{
    return RemoveLines(pixels, mask, 1);
}

static const OpRowSpec HRemoveRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&HRemoveChannels[0], nullptr, 17318, PARAM_INT, 0, 1, 0, 1, 0, ""},   // "Remove Red"
    {&HRemoveChannels[1], nullptr, 17319, PARAM_INT, 0, 1, 0, 1, 0, ""},   // "Remove Green"
    {&HRemoveChannels[2], nullptr, 17320, PARAM_INT, 0, 1, 0, 1, 0, ""},   // "Remove Blue"
    {&HRemoveChannels[3], nullptr, 17325, PARAM_INT, 0, 1, 0, 1, 0, ""},   // "Remove Alpha"
    {&HRemoveChannels[4], nullptr, 17321, PARAM_INT, 0, 1, 0, 1, 0, ""},   // "Remove Hue"
    {&HRemoveChannels[5], nullptr, 17322, PARAM_INT, 0, 1, 0, 1, 0, ""},   // "Remove Saturation"
    {&HRemoveChannels[6], nullptr, 17323, PARAM_INT, 0, 1, 0, 1, 0, ""},   // "Remove Value"
    {&HRemoveMode, nullptr, 17324, PARAM_INT, 0, 1, 0, 1, 0, ""},          // "RGBA/HSV"
};
// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char HRemovePanel[] = R"panel(caption "HRemove"
    radiogroup 1059 "RGBA"
    radio 1060 "HSV"
    check 1047 "Red"
    check 1048 "Green"
    check 1049 "Blue"
    check 1050 "Alpha"
    check 1067 "Hue"
    check 1051 "Saturation"
    check 1052 "Value"
)panel";
// Its script keywords: each argument in order and where it goes.
static const OpKeywordSpec HRemoveKeywords[] = {
    // keyword, count, runs, arguments
    {"HREMOVE", 5, 1, {KwInt(7), KwSpecial(), KwSpecial(), KwSpecial(), KwSpecial()}},
};
const OpSpec HRemoveOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_HREMOVE, {"HREMOVEDLG", HRemovePanel}, OPF_KEEPS_TO_AREA,
    {StoreScanlineOpImage, nullptr, ApplyWholeImage, HRemoveWorker, nullptr, nullptr, nullptr},
    {nullptr, OP_PANEL(HRemoveDialogInit), nullptr, nullptr, nullptr, nullptr, OP_PANEL(HRemoveCommand), nullptr, nullptr},
    HRemoveRows, HRemoveKeywords};

int HRemoveRegister(int32_t index, int32_t groupId)
{
    return RegisterOp(index, groupId, HRemoveOpRow);
}

static const OpRowSpec VRemoveRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&VRemoveChannels[0], nullptr, 17310, PARAM_INT, 0, 1, 0, 1, 0, ""},   // "Remove Red"
    {&VRemoveChannels[1], nullptr, 17311, PARAM_INT, 0, 1, 0, 1, 0, ""},   // "Remove Green"
    {&VRemoveChannels[2], nullptr, 17312, PARAM_INT, 0, 1, 0, 1, 0, ""},   // "Remove Blue"
    {&VRemoveChannels[3], nullptr, 17317, PARAM_INT, 0, 1, 0, 1, 0, ""},   // "Remove Alpha"
    {&VRemoveChannels[4], nullptr, 17313, PARAM_INT, 0, 1, 0, 1, 0, ""},   // "Remove Hue"
    {&VRemoveChannels[5], nullptr, 17314, PARAM_INT, 0, 1, 0, 1, 0, ""},   // "Remove Saturation"
    {&VRemoveChannels[6], nullptr, 17315, PARAM_INT, 0, 1, 0, 1, 0, ""},   // "Remove Value"
    {&VRemoveMode, nullptr, 17316, PARAM_INT, 0, 1, 0, 1, 0, ""},          // "RGBA/HSV"
};
// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char VRemovePanel[] = R"panel(caption "VRemove"
    radiogroup 1059 "RGBA"
    radio 1060 "HSV"
    check 1047 "Red"
    check 1048 "Green"
    check 1049 "Blue"
    check 1050 "Alpha"
    check 1067 "Hue"
    check 1051 "Saturation"
    check 1052 "Value"
)panel";
// Its script keywords: each argument in order and where it goes.
static const OpKeywordSpec VRemoveKeywords[] = {
    // keyword, count, runs, arguments
    {"VREMOVE", 5, 1, {KwInt(7), KwSpecial(), KwSpecial(), KwSpecial(), KwSpecial()}},
};
const OpSpec VRemoveOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_VREMOVE, {"VREMOVEDLG", VRemovePanel}, OPF_KEEPS_TO_AREA,
    {StoreScanlineOpImage, nullptr, ApplyWholeImage, VRemoveWorker, nullptr, nullptr, nullptr},
    {nullptr, OP_PANEL(VRemoveDialogInit), nullptr, nullptr, nullptr, nullptr, OP_PANEL(VRemoveCommand), nullptr, nullptr},
    VRemoveRows, VRemoveKeywords};

int VRemoveRegister(int32_t index, int32_t groupId)
{
    return RegisterOp(index, groupId, VRemoveOpRow);
}
