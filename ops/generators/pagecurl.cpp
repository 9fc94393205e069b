// Page Curl: one corner of the operation region peeled back. Work happens in curl space, where
// the active corner always sits at (u, 0); a mapping turns curl space into image positions
// for each corner and orientation. Three passes: the uncovered area, the shadow wedge beside
// the fold and the shaded back of the flap, each from the pixels as they were before the run.
#include "ops/generators/generatorops.h"

#include <cmath>

#include "core/image.h"
#include "core/numeric.h"
#include "display/undo.h"
#include "opframework/applydrivers.h"
#include "opframework/opregion.h"
#include "services/opids.h"
#include "services/progress.h"

int32_t PageCurlTransparency = 50;
int32_t PageCurlShading = 1;
int32_t PageCurlCorner = 3;
int32_t PageCurlVertical = 1;
int32_t PageCurlAlpha;
uint8_t PageCurlExposureColor[3] = {0, 0, 0};
uint8_t PageCurlHighlightColor[3] = {255, 255, 255};

PageCurlRecord PageCurl;

static const double CurlPi = 3.141592653;

static Vec2 Vec2Set(double x, double y)
{
    return {x, y};
}
static Vec2 Vec2Add(Vec2 a, Vec2 b)
{
    return {a.X + b.X, a.Y + b.Y};
}
static Vec2 Vec2Sub(Vec2 a, Vec2 b)
{
    return {a.X - b.X, a.Y - b.Y};
}
static double Vec2Length(Vec2 a)
{
    return std::sqrt(a.X * a.X + a.Y * a.Y);
}
static double Vec2Dot(Vec2 a, Vec2 b)
{
    return a.X * b.X + a.Y * b.Y;
}

// The angle between two vectors; a rounding step past +-1 is held to it, so acos never gives
// a NaN that a colour would be made from.
static double AngleBetween(Vec2 a, Vec2 b)
{
    double c = Vec2Dot(a, b) / (Vec2Length(a) * Vec2Length(b));
    if (!(c >= -1.0)) c = -1.0;
    if (c > 1.0) c = 1.0;
    return std::acos(c);
}

void PageCurlGeometry(double u, double v)
{
    PageCurlRecord& g = PageCurl;
    g.U = u;
    g.V = v;
    g.Theta = std::atan(v / u);
    const double phi = g.Theta / 2.0;
    g.R = u / ((CurlPi + g.Theta) * std::sin(phi) + std::cos(phi));
    g.P1 = Vec2Set(g.R * std::cos(phi), g.R * std::sin(phi));
    g.Radius = g.P1.Y;
    g.D = Vec2Set(-g.Radius * std::sin(g.Theta), g.Radius * std::cos(g.Theta));
    g.P2 = Vec2Add(g.P1, g.D);
    const Vec2 e = Vec2Set(u - g.P1.X, v - g.P1.Y);
    const double beta = -2.0 * AngleBetween(g.D, e);
    g.Q = Vec2Add(g.P1, Vec2Set(g.D.X * std::cos(beta) - g.D.Y * std::sin(beta),
                                g.D.X * std::sin(beta) + g.D.Y * std::cos(beta)));
    g.K0 = u / v;
    g.K1 = (u - g.Q.X) / (v - g.Q.Y);
    g.K2 = (g.Q.Y - g.P2.Y) / (g.Q.X - g.P2.X);
    g.K3 = (u - g.P1.X) / v;
    g.S = Vec2Set(-u, -v);
    g.Gamma = AngleBetween(g.S, Vec2Sub(g.Q, Vec2Set(u, v)));
}

// The region a curl-space point belongs to: 0 none, else the PAGECURL_* bits.
int PageCurlRegions(double x, double y)
{
    const PageCurlRecord& g = PageCurl;
    const bool left = x < g.U + (y - g.V) * g.K0;
    const bool beyond = x > g.U + (y - g.V) * g.K1;
    const bool right3 = x > g.U + (y - g.V) * g.K3;
    const bool below = y < g.Q.Y + (x - g.Q.X) * g.K2;
    const bool inCylinder = Vec2Length(Vec2Sub(Vec2Set(x, y), g.P1)) <= g.Radius;
    const bool exposed = beyond || (right3 && below && !inCylinder);
    int regions = 0;
    if (exposed) regions |= PAGECURL_EXPOSED;
    if (!left && !beyond && !exposed) regions |= PAGECURL_WEDGE;
    if (!left && !beyond && !inCylinder && !below) regions |= PAGECURL_FLAP;
    return regions;
}

void PageCurlMapPoint(int32_t cx, int32_t cy, int32_t* x, int32_t* y)
{
    const int32_t u = (int32_t)PageCurl.U, v = (int32_t)PageCurl.V;
    const int32_t w = OpRegion.Right - OpRegion.Left + 1, h = OpRegion.Bottom - OpRegion.Top + 1;
    const int32_t corner = PageCurlCorner;
    if (corner == 0 || corner == 2) cx = u - 1 - cx;
    if (corner == 0 || corner == 1) cy = v - 1 - cy;
    if (!PageCurlVertical) {
        const int32_t turnedX = v - 1 - cy, turnedY = h - 1 - cx;
        cx = turnedX;
        cy = turnedY;
        if (corner == 1 || corner == 2) {
            cx = w - 1 - cx;
            cy = h - 1 - cy;
        }
    }
    *x = OpRegion.Left + cx;
    *y = OpRegion.Bottom - cy;
}

