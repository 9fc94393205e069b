// Rendering images for the screen: the window-to-image maps of a view (fitted with its pixel
// aspect, zoomed, or the whole image), the bitmap block, and the conversion of the mapped
// pixels at the chosen depth through the depth converters. Layered images are composited
// first; a layer seen in its own view may be shown as a derived picture (a channel, its mask
// or its warp vectors). The maps are computed once per render so that the per-pixel work is
// table look-ups only.
#include "display/render.h"

#include <cstdlib>
#include <cstring>

#include "core/host.h"
#include "core/image.h"
#include "core/labelalloc.h"
#include "core/memory.h"
#include "core/messages.h"
#include "core/numeric.h"
#include "display/depthconv.h"
#include "display/displaydepth.h"
#include "display/displayhooks.h"
#include "display/displaysettings.h"
#include "display/drawclip.h"
#include "display/mappixel.h"
#include "display/viewhost.h"
#include "display/views.h"
#include "display/zoom.h"
#include "services/settings.h"

// Display bitmaps above this size are refused like a failed allocation.
static const uint64_t DibMaxBytes = 0x7FFF0000u;

enum {
    WARP_MODE = 16,       // LayerTransferMode of a warp layer
    WARP_STEP = 16,       // a vector is drawn from every 16th pixel of each axis
    WARP_MARGIN = 7,
    RESTART_STATE = 9,    // ViewRenderState: resized while a render was running
    RENDERING_STATE = 1
};

#if !defined(_WIN32)
static void* DibPlatformAlloc(size_t bytes)
{
    return malloc(bytes);
}
static void* DibPlatformLock(void* handle)
{
    return handle;
}
static void DibPlatformUnlock(void*) {}
static int DibPlatformFree(void* handle)
{
    free(handle);
    return 0;
}
#endif

DibMemoryOps DibMemory = {DibPlatformAlloc, DibPlatformLock, DibPlatformUnlock, DibPlatformFree};
int32_t RenderLocksImage = 1;
int32_t* ColumnMap;
int32_t* RowMap;

// The window of the render that runs, for the 256-colour restart test.
static HostWindow RenderingWindow;

// ---- The bitmap block ----

int32_t DibRowStride(int32_t width, int32_t bits)
{
    return (int32_t)((((int64_t)width * bits + 31) & ~(int64_t)31) / 8);
}

int32_t DibColorTableSize(int32_t mode)
{
    int32_t bits = BitsPerPixelOfType(mode);
    if (bits >= 16) return 0;
    if (mode == DEPTH_GRAY64) return 64;
    if (mode == DEPTH_COLOR256) return DEFAULT_PALETTE_USED;
    return 1 << bits;
}

static void FreeCallersBitmap(void** handle)
{
    if (!*handle) return;
    DibMemory.Unlock(*handle);
    if (DibMemory.Free(*handle)) Host.MessageBox("Cannot GlobalFree!", "Error", HOSTICON_STOP);
    *handle = nullptr;
}

DibHeader* DibAlloc(int32_t width, int32_t height, int32_t bits, int32_t colors, void** handle)
{
    FreeCallersBitmap(handle);
    uint64_t stride = (uint64_t)DibRowStride(width, bits);
    uint64_t bytes = DIB_HEADER_SIZE + 4u * (uint64_t)colors + stride * (uint64_t)height + DIB_SPARE_BYTES;
    bool fits = width > 0 && height > 0 && colors >= 0 && bytes <= DibMaxBytes;
    void* block = fits ? DibMemory.Alloc((size_t)bytes) : nullptr;
    DibHeader* header = block ? (DibHeader*)DibMemory.Lock(block) : nullptr;
    if (!header) {
        if (block) DibMemory.Free(block);
        ShowNumberedMessage(0, 0);
        return nullptr;
    }
    *header = DibHeader{};
    header->Size = DIB_HEADER_SIZE;
    header->Width = width;
    header->Height = height;
    header->Planes = 1;
    header->BitCount = (uint16_t)bits;
    header->SizeImage = (uint32_t)(stride * (uint64_t)height);
    header->XPelsPerMeter = header->YPelsPerMeter = DIB_PELS_PER_METER;
    header->ClrUsed = header->ClrImportant = (uint32_t)colors;
    *handle = block;
    return header;
}

// ---- The maps ----

