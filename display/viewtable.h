// The view table: one entry per view window, dense, in creation order. Window and bitmap
// handles are opaque here so that the table's logic stays portable.
#pragma once
#include <cstdint>

struct ImageRecord;
typedef void* HostWindow;
typedef void* HostBitmap;

struct ViewEntry {
    HostWindow Window;
    ImageRecord* Image;       // shown, never owned
    uint16_t NeedsRender;     // next paint renders again
    uint16_t Zoomed;          // 0 fitted, 1 zoomed in, 2 zoomed out
    uint16_t ViewRenderState; // 0 idle, 1 rendering, 9 resized while rendering
    HostBitmap Bitmap;
    int32_t X0, Y0, X1, Y1;   // visible rectangle in image coordinates, inclusive
    uint16_t ViewKind;        // 0 image view, 1 alpha view
};

extern ViewEntry* ViewTable;  // "views"
extern int32_t ViewCount;
extern int32_t ViewCapacity;
