// Perspective: the source image placed as a flat picture turned in 3-D and projected into the
// action image, and the live outline of that placement in the chosen view. The quad, the
// matrix and its adjugate are functions of plain values; the XOR drawing is the window
// system's (PerspectiveOutlineInstall, ops/geometry/win).
#pragma once
#include <cstdint>

#include "display/viewtable.h"

struct ImageRecord;

enum { PERSPECTIVE_POINTS = 8 };

// ---- State of the outline ----
// The action view is PerspectiveViewIndex, kept with the view table so a closing view moves it.
extern int16_t PerspectiveQuadShown;      // "Show": the outline is drawn in the action view
extern HostWindow PerspectiveWindow;      // its window, taken from the index when drawing
extern int32_t PerspectiveGrabIndex;      // the value a drag in the view changes, 0..7, -1 none
extern int16_t PerspectiveOutlineGone;    // the last outline was painted over: do not erase it
extern double PerspectiveQuad[PERSPECTIVE_POINTS][3];   // corners and axis marks about the origin
extern int32_t PerspectiveOutlinePoints[2][PERSPECTIVE_POINTS];  // last window x and y
extern double PerspectiveMatrix[3][3];    // rows 0 and 1 magnified
extern double PerspectiveOffset[3];
extern int32_t PerspectiveSourceCentre[2];   // source width / 2, height / 2
extern int32_t PerspectiveViewCentre[2];     // the action view's image width / 2, height / 2

// What the outline needs of the window system. Draw XORs the figure through erase's points
// first when erase is not null, then through draw's; Repaint copies the view's screen bitmap
// over its client area and gives 0, or a negative value when the window is no view.
struct PerspectiveOutlineHostCallbacks {
    void (*Draw)(HostWindow window, const int32_t (*erase)[PERSPECTIVE_POINTS], const int32_t (*draw)[PERSPECTIVE_POINTS]);
    int (*Repaint)(HostWindow window);
};
extern PerspectiveOutlineHostCallbacks PerspectiveOutlineHost;

// Quiet host (nothing drawn, no view to repaint) and the outline state back to its start.
void PerspectiveReset(void);
// Windows only: the XOR drawing and the view repaint.
void PerspectiveOutlineInstall(void);

// ---- Plain functions of plain values ----
// The corners p0..p3 and the x, y and z marks p4..p7 of a ws x hs source about the origin.
void PerspectiveQuadFor(int32_t ws, int32_t hs, double quad[PERSPECTIVE_POINTS][3]);
// The turned, magnified matrix and the offsets for the eight values and the action image's
// width (the moves are in half widths). A magnification of 0 counts as 0.0001.
void PerspectiveMatrixFor(const int32_t values[8], int32_t viewWidth, double m[3][3], double offset[3]);
// The image position of a quad point; far positions are held within +-2^24.
void PerspectiveProject(const double m[3][3], const double offset[3], const double p[3], const int32_t viewCentre[2],
                        int32_t* x, int32_t* y);
// The adjugate of the plane projection [[m00, m01, offX], [m10, m11, offY], [m20, m21, offZ]].
void PerspectiveAdjugate(const double m[3][3], const double offset[3], double a[3][3]);
// The source position of image position (x, y). 0, or 1 when it is not a finite position
// within reach (the pixel is then outside the picture).
int PerspectiveSourceOf(const double a[3][3], const int32_t viewCentre[2], const int32_t sourceCentre[2], int32_t x,
                        int32_t y, double* sx, double* sy);
// The eight values in row order.
void PerspectiveValues(int32_t values[8]);

// ---- The outline's calls (the row's outline, display/outline.h) and the panel's ----
// 0, or 1 when there is no image, no source image, the source is shown in no view, or the
// action view names no open view (nothing changes then).
int PerspectiveResetQuad(void);
void PerspectiveMarkOutlineGone(void);
// The repaint's result, or a negative value when the action window is no view.
int PerspectiveRefreshView(void);
// Erases the last outline (unless gone) and draws the one of the present values.
void DrawPerspectiveOutline(void);
// The outline drawn again when it is shown and an image is open.
void PerspectiveRedrawOutline(void);
// Over a view's fresh picture: with Perspective current and its outline shown in that view,
// the outline drawn anew (nothing to erase); 1 when it was.
int PerspectiveRedrawInView(int32_t viewIndex);
// A right-button drag in the action view by (dx, dy, y up): the grab handle under it chooses
// the pair of values that follow. 1 when the view is the action view.
int PerspectiveDragBy(int32_t viewIndex, int32_t dx, int32_t dy);
// The panel leaves Perspective: with its outline shown the view is repainted.
void PerspectivePanelLeaving(void);
// Shut-down reached the panel: no outline is drawn from now on.
void PerspectivePanelShutdown(void);

// ---- The operation ----
int PerspectiveSetup(ImageRecord* image, int32_t viewIndex);
int PerspectiveWorker(uint8_t* pixels, uint8_t* mask);
// Applies the area transparency to the new selection and mixes the image with before.
// 0, or 1 when no mask could be made.
int PerspectiveBuildMask(ImageRecord* image, const ImageRecord* before);
