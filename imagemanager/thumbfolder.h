// Filling the thumbnail cache from the image manager: the folder shown, or the selected
// entries again (turned by ThumbRotation quarter turns).
#pragma once
#include "imagemanager/imstate.h"

// 0 when the name's extension is one of the 17 that are never thumbnailed (any case), else 1.
int ThumbnailAllowed(const char* fileName);
// Makes the thumbnails that the folder's files lack; a cache folder that cannot be made ends it.
// Between two thumbnails the title shows how far it is, and a stop ends it (what was made stays).
void ThumbnailFolder(ImageManagerState* state);
// Remakes the thumbnails of the selected entries, replacing those in the cache.
void ReThumbSelected(ImageManagerState* state);
