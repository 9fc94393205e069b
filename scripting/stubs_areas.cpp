// Stand-ins for what the mask edits use of scripting until it lands: no script image is
// current, so there is no box to recompute and no image stack to clear.
#include "areas/areaneighbours.h"

ImageRecord* ScriptTargetImage;

void MaskChangedUpdateBounds(void) {}
void ImageStackClear(void) {}
