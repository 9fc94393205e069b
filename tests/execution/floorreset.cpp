// The state of the floors above the services that this test program links, back to start-up:
// every linked floor's way up to its quiet defaults, the animation, and the execution driver
// with its entries in the lower tables.
#include "tests/testutil.h"

#include "animation/animhooks.h"
#include "animation/animreset.h"
#include "areas/areahooks.h"
#include "display/displayhooks.h"
#include "execution/execute.h"
#include "imagefiles/filehooks.h"
#include "layers/layerhooks.h"
#include "opframework/ophooks.h"

void QvFloorReset(void)
{
    DisplayHooksReset();
    OpHooksReset();
    LayerHooksReset();
    ImageFileHooksReset();
    AreaHooksReset();
    AnimationHooksReset();
    AnimationReset();
    ExecutionReset();
    ExecutionHooksInstall();
}
