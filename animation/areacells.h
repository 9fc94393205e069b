// The time line's area cells as the area tools fill and read them: Make Area's replacement of
// the cell the area object dialogs named, and the centres that follow a spline through a
// level's keyed objects.
#pragma once
#include <cstdint>

struct AreaObject;

// A snapshot of the current selection replaces the object of the cell the area object dialogs
// last named (areas/areadetail.h), keeping that object's Splined, and Make Area's Update the
// Time Line option switches itself off. 0, or 1 after message 81 when the time line has no
// area row there any more. The view is the one Make Area ran on.
int ReplaceCellAreaObject(int32_t viewIndex);
// Moves both objects so that their centres lie on the spline through the level's keyed
// centres at the frame. 0, or 1 when its arrays cannot be allocated.
int InterpolateAreaCentres(AreaObject* a, AreaObject* b, int32_t level, int32_t frame, int32_t frameA,
                           int32_t frameB);