void RenderFittedPlace(int32_t width, int32_t height, int32_t vw, int32_t vh, const ImageRecord* image,
                       RenderPlace* place)
{
    double dw = (double)height * vw / NonZeroDivisor(vh) * image->YResNum / NonZeroDivisor(image->XResNum) *
                image->XResDen / NonZeroDivisor(image->YResDen);
    double dh = height;
    if (dw > width) {
        dw = width;
        dh = (double)width * vh / NonZeroDivisor(vw) * image->XResNum / NonZeroDivisor(image->YResNum) *
             image->YResDen / NonZeroDivisor(image->XResDen);
    }
    int32_t w = (int32_t)dw, h = (int32_t)dh;
    place->Left = (width - w) / 2;
    place->Right = place->Left + w - 1;
    place->Top = (height - h) / 2;
    place->Bottom = place->Top + h - 1;
}

static int32_t InsideOrNone(int64_t v, int32_t size)
{
    return v >= 0 && v < size ? (int32_t)v : -1;
}

// The ratio of a fitted axis: enlarging spreads v1 - v0 + 1 source positions over the
// span, reducing v1 - v0. 1 when enlarging.
static int FittedRatio(int32_t v0, int32_t v1, int32_t lo, int32_t hi, int64_t* span, int64_t* over)
{
    bool enlarging = v1 - v0 < AbsInt(hi - lo);
    *span = enlarging ? (int64_t)v1 - v0 + 1 : (int64_t)v1 - v0;
    *over = NonZeroDivisor(enlarging ? hi - lo + 1 : hi - lo);
    return enlarging;
}

int64_t RenderFittedAt(int32_t c, int32_t v0, int32_t v1, int32_t lo, int32_t hi)
{
    int64_t span, over;
    FittedRatio(v0, v1, lo, hi, &span, &over);
    return v0 + (c - (int64_t)lo) * span / over;
}

// The first offset t from lo at which a fitted axis shows source position v0 + k or one
// beyond it. The quotient truncates toward zero, so position v0 reaches left of lo too.
static int64_t FirstShowing(int64_t k, int64_t span, int64_t over)
{
    if (k > 0) return (k * over + span - 1) / span;
    return -(((1 - k) * over - 1) / span);
}

int64_t RenderFittedWindowAt(int64_t v, int32_t v0, int32_t v1, int32_t lo, int32_t hi)
{
    int64_t span, over;
    int enlarging = FittedRatio(v0, v1, lo, hi, &span, &over);
    if (span <= 0) return lo;
    int64_t first = FirstShowing(v - v0, span, over), next = FirstShowing(v - v0 + 1, span, over);
    return lo + (enlarging && next > first ? (first + next - 1) / 2 : first);
}

void RenderMapFitted(int32_t* map, int32_t count, int32_t v0, int32_t v1, int32_t lo, int32_t hi, int32_t size)
{
    for (int32_t c = 0; c < count; c++) map[c] = InsideOrNone(RenderFittedAt(c, v0, v1, lo, hi), size);
}

void RenderMapZoomed(int32_t* map, int32_t count, int32_t v0, int32_t v1, int32_t size)
{
    int64_t span = (int64_t)v1 - v0;
    for (int32_t c = 0; c < count; c++) map[c] = InsideOrNone(v0 + c * span / count, size);
}

void RenderMapWhole(int32_t* map, int32_t count, int32_t size)
{
    if (size > count) {
        int64_t over = NonZeroDivisor(count - 1);
        for (int32_t c = 0; c < count; c++) map[c] = (int32_t)(c * (int64_t)(size - 1) / over);
        return;
    }
    for (int32_t c = 0; c < count; c++) map[c] = (int32_t)(c * (int64_t)size / count);
}

static void FreeMaps(void)
{
    if (ColumnMap) MemFree(ColumnMap);
    if (RowMap) MemFree(RowMap);
    ColumnMap = RowMap = nullptr;
}

// Both maps, long enough for the screen or for the window when it is larger. 0, or 1.
static int AllocMaps(int32_t width, int32_t height)
{
    int64_t columns = 2 * (int64_t)(width > ScreenWidth ? width : ScreenWidth);
    int64_t rows = 2 * (int64_t)(height > ScreenHeight ? height : ScreenHeight);
    if (columns * 4 > (int64_t)DibMaxBytes || rows * 4 > (int64_t)DibMaxBytes) return 1;
    ColumnMap = (int32_t*)MemAlloc((uint32_t)(columns * 4), "xmap");
    RowMap = (int32_t*)MemAlloc((uint32_t)(rows * 4), "ymap");
    return ColumnMap && RowMap ? 0 : 1;
}

