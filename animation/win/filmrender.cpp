// The filmstrip's screen bitmaps: the portable render fills the packed bitmap one frame at a
// time, and each frame becomes a bitmap compatible with the window's display.
#include "animation/win/filmrender.h"

#include "animation/filmrender.h"
#include "animation/filmstore.h"
#include "core/image.h"
#include "core/messages.h"
#include "display/displaysettings.h"
#include "display/render.h"
#include "display/win/viewwin.h"
#include "services/filmstate.h"
#include "services/progress.h"

HPALETTE FilmPalette;
HGLOBAL FilmPaletteIndexTable;

static void ReleasePalette(void)
{
    if (FilmPalette) DeleteObject(FilmPalette);
    if (FilmPaletteIndexTable) GlobalFree(FilmPaletteIndexTable);
    FilmPalette = nullptr;
    FilmPaletteIndexTable = nullptr;
}

static void DropFrameBitmap(int32_t frame)
{
    if (!FilmFrameBitmaps[frame]) return;
    DeleteObject(FilmFrameBitmaps[frame]);
    FilmFrameBitmaps[frame] = nullptr;
}

static HGLOBAL Failed(HWND window, HDC dc, HPALETTE oldPalette, void* block)
{
    if (oldPalette) SelectPalette(dc, oldPalette, FALSE);
    ReleaseDC(window, dc);
    if (block) {
        DibMemory.Unlock(block);
        DibMemory.Free(block);
    }
    FilmDisplayBlock = nullptr;
    FilmNeedsRender = 0;
    return nullptr;
}

HGLOBAL FilmRenderFrames(ImageRecord** frames, HWND window, HGLOBAL previous)
{
    if (!frames || !FilmFrameBitmaps || !window) return nullptr;
    RECT client = {};
    GetClientRect(window, &client);
    int32_t width = client.right - client.left + 1;
    int32_t band = client.bottom - client.top - FILM_CONTROL_HEIGHT;
    if (IsIconic(window)) {
        width = client.right;
        band = client.bottom;
    }
    if (band < 1) band = 1;
    if (width < 1) width = 1;

    ReleasePalette();
    void* block = previous;
    int32_t depth = DisplayDepthMode;
    DibHeader* header = FilmRenderBegin(width, band, depth, &block);
    if (!header) {
        FilmDisplayBlock = nullptr;
        FilmNeedsRender = 0;
        return nullptr;
    }
    FilmDisplayBlock = block;

    HDC dc = GetDC(window);
    HPALETTE oldPalette = nullptr;
    void* indices = nullptr;
    if (header->ClrUsed) {
        const BITMAPINFOHEADER* info = (const BITMAPINFOHEADER*)header;
        FilmPalette = DibCreateLogicalPalette(info);
        if (!FilmPalette) {
            MessageBoxA(window, "Can't create palette", "Error", MB_OK | MB_ICONSTOP);
            return Failed(window, dc, nullptr, block);
        }
        oldPalette = SelectPalette(dc, FilmPalette, FALSE);
        RealizePalette(dc);
        FilmPaletteIndexTable = DibMakePaletteIndexTable(info);
        indices = FilmPaletteIndexTable ? GlobalLock(FilmPaletteIndexTable) : nullptr;
        if (!indices) {
            MessageBoxA(window, "Can't create Indexed color table", "Error", MB_OK | MB_ICONSTOP);
            return Failed(window, dc, oldPalette, block);
        }
    }

    // Only the slots the store holds: a frame count it could not grow to draws no further.
    int32_t count = FilmStoreFrames();
    int32_t first = 0, last = count - 1;
    if (FilmDirtyFrame >= 0 && FilmDirtyFrame < count) first = last = FilmDirtyFrame;
    const BYTE* bits = (const BYTE*)header + DIB_HEADER_SIZE + 4 * header->ClrUsed;
    BeginProgress("Film render", last - first + 1, 1);
    for (int32_t f = first; f <= last; f++) {
        StepProgressNext();
        if (!frames[f]) {
            DropFrameBitmap(f);
            continue;
        }
        int result = FilmRenderFrame(frames[f], header, depth);
        if (result == 1) {
            EndProgress();
            ShowNumberedMessage(1, 0);
            if (indices) GlobalUnlock(FilmPaletteIndexTable);
            return Failed(window, dc, oldPalette, block);
        }
        DropFrameBitmap(f);
        if (result) continue;   // not at the film size: left without a picture
        HBITMAP bitmap = CreateCompatibleBitmap(dc, header->Width, header->Height);
        if (bitmap) {
            if (indices)
                SetDIBits(dc, bitmap, 0, (UINT)header->Height, bits, (const BITMAPINFO*)indices, DIB_PAL_COLORS);
            else
                SetDIBits(dc, bitmap, 0, (UINT)header->Height, bits, (const BITMAPINFO*)header, DIB_RGB_COLORS);
        }
        FilmFrameBitmaps[f] = bitmap;
    }
    EndProgress();
    if (indices) GlobalUnlock(FilmPaletteIndexTable);
    if (oldPalette) SelectPalette(dc, oldPalette, FALSE);
    ReleaseDC(window, dc);
    DibMemory.Unlock(block);
    FilmNeedsRender = 0;
    return (HGLOBAL)block;
}

void FilmRenderRelease(void)
{
    ReleasePalette();
    FilmRenderFree();
}
