// An area cell applied at a frame of a generation.
#pragma once
#include <cstdint>

#include "areas/areasettings.h"
#include "display/viewtable.h"
#include "services/areatoolstate.h"
#include "services/selectionstate.h"
#include "services/shellstate.h"

struct AreaObject;

// The area tools' settings that putting an object into the selection state sets besides its
// shape and place (the I-shape's outline among them), and the typed text it sets too: a run
// that applies objects of its own, the sheet's whole-image area too, keeps the user's here
// and gives them back at its end. The settings are the record whole.
struct AreaToolSettings {
    AreaToolStateRecord Tools;   // the I-shape's outline is held here meanwhile
    int16_t HasText;
    char Text[TYPED_TEXT_LIMIT + 1];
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
