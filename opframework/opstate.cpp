// Stand-in: the operation framework's current-image references until it is built.
#include "opframework/opstate.h"

ImageRecord* ActionImage;
ImageRecord* SourceImage;
ImageRecord* BrushImage;
