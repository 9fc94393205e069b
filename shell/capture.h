// Screen capture on plain values: the dialog's type list and extension table, and the
// screen's bottom-up 24-bit rows turned into an opaque image.
#pragma once
#include <cstdint>

struct ImageRecord;

enum { CAPTURE_TYPE_LIST_COUNT = 10, CAPTURE_EXTENSION_COUNT = 12 };

// The FileTypeCode of a position of the type list; 3 outside it.
int32_t CaptureTypeFromIndex(int32_t position);
// The list position of a type, or -1 when the list has no entry for it.
int32_t CaptureIndexOfType(int32_t type);
// A typed extension (its first three characters, any case): 1 with the type and its default
// save depth value; 0 when the table does not know it.
int CaptureTypeFromExtension(const char* extension, int32_t* type, int32_t* depth);
// The default save depth value of a type; -1 when the table does not know it.
int32_t CaptureDefaultDepth(int32_t type);
// The extension written when the type is picked in the list, or null when it has no entry.
const char* CaptureExtensionOfType(int32_t type);
// Copies a bottom-up buffer of 24-bit rows (stride bytes each, blue, green, red) into the
// locked image, top row first, opaque. Returns 0.
int CaptureRowsToImage(const uint8_t* rows, int32_t stride, ImageRecord* image);
