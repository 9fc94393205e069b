// Images to and from the clipboard as display bitmaps and PNG pictures (a paste also takes
// the packed bitmaps that other programs offer), and the TWAIN scanners reached through
// eztw32.dll, which leaves what it acquired on the clipboard for the paste to take.
#include "shell/win/clipboard.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/image.h"
#include "core/messages.h"
#include "services/win/msgdlg.h"
#include "display/depthconv.h"
#include "display/render.h"
#include "display/imagelist.h"
#include "display/viewtable.h"
#include "imagefiles/readers.h"
#include "layers/newimagewith.h"
#include "opframework/win/oppanel.h"
#include "services/progress.h"
#include "display/displaysettings.h"
#include "shell/win/eztw32/twainproto.h"
#include "shell/win/shellwin.h"

int32_t PasteCounter = 1;
const char* TwainLibraryName = "eztw32.dll";
static HMODULE TwainLibrary;
static int TwainFailure;   // why the last acquisition gave no picture

void ClipboardReset(void)
{
    PasteCounter = 1;
    TwainFailure = TWAIN_CANCELLED;
    if (TwainLibrary) FreeLibrary(TwainLibrary);
    TwainLibrary = nullptr;
}

// A bottom-up bitmap header of the image's size, one row of which SetDIBits or GetDIBits moves.
static void RowHeader(BITMAPINFOHEADER* header, int32_t width, int32_t height, int bits)
{
    memset(header, 0, sizeof *header);
    header->biSize = sizeof *header;
    header->biWidth = width;
    header->biHeight = height;
    header->biPlanes = 1;
    header->biBitCount = (WORD)bits;
    header->biCompression = BI_RGB;
}

// The image Copy takes when none is given: the only one, or the user's choice, which starts
// on the picture of the active view.
static ImageRecord* ImageToCopy(void)
{
    if (ImageCount <= 0) return nullptr;
    if (ImageCount == 1) return ImageList[0];
    CloseOpPanel();
    int32_t index = RunImageChoice(5, "SaveImage", -1, nullptr);
    return index >= 0 ? ImageList[index] : nullptr;
}

// Rows move between an image and a bitmap in bands of this many, one transfer a band: a
// transfer costs about as much for one row as for many.
enum { CLIP_BAND_ROWS = 64 };

// Draws the image's rows into the bitmap band by band; a stop keeps the rows drawn so far.
// A band's rows lie bottom-up at the end of the buffer, as the bottom-up bitmap takes them.
// 1 when stopped.
static int DrawRows(ImageRecord* image, HDC dc, HBITMAP bitmap)
{
    int32_t width = image->Width, height = image->Height;
    std::vector<int32_t> columns((size_t)width);
    for (int32_t x = 0; x < width; x++) columns[(size_t)x] = x;
    int32_t stride = DibRowStride(width, 24);
    std::vector<uint8_t> band((size_t)stride * CLIP_BAND_ROWS);
    BITMAPINFOHEADER header;
    RowHeader(&header, width, height, 24);
    BeginProgressAbortable("Gen Clip Data", height, 2);
    int stop = 0;
    for (int32_t first = 0; first < height && !stop; first += CLIP_BAND_ROWS) {
        int32_t rows = 0;
        while (rows < CLIP_BAND_ROWS && first + rows < height && !stop) {
            int32_t y = first + rows;
            stop = StepProgress(y);
            int32_t rowMap[1] = {y};
            uint8_t* out = &band[(size_t)stride * (CLIP_BAND_ROWS - 1 - rows)];
            ConvertRowsRgb24(0, 0, width, 1, columns.data(), rowMap, image->RowOffsets, image->Pixels, out, 0, 0);
            rows++;
        }
        SetDIBits(dc, bitmap, (UINT)(height - first - rows), (UINT)rows, &band[(size_t)stride * (CLIP_BAND_ROWS - rows)],
                  (BITMAPINFO*)&header, DIB_RGB_COLORS);
    }
    EndProgress();
    return stop;
}

// The image as a PNG, with its alpha, in a block the clipboard can own; null when none was made.
static HGLOBAL PngBlock(ImageRecord* image)
{
    uint8_t* bytes = nullptr;
    uint64_t size = 0;
    if (WritePngMemory(image, &bytes, &size)) return nullptr;
    HGLOBAL block = size <= (SIZE_T)-1 ? GlobalAlloc(GMEM_MOVEABLE, (SIZE_T)size) : nullptr;
    void* at = block ? GlobalLock(block) : nullptr;
    if (at) {
        memcpy(at, bytes, (size_t)size);
        GlobalUnlock(block);
    } else if (block) {
        GlobalFree(block);
        block = nullptr;
    }
    free(bytes);
    return block;
}

