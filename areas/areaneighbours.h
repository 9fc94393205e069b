// What the selection code calls in other subsystems, and in the later parts of area
// selection, that no header of theirs declares yet, one group per owner. Until each lands
// its stand-in lives in the owner's folder (stubs_*.cpp).
#pragma once
#include <cstdint>

#include "animation/sequencestate.h"
#include "animation/timeline.h"
#include "animation/trends.h"
#include "display/viewtable.h"
#include "opframework/applydrivers.h"
#include "opframework/execute.h"
#include "opframework/opregistry.h"
#include "opframework/opstate.h"
#include "ops/colour/colourops.h"

struct ImageRecord;

// ---- Colour, alpha and filter operations ----
// 0 ready, 1 no image, 3 no mask could be made: a locked mask over the action image.
int EnsureAnalysisMask(void);

// ---- Animation: the time line's cells (TimeLineCellAt) and the trends are its own headers' ----

// ---- Scripting ----
extern ImageRecord* ScriptTargetImage;   // the image a script works on
void MaskChangedUpdateBounds(void);
void ImageStackClear(void);

// ---- Area selection: the tracker ----
// The Bezier curve of the window (image) control points into the window (image) point list.
void BezierToWindowPoints(void);
void BezierToImagePoints(void);
