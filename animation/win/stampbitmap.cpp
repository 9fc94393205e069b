// The device bitmap of a postage stamp: the stamp rendered at the display depth (portable,
// animation/stamps.cpp) set into a bitmap compatible with the main window's screen, through
// the views' palette at the palette depths.
#include <windows.h>

#include "animation/imagecell.h"
#include "animation/stamps.h"
#include "display/displaydepth.h"
#include "display/displaysettings.h"
#include "display/render.h"
#include "display/win/viewwin.h"
#include "services/win/appwin.h"

// The views' palette objects are remade from this bitmap; the next view paint remakes its own.
static void StampPalette(const BITMAPINFOHEADER* header)
{
    if (ViewLogicalPalette) DeleteObject(ViewLogicalPalette);
    if (ViewPaletteIndexTable) GlobalFree(ViewPaletteIndexTable);
    ViewLogicalPalette = DibCreateLogicalPalette(header);
    ViewPaletteIndexTable = DibMakePaletteIndexTable(header);
}

static HBITMAP StampBitmapFromDib(const BITMAPINFOHEADER* header)
{
    HDC dc = GetDC(FrameWindow);
    if (!dc) return nullptr;
    HPALETTE previous = nullptr;
    void* indices = nullptr;
    if (BitsPerPixelOfType(DisplayDepthMode) <= 8) {
        StampPalette(header);
        if (ViewLogicalPalette) {
            previous = SelectPalette(dc, ViewLogicalPalette, FALSE);
            RealizePalette(dc);
        }
        indices = ViewPaletteIndexTable ? GlobalLock(ViewPaletteIndexTable) : nullptr;
    }
    const BYTE* bits = (const BYTE*)header + header->biSize + 4 * header->biClrUsed;
    HBITMAP bitmap = CreateCompatibleBitmap(dc, header->biWidth, header->biHeight);
    if (bitmap && indices)
        SetDIBits(dc, bitmap, 0, (UINT)header->biHeight, bits, (const BITMAPINFO*)indices, DIB_PAL_COLORS);
    else if (bitmap)
        SetDIBits(dc, bitmap, 0, (UINT)header->biHeight, bits, (const BITMAPINFO*)header, DIB_RGB_COLORS);
    if (indices) GlobalUnlock(ViewPaletteIndexTable);
    if (previous) SelectPalette(dc, previous, FALSE);
    ReleaseDC(FrameWindow, dc);
    return bitmap;
}

void PostageStampToBitmap(ImageCellRecord* cell)
{
    if (!cell || !cell->StampBlock) return;
    void* dib = PostageStampRender(cell->StampBlock);
    if (!dib) return;
    const BITMAPINFOHEADER* header = (const BITMAPINFOHEADER*)DibMemory.Lock(dib);
    if (header) {
        PostageStampDropBitmap(cell);
        cell->StampBitmap = StampBitmapFromDib(header);
        DibMemory.Unlock(dib);
    }
    DibMemory.Free(dib);
}

void PostageStampDropBitmap(ImageCellRecord* cell)
{
    if (!cell) return;
    if (cell->StampBitmap) DeleteObject((HBITMAP)cell->StampBitmap);
    cell->StampBitmap = nullptr;
}