int CopyImageToClipboard(ImageRecord* image)
{
    if (!image) image = ImageToCopy();
    if (!image || ImageLock(image)) return 1;
    int rc = 1;
    HDC screen = GetDC(nullptr);
    HDC memory = screen ? CreateCompatibleDC(screen) : nullptr;
    HBITMAP bitmap = memory ? CreateCompatibleBitmap(screen, image->Width, image->Height) : nullptr;
    if (bitmap) {
        SetMapMode(memory, GetMapMode(screen));
        int stopped = DrawRows(image, memory, bitmap);
        // Beside the bitmap a PNG, which keeps the alpha and which other systems' programs ask
        // for; a stopped copy has only the rows drawn, so no whole picture goes with them. It is
        // made before the clipboard opens, so other programs do not wait on the compression.
        HGLOBAL png = !stopped ? PngBlock(image) : nullptr;
        if (OpenClipboardWaiting(FrameWindow)) {
            EmptyClipboard();
            // The clipboard owns the bitmap once it took it.
            if (SetClipboardData(CF_BITMAP, bitmap)) rc = 0;
            if (rc == 0 && png && SetClipboardData(RegisterClipboardFormatA("PNG"), png)) png = nullptr;
            CloseClipboard();
        }
        if (png) GlobalFree(png);
        if (rc) DeleteObject(bitmap);
    }
    if (memory) DeleteDC(memory);
    if (screen) ReleaseDC(nullptr, screen);
    ImageUnlock(image);
    return rc;
}

// Reads the bitmap's rows into the image band by band, opaque; a stop keeps the rows read so
// far. A band arrives bottom-up.
static void ReadRows(ImageRecord* image, HDC dc, HBITMAP bitmap)
{
    int32_t width = image->Width, height = image->Height;
    std::vector<uint8_t> band((size_t)width * 4 * CLIP_BAND_ROWS);
    BITMAPINFOHEADER header;
    RowHeader(&header, width, height, 32);
    BeginProgressAbortable("Converting Clip Data", height, 2);
    int stop = 0;
    for (int32_t first = 0; first < height && !stop; first += CLIP_BAND_ROWS) {
        int32_t rows = height - first < CLIP_BAND_ROWS ? height - first : CLIP_BAND_ROWS;
        int got = GetDIBits(dc, bitmap, (UINT)(height - first - rows), (UINT)rows, band.data(), (BITMAPINFO*)&header,
                            DIB_RGB_COLORS);
        for (int32_t k = 0; k < rows && !stop; k++) {
            int32_t y = first + k;
            stop = StepProgress(y);
            if (got != rows) continue;
            const uint8_t* in = &band[(size_t)width * 4 * (rows - 1 - k)];
            uint8_t* out = ImagePixel(image, 0, y);
            for (int32_t x = 0; x < width; x++, in += 4, out += 4) out[0] = in[2], out[1] = in[1], out[2] = in[0], out[3] = 255;
        }
    }
    EndProgress();
}

static void RenderViewsOf(ImageRecord* image)
{
    for (int32_t i = 0; i < ViewCount; i++) {
        if (ViewTable[i].Image != image) continue;
        ViewTable[i].NeedsRender = 1;
        InvalidateRect((HWND)ViewTable[i].Window, nullptr, FALSE);
    }
}

// A new image "Glue_n" at 75 dpi, opaque, whatever the New Image settings say; they are put back.
static ImageRecord* CreatePastedImage(int32_t width, int32_t height)
{
    char name[32];
    snprintf(name, sizeof name, "Glue_%d", (int)PasteCounter++);
    const NewImageRequest request = {width, height, 75, 75, 0, name};
    ImageRecord* image = CreateNewImageWith(&request);
    ImageMarkUnsaved(image);
    return image;
}

// What a paste of one format came to.
enum { PASTE_MADE = 0, PASTE_UNREADABLE = 1, PASTE_FAILED_SAID = 2 };

// The bitmap's rows as a new image "Glue_n".
static int PasteBitmap(HBITMAP bitmap)
{
    BITMAP info;
    if (!bitmap || !GetObjectA(bitmap, sizeof info, &info) || info.bmWidth < 1 || info.bmHeight < 1)
        return PASTE_UNREADABLE;
    ImageRecord* image = CreatePastedImage(info.bmWidth, info.bmHeight);
    if (!image || ImageLock(image)) return PASTE_FAILED_SAID;
    HDC screen = GetDC(nullptr);
    if (screen) ReadRows(image, screen, bitmap);
    ImageUnlock(image);
    RenderViewsOf(image);
    if (screen) ReleaseDC(nullptr, screen);
    return PASTE_MADE;
}

