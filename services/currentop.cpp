// The current operation's id and images; OpStateReset (opframework) puts the images back to
// none for tests.
#include "services/currentop.h"

#include "services/opids.h"

int32_t CurrentOpId = OP_ASTERIZE;
ImageRecord* ActionImage;
ImageRecord* SourceImage;
ImageRecord* BrushImage;
