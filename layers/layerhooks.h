// The layers' way up: the Blur operation that the effects' diffusion borrows, the layered
// save that Layer Control offers and the area tracker its dialogs release. The program
// fills the table at start-up; until then the quiet defaults below run.
#pragma once
#include <cstdint>

struct ImageRecord;

struct LayerHookTable {
    // The Blur operation's setup for an amount in tenths of a pixel, its own setting kept:
    // 0 the kernel is built, 1 it cannot be, 2 refused (an amount of 0, message 65).
    int (*BlurSetup)(ImageRecord* image, int32_t viewIndex, int32_t amount);
    // The Blur operation's worker: the kernel's average of the undo copy about (x, y).
    void (*BlurWorker)(uint8_t* pixel, int32_t x, int32_t y, int32_t mask);
    // "Save Extended Layer Files" for the layered image: 0 saved, else not.
    int (*SaveLayeredAs)(ImageRecord* image);
    // A modal dialog closed: the area tracker forgets the press that was under way.
    void (*ForgetTrackPress)(void);
};

extern LayerHookTable LayerHooks;

// Back to the defaults: nothing is blurred or saved, and nothing is told.
void LayerHooksReset(void);
