// The alpha operations that look at a pixel's neighbours: Soften Alpha lowers the alpha near
// every transparent edge along a falloff table, Shave Alpha levels lone bumps and pits of
// alpha against the ring of pixels around them. Both work in place on the action image.
#include "ops/colour/colourops.h"

#include <cmath>

#include "core/image.h"
#include "core/memory.h"
#include "core/numeric.h"
#include "opframework/applydrivers.h"
#include "opframework/opstate.h"
#include "ops/colour/neighbourhood.h"
#include "services/opids.h"

int32_t SoftenRadius = 5;
int32_t ShaveBumpSize = 4;
uint8_t* SoftenFalloffTable;
static int32_t SoftenTableRadius;   // the radius the table was made for

int SoftenAlphaSetup(ImageRecord* image, int32_t viewIndex)
{
    AlphaOpSetup(image, viewIndex);
    const int32_t r = SoftenRadius < 1 ? 1 : SoftenRadius;
    SoftenAlphaFinish(image, viewIndex);   // a table a failed run left behind
    uint64_t bytes = (uint64_t)r * (uint64_t)r;
    SoftenFalloffTable = bytes <= 0x10000000u ? (uint8_t*)MemAlloc((uint32_t)bytes, "salmap") : nullptr;
    if (!SoftenFalloffTable) return 1;
    SoftenTableRadius = r;
    for (int32_t j = 0; j < r; j++)
        for (int32_t i = 0; i < r; i++) {
            int32_t v = ClampByte((int32_t)((std::sqrt((double)(i * i + j * j)) + 1.0) * 255.0 / (r + 1)));
            if (r == 1) v = 127;
            SoftenFalloffTable[j * r + i] = (uint8_t)(v ? v : 1);
        }
    // An edge lowers pixels up to r - 1 away: undo and redraw must cover them.
    GrowOpRegion(image, viewIndex, r - 1);
    return 0;
}

static inline uint8_t& AlphaAt(ImageRecord* image, int32_t x, int32_t y)
{
    return ImagePixel(image, x, y)[3];
}

void SoftenAlphaWorker(uint8_t* pixel, int32_t x, int32_t y, int32_t)
{
    ImageRecord* image = ActionImage;
    const uint8_t* table = SoftenFalloffTable;
    if (!image || !table || pixel[3] == 0) return;
    const int32_t w = image->Width, h = image->Height, r = SoftenTableRadius;
    const bool edge = (x > 0 && AlphaAt(image, x - 1, y) == 0) || (x < w - 1 && AlphaAt(image, x + 1, y) == 0) ||
                      (y > 0 && AlphaAt(image, x, y - 1) == 0) || (y < h - 1 && AlphaAt(image, x, y + 1) == 0);
    if (!edge) return;
    // The table holds no 0, so a lowered pixel never becomes a new edge.
    for (int32_t yy = MaxInt(y - r + 1, 0); yy <= MinInt(y + r - 1, h - 1); yy++)
        for (int32_t xx = MaxInt(x - r + 1, 0); xx <= MinInt(x + r - 1, w - 1); xx++) {
            uint8_t& a = AlphaAt(image, xx, yy);
            uint8_t ceiling = table[AbsInt(yy - y) * r + AbsInt(xx - x)];
            if (a > ceiling) a = ceiling;
        }
}

int SoftenAlphaFinish(ImageRecord*, int32_t)
{
    if (SoftenFalloffTable) MemFree(SoftenFalloffTable);
    SoftenFalloffTable = nullptr;
    return 0;
}

// The least and greatest alpha of the ring of pixels inside the image; 0 when none is.
static int RingRange(ImageRecord* image, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t* lo, int32_t* hi)
{
    int found = 0;
    auto take = [&](int32_t x, int32_t y) {
        if (x < 0 || y < 0 || x >= image->Width || y >= image->Height) return;
        int32_t a = AlphaAt(image, x, y);
        *lo = found ? MinInt(*lo, a) : a;
        *hi = found ? MaxInt(*hi, a) : a;
        found = 1;
    };
    for (int32_t y = y0; y <= y1; y++) take(x0, y), take(x1, y);
    for (int32_t x = x0 + 1; x <= x1 - 1; x++) take(x, y0), take(x, y1);
    return found;
}