static ImageRecord* PageCurlImage;

int PageCurlSetup(ImageRecord* image, int32_t)
{
    PageCurlImage = image;
    return 0;
}

// One run's pixels: the image, the mask and the unchanged copy the driver published.
struct CurlTarget {
    ImageRecord* Image;
    uint8_t* Mask;
};

// The pixel at (x, y) as it was before the run; black outside the image or the copy.
static void Unchanged(int32_t x, int32_t y, uint8_t out[4])
{
    out[0] = out[1] = out[2] = out[3] = 0;
    const int32_t cx = x - UndoX0, cy = y - UndoY0;
    if (!UndoCopyPixels || !UndoCopyRows || cx < 0 || cy < 0 || cx >= UndoWidth || cy >= UndoHeight) return;
    const uint8_t* p = UndoCopyPixels + ((size_t)UndoCopyRows[cy] + (size_t)cx) * 4;
    for (int c = 0; c < 4; c++) out[c] = p[c];
}

// Mixes colour n (and alpha a when withAlpha) into image pixel (x, y) by its mask value,
// against the unchanged pixel o.
static void WriteCurl(const CurlTarget& t, int32_t x, int32_t y, const int32_t n[3], int32_t a, bool withAlpha,
                      const uint8_t o[4])
{
    ImageRecord* image = t.Image;
    if (x < 0 || y < 0 || x >= image->Width || y >= image->Height) return;
    const int32_t m = t.Mask[(size_t)image->RowOffsets[y] + (size_t)x];
    if (m == 0) return;
    uint8_t* p = ImagePixel(image, x, y);
    for (int c = 0; c < 3; c++) p[c] = (uint8_t)((ClampByte(n[c]) * m + o[c] * (255 - m)) / 255);
    if (withAlpha) p[3] = (uint8_t)((a * m + o[3] * (255 - m)) / 255);
}

// The row counter of the three passes; the progress is stepped every fifth row.
static int32_t CurlRows;
static void CurlRowDone(void)
{
    if (++CurlRows % 5 == 0) StepProgress(CurlRows);
}

static void PassExposure(const CurlTarget& t)
{
    const int32_t u = (int32_t)PageCurl.U, v = (int32_t)PageCurl.V;
    const int32_t exposure[3] = {PageCurlExposureColor[0], PageCurlExposureColor[1], PageCurlExposureColor[2]};
    const int32_t alpha = PageCurlAlpha ? 0 : 255;
    for (int32_t cy = v - 1; cy >= 0; cy--) {
        for (int32_t cx = 0; cx < u; cx++) {
            int32_t x, y;
            uint8_t o[4];
            PageCurlMapPoint(cx, cy, &x, &y);
            Unchanged(x, y, o);
            if (PageCurlRegions(cx, cy) & PAGECURL_EXPOSED) {
                WriteCurl(t, x, y, exposure, alpha, true, o);
            } else {
                const int32_t same[3] = {o[0], o[1], o[2]};
                WriteCurl(t, x, y, same, 0, false, o);
            }
        }
        CurlRowDone();
    }
}

// Bearing of curl-space point (x, y) about the far corner, from the diagonal.
static double Delta(int32_t x, int32_t y)
{
    return AngleBetween(Vec2Set(x - PageCurl.U, y - PageCurl.V), PageCurl.S);
}

static void PassWedge(const CurlTarget& t)
{
    const int32_t u = (int32_t)PageCurl.U, v = (int32_t)PageCurl.V;
    for (int32_t cy = v - 1; cy >= 0; cy--) {
        for (int32_t cx = 0; cx < u; cx++) {
            if (!(PageCurlRegions(cx, cy) & PAGECURL_WEDGE)) continue;
            if (u == v && cx - u == cy - v) continue;   // on the diagonal itself
            int32_t x, y;
            uint8_t o[4];
            PageCurlMapPoint(cx, cy, &x, &y);
            Unchanged(x, y, o);
            double s = 1.0 - Delta(cx, cy) / PageCurl.Gamma;
            if (!(s >= 0.0)) s = 0.0;   // a degenerate region's NaN darkens fully
            if (s > 1.0) s = 1.0;
            int32_t n[3];
            for (int c = 0; c < 3; c++) n[c] = (int32_t)(o[c] * s);
            WriteCurl(t, x, y, n, 0, false, o);
        }
        CurlRowDone();
    }
}

