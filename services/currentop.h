// The current operation and its three images: the operation framework runs it, and every
// floor reads which operation is current and which images it works on (undo labels, the views'
// overlays and Assign menu, the core's opacity question).
#pragma once
#include <cstdint>

#include "services/opids.h"

struct ImageRecord;

// The operation the program starts on: the one a fresh settings file ("Operation" 0) makes
// current, and the current one until the settings are read or in anything that reads none.
constexpr int32_t StartOpId = OP_DOME;

extern int32_t CurrentOpId;        // the current operation
extern ImageRecord* ActionImage;   // the image the current operation changes
extern ImageRecord* SourceImage;   // its source image, or null (the action image then)
extern ImageRecord* BrushImage;    // its brush image, or null (the action image then)
extern char PluginOpName[32];      // the running plug-in's name, the label of its undo levels; empty when none
