// ChannelMap: one channel (or the luma, hue or saturation) of each pixel picks a colour from a
// palette used as a gradient, smoothly between neighbouring entries or by the nearest below.
#include "ops/colour/colourops.h"

#include "areas/selection.h"
#include "core/colormodel.h"
#include "core/image.h"
#include "display/palette.h"
#include "opframework/applydrivers.h"
#include "services/globaltables.h"
#include "services/opids.h"
#include "services/progress.h"

int32_t ChannelMapMode;
int32_t ChannelMapSmooth = 1;

enum { CMAP_RED, CMAP_GREEN, CMAP_BLUE, CMAP_LUMA, CMAP_HUE, CMAP_SATURATION };

static int32_t ChannelValue(const uint8_t* p)
{
    switch (ChannelMapMode) {
    case CMAP_RED:
    case CMAP_GREEN:
    case CMAP_BLUE: return p[ChannelMapMode];
    case CMAP_HUE:
    case CMAP_SATURATION: {
        HueColor c = {p[0], p[1], p[2], 0, 0, 0};
        RgbToHsb(&c);
        return ChannelMapMode == CMAP_HUE ? (c.Hue * 255 / 360) & 0xFF : (c.Saturation * 255 / 100) & 0xFF;
    }
    default: return (30 * p[0] + 59 * p[1] + 11 * p[2]) / 100;
    }
}

// A stored count of 0 means 256 entries, as palette records keep it; a count beyond the
// record's 1024 entries is held to them.
static int32_t PaletteEntries(const PaletteRecord* pal)
{
    uint32_t n = pal->Count;
    return n == 0 ? 256 : n > 1024 ? 1024 : (int32_t)n;
}

// The colour each channel value picks: the gradient is looked up once per value, not per pixel.
static void BuildGradient(const PaletteRecord* pal, int32_t count, uint8_t gradient[256][3])
{
    const uint8_t* planes[3] = {pal->Red, pal->Green, pal->Blue};
    float n = (float)(count - 1);
    for (int32_t v = 0; v < 256; v++) {
        float t = (float)v / 255.0f;
        int32_t i0 = (int32_t)(n * t);
        int32_t i1 = i0 + 1 >= count ? count - 1 : i0 + 1;
        float f = n * t - (float)i0;
        for (int k = 0; k < 3; k++)
            gradient[v][k] = (uint8_t)(ChannelMapSmooth ? (int32_t)(planes[k][i1] * f + planes[k][i0] * (1.0f - f)) : planes[k][i0]);
    }
}

static void MapRow(uint8_t* row, const uint8_t* mrow, int32_t w, const uint8_t gradient[256][3])
{
    for (int32_t x = 0; x < w; x++) {
        int32_t m = mrow[x];
        if (!m) continue;
        uint8_t* p = row + (size_t)x * 4;
        const uint8_t* out = gradient[ChannelValue(p)];
        if (m == 255) {
            p[0] = out[0], p[1] = out[1], p[2] = out[2];
            continue;
        }
        for (int k = 0; k < 3; k++) p[k] = (uint8_t)((out[k] * m + p[k] * (255 - m)) / 255);
    }
}

int ChannelMapWorker(uint8_t*, uint8_t*)
{
    ImageRecord* image = RisOpImage;
    const PaletteRecord* pal = ChannelMapPalette;
    if (!image || !image->Pixels || !pal || !SelectionMask) return 1;
    uint8_t gradient[256][3];
    BuildGradient(pal, PaletteEntries(pal), gradient);
    int32_t w = image->Width, h = image->Height;
    BeginProgressAbortable("CMap", h, 2);
    for (int32_t y = 0; y < h; y++) {
        if (StepProgress(y)) return EndProgress(), 1;
        MapRow(image->Pixels + (size_t)image->RowOffsets[y] * 4, SelectionMask + (size_t)y * w, w, gradient);
    }
    EndProgress();
    return 0;
}

static const OpRowSpec ChannelMapRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {nullptr, &ChannelMapPalette, 17259, PARAM_PALETTE1, 0, 1, 0, 1, 0, "cmappal"},   // "Palette"
    {&ChannelMapMode, nullptr, 17258, PARAM_INT, 0, 5, 0, 5, 0, ""},   // "Mode"
    {&ChannelMapSmooth, nullptr, 17278, PARAM_INT, 0, 1, 0, 1, 0, ""},   // "Smooth"
};
// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char ChannelMapPanel[] = R"panel(caption "ChannelMap"
    radiogroup 1059 "Red" 1035
    radio 1060 "Green"
    radio 1061 "Blue"
    radio 1062 "Luma"
    radio 1063 "Hue"
    radio 1064 "Saturation"
    check 1047 "Smooth"
    button 1036 "Edit palette"
)panel";
// Its script keywords: each argument in order and where it goes.
static const OpKeywordSpec ChannelMapKeywords[] = {
    // keyword, count, runs, arguments
    {"CHANMAP", 2, 1, {KwInt(1), KwInt(2)}},
};
const OpSpec ChannelMapOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_CHANNELMAP, {"cmapDLG", ChannelMapPanel}, OPF_WHOLE_IMAGE | OPF_KEEPS_TO_AREA,
    {StoreRisOpImage, nullptr, ApplyWholeImage, ChannelMapWorker, nullptr, nullptr, nullptr},
    {nullptr, OP_PANEL(ChannelMapDialogInit), nullptr, nullptr, nullptr, nullptr, OP_PANEL(ChannelMapCommand), nullptr,
     nullptr},
    ChannelMapRows, ChannelMapKeywords};

int ChannelMapRegister(int32_t index, int32_t groupId)
{
    return RegisterOp(index, groupId, ChannelMapOpRow);
}
