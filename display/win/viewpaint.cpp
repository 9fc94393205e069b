// Painting a view: the render goes into the shared packed bitmap DisplayDib once, becomes
// the view's device-compatible screen bitmap, and every later repaint is one block copy from
// that bitmap, whole or in part. Palette depths go through a logical palette and an index
// table made from the rendered bitmap.
#include <windows.h>

#include <cstring>

#include "core/image.h"
#include "core/sysinfo.h"
#include "display/render.h"
#include "display/viewhost.h"
#include "display/viewtable.h"
#include "display/views.h"
#include "display/win/viewwin.h"
#include "services/log.h"
#include "display/displaysettings.h"
#include "services/win/appwin.h"

// Painting runs in two stages joined by globals: ViewInitDib renders the view's image into
// DisplayDib, and ViewDibToBitmap turns that block into the Bitmap kept in ViewTable, then frees
// it. ViewPaint and ViewPaintRect need only that Bitmap, so they repaint without another render.
// At palette depths the conversion also makes a palette and an index table, which stay allocated
// until FreePaletteObjects runs. RedrawAllViews only marks and invalidates the views; the
// rendering follows from their paint messages. All views share the one DisplayDib and
// ViewMemoryDC, so one conversion or copy must end before the next begins.
HGLOBAL DisplayDib;
int32_t DisplayDibReady;
HDC ViewMemoryDC;
HGDIOBJ ViewMemoryDCOldObject;
HDC FilmMemoryDC;
HPALETTE ViewLogicalPalette;
HGLOBAL ViewPaletteIndexTable;

enum {
    NO_TABLE_COLORS = 246,          // a palette made without a colour table
    BUSY_CURSOR_NT = 8041,          // busy cursors of the full-screen conversion stages
    BUSY_CURSOR_95 = 8051,
    SMALL_PAINT = 20,               // rectangles are repainted at least this wide and high
    SMALL_PAINT_MARGIN = 10
};

// The stages of a full-screen conversion show these cursors in turn (offsets from the base).
static const int32_t BusyCursorSteps[] = {0, 2, 4, 5, 6, 7};

// Every mode but 0, 6 and 8 sends ViewDibToBitmap through PreparePalette.
static int PaletteDepth(void)
{
    return DisplayDepthMode != 0 && DisplayDepthMode != 6 && DisplayDepthMode != 8;
}

// Both handles become null, so this can run before each new palette and again at shut-down without
// freeing twice. A palette must not be selected into a context when it is deleted, which is why
// ViewDibToBitmap selects the earlier one back.
static void FreePaletteObjects(void)
{
    if (ViewLogicalPalette) DeleteObject(ViewLogicalPalette);
    if (ViewPaletteIndexTable) GlobalFree(ViewPaletteIndexTable);
    ViewLogicalPalette = nullptr;
    ViewPaletteIndexTable = nullptr;
}

void DisplayDibDiscard(void)
{
    if (DisplayDib) DibMemory.Free(DisplayDib);
    DisplayDib = nullptr;
}

int ViewInitDib(HWND window)
{
    int32_t i = ViewIndexFromWindow(window);
    if (i < 0 || !ViewTable[i].Image) return 0;
    RECT client = {};
    GetClientRect(window, &client);
    int hadBitmap = ViewTable[i].Bitmap != nullptr;
    if (hadBitmap) {
        LogPrintf("InitDIB\n");
    } else {
        DisplayDibReady = 0;
        FreePaletteObjects();
    }
    DisplayDibDiscard();
    // The rows run from 0 to the last one inclusive: a client area 480 pixels high asks for 0 to
    // 479. The old block is gone by now, so a render that returns null leaves DisplayDib null and
    // ViewDibToBitmap has nothing to convert.
    DisplayDib = (HGLOBAL)RenderImageToDib(ViewTable[i].Image, window, nullptr, DisplayDepthMode, 0,
                                           client.bottom - 1, i);
    if (!DisplayDib) return 0;
    DisplayDibReady = 1;
    if (hadBitmap) LogPrintf("This is position 1 in initdib. \n");
    return 1;
}

