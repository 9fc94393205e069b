// The execution driver: Execute Operation, the runs of the time line and the area tools, and
// the questions they ask of a view before an operation runs on it.
#pragma once
#include <cstdint>

#include "display/viewtable.h"

struct ImageRecord;

extern int32_t RegionPreset;      // a script placed OpRegion: the next run takes it unchanged
extern int32_t AppliedOpCount;    // operations applied during the current generated sequence
extern int32_t SampleOnExecute;   // Sample: the next run samples the selection's colours

// Runs the current operation once on the view's image (a null window takes the view's own;
// an index beyond the views becomes 0). 0 applied, 1 not applied, 2 refused by its setup (or
// not available).
int ExecuteOperation(HostWindow window, int32_t viewIndex);
// ExecuteOperation with OperationApplying and ViewOperationBusy set around it: the road of the
// menu, the keys, the area tools, the op bar and the scripts. Both refuse (1, after message 78)
// while a run is under way.
int RunOperationOnView(HostWindow window, int32_t viewIndex);
// A step of the run under way (a script's keyword, a generated sequence's frame): the one run
// let in while another is under way.
int RunOperationStep(HostWindow window, int32_t viewIndex);
// The time line's and the exposure sheet's run on ActionView; three operations act on the
// images themselves. 0.
int ExecuteCurrentOperation(void);
// The box of all of the picture, with no soft edge beyond it: what a run works on where no area
// is drawn for its picture.
void SelectWholeImage(const ImageRecord* image);
// 1 when the view's image is a layer in the Warp transfer mode (its pixels are map pixels).
int ViewImageIsWarpLayer(int32_t viewIndex);

// The floors below reach the driver through their hook tables: a finished shape applies the
// operation, a generated frame runs it, a project file opened as an image is read.
void ExecutionHooksInstall(void);
// Back to the start values (tests).
void ExecutionReset(void);
