// The area tools' way up: where they must reach the trends, an operation or the scripts
// built on them, they call through this table. The program fills it at start-up; until then,
// and in anything that links the areas without those subsystems, the quiet defaults run.
#pragma once
#include <cstdint>

#include "display/viewtable.h"

struct ImageRecord;

struct AreaHookTable {
    // The user asked for the trend of an area setting (a Trend button of its dialog): the
    // setting, its caption id and its range 0..upper.
    void (*SettingTrendAsked)(int32_t* setting, uint32_t captionId, int32_t upper);
    // A right-button drag of the outline tool in the view by (dx, dy, y up): 1 when the
    // current operation's outline is in that view and its placement followed.
    int (*OpOutlineDrag)(int32_t view, int32_t dx, int32_t dy);
    // The current operation's outline drawn again in its view, when it is shown.
    void (*RedrawOpOutline)(void);
    // The selection's colours into the sample statistics and the colour key: 0, or 1.
    int (*SampleSelection)(void);
    // The image the scripts' mask statements work on becomes this one.
    void (*ScriptImageSet)(ImageRecord* image);
    // The mask was edited: the scripts' image takes its box, centre and radii again.
    void (*MaskChanged)(void);
    // The scripts' image stack is emptied (with the mask stack, at the end of a script).
    void (*ImageStackClear)(void);
    // A finished shape applies the current operation to its view: 0 applied, 1 not applied,
    // 2 refused by the operation.
    int (*RunOperation)(HostWindow window, int32_t viewIndex);
};

extern AreaHookTable AreaHooks;

// Back to the defaults: no trends, no sequence, no operation or script to tell,
// no operation run.
void AreaHooksReset(void);