// The cursor of a full-screen conversion stage, or null for an MDI view.
static HCURSOR StageCursor(int fullScreen, int stage)
{
    if (!fullScreen) return nullptr;
    int32_t base = IsWindowsNT() ? BUSY_CURSOR_NT : BUSY_CURSOR_95;
    // Stage 3 on NT loads cursor 8041 + 5 = 8046. If the cursor cannot be loaded, the one on
    // screen stays.
    HCURSOR cursor = LoadCursorA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(base + BusyCursorSteps[stage]));
    if (cursor) SetCursor(cursor);
    return cursor;
}

// Makes the palette of a palette depth and selects it; the index table is left locked in
// *indices. 0, or 1 after the message box that says what could not be made.
static int PreparePalette(HWND window, HDC dc, const BITMAPINFOHEADER* header, HPALETTE* previous, void** indices)
{
    FreePaletteObjects();
    ViewLogicalPalette = DibCreateLogicalPalette(header);
    if (!ViewLogicalPalette) {
        MessageBoxA(window, "Can't create palette", "Error", MB_OK | MB_ICONSTOP);
        return 1;
    }
    *previous = SelectPalette(dc, ViewLogicalPalette, FALSE);
    // DIB_PAL_COLORS reads its indices through the palette of the context, so the palette has to
    // be selected and realized before ConvertToScreenBitmap runs.
    RealizePalette(dc);
    ViewPaletteIndexTable = DibMakePaletteIndexTable(header);
    *indices = ViewPaletteIndexTable ? GlobalLock(ViewPaletteIndexTable) : nullptr;
    // A bitmap with biClrUsed 0 fails here too, as it gets no index table. The new palette is
    // still selected at this point; the caller puts the earlier one back from *previous.
    if (!*indices) {
        MessageBoxA(window, "Can't create Indexed color table", "Error", MB_OK | MB_ICONSTOP);
        return 1;
    }
    return 0;
}

// The view's new screen bitmap from the packed bitmap, copied into the window.
static void ConvertToScreenBitmap(HWND window, HDC dc, const BITMAPINFOHEADER* header, const void* indices)
{
    int32_t i = ViewIndexFromWindow(window);
    if (i < 0) return;
    int32_t colours = (int32_t)header->biClrUsed;
    // The pixels follow the header and its 4-byte colour entries: a 40-byte header and 256 colours
    // put them at byte 1064.
    const BYTE* bits = (const BYTE*)header + header->biSize + 4 * colours;
    int32_t width = header->biWidth, height = header->biHeight;
    ViewMemoryDC = CreateCompatibleDC(dc);
    if (ViewTable[i].Bitmap) DeleteObject(ViewTable[i].Bitmap);
    // The window's context is used because a new memory context holds a monochrome bitmap, and a
    // bitmap compatible with that would be monochrome as well.
    HBITMAP bitmap = CreateCompatibleBitmap(dc, width, height);
    ViewTable[i].Bitmap = bitmap;
    if (indices)
        SetDIBits(dc, bitmap, 0, (UINT)height, bits, (const BITMAPINFO*)indices, DIB_PAL_COLORS);
    else
        SetDIBits(dc, bitmap, 0, (UINT)height, bits, (const BITMAPINFO*)header, DIB_RGB_COLORS);
    // SetDIBits needs a bitmap that is selected into no context, so the selection waits until the
    // pixels are in.
    ViewMemoryDCOldObject = SelectObject(ViewMemoryDC, bitmap);
    BitBlt(dc, 0, 0, width, height, ViewMemoryDC, 0, 0, SRCCOPY);
    SelectObject(ViewMemoryDC, ViewMemoryDCOldObject);
    DeleteDC(ViewMemoryDC);
    ViewMemoryDC = nullptr;
}

