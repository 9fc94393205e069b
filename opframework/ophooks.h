// The operation framework's way up: the one thing its run state cannot know, which images the
// floors above it (the scripts) still hold. The program fills the table at start-up; until
// then the quiet default below runs.
#pragma once

struct ImageRecord;

struct OpHookTable {
    // The floors above let go of an image about to be destroyed (OpStateForgetImage).
    void (*ForgetImage)(const ImageRecord* image);
};

extern OpHookTable OpHooks;

// Back to the default: nothing above holds an image.
void OpHooksReset(void);
