// Area objects: snapshots of the area-tool state that the time line and area files keep.
#pragma once
#include <cstdint>

struct AreaObject;

// A new snapshot of the present area-tool state with that mode, or null.
AreaObject* CreateAreaObject(int32_t mode);
// Frees an object with its point list and text; values below 11 are time-line markers and
// are ignored. Returns 0.
int FreeAreaObject(AreaObject* object);