int ViewDibToBitmap(HWND window)
{
    if (!DisplayDib) return 0;
    int fullScreen = FullScreenViewCount != 0 && !IsViewMdiChild(window);
    HCURSOR before = GetCursor();
    StageCursor(fullScreen, 0);
    // BeginPaint clips to the update region, so the whole client area is made invalid first. FALSE
    // avoids erasing the background before the copy.
    InvalidateRect(window, nullptr, FALSE);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    const BITMAPINFOHEADER* header = (const BITMAPINFOHEADER*)GlobalLock(DisplayDib);
    StageCursor(fullScreen, 1);
    HPALETTE previous = nullptr;
    void* indices = nullptr;
    int failed = !header || (PaletteDepth() && PreparePalette(window, dc, header, &previous, &indices));
    if (!failed) {
        StageCursor(fullScreen, 2);
        ConvertToScreenBitmap(window, dc, header, indices);
        StageCursor(fullScreen, 3);
    }
    if (previous) SelectPalette(dc, previous, FALSE);
    if (indices) GlobalUnlock(ViewPaletteIndexTable);
    StageCursor(fullScreen, 4);
    if (fullScreen) SetCursor(before);
    if (header) GlobalUnlock(DisplayDib);
    // The block is spent even when the conversion failed; the view then keeps its earlier Bitmap,
    // since only ConvertToScreenBitmap replaces it.
    GlobalFree(DisplayDib);
    DisplayDib = nullptr;
    return EndPaint(window, &ps);
}

// Copies w x h of the view's screen bitmap from (sx, sy) to (dx, dy) of the paint context.
static void CopyFromBitmap(HDC dc, HBITMAP bitmap, int32_t dx, int32_t dy, int32_t w, int32_t h, int32_t sx, int32_t sy)
{
    ViewMemoryDC = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(ViewMemoryDC, bitmap);
    BitBlt(dc, dx, dy, w, h, ViewMemoryDC, sx, sy, SRCCOPY);
    // A bitmap fits into one context at a time and cannot be deleted while selected, so it is
    // taken out after each copy.
    SelectObject(ViewMemoryDC, old);
    DeleteDC(ViewMemoryDC);
    ViewMemoryDC = nullptr;
}

int ViewPaint(HWND window)
{
    int32_t i = ViewIndexFromWindow(window);
    if (i < 0) return 1;
    RECT r;
    GetClientRect(window, &r);
    InvalidateRect(window, &r, FALSE);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    HBITMAP bitmap = ViewTable[i].Bitmap;
    // A view without a bitmap draws nothing, but BeginPaint and EndPaint still validate the
    // window, which stops the paint messages.
    if (bitmap) CopyFromBitmap(dc, bitmap, r.left, r.top, r.right - r.left + 1, r.bottom - r.top + 1, 0, 0);
    EndPaint(window, &ps);
    return 0;
}

int ViewPaintRect(HWND window, RECT* rect)
{
    if (!window) return 0;
    int32_t i = ViewIndexFromWindow(window);
    if (i < 0) return 1;
    // Columns 100 to 104 are 5 wide and become 90 to 114, 25 wide. Width and height are tested
    // separately.
    if (rect->right - rect->left + 1 < SMALL_PAINT) {
        rect->left -= SMALL_PAINT_MARGIN;
        rect->right += SMALL_PAINT_MARGIN;
    }
    if (rect->bottom - rect->top + 1 < SMALL_PAINT) {
        rect->top -= SMALL_PAINT_MARGIN;
        rect->bottom += SMALL_PAINT_MARGIN;
    }
    RECT client;
    GetClientRect(window, &client);
    // A rectangle wholly outside the client area comes back as all zeros.
    IntersectRect(rect, rect, &client);
    int32_t w = rect->right - rect->left + 1, h = rect->bottom - rect->top + 1;
    InvalidateRect(window, rect, FALSE);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    HBITMAP bitmap = ViewTable[i].Bitmap;
    // Source and target corners are equal because the bitmap maps to the client area pixel for
    // pixel.
    if (bitmap) CopyFromBitmap(dc, bitmap, rect->left, rect->top, w, h, rect->left, rect->top);
    EndPaint(window, &ps);
    return 0;
}

