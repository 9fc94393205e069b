// Stand-in for the gaussian kernel of the filter operations until they land: no kernel can
// be built, so nothing that needs one is sharpened or blurred.
#include "imagefiles/neighbours.h"

#include "shell/log.h"

int32_t GaussRadius;
float GaussWidth;
uint16_t* GaussKernel;

int GaussKernelBuild(void)
{
    LogPrintf("gauss kernel not available\n");
    return 1;
}