static void PassFlap(const CurlTarget& t, double opacity)
{
    const int32_t u = (int32_t)PageCurl.U, v = (int32_t)PageCurl.V;
    for (int32_t cy = v - 1; cy >= 0; cy--) {
        for (int32_t cx = 0; cx < u; cx++) {
            if (!(PageCurlRegions(cx, cy) & PAGECURL_FLAP)) continue;
            int32_t x, y;
            uint8_t o[4];
            PageCurlMapPoint(cx, cy, &x, &y);
            Unchanged(x, y, o);
            const double h = std::pow(std::sin(CurlPi * Delta(cx, cy) / PageCurl.Gamma), 1.5);
            int32_t n[3];
            for (int c = 0; c < 3; c++) {
                const double value = PageCurlHighlightColor[c] * h * opacity + o[c] * (1.0 - opacity);
                n[c] = value >= 0.0 && value <= 255.0 ? (int32_t)value : 0;   // a NaN from a flat region paints 0
            }
            WriteCurl(t, x, y, n, 0, false, o);
        }
        CurlRowDone();
    }
}

int PageCurlWorker(uint8_t*, uint8_t* mask)
{
    ImageRecord* image = PageCurlImage;
    if (!image || !image->Pixels || !mask) return 1;
    const CurlTarget t = {image, mask};
    const double opacity = 1.0 - PageCurlTransparency / 100.0;
    if (PageCurlAlpha) image->HasAlpha = 1;
    const int32_t w = OpRegion.Right - OpRegion.Left + 1, h = OpRegion.Bottom - OpRegion.Top + 1;
    if (PageCurlVertical) PageCurlGeometry(w, h);
    else PageCurlGeometry(h, w);
    const int32_t v = (int32_t)PageCurl.V;
    BeginProgressAbortable("Page Curl", 3 * v, 1);
    CurlRows = 0;
    PassExposure(t);
    if (PageCurlShading) {
        PassWedge(t);
    } else {
        CurlRows += v;
        StepProgress(CurlRows);
    }
    PassFlap(t, opacity);
    EndProgress();
    return 0;
}

static const OpRowSpec PageCurlRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&PageCurlTransparency, nullptr, 17161, PARAM_INT, 0, 100, 0, 100, 0, ""},   // "Transparency"
    {&PageCurlShading, nullptr, 17162, PARAM_INT, 0, 1, 0, 1, 0, ""},           // "Shading"
    {&PageCurlCorner, nullptr, 17163, PARAM_INT, 0, 3, 0, 3, 0, ""},            // "Corner"
    {&PageCurlVertical, nullptr, 17164, PARAM_INT, 0, 1, 0, 1, 0, ""},          // "HorV"
};
// Its panel's bars, what the panel shows in its other controls, and what they do.
static const OpFillRow PageCurlFill[] = {
    // kind, control, caption id, position, text
    {PANEL_FILL_RADIO, 1059, 17163, 0, nullptr},
    {PANEL_FILL_RADIO, 1060, 17163, 1, nullptr},
    {PANEL_FILL_RADIO, 1061, 17163, 2, nullptr},
    {PANEL_FILL_RADIO, 1062, 17163, 3, nullptr},
    {PANEL_FILL_CHECK, 1047, 17162, 0, nullptr},
    {PANEL_FILL_CHECK, 1067, 17164, 0, nullptr},
};
static const OpCommandRow PageCurlCommands[] = {
    PanelCheck(1047, 17162),
    PanelCheck(1067, 17164),
    PanelCheck(1068, 0, &PageCurlAlpha),
    PanelRadioAlways(1059, 17163, 0),
    PanelRadioAlways(1060, 17163, 1),
    PanelRadioAlways(1061, 17163, 2),
    PanelRadioAlways(1062, 17163, 3),
    PanelTrend(1034, 17161),
    PanelTrend(1035, 17163),
    PanelTrend(1036, 17162),
    PanelTrend(1049, 17164),
};
// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char PageCurlPanel[] = R"panel(caption "Page Curl"
    edit 10102 "Transparency"
    button 1034 "Trend"
    corners 1059 1060 1061 1062 1035 "Active Corner"
    check 1047 "Shadow" 1036
    check 1067 "Vertical Priority" 1049
    check 1068 "(Alpha)"
    swatch 6600 1038 "Exposure" "set"
    swatch 6601 1039 "Highlight" "set"
)panel";
// Its script keywords: each argument in order and where it goes.
static const OpKeywordSpec PageCurlKeywords[] = {
    // keyword, count, runs, arguments
    {"PAGECURL", 11, 1, {KwFlag(1), KwFlag(3), KwInt(2), KwInt(0), KW_VAR_BYTE(PageCurlExposureColor[0]), KW_VAR_BYTE(PageCurlExposureColor[1]), KW_VAR_BYTE(PageCurlExposureColor[2]), KW_VAR_BYTE(PageCurlHighlightColor[0]), KW_VAR_BYTE(PageCurlHighlightColor[1]), KW_VAR_BYTE(PageCurlHighlightColor[2]), KW_VAR_INT(PageCurlAlpha)}},
};
extern const OpSpec PageCurlOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_PAGECURL, {"PAGECURL", PageCurlPanel, nullptr, PageCurlFill, PageCurlCommands}, OPF_KEEPS_TO_AREA,
    {PageCurlSetup, nullptr, ApplyWholeImage, PageCurlWorker, nullptr, nullptr, nullptr},
    {},
    PageCurlRows, PageCurlKeywords};
