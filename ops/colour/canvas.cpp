// Apply Canvas and Add Texture: a second image laid over the selection as a surface. Apply
// Canvas mixes a highlight (the source against its own gaussian neighbourhood), a share of
// the source's colour and a diagonal emboss; Add Texture adds the source's deviation from
// mid-grey. Both weight the effect by the source's alpha and the mask.
#include "ops/colour/colourops.h"

#include "core/gausskernel.h"
#include "core/image.h"
#include "core/memory.h"
#include "core/numeric.h"
#include "display/imagelist.h"
#include "opframework/applydrivers.h"
#include "opframework/opregion.h"
#include "opframework/opstate.h"
#include "core/luma.h"
#include "ops/colour/neighbourhood.h"
#include "ops/geometry/geometryops.h"
#include "ops/geometry/placedsource.h"
#include "areas/selection.h"
#include "services/opids.h"
#include "services/progress.h"

int32_t CanvasRadius = 20;      // tenths of a pixel
int32_t CanvasAmount = 10;
int32_t CanvasTile = 1;
int32_t CanvasTransparency = 10;
int32_t CanvasEmboss = 10;
int32_t CanvasGrayEmboss;
int32_t TextureIntensity = 100;
int32_t TextureTile;

static int HighlightOn(void)
{
    return CanvasRadius != 0 && CanvasAmount != 0;
}

int ApplyCanvasSetup(ImageRecord* image, int32_t viewIndex)
{
    if (!HighlightOn() && CanvasTransparency == 0 && CanvasEmboss == 0) return RefuseNoChange(viewIndex, 1);
    if (!SourceImage && ImageList && ImageCount > 0) SourceImage = ImageList[0];
    if (SourceImage == image) OpRegion = {0, 0, image->Width - 1, image->Height - 1};
    OpRegionToWindowBox(viewIndex);
    return HighlightOn() && GaussKernelForTenths(CanvasRadius) ? 1 : 0;
}

// The source position of a region offset: tiled, or stretched by whole pixels.
static int32_t CanvasSource(int32_t offset, int32_t size, int32_t span)
{
    if (CanvasTile) return offset % size;
    return (int32_t)((int64_t)offset * (size - 1) / (span ? span : 1));
}

// The highlight of source pixel (sx, sy): amount / 5 times its difference from the
// kernel-weighted mean of its neighbourhood.
static void Highlight(const SourceRead& s, int32_t sx, int32_t sy, int32_t h[3])
{
    int64_t sums[3];
    int64_t weights = GaussWindowSums(s.Pixels, s.Rows, s.W, s.H, sx, sy, sums);
    if (weights == 0) weights = 1;
    const uint8_t* p = SourceAt(s, sx, sy);
    for (int c = 0; c < 3; c++) h[c] = CanvasAmount * (p[c] - (int32_t)(sums[c] / weights)) / 5;
    if (CanvasGrayEmboss) h[0] = h[1] = h[2] = (h[0] + h[1] + h[2]) / 3;
}

// The highlight depends on the source position alone: it is worked out once per source
// pixel into a table ("canvhl"), or per target pixel when there is no room for one.
static int32_t* HighlightTable(const SourceRead& s)
{
    const uint64_t entries = (uint64_t)s.W * (uint64_t)s.H * 3;
    if (!HighlightOn() || entries * 4 > 0x40000000u) return nullptr;
    int32_t* table = (int32_t*)MemAlloc((uint32_t)(entries * 4), "canvhl");
    if (!table) return nullptr;
    for (int32_t y = 0; y < s.H; y++)
        for (int32_t x = 0; x < s.W; x++) Highlight(s, x, y, table + ((size_t)y * s.W + x) * 3);
    return table;
}

// The result written: colour, or the luminance into alpha under the alpha mode.
static void PutResult(uint8_t* p, const int32_t v[3])
{
    if (OpAlphaMode) {
        p[3] = (uint8_t)LumaOf((uint8_t)v[0], (uint8_t)v[1], (uint8_t)v[2]);
        return;
    }
    for (int c = 0; c < 3; c++) p[c] = (uint8_t)v[c];
}