// ---- One render ----

struct RenderJob {
    ImageRecord* Image;
    HostWindow Window;
    int32_t ViewIndex;        // -1 for none
    int32_t Width, Height;    // of the window, at least 1
    int32_t FirstRow, LastRow;   // bitmap rows, counted from the bottom
    int32_t Mode;
    int16_t AlphaView;
    int16_t AlphaBackdrop;
    int Fitted;               // the maps were made the fitted way
    int WidenVisible;         // the fitted window shows more than its visible rectangle
    ViewPlacement Placed;     // what the fitted maps spread where, kept for the view's mapping
};

// Window size, view and alpha view of the job; rows to render become window-wide.
static void RenderGeometry(RenderJob* job, int32_t firstRow, int32_t lastRow)
{
    ImageRecord* image = job->Image;
    if (!job->Window) {
        job->Width = image->Width;
        job->Height = image->Height;
        firstRow = 0;
        lastRow = image->Height - 1;
    } else {
        int32_t w = 0, h = 0;
        if (ViewHost.ClientSize(job->Window, &w, &h)) w = h = 0;
        job->Width = w;
        job->Height = h;
        job->ViewIndex = ViewIndexFromWindow(job->Window);
        uint32_t state = ViewHost.WindowState(job->Window);
        if ((state & VIEWWIN_MDI_CHILD) && (state & (VIEWWIN_ICONIC | VIEWWIN_MAXIMISED))) {
            int32_t cw = 0, ch = 0;
            if (ViewHost.ClientArea(&cw, &ch) == 0 && job->Height > ch) job->Height = ch;
        }
    }
    if (job->Width < 1) job->Width = 1;
    if (job->Height < 1) job->Height = 1;
    job->FirstRow = ClampInt(job->Height - lastRow - 1, 0, job->Height - 1);
    job->LastRow = ClampInt(job->Height - firstRow - 1, 0, job->Height - 1);
}

// A zoomed fitted view rendered again at the size of its last render, its rectangle still the
// one that render widened it to: the widened rectangle placed anew would move the picture by
// a pixel, and a band of rows rendered so would not meet the rows around it.
static int WidenedByLastRender(const RenderJob* job, const ViewEntry* v)
{
    const ViewPlacement& last = v->Placed;
    const int32_t* w = last.Widened;
    return v->Zoomed && last.Shown && last.Width == job->Width && last.Height == job->Height && w[0] == v->X0 &&
           w[1] == v->Y0 && w[2] == v->X1 && w[3] == v->Y1;
}

static void PlaceFitted(RenderJob* job, ViewEntry* v)
{
    ImageRecord* image = job->Image;
    // The rectangle shows X0 up to X1 - 1 as a zoomed view's does, so that one zoomed,
    // scrolled to the picture's edge and then maximised still ends on its last column.
    if (!v->Zoomed) {
        v->X0 = v->Y0 = 0;
        v->X1 = image->Width;
        v->Y1 = image->Height;
    }
    int32_t r[4] = {v->X0, v->Y0, v->X1, v->Y1};
    if (WidenedByLastRender(job, v)) {
        const ViewPlacement& last = v->Placed;   // placed again as that render placed it
        r[0] = last.X0, r[1] = last.Y0, r[2] = last.X1 + 1, r[3] = last.Y1 + 1;
    }
    RenderPlace p;
    RenderFittedPlace(job->Width, job->Height, r[2] - r[0], r[3] - r[1], image, &p);
    job->Placed = {1, job->Width, job->Height, r[0], r[2] - 1, p.Left, p.Right, r[1], r[3] - 1, p.Top, p.Bottom, {}};
    const ViewPlacement& q = job->Placed;
    RenderMapFitted(ColumnMap, job->Width, q.X0, q.X1, q.Left, q.Right, image->Width);
    RenderMapFitted(RowMap, job->Height, q.Y0, q.Y1, q.Top, q.Bottom, image->Height);
    uint32_t state = ViewHost.WindowState(job->Window);
    job->Fitted = 1;
    job->WidenVisible = (state & VIEWWIN_MAXIMISED) || !(state & VIEWWIN_MDI_CHILD);
}

