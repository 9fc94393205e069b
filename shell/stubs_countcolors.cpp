// Stand-in for the colour count of the image information dialogs until they land: no work
// block, so no colours are counted.
#include "imagemanager/neighbours.h"

uint32_t CountImageColors(ImageRecord*)
{
    return 0;
}
