// The current operation and its three images: the operation framework runs it, and every
// floor reads which operation is current and which images it works on (undo labels, the views'
// overlays and Assign menu, the core's opacity question).
#pragma once
#include <cstdint>

struct ImageRecord;

extern int32_t CurrentOpId;        // the current operation; "Asterize" until the settings are read
extern ImageRecord* ActionImage;   // the image the current operation changes
extern ImageRecord* SourceImage;   // its source image, or null (the action image then)
extern ImageRecord* BrushImage;    // its brush image, or null (the action image then)
extern char PluginOpName[32];      // the running plug-in's name, the label of its undo levels; empty when none
