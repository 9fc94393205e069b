// Stand-in for the exposure sheet's sequence until it is built: the remote "Sheet" command
// and the sheet's menu find nothing to generate.
#include "animation/sequencestate.h"

void SheetGenerateSequence(void) {}
