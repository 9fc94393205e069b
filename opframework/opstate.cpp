// Stand-in: the operation framework's current-image references until it is built.
#include "opframework/opstate.h"

int32_t CurrentOpId;
ImageRecord* ActionImage;
ImageRecord* SourceImage;
ImageRecord* BrushImage;
