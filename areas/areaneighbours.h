// What the selection code calls in other subsystems, and in the later parts of area
// selection, that no header of theirs declares yet, one group per owner. Until each lands
// its stand-in lives in the owner's folder (stubs_*.cpp).
#pragma once
#include <cstdint>

#include "animation/sequencestate.h"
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

// ---- Animation ----
enum { TRACK_AREA = 3 };
// The cell of a track at a level and frame; above 2 it is an AreaObject.
uintptr_t TrackCell(int32_t level, int32_t frame, int32_t track);
// The current level's trend of the variable, when it has one, sets it for the frame.
void TrendApplyToVariable(int32_t* variable, int32_t frame);
// The straight-line fill between consecutive keys; frames outside the keys are not written.
int TrendInterpolateLinear(int32_t n, const int32_t* frames, const int32_t* values, int32_t first, int32_t last,
                           int32_t min, int32_t max, int32_t* out);

// ---- Scripting ----
extern ImageRecord* ScriptTargetImage;   // the image a script works on
void MaskChangedUpdateBounds(void);
void ImageStackClear(void);

// ---- Area selection: colour key, wand, discriminator, font and I-shapes ----
int BuildWandMask(ImageRecord* image);
int BuildColorKeyMask(ImageRecord* image);
int ApplyColorKeyToMask(ImageRecord* image);
int ApplyColorDiscriminator(ImageRecord* image);
int FuzzifyKeySpace(void);
int ResetKeySpaceFuzz(void);
int BuildFontMask(ImageRecord* image, int32_t x, int32_t y, const char* text);
void AddShapePoint(int32_t x, int32_t y, int32_t flag);
extern char CurrentShapeName[40];     // the current I-shape's name as the user sees it
extern int32_t WandSeed[2];           // the colour wand's last seed, image pixels

// ---- Area selection: the tracker ----
// The Bezier curve of the window (image) control points into the window (image) point list.
void BezierToWindowPoints(void);
void BezierToImagePoints(void);
