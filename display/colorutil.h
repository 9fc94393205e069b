// Small shared helpers of the windows' drawing: unpacking a mouse position, packed pairs, the
// sixteen custom colours, and where the transparency ramp, the histogram and its range
// markers go inside a rectangle. The arithmetic is here on plain values; the painting is
// Win32 (display/win/drawutil.cpp).
#pragma once
#include <cstdint>

#include "display/customcolor.h"

enum {
    PROFILE_SEGMENT_MAX = 5,
    HISTOGRAM_BINS = 256,
    RANGE_MARKER_MAX = 4
};

struct PointPair {
    int32_t X, Y;
};

// A mouse message's 32-bit position: x the low 16 bits as a signed value, y the rest shifted
// down with its sign. Only the low 32 bits of the parameter count.
// Part of the colour helpers' interface, kept for its callers; the program itself does not call it.
PointPair PointFromLParam(int64_t param);

// One straight segment of the transparency ramp; Green marks the slopes of the narrow
// transition, drawn green instead of white.
struct ProfileSegment {
    int32_t X0, Y0, X1, Y1;
    int32_t Green;
};
// The ramp of the area tools' transparency inside the rectangle: level 0..255, the share of
// the width the shape covers (percent; the mask's TranGrow) and the share of that spent
// fading in (percent; the mask's TranEdge). Returns the number of segments written (at most 5).
int32_t TransparencyProfileSegments(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t level,
                                    int32_t extent, int32_t fade, ProfileSegment* out);

// The histogram's inner rectangle is x0..x1, y0..y1 (the drawing rectangle less 2 a side).
// Left and right (exclusive) of the bar of bin v; no bar when right <= left.
void HistogramBarSpan(int32_t x0, int32_t x1, int32_t v, int32_t* left, int32_t* right);
// Top of the bar of the three channels' sum (each 0..100).
int32_t HistogramBarTop(int32_t y0, int32_t y1, int32_t sum);
// A point of a channel's curve: bin v at value h (0..100).
PointPair HistogramCurvePoint(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t v, int32_t h);
// The x of the low and high markers over the histogram; returns how many (0..2) are drawn.
int32_t HistogramMarkerXs(int32_t x0, int32_t x1, int32_t low, int32_t high, int32_t* xs);
// The x of the markers of two low/high pairs in a rectangle; returns how many (0..4).
int32_t RangeMarkerXs(int32_t left, int32_t right, int32_t low1, int32_t high1, int32_t low2, int32_t high2,
                      int32_t* xs);

// ---- What the drawings read of the area tools and the tone operations ----
extern int32_t& TranLevel;        // area transparency 0..255 (set by the area tools)
extern int32_t& TranEdge;         // edge fade in percent, 100 = none
extern int32_t& TranGrow;         // grow in percent; 1 the narrow transition
extern int32_t* HistogramRed;     // 256 entries each, 0..100, or null (the Histogram operation's)
extern int32_t* HistogramGreen;
extern int32_t* HistogramBlue;
extern uint16_t HistogramIndependent;   // "Independent R,G,B": curves drawn over the bars, used as they are
extern int32_t HistogramInputLow;       // range markers 0..255: the standard adjustment's input range
extern int32_t HistogramInputHigh;
