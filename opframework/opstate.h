// The run state of the execution driver: the current operation and its images, the region it
// works on, the copies of its slots for the run, and the flags its callbacks set. Valid from the
// start of ExecuteOperation until it returns; callbacks read them freely.
#pragma once
#include <cstdint>

#include "display/viewtable.h"
#include "opframework/opregion.h"
#include "opframework/opregistry.h"
#include "services/currentop.h"

struct ImageRecord;

extern int32_t SourceWidth, SourceHeight;     // SourceImage's fields, copied for the run
extern uint8_t* SourcePixels;
extern uint32_t* SourceRows;
extern int32_t BrushWidth, BrushHeight;       // BrushImage's fields, copied for the run
extern uint8_t* BrushPixels;
extern uint32_t* BrushRows;

extern int32_t& OpAlphaMode;       // the operation works on the alpha channel instead of colour
extern int32_t& OperationApplying; // RunOperationOnView is inside ExecuteOperation
extern int32_t OpRunDepth;         // runs of the driver under way, a step's nested run included
extern uint16_t& OpMadeNewImage;   // the worker put its result into a new image
extern uint16_t& OpResizedImage;   // the operation changed the action image's size in place
extern ImageRecord* OpResultImage; // the image the filmstrip takes after the run
extern int32_t ApplyOpId;          // the op last given to SetCurrentApplyOperation
extern int32_t ActionView;         // the view ExecuteCurrentOperation runs on
extern int32_t OpBeforeMakeArea;   // the operation that was current before Make Area, 0 none
extern int16_t SavedWorkMethod;    // the working method before Make Area
// A request for the next run, which then samples colours instead of applying the operation:
// the colour key's "Sample Now".
extern int32_t KeySampleRequest;
// The window and view index the execution driver was last entered with (after it resolved
// them): the view that the keyword operations of a running script act on.
extern HostWindow ExecuteLastWindow;
extern int32_t ExecuteLastView;

// The run's copies of the current descriptor's slots and MapCapable flag: the drivers call
// these, so a run uses the slots that were current when it started.
extern OpRunSlots& RunOp;
extern uint16_t& RunMapCapable;

// What a run sets up for itself and a run nested in it (a script's keyword) would overwrite:
// the copies of the slots, the region (OpRegion, opframework/opregion.h) and the flags the run
// and its callbacks set. The names above are its fields; a run that nests another copies the
// record and gives it back whole, so a field added later cannot be left behind.
struct OpRunRecord {
    OpRunSlots Slots = {};        // RunOp
    OpRegionRect Region = {};     // OpRegion
    int32_t AlphaMode = 0;        // OpAlphaMode
    int32_t Applying = 0;         // OperationApplying
    uint16_t MapCapable = 0;      // RunMapCapable
    uint16_t MadeNewImage = 0;    // OpMadeNewImage
    uint16_t ResizedImage = 0;    // OpResizedImage
};
extern OpRunRecord OpRun;

// Back to the start values (tests).
void OpStateReset(void);

// Makes the op the one the apply path runs (ApplyOpId). 0.
int SetCurrentApplyOperation(int32_t opId);
// 1 while a run is under way: the driver runs, a sequence generates, a script of a key runs,
// or a shape is being finished in a view (OperationRunning, OperationApplying,
// ViewOperationBusy). What such a run works with must not change under it.
int OperationUnderWay(void);
// The roads that would start a run, a shape or anything a run uses ask this first: 1, after
// message 78, while a run is under way; else 0.
int RefuseWhileRunning(void);

// An image about to be destroyed (the core's ImageDestroyed, once it has left the image list)
// is no longer the source, brush or action image, saved ones included: each of those roles
// passes to the first open image, or to none. Nor is it the result image, a script's image or
// one a run holds: those become null, so that nothing locks or reads a freed record.
void OpStateForgetImage(const ImageRecord* image);
// An image that takes another's place (a cell's picture loaded over the one a view showed)
// takes its roles too, the saved ones included.
void OpStateReplaceImage(const ImageRecord* old, ImageRecord* image);