static void BuildMaps(RenderJob* job)
{
    ImageRecord* image = job->Image;
    ViewEntry* v = job->ViewIndex >= 0 ? &ViewTable[job->ViewIndex] : nullptr;
    if (v && job->Window && ViewSizeIsFixed(job->Window)) {
        PlaceFitted(job, v);
    } else if (v && v->Zoomed) {
        RenderMapZoomed(ColumnMap, job->Width, v->X0, v->X1, image->Width);
        RenderMapZoomed(RowMap, job->Height, v->Y0, v->Y1, image->Height);
    } else {
        RenderMapWhole(ColumnMap, job->Width, image->Width);
        RenderMapWhole(RowMap, job->Height, image->Height);
    }
}

// A maximised or full-screen fitted view shows image around its visible rectangle; the
// rectangle (and its newest zoom step) grows to what the window now shows.
static void WidenVisibleRectangle(const RenderJob* job)
{
    ViewEntry* v = &ViewTable[job->ViewIndex];
    const ViewPlacement& p = job->Placed;
    // The place's pixels Left..Right show the columns X0 to X1; the columns beyond them as
    // many more per pixel.
    int64_t dx = (int64_t)p.X1 + 1 - p.X0, dy = (int64_t)p.Y1 + 1 - p.Y0;
    int32_t across = NonZeroDivisor(p.Right - p.Left + 1), down = NonZeroDivisor(p.Bottom - p.Top + 1);
    int32_t x0 = (int32_t)(p.X0 - p.Left * dx / across);
    int32_t x1 = (int32_t)(p.X1 + 1 + (job->Width - 1 - p.Right) * dx / across);
    int32_t y0 = (int32_t)(p.Y0 - p.Top * dy / down);
    int32_t y1 = (int32_t)(p.Y1 + 1 + (job->Height - 1 - p.Bottom) * dy / down);
    v->X0 = x0, v->X1 = x1, v->Y0 = y0, v->Y1 = y1;
    int32_t z = ZoomCount > 0 ? ZoomStackFindLast(job->Window) : -1;
    if (z >= 0) ZoomStack[z].X0 = x0, ZoomStack[z].X1 = x1, ZoomStack[z].Y0 = y0, ZoomStack[z].Y1 = y1;
}

// The view's mapping follows what its bitmap shows, whatever widening did to the rectangle.
static void KeepPlacement(RenderJob* job)
{
    ViewEntry* v = &ViewTable[job->ViewIndex];
    int32_t* w = job->Placed.Widened;
    if (job->Placed.Shown) w[0] = v->X0, w[1] = v->Y0, w[2] = v->X1, w[3] = v->Y1;
    v->Placed = job->Placed;
}

static int RestartTestOfRenderingWindow(void)
{
    return ViewRenderRestartRequested(RenderingWindow);
}

// The pixel rows of the bitmap at the job's depth. 0, or 1 when the render was asked to
// restart.
static int ConvertPixels(const RenderJob* job, DibHeader* header)
{
    int32_t mode = job->Mode;
    if (mode == DEPTH_TWO_LEVEL)
        for (int32_t c = 0; c < job->Width; c++) DitherRows.Red[c] = 0;
    RenderingWindow = job->Window;
    DepthRestartTest = job->Window ? RestartTestOfRenderingWindow : nullptr;
    const ImageRecord* image = job->Image;
    int rc = DepthConverters[mode](job->FirstRow, job->LastRow, job->Width, job->Height, ColumnMap, RowMap,
                                   image->RowOffsets, image->Pixels, (uint8_t*)header + DIB_HEADER_SIZE,
                                   job->AlphaView, job->AlphaBackdrop);
    DepthRestartTest = nullptr;
    RenderingWindow = nullptr;
    return rc;
}

// Frees the new bitmap after a failure and returns none.
static void* DropBitmap(void* handle)
{
    DibMemory.Unlock(handle);
    DibMemory.Free(handle);
    return nullptr;
}