int ApplyCanvasWorker(uint8_t* pixels, uint8_t* mask)
{
    ImageRecord* image = ActionImage;
    if (!image || !pixels || !mask) return 1;
    SourceRead s;
    if (OpenPlacedSource(&s)) return 1;
    int32_t* table = HighlightTable(s);
    const OpRegionRect box = OpRegion;
    int stopped = 0;
    for (int32_t y = box.Top; y <= box.Bottom && !stopped; y++) {
        if (y % 8 == 0 && StepProgress(y - box.Top)) {
            stopped = 1;
            break;
        }
        const int32_t sy = CanvasSource(y - box.Top, s.H, box.Bottom - box.Top);
        for (int32_t x = box.Left; x <= box.Right; x++) {
            const int32_t m = mask[(size_t)image->RowOffsets[y] + (size_t)x];
            if (!m) continue;
            const int32_t sx = CanvasSource(x - box.Left, s.W, box.Right - box.Left);
            uint8_t* p = ImagePixel(image, x, y);
            const uint8_t* q = SourceAt(s, sx, sy);
            const int32_t a = q[3] * m / 255;
            int32_t t[3], h[3] = {0, 0, 0}, v[3];
            for (int c = 0; c < 3; c++) t[c] = OpAlphaMode ? p[3] : p[c];
            if (table) {
                const int32_t* e = table + ((size_t)sy * s.W + sx) * 3;
                h[0] = e[0], h[1] = e[1], h[2] = e[2];
            } else if (HighlightOn()) {
                Highlight(s, sx, sy, h);
            }
            int32_t e[3] = {0, 0, 0};
            if (CanvasEmboss) {
                const int32_t sx1 = sx > 0 ? sx - 1 : 0, sy1 = sy > 0 ? sy - 1 : 0;
                const uint8_t *d = SourceAt(s, sx1, sy1), *l = SourceAt(s, sx1, sy), *u = SourceAt(s, sx, sy1);
                for (int c = 0; c < 3; c++) e[c] = 3 * q[c] - d[c] - l[c] - u[c];
                if (CanvasGrayEmboss) e[0] = e[1] = e[2] = (e[0] + e[1] + e[2]) / 3;
            }
            for (int c = 0; c < 3; c++) {
                int32_t b = t[c];
                if (CanvasTransparency) b = (t[c] * (100 - CanvasTransparency) + CanvasTransparency * q[c]) / 100;
                if (CanvasEmboss) b += CanvasEmboss * e[c] / 100;
                const int32_t o = ClampByte(b + h[c]);
                v[c] = (o * a + t[c] * (255 - a)) / 255;
            }
            PutResult(p, v);
        }
    }
    if (table) MemFree(table);
    ClosePlacedSource(&s);
    return stopped;
}

// ---- Add Texture ----

static int32_t Texture(int32_t v)
{
    return ClampByte((v - 128) * TextureIntensity / 100 + 128);
}

// The texture sample at target (x, y): its alpha, and its colour when the alpha is not 0.
static int32_t TextureSample(const SourceRead& s, int oneToOne, int32_t x, int32_t sy, const int32_t t[3], int32_t out[3])
{
    if (oneToOne) {
        const uint8_t* q = SourceAt(s, ClampInt(x - SelectionBox[0], 0, s.W - 1), sy);
        for (int c = 0; c < 3; c++) out[c] = Texture(q[c]);
        return q[3];
    }
    int32_t sx, wx = 0;
    if (TextureTile) {
        sx = (x - OpRegion.Left) % s.W;
    } else {
        const int32_t dx = SelectionRadii[0] ? 2 * SelectionRadii[0] : 1;
        const double p = (double)(x - SelectionBox[0]) * (s.W - 1) / dx;
        sx = (int32_t)p;
        wx = (int32_t)((p - sx) * 256);
    }
    // Rows are never interpolated: the row weight is 0.
    const int64_t w[2] = {(int64_t)(256 - wx) * 256, (int64_t)wx * 256};
    int64_t sum[4] = {0, 0, 0, 0};
    for (int n = 0; n < 2; n++) {
        const int32_t px = sx + n;
        const uint8_t* q = px >= 0 && px < s.W && sy >= 0 && sy < s.H ? SourceAt(s, px, sy) : nullptr;
        for (int c = 0; c < 3; c++) sum[c] += (q && q[3] ? Texture(q[c]) : t[c]) * w[n];
        if (q && q[3]) sum[3] += q[3] * w[n];
    }
    const int32_t a = ClampByte((int32_t)(sum[3] / 65536));
    if (a)
        for (int c = 0; c < 3; c++) out[c] = ClampByte((int32_t)(sum[c] / 65536));
    return a;
}

