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
// area tools and the op bar. Both refuse (1, after message 78) while a run is under way.
int RunOperationOnView(HostWindow window, int32_t viewIndex);
// A step of the run under way (a script's keyword, a generated sequence's frame): the one run
// let in while another is under way.
int RunOperationStep(HostWindow window, int32_t viewIndex);
// 1 while a run is under way: the driver runs, a sequence generates, a script of a key runs,
// or a shape is being finished in a view (OperationRunning, OperationApplying,
// ViewOperationBusy). What such a run works with must not change under it.
int OperationUnderWay(void);
// The roads that would start a run, a shape or anything a run uses ask this first: 1, after
// message 78, while a run is under way; else 0.
int RefuseWhileRunning(void);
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
