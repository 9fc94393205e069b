// What the image files' windows ask of the animation above them: whether a render is running,
// the frame its image cell selects and whether the time line is open, for the frame question.
// The shell fills the table at start-up; until then the default answers that nothing runs.
#pragma once
#include <cstdint>

struct SelectFrameFacts;

struct ImageFileWinHookTable {
    // Fills Generating, CellVideoFrame and TimeLineOpen of the frame question's facts.
    void (*TimeLineFacts)(SelectFrameFacts* facts);
};

extern ImageFileWinHookTable ImageFileWinHooks;

// Back to the default (tests, and before start-up).
void ImageFileWinHooksReset(void);
