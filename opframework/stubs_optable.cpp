// Stand-in for the operation registry until the operation framework lands: registers nothing.
#include "opframework/optable.h"

int BuildOpTable(void)
{
    return 1;
}