int AddTextureWorker(uint8_t* pixels, uint8_t* mask)
{
    ImageRecord* image = ActionImage;
    if (!image || !pixels || !mask) return 1;
    SourceRead s;
    if (OpenPlacedSource(&s)) return 1;
    const int32_t dx = SelectionRadii[0] ? 2 * SelectionRadii[0] : 1, dy = SelectionRadii[1] ? 2 * SelectionRadii[1] : 1;
    const int oneToOne = (s.W - dx < 3 && dx - s.W < 3) && (s.H - dy < 3 && dy - s.H < 3);
    const OpRegionRect box = OpRegion;
    for (int32_t y = box.Top; y <= box.Bottom; y++) {
        if (y % 8 == 0 && StepProgress(y - box.Top)) {
            ClosePlacedSource(&s);
            return 1;
        }
        int32_t sy;
        if (oneToOne) sy = ClampInt(y - SelectionBox[1], 0, s.H - 1);
        else if (TextureTile) sy = (y - box.Top) % s.H;
        else sy = (int32_t)((int64_t)(y - box.Top) * (s.H - 1) / (box.Bottom - box.Top ? box.Bottom - box.Top : 1));
        for (int32_t x = box.Left; x <= box.Right; x++) {
            const int32_t m = mask[(size_t)image->RowOffsets[y] + (size_t)x];
            if (!m) continue;
            uint8_t* p = ImagePixel(image, x, y);
            int32_t t[3], tex[3], v[3];
            for (int c = 0; c < 3; c++) t[c] = OpAlphaMode ? p[3] : p[c];
            const int32_t a = TextureSample(s, oneToOne, x, sy, t, tex);
            if (!a) continue;
            const int32_t k = a * m / 255;
            for (int c = 0; c < 3; c++) v[c] = (ClampByte(t[c] - 127 + tex[c]) * k + t[c] * (255 - k)) / 255;
            PutResult(p, v);
        }
    }
    ClosePlacedSource(&s);
    return 0;
}

