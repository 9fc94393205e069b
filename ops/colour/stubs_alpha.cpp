// Stand-ins for what the masking step reads of the alpha and analysis operations until they
// land: Make Alpha's option is off and no analysis mask can be made.
#include "areas/areaneighbours.h"

int32_t MakeAlphaWithExisting;

int EnsureAnalysisMask(void)
{
    return 1;
}
