// The area tools' way up: where they must reach the time line, an operation or whatever
// follows the mask, they call through this table. The program fills it at start-up; until then,
// and in anything that links the areas without those subsystems, the quiet defaults run.
#pragma once
#include <cstdint>

#include "display/viewtable.h"

struct AreaObject;
struct ImageRecord;

// What happened to the selection mask.
enum AreaMaskEvent {
    MASK_FEATHERING = 0,   // the mask just built over image is about to be feathered
    MASK_EDITED = 1,       // an edit of the mask ended
    MASK_STACKS_FREED = 2  // the mask stack was emptied at the end of a run
};

struct AreaHookTable {
    // 1 when the time line has an area row at the level and the frame lies within the frames.
    int (*AreaCellExists)(int32_t level, int32_t frame);
    // The area cell takes the object and frees the one it held; the time line is repainted.
    void (*AreaCellPut)(int32_t level, int32_t frame, AreaObject* object);
    // The area object keyed in the cell, or null.
    const AreaObject* (*AreaCellAt)(int32_t frame, int32_t level);
    // The variable takes its trend's value at the frame; 1 when that changed it.
    int (*TrendApply)(int32_t* variable, int32_t frame);
    // Shows the trend window of an area setting (0..upper) for the operation: 0, or 1.
    int (*TrendOpen)(int32_t* variable, uint32_t paramId, int32_t opId, int32_t upper);
    // Something happened to the selection mask (AreaMaskEvent): image is the one the mask was
    // built over for MASK_FEATHERING, null for the others.
    void (*MaskChanged)(ImageRecord* image, int32_t event);
    // A finished shape applies the current operation to its view: 0 applied, 1 not applied,
    // 2 refused by the operation.
    int (*RunOperation)(HostWindow window, int32_t viewIndex);
};

extern AreaHookTable AreaHooks;

// Back to the defaults: no time line, no trends, no sequence, no one told of the mask,
// no operation run.
void AreaHooksReset(void);
