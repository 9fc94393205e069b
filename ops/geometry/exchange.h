// How an operation's result of a new size takes the action image's place, or opens beside it.
// Views, the image list, layer lists and undo levels all point at the action image's record,
// so the record stays and only its buffers (or its whole contents) change hands.
#pragma once
#include <cstdint>

struct ImageRecord;

// ExchangeImageBuffers (core/image.h) plus the layer relation and the layer settings
// (IsMaster, IsLayer, LayerNumber, offsets, mode, flags, opacity, LayersChanged, Master,
// Layers, LayerReserved1). 0.
// Part of Exchange's interface, kept for its callers; the program itself does not call it.
int ExchangeImageContents(ImageRecord* a, ImageRecord* b);

// "NEW_n" with the next number, the action image's resolution, one change.
void NameNewResult(ImageRecord* result, const ImageRecord* from);
// The result replaces the action image's buffers; the layer relation stays with the action
// image. The newest undo level becomes a whole-image level and result is destroyed.
void ResultReplacesAction(ImageRecord* result);
// The result (unlocked) opens as a new image (with a view when show is set); the action
// image's capture goes. 0, or 1 after message 70 when it could not be added (result destroyed).
int ResultAsNewImage(ImageRecord* result, int show, int32_t originX, int32_t originY);
