// The area tools' way up: where they must reach the trends, an operation or whatever
// follows the mask, they call through this table. The program fills it at start-up; until then,
// and in anything that links the areas without those subsystems, the quiet defaults run.
#pragma once
#include <cstdint>

#include "display/viewtable.h"

struct ImageRecord;

// What happened to the selection mask.
enum AreaMaskEvent {
    MASK_FEATHERING = 0,   // the mask just built over image is about to be feathered
    MASK_EDITED = 1,       // an edit of the mask ended
    MASK_STACKS_FREED = 2  // the mask stack was emptied at the end of a run
};

struct AreaHookTable {
    // The user asked for the trend of an area setting (a Trend button of its dialog): the
    // setting, its caption id and its range 0..upper.
    void (*SettingTrendAsked)(int32_t* setting, uint32_t captionId, int32_t upper);
    // Something happened to the selection mask (AreaMaskEvent): image is the one the mask was
    // built over for MASK_FEATHERING, null for the others.
    void (*MaskChanged)(ImageRecord* image, int32_t event);
    // A finished shape applies the current operation to its view: 0 applied, 1 not applied,
    // 2 refused by the operation.
    int (*RunOperation)(HostWindow window, int32_t viewIndex);
};

extern AreaHookTable AreaHooks;

// Back to the defaults: no trends, no one told of the mask, no operation run.
void AreaHooksReset(void);
