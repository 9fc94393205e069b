// Stand-in for the guarded colour request until the palette library's binding lands: the
// picker is missing, so no colour is chosen and the values stay as they were.
#include "imagemanager/neighbours.h"

int RequestColor(int*, int*, int*, const char*)
{
    return 1;
}
