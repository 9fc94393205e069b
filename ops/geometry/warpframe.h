// State and helpers that the coordinate-map operations share: the action image's size and the
// selection's ellipse as the setups leave them, the radial frame of Dome, Caricature and Swirl,
// and the refusal of settings that change nothing.
#pragma once
#include <cstdint>

struct ImageRecord;

extern int32_t WarpWidth;    // the action image's width and height, from the last setup
extern int32_t WarpHeight;
extern double WarpFactor;    // Dome, Caricature: distortion / 100; Swirl: angle / 100
extern int32_t WarpCentreX, WarpCentreY;   // the selection's centre
extern int32_t WarpRadiusX, WarpRadiusY;   // and radii, never 0

// Takes the image's size and the selection's centre and radii for the maps. A zero radius
// becomes 1, so a one-pixel-wide selection divides by nothing.
void WarpFrameTake(const ImageRecord* image);
// Only the selection's centre and radii (operations without a setup).
void WarpFrameFromSelection(void);

// The position at radius r' and angle t' of the selection's ellipse.
void WarpFromRadial(double r, double t, double* sourceX, double* sourceY);
// The radius (1 on the ellipse) and angle (from +y, x on the sine side) of (x, y).
void WarpToRadial(int32_t x, int32_t y, double* r, double* t);

// Shear's and Bend's edge rule for the one coordinate that moved: with wrap on, brought back
// once by the size; with wrap off, marked outside when it left 0 .. size.
float WarpEdgeRule(float s, int32_t size, int32_t wrap);
// Bend's half circle: sqrt(0.25 - (t - 0.5)^2), 0 at t = 0 and 1, 0.5 at t = 0.5.
float BendCurve(float t);

// Kaleidoscope's and Mirror's fold: the angle of (x, y) about the selection's centre, less
// rho, folded into the first sector of width w (odd sectors mirrored when asked), and the
// point at the same elliptical radius at the folded angle.
void WarpFoldSector(int32_t x, int32_t y, double rho, double w, int mirrorOdd, double* sourceX, double* sourceY);

// Polar/Rec's and Circe's frame: the turn about the image centre scaled by the height less 1,
// and the distance from the centre.
void PolarAngleRadius(int32_t x, int32_t y, double* q, double* d);
// Wonk's per-column angle terms for the size the last setup took.
void WonkTakeColumns(void);

// Melt's gradient factor at relative position t (0 .. 1) from its two gradient settings.
double MeltGradient(double t);
// A gradient typed into Melt's panel: negative reads as 0, above 10000 is held at 10000.
int32_t MeltClampGradient(int64_t typed);
