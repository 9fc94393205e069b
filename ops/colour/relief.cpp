// Relief, Enhance, Dither and Elevations: whole-region filters that read the unchanged image
// (the undo copy, or the image itself before they change it) and write every selected pixel
// once. In alpha mode each works on alpha alone.
#include <cstring>

#include "core/image.h"
#include "core/memory.h"
#include "core/messages.h"
#include "core/numeric.h"
#include "core/transfer.h"
#include "display/palette.h"
#include "display/undo.h"
#include "ops/colour/colourops.h"
#include "ops/colour/neighbourhood.h"
#include "opframework/applydrivers.h"
#include "opframework/opregion.h"
#include "opframework/opstate.h"
#include "areas/selection.h"
#include "services/globaltables.h"
#include "services/opids.h"
#include "services/progress.h"

int32_t ReliefDepth = 4;
int32_t EnhanceDepth = 10;
int32_t DitherCellWidth = 8;
int32_t DitherCellHeight = 8;
int32_t DitherNoiseAmount = 40;
int32_t DitherSeed = 4;
int32_t DitherKeepGray;
int32_t ElevationSeaLevel = 127;
int32_t ElevationShading = 50;
int32_t ElevationUsePalette;
ImageRecord* EnhanceImage;
int32_t ElevationColors[3][256];

// The luminance that alpha-mode results take: the three weighted tables summed.
static int32_t LumaSum(int32_t r, int32_t g, int32_t b)
{
    return r * 85 / 255 + g * 105 / 255 + b * 65 / 255;
}

static int32_t Blend(int32_t v, int32_t n, int32_t m)
{
    return (v * (255 - m) + n * m) / 255;
}

// Writes result channels n into the pixel by the mask: colour, or in alpha mode the luminance
// of the three blends with the pixel's alpha.
static void StoreResult(uint8_t* p, const int32_t n[3], int32_t m)
{
    if (OpAlphaMode) {
        int32_t a = p[3];
        p[3] = (uint8_t)LumaSum(Blend(a, n[0], m), Blend(a, n[1], m), Blend(a, n[2], m));
    } else {
        for (int c = 0; c < 3; c++) p[c] = (uint8_t)Blend(p[c], n[c], m);
    }
}

int SelectionBoxSetup(ImageRecord*, int32_t viewIndex)
{
    OpRegionToWindowBox(viewIndex);
    return 0;
}

// The summed differences toward the four neighbours that exist, per channel (alpha alone in
// alpha mode, in all three places); the count of neighbour pairs.
static int32_t ReliefSums(const uint8_t* base, const uint32_t* rows, int32_t w, int32_t h, int32_t x, int32_t y,
                          int alphaMode, int32_t d[3])
{
    auto at = [&](int32_t u, int32_t v) { return base + ((size_t)(rows ? rows[v] : (uint32_t)v * (uint32_t)w) + u) * 4; };
    const uint8_t* c = at(x, y);
    int32_t n = 0;
    d[0] = d[1] = d[2] = 0;
    auto add = [&](const uint8_t* from, const uint8_t* to) {
        for (int k = 0; k < 3; k++) d[k] += alphaMode ? to[3] - from[3] : to[k] - from[k];
        n++;
    };
    if (x > 0) add(at(x - 1, y), c);
    if (x < w - 1) add(c, at(x + 1, y));
    if (y > 0) add(at(x, y - 1), c);
    if (y < h - 1) add(c, at(x, y + 1));
    return n ? n : 1;
}

// ---- Relief ----

int ReliefSetup(ImageRecord* image, int32_t viewIndex)
{
    HoldToRange(&ReliefDepth, -20, 80);
    if (ReliefDepth == 0) return RefuseNoChange(viewIndex, 0);
    GrowOpRegion(image, viewIndex, 3);
    return 0;
}

int ReliefWorker(uint8_t* pixels, uint8_t* mask)
{
    if (!UndoCopyPixels) return 1;
    return ForRegion(pixels, mask, [](uint8_t* p, int32_t x, int32_t y, int32_t m) {
        int32_t d[3];
        int32_t n = ReliefSums(UndoCopyPixels, UndoCopyRows, UndoWidth, UndoHeight, x - UndoX0, y - UndoY0, OpAlphaMode, d);
        int32_t g = ClampByte((d[0] + d[1] + d[2]) * ReliefDepth / n / 3 + 127);
        const int32_t r[3] = {g, g, g};
        StoreResult(p, r, m);
    });
}

// ---- Enhance ----

