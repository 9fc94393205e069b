// The execution driver: Execute Operation, the runs of the time line and the area tools, and
// the questions they ask of a view before an operation runs on it.
#pragma once
#include <cstdint>

#include "display/viewtable.h"

// Runs the current operation once on the view's image (a null window takes the view's own;
// an index beyond the views becomes 0). 0 applied, 1 not applied, 2 refused by its setup (or
// not available).
int ExecuteOperation(HostWindow window, int32_t viewIndex);
// The window and view index ExecuteOperation was last entered with (after it resolved them):
// the view that the keyword operations of a running script act on.
extern HostWindow ExecuteLastWindow;
extern int32_t ExecuteLastView;
// ExecuteOperation with OperationApplying set around it: the road of the menu, the keys, the
// area tools and scripts.
int RunOperationOnView(HostWindow window, int32_t viewIndex);
// The time line's and the exposure sheet's run on ActionView; three operations act on the
// images themselves. 0.
int ExecuteCurrentOperation(void);
// A setup's answer to settings that would change nothing: message 65 (none while a sequence
// is generated), then 2, the refusal.
int RefuseUnchanged(void);
// Makes the op the one the apply path runs (ApplyOpId). 0.
int SetCurrentApplyOperation(int32_t opId);
// 1 when the view's image is a layer in the Warp transfer mode (its pixels are map pixels).
int ViewImageIsWarpLayer(int32_t viewIndex);
