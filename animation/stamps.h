// Postage stamps: the small picture an exposure-sheet cell shows. It is read from the
// thumbnail the program's own writers put into their files (the THUM chunk of TRIM files, the
// Targa 2 postage stamp), scaled to the sheet's cell size; a file without one has no stamp.
#pragma once
#include <cstdint>
#include <cstdio>

struct ImageCellRecord;

// StampBlock ("SRst", MemAlloc), the cell's stamp:
//
//   +0 u8 Width (sw)   +1 u8 Height (sh)   +2 sw x sh pixels of R, G, B, A, rows from the top
enum { STAMP_HEADER_SIZE = 2, STAMP_MAX_SIDE = 255 };

// Reads the stamp of the cell's file into the cell (its old stamp and bitmap go first); does
// nothing while a remote command runs. 1 for a null cell, else 0 (also when there is no stamp).
int LoadPostageStamp(ImageCellRecord* cell);
// The cell's StampBitmap from its StampBlock. Device bitmaps are Win32: elsewhere the cell
// keeps none.
void PostageStampToBitmap(ImageCellRecord* cell);
// Deletes the cell's StampBitmap, if any.
void PostageStampDropBitmap(ImageCellRecord* cell);

// The shown size of a tw x th thumbnail in a cell of CellSize: the cell's width, or its
// height when the picture is taller than the cell; each side 1 .. 255.
void StampDisplaySize(int32_t tw, int32_t th, int32_t* sw, int32_t* sh);
// Each reads the stamp of an open file into the cell and closes the stream; 0.
int LoadIffPostageStamp(ImageCellRecord* cell, FILE* stream);
int LoadTgaPostageStamp(ImageCellRecord* cell, FILE* stream);
// The stamp rendered at the display depth as a packed bitmap (display/render.h), or null.
void* PostageStampRender(const uint8_t* stampBlock);
