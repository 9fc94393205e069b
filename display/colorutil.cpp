// The arithmetic of the shared drawing routines and the custom colours: positions unpacked
// from messages, packed pairs, and where ramps, bars and markers fall in their rectangles.
// Divisions truncate toward zero as the drawings have always placed them.
#include "display/colorutil.h"

#include "display/displaysettings.h"
#include "display/palette.h"
#include "services/areatoolstate.h"

// Works out coordinates for drawing code from plain integers and keeps the custom colours; nothing
// is painted here. Callers pass a rectangle and values and get back points, segments or marker
// positions, the latter in arrays they own and must size for the largest count. The custom colour
// functions share CustomColorTable. The globals below are state for the drawings, three of them
// references straight into AreaToolState, so a change there shows through at once.
enum { RAMP_INSET = 2, FULL_EXTENT = 100, NARROW_FADE = 1 };

// Area transparency as the area tools set it (at the start a level, edge fade and grow that
// change nothing).
int32_t& TranLevel = AreaToolState.TranLevel;
int32_t& TranEdge = AreaToolState.TranEdge;
int32_t& TranGrow = AreaToolState.TranGrow;
int32_t* HistogramRed;
int32_t* HistogramGreen;
int32_t* HistogramBlue;
uint16_t HistogramIndependent = 1;
int32_t HistogramInputLow;
int32_t HistogramInputHigh = 255;

PointPair PointFromLParam(int64_t param)
{
    // Dropping the high half first makes bit 31 the sign that the shift carries down into y:
    // 0xFFFD0005 gives x 5 and y -3.
    int32_t word = (int32_t)(uint32_t)param;
    return {(int16_t)(word & 0xFFFF), word >> 16};
}

// ---- Custom colours ----

int CustomColorSet(int32_t index, int32_t red, int32_t green, int32_t blue)
{
    if (index < 0 || index >= CUSTOM_COLOR_COUNT) return 1;
    CustomColorTable[index][0] = (uint8_t)red;
    CustomColorTable[index][1] = (uint8_t)green;
    CustomColorTable[index][2] = (uint8_t)blue;
    CustomColorTable[index][3] = 0;
    if (index == CUSTOM_COLOR_COUNT - 1) {
        OpColorRed = red;
        OpColorGreen = green;
        OpColorBlue = blue;
    }
    return 0;
}

int CustomColorGet(int32_t index, int32_t* red, int32_t* green, int32_t* blue)
{
    if (index < 0 || index >= CUSTOM_COLOR_COUNT) return 1;
    *red = CustomColorTable[index][0];
    *green = CustomColorTable[index][1];
    *blue = CustomColorTable[index][2];
    return 0;
}

// ---- The transparency ramp ----

static ProfileSegment Segment(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t green)
{
    return {x0, y0, x1, y1, green};
}

int32_t TransparencyProfileSegments(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t level,
                                    int32_t extent, int32_t fade, ProfileSegment* out)
{
    int32_t x0 = left + RAMP_INSET, x1 = right - RAMP_INSET, base = bottom - RAMP_INSET;
    // Level 0 lies on the base line and 255 one pixel below top: with top 0 and bottom 102, base
    // is 100 and level 255 gives 100 - 99 = 1.
    int32_t high = base - (base - (top + 1)) * level / 255;
    int32_t a = x0, c = x1;
    if (extent != FULL_EXTENT) {
        // The uncovered share is split between the two sides, hence 200: for x0 2 and x1 202, an
        // extent of 50 gives a = 2 + 200 * 50 / 200 = 52, and c mirrors it at 152.
        a = x0 + (x1 - x0) * (FULL_EXTENT - extent) / 200;
        c = x1 - (a - x0);
    }
    if (fade == 0) {
        out[0] = Segment(x0, base, a, base, 0);
        out[1] = Segment(a, base, a, high, 0);
        out[2] = Segment(a, high, c, high, 0);
        out[3] = Segment(c, high, c, base, 0);
        out[4] = Segment(c, base, x1, base, 0);
        return 5;
    }
    if (fade == NARROW_FADE) {
        // Each slope takes a hundredth of the covered width; when that is under 100 pixels the
        // division gives 0 and the slopes stand upright.
        int32_t i = a + (c - a) / 100, j = c - (c - a) / 100;
        out[0] = Segment(x0, base, a, base, 0);
        out[1] = Segment(i, high, j, high, 0);
        out[2] = Segment(c, base, x1, base, 0);
        out[3] = Segment(a, base, i, high, 1);
        out[4] = Segment(j, high, c, base, 1);
        return 5;
    }
    // Half the fade goes to each side: a 52, c 152 and fade 50 give g = 77, which h mirrors at
    // 127. At 100 the slopes meet in the middle and the flat top shrinks away.
    int32_t g = a + (c - a) * fade / 200, h = x1 - (g - x0);
    out[0] = Segment(x0, base, a, base, 0);
    out[1] = Segment(a, base, g, high, 0);
    out[2] = Segment(g, high, h, high, 0);
    out[3] = Segment(h, high, c, base, 0);
    out[4] = Segment(c, base, x1, base, 0);
    return 5;
}

// ---- The histogram and its markers ----

void HistogramBarSpan(int32_t x0, int32_t x1, int32_t v, int32_t* left, int32_t* right)
{
    *left = x0 + (x1 - x0) * v / HISTOGRAM_BINS;
    *right = x0 + (x1 - x0) * (v + 1) / HISTOGRAM_BINS;
}

int32_t HistogramBarTop(int32_t y0, int32_t y1, int32_t sum)
{
    // 300 stands for three channels at 100 each, which reaches y0; a sum of 0 gives y1, a bar
    // without height.
    return y1 - sum * (y1 - y0) / 300;
}

PointPair HistogramCurvePoint(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t v, int32_t h)
{
    // Bin 255 falls exactly on x1 here, while the bars divide by 256 to leave the last one its
    // width.
    return {x0 + (x1 - x0) * v / 255, y1 - (y1 - y0) * h / 100};
}

int32_t HistogramMarkerXs(int32_t x0, int32_t x1, int32_t low, int32_t high, int32_t* xs)
{
    int32_t n = 0;
    if (low < 1 && high >= 255) return 0;
    if (low > 0) xs[n++] = x0 + (x1 - x0) * low / 255;
    // When high equals a low above 0, the marker just written for low stands for both.
    if (high < 255 && high != low) xs[n++] = x0 + (x1 - x0) * high / 255;
    return n;
}

// The markers of one pair: low from 1 up, high while below 255 and not low.
static int32_t PairMarkers(int32_t left, int32_t span, int32_t low, int32_t high, int32_t* xs)
{
    int32_t n = 0;
    if (low >= 1 && low < 256) xs[n++] = left + 2 + span * low / 255;
    if (high >= 0 && high < 255 && high != low) xs[n++] = left + 2 + span * high / 255;
    return n;
}

int32_t RangeMarkerXs(int32_t left, int32_t right, int32_t low1, int32_t high1, int32_t low2, int32_t high2,
                      int32_t* xs)
{
    // The 4 is an inset of 2 on each side; PairMarkers adds the left one back, so a value of 255
    // lands on right - 2.
    int32_t span = right - left - 4, n = 0;
    if (low1 > 0 || high1 < 255) n += PairMarkers(left, span, low1, high1, xs + n);
    if (low2 < 1 && high2 >= 255) return n;
    return n + PairMarkers(left, span, low2, high2, xs + n);
}
