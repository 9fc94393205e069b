// Warp layers: layers whose pixels are displacement maps. They are made empty, reset to zero,
// and given one integrated zoom and one integrated rotation about their centre.
#pragma once
#include <cstdint>

#include "display/viewtable.h"

struct ImageRecord;

extern float WarpZoomFactor;         // Scale Warp's zoom, 2.0 at start
extern float WarpRotateFactor;       // Rotate Warp's angle in degrees, 2.0 at start
extern int16_t WarpFactorCancelled;  // set by Cancel in either factor dialog

// A warp layer of the master's size with zero displacement everywhere, as the deepest
// layer; null when none was made.
ImageRecord* CreateWarpLayer(ImageRecord* master);
// Zero displacement everywhere and both integration bits cleared. 0, or the ImageLock status.
int ZeroWarpLayer(ImageRecord* layer);

// Integrates a zoom (above 0) into the warp layer the view shows, with a message box when the
// view shows no warp layer, the layer has a zoom already or cannot be locked.
void ZoomWarpLayer(HostWindow window, float zoom);
// Integrates a rotation into the warp layer the view shows; silently nothing otherwise.
void RotateWarpLayer(HostWindow window, float degrees);

// The map arithmetic on a locked warp layer: zero displacement everywhere, and the two
// integrations.
void WarpMapZero(ImageRecord* layer);
void WarpMapZoom(ImageRecord* layer, float zoom);
void WarpMapRotate(ImageRecord* layer, float degrees);

// The factor dialogs' fields. A zoom from 0.0625 to 16 is stored; on OK any other number
// stores 0. A text that is no number leaves the factor. 1 when the field must show the
// stored value again.
int WarpZoomFactorFromText(const char* text, int onOk);
// Any number is stored.
int WarpRotateFactorFromText(const char* text);
// After a factor dialog: 0 and the kept value back when it was cancelled, else the factor.
float WarpFactorDialogResult(float* factor, float kept);

void WarpLayersReset(void);