static const OpRowSpec ApplyCanvasRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&CanvasRadius, nullptr, 12710, 0, 0, 200, 0, 800, 0, ""},   // "Radius /10"
    {&CanvasAmount, nullptr, 12720, 0, 0, 100, 0, 100, 0, ""},   // "Amount"
    {&CanvasTile, nullptr, 12730, 0, 0, 100, 0, 1, 0, ""},   // "Tile"
    {&CanvasTransparency, nullptr, 12740, 0, 0, 100, 0, 100, 0, ""},   // "Transparency"
    {&CanvasEmboss, nullptr, 12750, 0, 0, 1, 0, 1, 0, ""},   // "Emboss"
    {&CanvasGrayEmboss, nullptr, 12760, 0, 0, 1, 0, 1, 0, ""},   // "B+W Emboss"
};
// Its panel's bars, what the panel shows in its other controls, and what they do.
static const OpBarRow ApplyCanvasBars[] = {
    // bar, edit, caption id, min, max, flags, value
    {6012, 6013, 12710, 0, 0, 0, nullptr},  // Radius /10
    {6022, 6023, 12720, 0, 0, 0, nullptr},  // Amount
    {6064, 6066, 12740, 0, 0, 0, nullptr},  // Transparency
    {6074, 6075, 12750, 0, 100, PANEL_ROW_RANGE, nullptr},  // Emboss
};
static const OpFillRow ApplyCanvasFill[] = {
    // kind, control, caption id, position, text
    {PANEL_FILL_CHECK, 6031, 12730, 0, nullptr},
    {PANEL_FILL_CHECK, 6080, 12760, 0, nullptr},
    {PANEL_FILL_SOURCE, 6500, 0, 0, nullptr},
};
static const OpCommandRow ApplyCanvasCommands[] = {
    PanelCheck(6031, 12730),
    PanelCheck(6080, 12760),
    PanelTrend(6014, 12710),
    PanelTrend(6024, 12720),
    PanelTrend(6034, 12730),
    PanelTrend(6068, 12740),
    PanelTrend(6076, 12750),
    PanelTrend(6083, 12760),
    PanelSimple(6500, PCK_SOURCE),
    PanelSimple(6502, PCK_LOAD_SOURCE),
};
// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char ApplyCanvasPanel[] = R"panel(caption "Apply Canvas"
    text 6501 "Source Image"
    combo 6500 ""
    button 6502 "Load Source"
    text 6091 "Highlight Settings"
    row 6012 6013 6011 6014 "Radius /10"
    row 6022 6023 6021 6024 "Amount (%)"
    row 6064 6066 6062 6068 "Transparency"
    check 6031 "Tile" 6034
    text 109 "Emboss Settings"
    row 6074 6075 6073 6076 "Emboss"
    check 6080 "B+W Emboss" 6083
)panel";
// Its script keywords: each argument in order and where it goes.
static const OpKeywordSpec ApplyCanvasKeywords[] = {
    // keyword, count, runs, arguments
    {"CANVAS", 6, 1, {KwInt(0), KwInt(1), KwFlag(2), KwInt(3), KwInt(4), KwFlag(5)}},
};
extern const OpSpec ApplyCanvasOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_APPLY_CANVAS, {"AppDlg", ApplyCanvasPanel, ApplyCanvasBars, ApplyCanvasFill, ApplyCanvasCommands}, OPF_NEEDS_SOURCE | OPF_KEEPS_TO_AREA,
    {ApplyCanvasSetup, nullptr, ApplyWholeImage, ApplyCanvasWorker, nullptr, nullptr, GaussKernelFinish},
    {},
    ApplyCanvasRows, ApplyCanvasKeywords};

static const OpRowSpec AddTextureRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&TextureIntensity, nullptr, 12520, 0, 0, 100, 0, 100, 0, ""},   // "Intensity"
    {&TextureTile, nullptr, 12521, 0, 0, 100, 0, 1, 0, ""},   // "Tile"
};
// Its panel's bars, what the panel shows in its other controls, and what they do.
static const OpBarRow AddTextureBars[] = {
    // bar, edit, caption id, min, max, flags, value
    {6022, 6023, 12520, 0, 0, 0, nullptr},  // Intensity
};
static const OpFillRow AddTextureFill[] = {
    // kind, control, caption id, position, text
    {PANEL_FILL_CHECK, 6032, 12521, 0, nullptr},
    {PANEL_FILL_CAPTION, 6021, 0, 0, "Intensity"},
    {PANEL_FILL_SOURCE, 6500, 0, 0, nullptr},
};
static const OpCommandRow AddTextureCommands[] = {
    PanelCheck(6032, 12521),
    PanelTrend(6024, 12520),
    PanelTrend(6034, 12521),
    PanelSimple(6500, PCK_SOURCE),
    PanelSimple(6502, PCK_LOAD_SOURCE),
};
// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char AddTexturePanel[] = R"panel(caption "Add Texture"
    text 6501 "Source Image"
    combo 6500 ""
    button 6502 "Load Source"
    row 6022 6023 6021 6024 "Intensity"
    check 6032 "Tile" 6034
)panel";
// Its script keywords: each argument in order and where it goes.
static const OpKeywordSpec AddTextureKeywords[] = {
    // keyword, count, runs, arguments
    {"ADDTEXTURE", 2, 1, {KwInt(0), KwFlag(1)}},
};
extern const OpSpec AddTextureOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_ADD_TEXTURE, {"TEXTDlg", AddTexturePanel, AddTextureBars, AddTextureFill, AddTextureCommands}, OPF_NEEDS_SOURCE | OPF_KEEPS_TO_AREA,
    {SourcePlacementSetup, nullptr, ApplyWholeImage, AddTextureWorker, nullptr, nullptr, nullptr},
    {},
    AddTextureRows, AddTextureKeywords};
