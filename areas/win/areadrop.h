// Where an Area Tools button can be dragged to: windows of the floors above register at
// start-up as drop targets, each by the variable that holds its handle (null while it is
// closed) and the call that makes the dropped tool a cell there. Until then, and in tests,
// there is none, and a button let go outside the window drops nothing.
#pragma once
#include <cstdint>

#include "display/viewtable.h"

enum { AREA_DROP_TARGETS = 2 };

struct AreaDropTarget {
    HostWindow* Window;   // read at each drag
    // The tool (kind 1) dropped at the client point (x, y): 0, or 1 when nothing was dropped.
    int (*Drop)(int32_t item, int32_t x, int32_t y, int32_t kind);
    int32_t Raise;        // brought to the top when a drag starts on a small screen
};

extern AreaDropTarget AreaDropTargets[AREA_DROP_TARGETS];
extern int32_t AreaDropTargetCount;

// A target after those registered: the first under the pointer takes the drop. Ignored when
// the list is full.
void AreaDropTargetAdd(HostWindow* window, int (*drop)(int32_t, int32_t, int32_t, int32_t), int32_t raise);
// No targets (tests).
void AreaDropTargetsReset(void);