void* ViewRender(ImageRecord* image, HostWindow window, void* bitmap, int32_t mode, int32_t firstRow, int32_t lastRow)
{
    if (!image) return nullptr;
    RenderJob job = {};
    job.Image = image;
    job.Window = window;
    job.ViewIndex = -1;
    job.Mode = mode >= 0 && mode < DISPLAY_DEPTH_COUNT ? mode : RENDER_GRAY256_MODE;
    job.AlphaBackdrop = image->HasAlpha && AlphaBack && !(image->IsLayer && image->TransferMode == WARP_MODE);
    RenderGeometry(&job, firstRow, lastRow);
    job.AlphaView = job.ViewIndex >= 0 && ViewTable[job.ViewIndex].ViewKind == 1;
    if (job.AlphaView) ImageSetOpaque(image);
    if (AllocMaps(job.Width, job.Height)) {
        FreeMaps();
        ShowNumberedMessage2(22, 0, "to display");
        return nullptr;
    }
    if (DitherRowsEnsure(job.Width)) {
        FreeMaps();
        ShowNumberedMessage2(22, 0, "to draw");
        return nullptr;
    }
    BuildMaps(&job);
    int32_t bits = BitsPerPixelOfType(mode);
    DibHeader* header = DibAlloc(job.Width, job.Height, bits, DibColorTableSize(mode), &bitmap);
    if (!header) {
        FreeMaps();
        Host.MessageBox("Cannot get display bitmap memory", "Error", HOSTICON_STOP);
        return nullptr;
    }
    int locked = RenderLocksImage;
    if (locked && ImageLock(image)) {
        ImageUnlock(image);
        FreeMaps();
        Host.MessageBox("Cannot get real image memory", "Error", HOSTICON_STOP);
        return DropBitmap(bitmap);
    }
    int restarted = ConvertPixels(&job, header);
    if (!restarted && job.Fitted && job.WidenVisible) WidenVisibleRectangle(&job);
    if (!restarted && job.ViewIndex >= 0 && job.Window) KeepPlacement(&job);
    if (locked) ImageUnlock(image);
    FreeMaps();
    if (restarted) return DropBitmap(bitmap);
    DibMemory.Unlock(bitmap);
    return bitmap;
}

int ViewRenderRestartRequested(HostWindow window)
{
    int32_t i = ViewIndexFromWindow(window);
    if (i < 0 || ViewTable[i].ViewRenderState != RESTART_STATE) return 0;
    ViewTable[i].ViewRenderState = RENDERING_STATE;
    return 1;
}

// ---- Layers shown through derived pictures ----

typedef void (*DerivePixel)(const uint8_t* source, uint8_t* out);

static void DeriveMask(const uint8_t* s, uint8_t* o)
{
    o[0] = o[1] = o[2] = 255, o[3] = s[3];
}
static void DeriveInvertedMask(const uint8_t* s, uint8_t* o)
{
    o[0] = o[1] = o[2] = 255, o[3] = (uint8_t)(255 - s[3]);
}
static void DeriveRed(const uint8_t* s, uint8_t* o)
{
    o[0] = s[0], o[1] = 0, o[2] = 0, o[3] = s[3];
}
static void DeriveGreen(const uint8_t* s, uint8_t* o)
{
    o[0] = 0, o[1] = s[1], o[2] = 0, o[3] = s[3];
}
static void DeriveBlue(const uint8_t* s, uint8_t* o)
{
    o[0] = 0, o[1] = 0, o[2] = s[2], o[3] = s[3];
}
static void DeriveCyan(const uint8_t* s, uint8_t* o)
{
    o[0] = (uint8_t)((s[1] + s[2]) / 2), o[1] = 255, o[2] = 255, o[3] = s[3];
}
static void DeriveMagenta(const uint8_t* s, uint8_t* o)
{
    o[0] = 255, o[1] = (uint8_t)((s[0] + s[2]) / 2), o[2] = 255, o[3] = s[3];
}
static void DeriveYellow(const uint8_t* s, uint8_t* o)
{
    o[0] = 255, o[1] = 255, o[2] = (uint8_t)((s[0] + s[1]) / 2), o[3] = s[3];
}

struct DerivedPicture {
    int32_t TransferMode;
    DerivePixel Derive;    // null: the warp vectors
};
static const DerivedPicture DerivedPictures[] = {
    // TransferMode  Derive
    {6,              DeriveMask},           // "Mask"
    {15,             DeriveInvertedMask},   // "Inverted Mask"
    {WARP_MODE,      nullptr},              // "Warp"
    {17,             DeriveRed},            // "Red Channel"
    {18,             DeriveGreen},          // "Green Channel"
    {19,             DeriveBlue},           // "Blue Channel"
    {55,             DeriveCyan},           // "Add as Cyan"
    {56,             DeriveMagenta},        // "Add as Magenta"
    {57,             DeriveYellow},         // "Add as Yellow"
};

