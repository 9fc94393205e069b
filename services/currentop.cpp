// The current operation's id and images; OpStateReset (opframework) puts the images back to
// none for tests.
#include "services/currentop.h"

int32_t CurrentOpId = StartOpId;
ImageRecord* ActionImage;
ImageRecord* SourceImage;
ImageRecord* BrushImage;
char PluginOpName[32];