HGLOBAL DibMakePaletteIndexTable(const BITMAPINFOHEADER* bitmap)
{
    int32_t n = bitmap ? (int32_t)bitmap->biClrUsed : 0;
    if (n <= 0) return nullptr;
    // One 16-bit index for each colour follows the header: 40 + 2 * 256 = 552 bytes. The caller
    // owns the block.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bitmap->biSize + 2 * (SIZE_T)n);
    BYTE* p = block ? (BYTE*)GlobalLock(block) : nullptr;
    if (!p) {
        if (block) GlobalFree(block);
        return nullptr;
    }
    memcpy(p, bitmap, sizeof(BITMAPINFOHEADER));
    WORD* indices = (WORD*)(p + bitmap->biSize);
    // Index k stands for palette entry k, where DibCreateLogicalPalette puts colour k.
    for (int32_t k = 0; k < n; k++) indices[k] = (WORD)k;
    GlobalUnlock(block);
    return block;
}

HPALETTE DibCreateLogicalPalette(const BITMAPINFOHEADER* bitmap)
{
    if (!bitmap) return nullptr;
    int32_t n = bitmap->biClrUsed ? (int32_t)bitmap->biClrUsed : NO_TABLE_COLORS;
    if (n > 256) n = 256;
    // LPTR clears the block, so entries stay black when there is neither a colour table nor a
    // first view to take colours from.
    LOGPALETTE* palette = (LOGPALETTE*)LocalAlloc(LPTR, sizeof(LOGPALETTE) + (SIZE_T)n * sizeof(PALETTEENTRY));
    if (!palette) return nullptr;
    palette->palVersion = 0x300;
    palette->palNumEntries = (WORD)n;
    const RGBQUAD* table = (const RGBQUAD*)((const BYTE*)bitmap + bitmap->biSize);
    // Without a colour table the colours come from the first view's image, whichever view is being
    // painted.
    const ImageRecord* first = ViewCount > 0 ? ViewTable[0].Image : nullptr;
    for (int32_t k = 0; k < n; k++) {
        PALETTEENTRY& e = palette->palPalEntry[k];
        if (bitmap->biClrUsed) {
            e.peRed = table[k].rgbRed;
            e.peGreen = table[k].rgbGreen;
            e.peBlue = table[k].rgbBlue;
        } else if (first) {
            e.peRed = first->PaletteRed[k];
            e.peGreen = first->PaletteGreen[k];
            e.peBlue = first->PaletteBlue[k];
        }
        e.peFlags = 0;
    }
    // CreatePalette copies the entries, so the block can go at once. The caller owns the palette.
    HPALETTE result = CreatePalette(palette);
    LocalFree(palette);
    return result;
}

void DisplayResourcesFree(void)
{
    FreePaletteObjects();
    DisplayDibDiscard();
    if (ViewMemoryDC) DeleteDC(ViewMemoryDC);
    ViewMemoryDC = nullptr;
    if (FilmMemoryDC) DeleteDC(FilmMemoryDC);
    FilmMemoryDC = nullptr;
}

int RedrawAllViews(void)
{
    if (StatusWindow) InvalidateRect(StatusWindow, nullptr, FALSE);
    for (int32_t i = 0; i < ViewCount; i++) {
        // The flag has to be up when the paint message arrives, or the old bitmap would just be
        // copied again.
        ViewTable[i].NeedsRender = 1;
        InvalidateRect((HWND)ViewTable[i].Window, nullptr, FALSE);
    }
    return 0;
}