int EnhanceSetup(ImageRecord* image, int32_t)
{
    EnhanceImage = image;
    HoldToRange(&EnhanceDepth, 1, 100);
    return 0;
}

int EnhanceWorker(uint8_t*, uint8_t*)
{
    ImageRecord* image = EnhanceImage;
    if (!image || !image->Pixels) return 1;
    int32_t w = image->Width, h = image->Height;
    // The relief of the whole image first, so pass 3 never reads what it has changed.
    uint8_t* relief = (uint8_t*)MemAlloc((uint32_t)((uint64_t)w * (uint64_t)h), "enhance");
    if (!relief) {
        ShowNumberedMessage(22, 0);
        return 1;
    }
    BeginProgress("Enhance P2", h, 2);
    for (int32_t y = 0; y < h; y++) {
        StepProgress(y);
        for (int32_t x = 0; x < w; x++) {
            int32_t d[3];
            int32_t n = ReliefSums(image->Pixels, nullptr, w, h, x, y, OpAlphaMode, d);
            relief[(size_t)y * w + x] = (uint8_t)ClampByte((d[0] + d[1] + d[2]) * EnhanceDepth / n / 9 + 127);
        }
    }
    EndProgress();
    BeginProgressAbortable("Enhance P3", h, 2);
    // Enhance changes colour only; its alpha mode above is the one road to the alpha channel.
    const int32_t keptAlpha = CombineKeepsAlpha;
    CombineKeepsAlpha = 1;
    for (int32_t y = 0; y < h; y++) {
        if (StepProgress(y)) break;   // the rows done stay changed
        for (int32_t x = 0; x < w; x++) {
            size_t i = (size_t)y * w + x;
            uint8_t* p = image->Pixels + i * 4;
            int32_t m = SelectionMask ? SelectionMask[i] : 255;
            int32_t g = relief[i] - 127;
            if (OpAlphaMode) {
                if (m) p[3] = (uint8_t)Blend(p[3], ClampByte(p[3] - g), m);
                continue;
            }
            uint32_t old = (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
            uint32_t alpha = image->HasAlpha ? p[3] : 255u;
            uint32_t fresh = (uint32_t)ClampByte(p[0] - g) | (uint32_t)ClampByte(p[1] - g) << 8 |
                             (uint32_t)ClampByte(p[2] - g) << 16 | alpha << 24;
            uint32_t v = CombineResultPixel(old, fresh, m);
            for (int k = 0; k < 4; k++) p[k] = (uint8_t)(v >> (8 * k));
        }
    }
    CombineKeepsAlpha = keptAlpha;
    EndProgress();
    MemFree(relief);
    return 0;
}

// ---- Dither ----

int DitherWorker(uint8_t* pixels, uint8_t* mask)
{
    const ImageRecord* image = ActionImage;
    if (!image) return 1;
    int32_t cw = ClampInt(DitherCellWidth, 1, 800), ch = ClampInt(DitherCellHeight, 1, 800);
    DitherCellWidth = cw, DitherCellHeight = ch;
    HoldToRange(&DitherNoiseAmount, 1, 800);
    int32_t w = image->Width;
    size_t size = ((size_t)w + (size_t)cw + 1) * 4;
    const char* names[6] = {"rhi1", "ghi1", "bhi1", "rhi2", "ghi2", "bhi2"};
    int32_t* lattice[6] = {};
    for (int k = 0; k < 6; k++) {
        lattice[k] = (int32_t*)MemAlloc((uint32_t)size, names[k]);
        if (!lattice[k]) {
            for (int j = 0; j < k; j++) MemFree(lattice[j]);
            ShowNumberedMessage(22, 0);
            return 1;
        }
    }
    int32_t** hi1 = lattice;       // r, g, b of the lattice row above
    int32_t** hi2 = lattice + 3;   // and below
    int32_t range = DitherNoiseAmount * 255 / 100;
    if (range == 0) range = 1;
    int32_t half = range / 2;
    auto draw = [range, half]() { return RandomNext() * range / 32767 - half; };
    RandomSeed((uint32_t)DitherSeed);
    for (int32_t i = 0; i < w + cw; i += cw) {
        hi1[0][i] = draw();
        hi1[1][i] = draw();
        hi1[2][i] = draw();
        hi2[0][i] = draw();
        hi2[1][i] = draw();
        hi2[2][i] = draw();
    }
    int rc = 0;
    for (int32_t y = OpRegion.Top; y <= OpRegion.Bottom && rc == 0; y++) {
        if (y % 8 == 0 && StepProgress(y - OpRegion.Top)) {
            rc = 1;
            break;
        }
        int32_t oy = y % ch;
        if (oy == 0)
            for (int32_t i = 0; i < w + cw; i += cw)
                for (int k = 0; k < 3; k++) {
                    hi1[k][i] = hi2[k][i];
                    hi2[k][i] = draw();
                }
        int32_t x0 = OpRegion.Left - OpRegion.Left % cw;
        int32_t a[3], b[3], c[3], d[3];
        for (int k = 0; k < 3; k++) a[k] = hi1[k][x0], b[k] = hi1[k][x0 + cw], c[k] = hi2[k][x0], d[k] = hi2[k][x0 + cw];
        for (int32_t x = OpRegion.Left; x <= OpRegion.Right; x++) {
            int32_t ox = x % cw;
            if (ox == 0 && x != x0)
                for (int k = 0; k < 3; k++) a[k] = b[k], b[k] = hi1[k][x + cw], c[k] = d[k], d[k] = hi2[k][x + cw];
            size_t i = (size_t)y * w + x;
            int32_t m = mask ? mask[i] : 255;
            if (!m) continue;
            int32_t gx = cw - ox, gy = ch - oy;
            int32_t noise[3];
            for (int k = 0; k < 3; k++)
                noise[k] = (int32_t)(((int64_t)a[k] * gx * gy + (int64_t)b[k] * ox * gy + (int64_t)c[k] * gx * oy +
                                      (int64_t)d[k] * ox * oy) /
                                     ((int64_t)cw * ch));
            if (DitherKeepGray) noise[1] = noise[2] = noise[0];
            uint8_t* p = pixels + i * 4;
            const int32_t n[3] = {ClampByte(p[0] + noise[0]), ClampByte(p[1] + noise[1]), ClampByte(p[2] + noise[2])};
            StoreResult(p, n, m);
        }
    }
    for (int k = 0; k < 6; k++) MemFree(lattice[k]);
    return rc;
}

// ---- Elevations ----

// The built-in ramps: the sea from black-blue to light blue below s, the land from green to white.
static void DefaultElevationColor(int32_t v, int32_t s, int32_t rgb[3])
{
    if (v < s) {
        int32_t div = s ? s : 1;
        rgb[0] = rgb[1] = v * 100 / div;
        rgb[2] = v * 195 / div + 60;
    } else {
        int32_t div = 255 - s ? 255 - s : 1;
        rgb[0] = (v - s) * 195 / div + 60;
        rgb[1] = (v - s) * 135 / div + 120;
        rgb[2] = ClampByte((v - s) * 455 / div - 200);
    }
}

int ElevationsDefaultPalette(void)
{
    if (!ElevationPalette) return 1;
    ElevationPalette->Count = 256;
    for (int32_t v = 0; v < 256; v++) {
        int32_t rgb[3];
        DefaultElevationColor(v, 127, rgb);
        ElevationPalette->Red[v] = (uint8_t)rgb[0];
        ElevationPalette->Green[v] = (uint8_t)rgb[1];
        ElevationPalette->Blue[v] = (uint8_t)rgb[2];
    }
    return 0;
}

void ElevationsBuildColors(void)
{
    int32_t s = ClampInt(ElevationSeaLevel, 0, 255);
    const PaletteRecord* pal = ElevationUsePalette ? ElevationPalette : nullptr;
    // A stored count of 0 means a full palette.
    int32_t count = pal ? (int32_t)(pal->Count == 0 || pal->Count > 256 ? 256 : pal->Count) : 0;
    for (int32_t v = 0; v < 256; v++) {
        int32_t rgb[3];
        if (!pal) {
            DefaultElevationColor(v, s, rgb);
        } else {
            int32_t half = count / 2;
            int64_t p = v < s ? (int64_t)v * half * 256 / (s ? s : 1)
                              : (int64_t)half * 256 + (int64_t)(v - s) * (count - half - 1) * 256 / (255 - s ? 255 - s : 1);
            int32_t k = (int32_t)(p / 256), f = (int32_t)(p % 256);
            int32_t k1 = k + 1 < count ? k + 1 : k;
            const uint8_t* chans[3] = {pal->Red, pal->Green, pal->Blue};
            for (int c = 0; c < 3; c++) rgb[c] = ((255 - f) * chans[c][k] + f * chans[c][k1]) / 255;
        }
        for (int c = 0; c < 3; c++) ElevationColors[c][v] = rgb[c];
    }
}

int ElevationsSetup(ImageRecord* image, int32_t viewIndex)
{
    HoldToRange(&ElevationSeaLevel, 0, 255);
    HoldToRange(&ElevationShading, 0, 100);
    GrowOpRegion(image, viewIndex, 5);
    ElevationsBuildColors();
    return 0;
}

int ElevationsWorker(uint8_t* pixels, uint8_t* mask)
{
    if (!UndoCopyPixels) return 1;
    return ForRegion(pixels, mask, [](uint8_t* p, int32_t x, int32_t y, int32_t m) {
        int32_t cx = x - UndoX0, cy = y - UndoY0;
        auto luma = [](int32_t u, int32_t v) {
            const uint8_t* q = UndoCopyPixels + ((size_t)UndoCopyRows[v] + u) * 4;
            return LumaSum(q[0], q[1], q[2]);
        };
        int32_t hgt = luma(cx, cy);
        int32_t rgb[3] = {ElevationColors[0][hgt], ElevationColors[1][hgt], ElevationColors[2][hgt]};
        if (ElevationShading) {
            int32_t s = 0, n = 0;
            if (cx > 0) s += hgt - luma(cx - 1, cy), n++;
            if (cy > 0) s += hgt - luma(cx, cy - 1), n++;
            if (cx > 0 && cy > 0) s += hgt - luma(cx - 1, cy - 1), n++;
            if (cx < UndoWidth - 1 && cy < UndoHeight - 1) s += luma(cx + 1, cy + 1) - hgt, n++;
            if (n > 0) {
                int32_t t = s * ElevationShading / n / 10;
                for (int c = 0; c < 3; c++) rgb[c] = ClampByte(rgb[c] + t);
            }
        }
        StoreResult(p, rgb, m);
    });
}

// ---- Descriptors ----

static const OpRowSpec ReliefRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&ReliefDepth, nullptr, 15310, PARAM_INT, -20, 20, -20, 80, 0, ""},   // "Multiply"
};
// Its panel's bars, what the panel shows in its other controls, and what they do.
static const OpBarRow ReliefBars[] = {
    // bar, edit, caption id, min, max, flags, value
    {6032, 6033, 15310, 0, 0, 0, nullptr},  // Multiply
};
static const OpFillRow ReliefFill[] = {
    // kind, control, caption id, position, text
    {PANEL_FILL_CAPTION, 6031, 0, 0, "Depth"},
};
static const OpCommandRow ReliefCommands[] = {
    PanelTrend(6034, 15310),
};
// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char ReliefPanel[] = R"panel(caption "Relief"
    row 6032 6033 6031 6034 "Multiply"
    text 6031 "Depth"
)panel";
// Its script keywords: each argument in order and where it goes.
static const OpKeywordSpec ReliefKeywords[] = {
    // keyword, count, runs, arguments
    {"RELIEF", 1, 1, {KwInt(0)}},
};
extern const OpSpec ReliefOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_RELIEF, {"RelfDlg", ReliefPanel, ReliefBars, ReliefFill, ReliefCommands}, OPF_KEEPS_TO_AREA,
    {ReliefSetup, nullptr, ApplyWholeImage, ReliefWorker, nullptr, nullptr, nullptr},
    {},
    ReliefRows, ReliefKeywords};