void ShaveAlphaWorker(uint8_t* pixel, int32_t x, int32_t y, int32_t m)
{
    ImageRecord* image = ActionImage;
    if (!image) return;
    const int32_t a0 = pixel[3];
    int32_t fresh = a0, changed = 0;
    for (int32_t s = ShaveBumpSize; s >= 1 && !changed;) {
        const int32_t h = s / 2 ? s / 2 : 1, e = s + 1 - h;
        int32_t lo = 0, hi = 0;
        // A ring wholly outside the image (a small image) says nothing about the pixel.
        if (RingRange(image, x - h, y - h, x + e, y + e, &lo, &hi) && ((lo < a0 && hi < a0) || (a0 < lo && a0 < hi))) {
            fresh = (lo + hi) / 2;
            changed = 1;
        }
        s -= 2;
        if (s == 0) s = 1;
    }
    if (!changed) return;
    pixel[3] = (uint8_t)(m == 255 ? fresh : (fresh * m + a0 * (255 - m)) / 255);
}

static const OpRowSpec SoftenAlphaRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&SoftenRadius, nullptr, 14670, PARAM_INT, 1, 20, 1, 20, 0, ""},   // "Radius"
};
// Its panel's bars, what the panel shows in its other controls, and what they do.
static const OpBarRow SoftenAlphaBars[] = {
    // bar, edit, caption id, min, max, flags, value
    {6012, 6013, 14670, 0, 0, 0, nullptr},  // Radius
};
static const OpFillRow SoftenAlphaFill[] = {
    // kind, control, caption id, position, text
    {PANEL_FILL_CAPTION, 6011, 0, 0, "Radius"},
};
static const OpCommandRow SoftenAlphaCommands[] = {
    PanelTrend(6014, 14670),
};
// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char SoftenAlphaPanel[] = R"panel(caption "Soften Alpha"
    row 6012 6013 6011 6014 "Radius"
    text 6011 "Radius"
)panel";
// Its script keywords: each argument in order and where it goes.
static const OpKeywordSpec SoftenAlphaKeywords[] = {
    // keyword, count, runs, arguments
    {"SOFTALPHA", 1, 1, {KwInt(0)}},
};
extern const OpSpec SoftenAlphaOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_SOFTEN_ALPHA, {"A1Dlg", SoftenAlphaPanel, SoftenAlphaBars, SoftenAlphaFill, SoftenAlphaCommands}, OPF_ALPHA,
    {SoftenAlphaSetup, nullptr, ApplyPerPixelAt, SoftenAlphaWorker, nullptr, nullptr, SoftenAlphaFinish},
    {},
    SoftenAlphaRows, SoftenAlphaKeywords};

static const OpRowSpec ShaveAlphaRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&ShaveBumpSize, nullptr, 14680, PARAM_INT, 1, 20, 1, 20, 0, ""},   // "Bump Size"
};
// Its panel's bars, what the panel shows in its other controls, and what they do.
static const OpBarRow ShaveAlphaBars[] = {
    // bar, edit, caption id, min, max, flags, value
    {6032, 6033, 14680, 0, 0, 0, nullptr},  // Bump Size
};
static const OpFillRow ShaveAlphaFill[] = {
    // kind, control, caption id, position, text
    {PANEL_FILL_CAPTION, 6031, 0, 0, "Bump Size"},
};
static const OpCommandRow ShaveAlphaCommands[] = {
    PanelTrend(6034, 14680),
};
// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char ShaveAlphaPanel[] = R"panel(caption "Shave Alpha"
    row 6032 6033 6031 6034 "Bump Size"
    text 6031 "Bump Size"
)panel";
// Its script keywords: each argument in order and where it goes.
static const OpKeywordSpec ShaveAlphaKeywords[] = {
    // keyword, count, runs, arguments
    {"SHAVEALPHA", 1, 1, {KwInt(0)}},
};
extern const OpSpec ShaveAlphaOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_SHAVE_ALPHA, {"ShaveaDlg", ShaveAlphaPanel, ShaveAlphaBars, ShaveAlphaFill, ShaveAlphaCommands}, OPF_ALPHA,
    {AlphaOpSetup, nullptr, ApplyPerPixelAt, ShaveAlphaWorker, nullptr, nullptr, nullptr},
    {},
    ShaveAlphaRows, ShaveAlphaKeywords};
