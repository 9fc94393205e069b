// Stand-ins for the exposure sheet's sequence until it is built: the remote "Sheet" command
// and the sheet's buttons find nothing to generate or perform.
#include "animation/sequencestate.h"

void SheetGenerateSequence(void) {}
int SheetPerformFrame(int, int32_t, int32_t, int32_t, int32_t) { return 0; }