static const OpRowSpec DitherRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&DitherCellWidth, nullptr, 12110, PARAM_INT, 1, 100, 1, 800, 0, ""},     // "X spacing"
    {&DitherCellHeight, nullptr, 12120, PARAM_INT, 1, 100, 1, 800, 0, ""},    // "Y spacing"
    {&DitherNoiseAmount, nullptr, 12130, PARAM_INT, 1, 100, 1, 800, 0, ""},   // "Amount"
    {&DitherSeed, nullptr, 12160, PARAM_INT, 0, 9999, 0, 99999, 0, ""},       // "Seed"
    {&DitherKeepGray, nullptr, 12140, PARAM_INT, 0, 1, 0, 1, 0, ""},          // "Gray"
};
// Its panel's bars, what the panel shows in its other controls, and what they do.
static const OpBarRow DitherBars[] = {
    // bar, edit, caption id, min, max, flags, value
    {6012, 6013, 12110, 0, 0, 0, nullptr},  // X spacing
    {6022, 6023, 12120, 0, 0, 0, nullptr},  // Y spacing
    {6032, 6033, 12130, 0, 0, 0, nullptr},  // Amount
    {6054, 6056, 12160, 0, 0, 0, nullptr},  // Seed
};
static const OpFillRow DitherFill[] = {
    // kind, control, caption id, position, text
    {PANEL_FILL_CHECK, 6042, 12140, 0, nullptr},
};
static const OpCommandRow DitherCommands[] = {
    PanelCheck(6042, 12140),
    PanelTrend(6014, 12110),
    PanelTrend(6024, 12120),
    PanelTrend(6034, 12130),
    PanelTrend(6044, 12140),
    PanelTrend(6058, 12160),
};
// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char DitherPanel[] = R"panel(caption "Dither"
    row 6012 6013 6011 6014 "X spacing"
    row 6022 6023 6021 6024 "Y spacing"
    row 6032 6033 6031 6034 "Amount"
    row 6054 6056 6052 6058 "Seed"
    check 6042 6044 "Keep Gray"
    text 6011 "Width"
    text 6021 "Height"
    text 6031 "Amount"
    text 6052 "Seed"
)panel";
// Its script keywords: each argument in order and where it goes.
static const OpKeywordSpec DitherKeywords[] = {
    // keyword, count, runs, arguments
    {"DITHER", 5, 1, {KwInt(0), KwInt(1), KwInt(2), KwInt(3), KwFlag(4)}},
};
extern const OpSpec DitherOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_DITHER, {"DithDlg", DitherPanel, DitherBars, DitherFill, DitherCommands}, OPF_KEEPS_TO_AREA,
    {SelectionBoxSetup, nullptr, ApplyWholeImage, DitherWorker, nullptr, nullptr, nullptr},
    {},
    DitherRows, DitherKeywords};

