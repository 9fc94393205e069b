// Freeing and deep-copying cell records by their kind, shared by the time line's copies and
// work copies and the exposure sheet's cells and clipboard: a copy owns its own point list,
// text, postage stamp and stamp bitmap, so releasing one never touches another.
#pragma once
#include <cstdint>

struct AreaObject;
struct ImageCellRecord;

// Frees a record by its kind: an image cell with its stamp and bitmap, an op cell, an area
// object with its points and text. Null is ignored.
void FreeCellRecord(void* record);
// A zero-filled area record to copy into, or null.
AreaObject* NewAreaWorkCopy(void);
// Replaces what dst holds by a copy of src: the fixed part, then a point list (none when it
// cannot be had) and a text (none when src's is empty) of dst's own. 0.
int AreaCopyInto(AreaObject* dst, const AreaObject* src, const char* pointsName, const char* textName);
// A new copy of src in a block named recordName, or null.
AreaObject* AreaCopyNew(const AreaObject* src, const char* recordName, const char* pointsName,
                        const char* textName);
// A new copy of an image cell; its postage stamp is copied ("stampName") with a new bitmap made
// from the copy; a copy without a stamp has no bitmap. Null when memory ran out.
ImageCellRecord* ImageCellCopyNew(const ImageCellRecord* src, const char* recordName, const char* stampName);
