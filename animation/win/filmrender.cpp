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

// What the frames are drawn with: the locked display block and, in the paletted depths, the
// palette selected into the window's context and its index table.
struct FrameTarget {
    HWND Window;
    HDC Dc;
    HPALETTE OldPalette;
    DibHeader* Header;
    void* Indices;
    int32_t Depth;
};

static void ReleaseTarget(FrameTarget* t)
{
    if (t->Indices) GlobalUnlock(FilmPaletteIndexTable);
    if (t->OldPalette) SelectPalette(t->Dc, t->OldPalette, FALSE);
    ReleaseDC(t->Window, t->Dc);
    if (t->Header) DibMemory.Unlock(FilmDisplayBlock);   // the lock HoldTarget took
}

static HGLOBAL Failed(FrameTarget* t)
{
    ReleaseTarget(t);
    DibMemory.Free(FilmDisplayBlock);
    FilmDisplayBlock = nullptr;
    FilmNeedsRender = 0;
    return nullptr;
}

// Frame f's bitmap made from its image (none for an empty slot). 1 when the image could not
// be locked.
static int DrawFrame(const FrameTarget& t, ImageRecord** frames, int32_t f)
{
    DropFrameBitmap(f);
    if (!frames[f]) return 0;
    int result = FilmRenderFrame(frames[f], t.Header, t.Depth);
    if (result == 1) return 1;
    if (result) return 0;   // not at the film size: left without a picture
    HBITMAP bitmap = CreateCompatibleBitmap(t.Dc, t.Header->Width, t.Header->Height);
    const BYTE* bits = (const BYTE*)t.Header + DIB_HEADER_SIZE + 4 * t.Header->ClrUsed;
    if (bitmap && t.Indices)
        SetDIBits(t.Dc, bitmap, 0, (UINT)t.Header->Height, bits, (const BITMAPINFO*)t.Indices, DIB_PAL_COLORS);
    else if (bitmap)
        SetDIBits(t.Dc, bitmap, 0, (UINT)t.Header->Height, bits, (const BITMAPINFO*)t.Header, DIB_RGB_COLORS);
    FilmFrameBitmaps[f] = bitmap;
    return 0;
}

// A frame needs drawing when it has an image and no bitmap, or a bitmap and no image.
static int NeedsDrawing(ImageRecord** frames, int32_t f)
{
    return !frames[f] != !FilmFrameBitmaps[f];
}

// The frames first..last that need it drawn, with a progress that lets no message in: they
// are only the frames the window shows, and a message let in could close the window or the
// program under the render. 0, or 1 after message 1.
static int DrawFrames(const FrameTarget& t, ImageRecord** frames, int32_t first, int32_t last)
{
    int32_t quiet = ProgressQuiet, rc = 0;
    ProgressQuiet = 1;
    BeginProgress("Film render", last - first + 1, 1);
    for (int32_t f = first; f <= last && rc == 0; f++) {
        StepProgressNext();
        if (NeedsDrawing(frames, f)) rc = DrawFrame(t, frames, f);
    }
    EndProgress();
    ProgressQuiet = quiet;
    if (rc) ShowNumberedMessage(1, 0);
    return rc;
}

// Selects the film palette into the window's context and locks what the frames are drawn
// with. 0, or 1 after the box that says what could not be had.
static int HoldTarget(FrameTarget* t, HWND window, int32_t depth, int makePalette)
{
    *t = FrameTarget{window, GetDC(window), nullptr, (DibHeader*)DibMemory.Lock(FilmDisplayBlock), nullptr, depth};
    if (!t->Header) return 1;
    if (!t->Header->ClrUsed) return 0;
    const BITMAPINFOHEADER* info = (const BITMAPINFOHEADER*)t->Header;
    if (makePalette) FilmPalette = DibCreateLogicalPalette(info);
    if (!FilmPalette) {
        MessageBoxA(window, "Can't create palette", "Error", MB_OK | MB_ICONSTOP);
        return 1;
    }
    t->OldPalette = SelectPalette(t->Dc, FilmPalette, FALSE);
    RealizePalette(t->Dc);
    if (makePalette) FilmPaletteIndexTable = DibMakePaletteIndexTable(info);
    t->Indices = FilmPaletteIndexTable ? GlobalLock(FilmPaletteIndexTable) : nullptr;
    if (t->Indices) return 0;
    MessageBoxA(window, "Can't create Indexed color table", "Error", MB_OK | MB_ICONSTOP);
    return 1;
}

// The client width and band height the strip is laid out for.
static void StripArea(HWND window, int32_t* width, int32_t* band)
{
    RECT client = {};
    GetClientRect(window, &client);
    *width = client.right - client.left + 1;
    *band = client.bottom - client.top - FILM_CONTROL_HEIGHT;
    if (IsIconic(window)) {
        *width = client.right;
        *band = client.bottom;
    }
    if (*band < 1) *band = 1;
    if (*width < 1) *width = 1;
}

HGLOBAL FilmRenderFrames(ImageRecord** frames, HWND window, HGLOBAL previous)
{
    if (!frames || !FilmFrameBitmaps || !window) return nullptr;
    int32_t width = 0, band = 0;
    StripArea(window, &width, &band);
    ReleasePalette();
    void* block = previous;
    int32_t depth = DisplayDepthMode;
    DibHeader* header = FilmRenderBegin(width, band, depth, &block);
    FilmDisplayBlock = header ? block : nullptr;
    if (!header) {
        FilmNeedsRender = 0;
        return nullptr;
    }
    DibMemory.Unlock(block);
    FrameTarget target;
    if (HoldTarget(&target, window, depth, 1)) return Failed(&target);

    // Bitmaps made for what has changed go; the frames in view are drawn now, the others
    // when they come into view or play.
    int32_t count = FilmStoreFrames();
    if (FilmDirtyFrame >= 0 && FilmDirtyFrame < count)
        DropFrameBitmap(FilmDirtyFrame);
    else
        for (int32_t f = 0; f < count; f++) DropFrameBitmap(f);
    int32_t first = 0, last = -1;
    FilmShownFrames(count, &first, &last);
    if (DrawFrames(target, frames, first, last)) return Failed(&target);
    ReleaseTarget(&target);
    FilmNeedsRender = 0;
    return (HGLOBAL)block;
}

int FilmRenderMissingFrames(HWND window, int32_t first, int32_t last)
{
    const FilmLayoutRecord& l = FilmLayout;
    int32_t count = FilmStoreFrames();
    if (first < 0) first = 0;
    if (last > count - 1) last = count - 1;
    // Drawn only as the last render laid the strip out; otherwise the next render draws them.
    if (!FilmFrames || !FilmFrameBitmaps || !window || !FilmDisplayBlock || first > last || !l.ColumnMap ||
        l.FilmWidth != FilmStore.FrameWidth || l.FilmHeight != FilmStore.FrameHeight ||
        l.FrameCount != TimeLineModel.FrameCount || l.Depth != DisplayDepthMode)
        return 0;
    int need = 0;
    for (int32_t f = first; f <= last && !need; f++) need = NeedsDrawing(FilmFrames, f);
    if (!need) return 0;
    FrameTarget target;
    if (HoldTarget(&target, window, DisplayDepthMode, 0)) {
        ReleaseTarget(&target);
        return 1;
    }
    int rc = DrawFrames(target, FilmFrames, first, last);
    ReleaseTarget(&target);
    return rc;
}

void FilmRenderRelease(void)
{
    ReleasePalette();
    FilmRenderFree();
}
