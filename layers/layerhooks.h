// The layers' way up: the layered save that Layer Control offers. The program fills the table
// at start-up; until then the quiet default below runs.
#pragma once
#include <cstdint>

struct ImageRecord;

struct LayerHookTable {
    // "Save Extended Layer Files" for the layered image: 0 saved, else not.
    int (*SaveLayeredAs)(ImageRecord* image);
};

extern LayerHookTable LayerHooks;

// Back to the default: nothing is saved.
void LayerHooksReset(void);
