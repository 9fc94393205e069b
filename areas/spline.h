// The interpolating cubic spline (not-a-knot ends) shared by the Spline area mode, the trends
// of the time line and the area centres that follow a path over frames (animation/areacells.h).
#pragma once
#include <cstdint>

#include "areas/pointlists.h"

// out[k] = the spline through (T[i], Y[i]), n >= 3, at u[k] (u non-decreasing). 0; when a
// sample lies outside T[0]..T[n - 1] nothing is written (a log line says so).
int InterpolatingSpline(const double* T, const double* Y, int32_t n, const double* u, double* out, int32_t m);
// The first derivative at every knot.
int SplineSlopes(const double* T, const double* Y, double* D, int32_t n);
// Solves a tridiagonal system in place: r holds the solution afterwards.
void SolveTridiagonal(const double* a, const double* b, const double* c, double* r, int32_t n);
// Straight lines between the n keys (frames increasing) into out[frame - first] for the frames
// first..last that the keys span. 0.
int TrendInterpolateLinear(int32_t count, const int32_t* frames, const int32_t* values, int32_t first,
                           int32_t last, int32_t* out);
// One value per frame first..last from n keys (frames increasing): straight lines when not
// splined, else the spline clamped to min..max, held at the end values outside the keys.
// 0, or 1 when n < 1 in the splined mode (out untouched).
int SplineTimeSeries(int32_t n, const int32_t* frames, const int32_t* values, int32_t first, int32_t last,
                     int32_t min, int32_t max, int32_t* out, int16_t splined);
// The spline through (frame, x) and (frame, y) at the frame, each truncated; flag 0.
AreaPoint SplinePositionAt(int32_t n, const int32_t* frames, const int32_t* xs, const int32_t* ys, int32_t frame);
// A double truncated toward zero into 32 bits; NaN gives 0, the ends saturate.
int32_t TruncateToInt(double v);