// A packed bitmap (CF_DIB, CF_DIBV5), its header and sizes checked against the block: the
// system draws it into a 32-bit bitmap, whose rows are taken as the clipboard's bitmap's are.
static int PasteDib(HGLOBAL block)
{
    const uint8_t* bytes = block ? (const uint8_t*)GlobalLock(block) : nullptr;
    if (!bytes) return PASTE_UNREADABLE;
    PackedDibLayout layout;
    int rc = PASTE_UNREADABLE;
    if (BmpPackedDibLayout(bytes, GlobalSize(block), &layout) == 0) {
        BITMAPINFOHEADER header;
        RowHeader(&header, layout.Width, layout.Height, 32);
        void* pixels = nullptr;
        HBITMAP bitmap = CreateDIBSection(nullptr, (BITMAPINFO*)&header, DIB_RGB_COLORS, &pixels, nullptr, 0);
        HDC screen = GetDC(nullptr);
        if (bitmap && screen &&
            SetDIBits(screen, bitmap, 0, (UINT)layout.Height, bytes + layout.PixelOffset, (const BITMAPINFO*)bytes,
                      DIB_RGB_COLORS) == layout.Height)
            rc = PasteBitmap(bitmap);
        if (screen) ReleaseDC(nullptr, screen);
        if (bitmap) DeleteObject(bitmap);
    }
    GlobalUnlock(block);
    return rc;
}

// A PNG, as other programs offer pictures, read by the PNG reader (which says why it could
// not); its alpha is kept.
static int PastePng(HGLOBAL block)
{
    const uint8_t* bytes = block ? (const uint8_t*)GlobalLock(block) : nullptr;
    if (!bytes) return PASTE_UNREADABLE;
    ImageRecord* png = ReadPngMemory(bytes, GlobalSize(block), "Clipboard PNG");
    GlobalUnlock(block);
    if (!png) return PASTE_FAILED_SAID;
    ImageRecord* image = CreatePastedImage(png->Width, png->Height);
    int rc = PASTE_FAILED_SAID;
    if (image && ImageLock(image) == 0) {
        if (ImageLock(png) == 0) {
            size_t rowBytes = (size_t)png->Width * 4;
            for (int32_t y = 0; y < png->Height; y++) memcpy(ImagePixel(image, 0, y), ImagePixel(png, 0, y), rowBytes);
            image->HasAlpha = png->HasAlpha;
            ImageUnlock(png);
            rc = PASTE_MADE;
        }
        ImageUnlock(image);
        RenderViewsOf(image);
    }
    ImageDestroy(png);
    return rc;
}

// The first of the formats the paste reads, in the order the clipboard's owner put them
// there (its own first, those the system makes of them after); 0 when none is there.
static UINT PasteFormat(UINT png)
{
    for (UINT format = EnumClipboardFormats(0); format; format = EnumClipboardFormats(format))
        if (format == CF_BITMAP || format == CF_DIB || format == CF_DIBV5 || (png && format == png)) return format;
    return 0;
}

int PasteClipboardImage(void)
{
    if (!OpenClipboardWaiting(FrameWindow)) return 0;
    UINT png = RegisterClipboardFormatA("PNG");
    UINT format = PasteFormat(png);
    int rc = PASTE_UNREADABLE;
    if (format == CF_BITMAP)
        rc = PasteBitmap((HBITMAP)GetClipboardData(CF_BITMAP));
    else if (format == CF_DIB || format == CF_DIBV5)
        rc = PasteDib((HGLOBAL)GetClipboardData(format));
    else if (format)
        rc = PastePng((HGLOBAL)GetClipboardData(format));
    int closed = CloseClipboard();
    // Said once the clipboard is free again for the other programs.
    if (!format)
        ShowNumberedMessage2(96, 0, "The clipboard holds no picture as PNG, DIB or bitmap.");
    else if (rc == PASTE_UNREADABLE)
        ShowNumberedMessage2(96, 0, "The picture on the clipboard could not be read.");
    return closed;
}

// ---- TWAIN through eztw32.dll ----

typedef int(WINAPI* TwainAcquireFn)(HWND window, int pixelTypes);
typedef int(WINAPI* TwainSelectFn)(HWND window);

static FARPROC TwainEntry(const char* name)
{
    if (!TwainLibrary) TwainLibrary = LoadLibraryA(TwainLibraryName);
    return TwainLibrary ? GetProcAddress(TwainLibrary, name) : nullptr;
}

int AcquireTwainToClipboard(HWND window)
{
    TwainAcquireFn acquire = (TwainAcquireFn)(void*)TwainEntry("TWAIN_AcquireToClipboard");
    TwainFailure = TWAIN_NO_SOURCE;
    if (!acquire) return 0;
    SetLastError(0);
    int got = acquire(window, 0) ? 1 : 0;
    DWORD error = GetLastError();
    TwainFailure = got                                 ? TWAIN_CANCELLED
                   : error == TWAIN_NO_SOURCE_ERROR      ? TWAIN_NO_SOURCE
                   : error == TWAIN_BROKEN_PICTURE_ERROR ? TWAIN_BROKEN_PICTURE
                                                         : TWAIN_CANCELLED;
    return got;
}

int TwainAcquireFailure(void)
{
    return TwainFailure;
}

int SelectTwainSource(HWND window)
{
    TwainSelectFn select = (TwainSelectFn)(void*)TwainEntry("TWAIN_SelectImageSource");
    return select ? select(window) : 0;
}
