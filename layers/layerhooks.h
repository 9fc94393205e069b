// The layers' way up: the layered save that Layer Control offers and the area tracker its
// dialogs release. The program fills the table at start-up; until then the quiet defaults
// below run.
#pragma once
#include <cstdint>

struct ImageRecord;

struct LayerHookTable {
    // "Save Extended Layer Files" for the layered image: 0 saved, else not.
    int (*SaveLayeredAs)(ImageRecord* image);
    // A modal dialog closed: the area tracker forgets the press that was under way.
    void (*ForgetTrackPress)(void);
};

extern LayerHookTable LayerHooks;

// Back to the defaults: nothing is saved, and nothing is told.
void LayerHooksReset(void);
