// One band of a printed image moved into the printer's device context: rendered at the
// printer's depth by the portable band render, set into a printer-compatible bitmap and
// copied to the band's place on the page.
#include <windows.h>

#include "core/image.h"
#include "display/printrender.h"
#include "display/render.h"
#include "display/win/viewwin.h"
#include "services/win/appwin.h"

// The header pointer and the bits lie inside the block this handle locks, so it may run only after
// their last use. It is called on each way out once a band was rendered.
static void FreeBand(void* handle)
{
    DibMemory.Unlock(handle);
    DibMemory.Free(handle);
}

int RenderImageForPrinter(ImageRecord* image, HDC printer, int32_t deviceWidth, int32_t deviceHeight, int32_t first,
                          int32_t last, int32_t deviceBits, int16_t firstBand)
{
    void* handle = nullptr;
    DibHeader* dib = RenderPrinterBand(image, deviceWidth, deviceHeight, first, last, deviceBits, firstBand, &handle);
    if (!dib) return 0;
    const BITMAPINFOHEADER* header = (const BITMAPINFOHEADER*)dib;
    HPALETTE palette = nullptr, previous = nullptr;
    HGLOBAL indexBlock = nullptr;
    // Stays null for a band without a colour table and for bands after the first; it later decides
    // which form of SetDIBits runs.
    const void* indices = nullptr;
    // The printer keeps the palette realised with the first band for the bands after it.
    if (header->biClrUsed && firstBand) {
        palette = DibCreateLogicalPalette(header);
        if (!palette) {
            MessageBoxA(FrameWindow, "Can't create palette", "Error", MB_OK | MB_ICONSTOP);
            FreeBand(handle);
            return 0;
        }
        previous = SelectPalette(printer, palette, FALSE);
        RealizePalette(printer);
        indexBlock = DibMakePaletteIndexTable(header);
        indices = indexBlock ? GlobalLock(indexBlock) : nullptr;
        if (!indices) {
            MessageBoxA(FrameWindow, "Can't create Indexed color table", "Error", MB_OK | MB_ICONSTOP);
            // The palette must leave the device context before it is deleted. The index block
            // needs no unlock here, because it was either not made or could not be locked.
            SelectPalette(printer, previous, FALSE);
            if (indexBlock) GlobalFree(indexBlock);
            DeleteObject(palette);
            FreeBand(handle);
            return 0;
        }
    }
    // The pixels follow the header and its colour table of 4-byte entries: with biSize 40 and 256
    // colours they start at byte 40 + 1024 = 1064, and with biClrUsed 0 right after the header.
    const BYTE* bits = (const BYTE*)header + header->biSize + 4 * header->biClrUsed;
    int32_t width = header->biWidth, rows = header->biHeight;
    HDC memory = CreateCompatibleDC(printer);
    // Made compatible with the printer, not with the new memory context, whose initial bitmap is
    // monochrome and would give a monochrome result.
    HBITMAP bitmap = memory ? CreateCompatibleBitmap(printer, width, rows) : nullptr;
    if (bitmap) {
        if (indices)
            SetDIBits(printer, bitmap, 0, (UINT)rows, bits, (const BITMAPINFO*)indices, DIB_PAL_COLORS);
        else
            SetDIBits(printer, bitmap, 0, (UINT)rows, bits, (const BITMAPINFO*)header, DIB_RGB_COLORS);
        // SetDIBits needs the bitmap unselected, so it enters the memory context only now. A
        // 50-row band with first = 100 lands on page rows 100 to 149.
        HGDIOBJ old = SelectObject(memory, bitmap);
        BitBlt(printer, 0, first, width, rows, memory, 0, 0, SRCCOPY);
        SelectObject(memory, old);
    }
    if (palette) {
        SelectPalette(printer, previous, FALSE);
        GlobalUnlock(indexBlock);
        GlobalFree(indexBlock);
        DeleteObject(palette);
    }
    if (bitmap) DeleteObject(bitmap);
    if (memory) DeleteDC(memory);
    FreeBand(handle);
    return 0;
}
