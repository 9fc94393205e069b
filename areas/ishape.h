// I-shapes: the stored outline of the I-shape tool (IShapeTemplate, display/outline.h), 0..1000
// across its box, x right and y down, and its ".ISH" files.
#pragma once
#include <cstdint>

#include "services/areatoolstate.h"

extern char (&CurrentShapeName)[AREA_SHAPE_NAME_SIZE];   // the current shape's name as the user sees it

// Appends a point (flag 0 starts a contour); a point that finds no memory is dropped.
void AddShapePoint(int32_t x, int32_t y, int32_t flag);
// The default triangle (start-up). 0, or 1 when its points could not be kept.
int InitShapeBuffers(void);
int FreeShapeBuffers(void);

// Writes the shape: "ISHAPE", the name, then per point "%4ld %4ld" of x and 1000 - y, an
// empty line before each contour; lines end in CR LF. 0; 1 nothing to write, cannot create
// (message 84) or a write failed (26, the old file kept).
int WriteIShapeFile(const char* path, const char* name);
// Reads a shape file of any scale, normalised to its box. 0; 1 cannot open (71) or not a shape
// file, no lines, or numbers that are not finite (42), the shape unchanged.
int ReadIShapeFile(const char* path);
// The same through the file dialogs over IShapePath, IShapeName, IShapeExtn; saving takes
// the window's shape first when there is one. 1 also when cancelled.
int LoadIShapeFile(void);
int SaveIShapeFile(void);