static const OpRowSpec ElevationsRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&ElevationSeaLevel, nullptr, 12210, PARAM_INT, 0, 255, 0, 255, 0, ""},   // "Sea Level"
    {&ElevationShading, nullptr, 12220, PARAM_INT, 0, 100, 0, 100, 0, ""},    // "Shading"
    {&ElevationUsePalette, nullptr, 12230, PARAM_INT, 0, 1, 0, 1, 0, ""},     // "Use Palette"
};
// Its panel's bars, what the panel shows in its other controls, and what they do.
static const OpBarRow ElevationsBars[] = {
    // bar, edit, caption id, min, max, flags, value
    {6012, 6013, 12210, 0, 0, 0, nullptr},  // Sea Level
    {6022, 6023, 12220, 0, 0, 0, nullptr},  // Shading
};
static const OpFillRow ElevationsFill[] = {
    // kind, control, caption id, position, text
    {PANEL_FILL_CHECK, 6031, 12230, 0, nullptr},
};
static const OpCommandRow ElevationsCommands[] = {
    PanelCheck(6031, 12230),
    PanelTrend(6014, 12210),
    PanelTrend(6024, 12220),
    PanelTrend(6032, 12230),
};
// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char ElevationsPanel[] = R"panel(caption "Elevations"
    row 6012 6013 6011 6014 "Sea Level"
    row 6022 6023 6021 6024 "Shading"
    check 6031 6032 "Use Loaded Palette"
    button 6042 "Edit Palette"
    text 6011 "Sea Level"
    text 6021 "Shading %"
)panel";
// Its script keywords: each argument in order and where it goes.
static const OpKeywordSpec ElevationsKeywords[] = {
    // keyword, count, runs, arguments
    {"ELEVATIONS", 3, 1, {KwInt(0), KwInt(1), KwFlag(2)}},
};
extern const OpSpec ElevationsOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_ELEVATIONS, {"GeogDlg", ElevationsPanel, ElevationsBars, ElevationsFill, ElevationsCommands}, OPF_KEEPS_TO_AREA,
    {ElevationsSetup, nullptr, ApplyWholeImage, ElevationsWorker, nullptr, nullptr, nullptr},
    {},
    ElevationsRows, ElevationsKeywords};

static const OpRowSpec EnhanceRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&EnhanceDepth, nullptr, 17423, PARAM_INT, 1, 20, 1, 100, 0, ""},   // "Depth"
};
// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char EnhancePanel[] = R"panel(caption "Enhance"
    row 6032 6033 6031 6034 "Depth"
)panel";
const OpSpec EnhanceOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_ENHANCE, {"ENHANCEDLG", EnhancePanel}, OPF_WHOLE_IMAGE | OPF_KEEPS_TO_AREA,
    {EnhanceSetup, nullptr, ApplyWholeImage, EnhanceWorker, nullptr, nullptr, nullptr},
    {nullptr, OP_PANEL(EnhanceDialogInit), nullptr, nullptr, OP_PANEL(EnhanceParamLookup), nullptr,
     OP_PANEL(EnhanceCommand), nullptr, nullptr},
    EnhanceRows};

int EnhanceRegister(int32_t index, int32_t groupId)
{
    return RegisterOp(index, groupId, EnhanceOpRow);
}