static const DerivedPicture* DerivedPictureOf(int32_t transferMode)
{
    for (const DerivedPicture& d : DerivedPictures)
        if (d.TransferMode == transferMode) return &d;
    return nullptr;
}

static void DerivePixels(const ImageRecord* layer, DerivePixel derive, uint8_t* block)
{
    for (int32_t y = 0; y < layer->Height; y++) {
        uint8_t* out = block + (size_t)layer->RowOffsets[y] * 4;
        const uint8_t* in = ImagePixel(layer, 0, y);
        for (int32_t x = 0; x < layer->Width; x++, in += 4, out += 4) derive(in, out);
    }
}

// Black, opaque, with a green line from every 16th pixel to where its map vector points,
// the pixel itself white and the vector's end red.
static void DrawWarpVectors(const ImageRecord* layer, uint8_t* block)
{
    int32_t w = layer->Width, h = layer->Height;
    const uint32_t* rows = layer->RowOffsets;
    for (int32_t y = 0; y < h; y++)
        for (int32_t x = 0; x < w; x++) block[((size_t)rows[y] + x) * 4 + 3] = 255;
    for (int32_t y = WARP_STEP - 1; y < h - WARP_MARGIN; y += WARP_STEP)
        for (int32_t x = WARP_STEP - 1; x < w - WARP_MARGIN; x += WARP_STEP) {
            const uint8_t* p = ImagePixel(layer, x, y);
            float tx = (float)x + DecodeMapX(p);
            float ty = (float)y + DecodeMapY(p);
            int32_t x2 = (int32_t)tx, y2 = (int32_t)ty;
            DrawLineClipped(x, y, x2, y2, 0, 255, 0, block, rows, w, h);
            PutPixelClipped(x, y, 255, 255, 255, block, rows, w, h);
            PutPixelClipped(x2, y2, 255, 0, 0, block, rows, w, h);
        }
}

static void* RenderDerivedLayer(ImageRecord* layer, const DerivedPicture* derived, HostWindow window, void* bitmap,
                                int32_t mode, int32_t firstRow, int32_t lastRow)
{
    uint8_t* block = (uint8_t*)LabelAlloc(layer->Height, layer->Width * 4, "tmp");
    if (!block) return ViewRender(layer, window, bitmap, mode, firstRow, lastRow);
    if (ImageLock(layer)) {
        LabelFree(block);
        return ViewRender(layer, window, bitmap, mode, firstRow, lastRow);
    }
    if (derived->Derive)
        DerivePixels(layer, derived->Derive, block);
    else
        DrawWarpVectors(layer, block);
    ImageRecord copy = *layer;   // its row offsets are the locked layer's
    copy.Pixels = block;
    RenderLocksImage = 0;
    void* result = ViewRender(&copy, window, bitmap, mode, firstRow, lastRow);
    RenderLocksImage = 1;
    LabelFree(block);
    ImageUnlock(layer);
    return result;
}

void* RenderImageToDib(ImageRecord* image, HostWindow window, void* bitmap, int32_t mode, int32_t firstRow,
                       int32_t lastRow, int32_t viewIndex)
{
    if (!image || viewIndex == -1 || !image->IsLayer) {
        if (image && viewIndex != -1 && image->IsMaster && image->LayersChanged && ImageLock(image) == 0) {
            DisplayHooks.CompositeLayers(image);
            ImageUnlock(image);
        }
        return ViewRender(image, window, bitmap, mode, firstRow, lastRow);
    }
    const DerivedPicture* derived = DerivedPictureOf(image->TransferMode);
    if (!derived) return ViewRender(image, window, bitmap, mode, firstRow, lastRow);
    return RenderDerivedLayer(image, derived, window, bitmap, mode, firstRow, lastRow);
}

void RenderReset(void)
{
    ColumnMap = RowMap = nullptr;
    RenderLocksImage = 1;
    RenderingWindow = nullptr;
    DibMemory = {DibPlatformAlloc, DibPlatformLock, DibPlatformUnlock, DibPlatformFree};
}
