// The curve edits shared by the two curve windows: the profile window's 201-point profiles and
// the colour map window's 256-entry channel curves. Plain arithmetic on a signed 16-bit curve of
// `count` points within lo..hi, and the mouse stroke that draws straight segments into it, so
// both windows and the native tests use one set of rules.
#pragma once
#include <cstdint>

enum { PROFILE_POINTS = 201, COLOR_MAP_ENTRIES = 256 };

// The drawing area in client pixels, edges included.
struct CurveArea {
    int32_t Left, Top, Right, Bottom;
};

// The mouse stroke: the point of the previous mouse event.
struct CurveStroke {
    int32_t LastIndex, LastValue;
};

enum CurveStrokePhase { CURVE_DOWN = 1, CURVE_MOVE = 0, CURVE_UP = 2 };

// The button commands; each works on the whole curve in place.
void CurveRotateLeft(int16_t* curve, int32_t count);    // point i takes point i + 4, wrapping
void CurveRotateRight(int16_t* curve, int32_t count);   // point i takes point i - 4, wrapping
void CurveRaise(int16_t* curve, int32_t count, int32_t hi);   // + 5, held at hi
void CurveLower(int16_t* curve, int32_t count, int32_t lo);   // - 5, held at lo
// Adds a quarter of each inner point's distance from its 21-point mean; the ends stay.
void CurveSharpen(int16_t* curve, int32_t count, int32_t lo, int32_t hi);
// (1, 2, 1) / 4 over the inner points; the ends stay.
void CurveSmooth(int16_t* curve, int32_t count);
// The upper half mirrors the lower: point i takes point count - 1 - i above the middle.
void CurveSymmetry(int16_t* curve, int32_t count);

// The curve index under client x (lastIndex = count - 1 scales the width) and the value
// under client y, each held to its range.
int32_t CurveIndexAt(const CurveArea& area, int32_t x, int32_t lastIndex);
int32_t CurveValueAt(const CurveArea& area, int32_t y, int32_t lo, int32_t hi);

// One mouse event of a stroke at (index, value): fills the straight segment from the previous
// point (this point itself on CURVE_DOWN) and stores this point. *first and *last receive the
// touched span. Equal indices keep the previous point's value.
void CurveStrokeTo(int16_t* curve, CurveStroke* stroke, int32_t index, int32_t value, int32_t phase,
                   int32_t* first, int32_t* last);
