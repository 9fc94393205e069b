// An area cell applied at a frame of a generation.
#pragma once
#include <cstdint>

#include "areas/areasettings.h"
#include "display/viewtable.h"
#include "services/selectionstate.h"
#include "services/shellstate.h"

struct AreaObject;

// The area tools' settings that putting an object into the selection state sets besides its
// shape and place (the I-shape's outline among them): a run that applies objects of its own,
// the sheet's whole-image area too, keeps the user's here and gives them back at its end.
struct AreaToolSettings {
    float FontW, FontH, FontRot, FontShear;
    char FontFace[AREA_FONT_FACE_SIZE];
    int32_t FontHeight;
    char ShapeName[40];
    OutlinePointList ShapeTemplate;   // held here meanwhile
    int16_t HasText;
    char Text[TYPED_TEXT_LIMIT + 1];
    int32_t Feathering, Roundness, TranLevel, TranEdge, TranGrow;
    int32_t CombineMode, Exclude, DiscriminatorOn, DiscriminatorFrom[3], DiscriminatorTo[3];
    int32_t KeyColor[3], KeyMode, KeyRgbRange[3], ColorKeyOption;
    int32_t SplatterOption, SplatterNumber, SplatterSeed, SplatterSizing;
    int16_t SplatterRects, SplatterHoldSquare, SplatterInFromEdge;
};
// The run starts with the user's settings and no I-shape outline of theirs in its way.
void KeepAreaToolSettings(AreaToolSettings* kept);
// The user's settings back; the outline the run left is freed.
void GiveBackAreaToolSettings(AreaToolSettings* kept);

// Puts the object into the selection state, scaled to the view's image (its transitional
// values and feather take their trends' values at the current frame when it interpolates),
// and builds and applies its mask. 0, or 1.
int RestoreAreaObject(AreaObject* object, HostWindow window, int32_t viewIndex);
// Restores the object, and when its keys' shapes did not match (MaskBlendPending), blends the
// first key's mask with the second's for the frame. 0, or 1.
int ApplyAreaObjectAtFrame(AreaObject* object, HostWindow window, int32_t viewIndex);
