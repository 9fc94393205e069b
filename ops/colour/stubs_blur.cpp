// Stand-ins for the Blur operation until the filter operations land: an amount of 0 is
// refused as the real setup refuses it, any other amount finds no kernel to build.
#include "ops/colour/blur.h"

#include "core/messages.h"

int32_t BlurAmount = 10;

int BlurSetup(ImageRecord*, int32_t)
{
    if (BlurAmount == 0) {
        ShowNumberedMessage(65, 0);
        return 2;
    }
    return 1;
}

void BlurWorker(uint8_t*, int32_t, int32_t, int32_t) {}

int GaussKernelFree(void)
{
    return 0;
}

int GaussKernelFree(ImageRecord*, int32_t)
{
    return GaussKernelFree();
}
