// The floors up to the execution driver back to start-up, for the test programs that link them:
// every linked floor's way up to its quiet defaults (a test that puts an entry of its own in a
// hook table leaves it to that test alone), the animation, and the execution driver, whose
// entries in the lower tables go back in.
#pragma once
#include "animation/animhooks.h"
#include "animation/animreset.h"
#include "areas/areahooks.h"
#include "display/displayhooks.h"
#include "execution/execute.h"
#include "imagefiles/filehooks.h"
#include "opframework/ophooks.h"

inline void ExecutionFloorsReset(void)
{
    DisplayHooksReset();
    OpHooksReset();
    ImageFileHooksReset();
    AreaHooksReset();
    AnimationHooksReset();
    AnimationReset();
    ExecutionReset();
    ExecutionHooksInstall();   // the floors below run operations through the execution driver
}
