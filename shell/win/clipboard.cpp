// Images to and from the clipboard as display bitmaps, and the TWAIN scanners reached through
// eztw32.dll, which leaves what it acquired on the clipboard for the paste to take.
#include "shell/win/clipboard.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "core/image.h"
#include "display/newimage.h"
#include "services/win/msgdlg.h"
#include "display/depthconv.h"
#include "display/render.h"
#include "display/imagelist.h"
#include "display/viewtable.h"
#include "opframework/win/oppanel.h"
#include "services/progress.h"
#include "services/settings.h"
#include "shell/win/shellwin.h"

int32_t PasteCounter = 1;
const char* TwainLibraryName = "eztw32.dll";
static HMODULE TwainLibrary;

void ClipboardReset(void)
{
    PasteCounter = 1;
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
    ImageChoicePurpose = 5;
    ImageChoiceIndex = ActiveViewImageIndex();
    if (RunModalDialog(SelectImageDlgProc, "SaveImage") == -1) return nullptr;
    return ImageChoiceIndex >= 0 && ImageChoiceIndex < ImageCount ? ImageList[ImageChoiceIndex] : nullptr;
}

// Rows move between an image and a bitmap in bands of this many, one transfer a band: a
// transfer costs about as much for one row as for many.
enum { CLIP_BAND_ROWS = 64 };

// Draws the image's rows into the bitmap band by band; a stop keeps the rows drawn so far.
// A band's rows lie bottom-up at the end of the buffer, as the bottom-up bitmap takes them.
static void DrawRows(ImageRecord* image, HDC dc, HBITMAP bitmap)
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
        DrawRows(image, memory, bitmap);
        if (OpenClipboardWaiting(FrameWindow)) {
            EmptyClipboard();
            // The clipboard owns the bitmap once it took it.
            if (SetClipboardData(CF_BITMAP, bitmap)) rc = 0;
            CloseClipboard();
        }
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
    int32_t keptWidth = NewImageWidth, keptHeight = NewImageHeight;
    int32_t keptXRes = NewImageXRes, keptYRes = NewImageYRes, keptTrans = TransNewImage;
    NewImageWidth = width, NewImageHeight = height;
    NewImageXRes = NewImageYRes = 75;
    TransNewImage = 0;
    snprintf(NewImageName, sizeof NewImageName, "Glue_%d", (int)PasteCounter++);
    ImageRecord* image = CreateNewImage() == 0 ? LastNewImage : nullptr;
    NewImageWidth = keptWidth, NewImageHeight = keptHeight;
    NewImageXRes = keptXRes, NewImageYRes = keptYRes;
    TransNewImage = keptTrans;
    return image;
}

int PasteClipboardImage(void)
{
    if (!OpenClipboardWaiting(FrameWindow)) return 0;
    HBITMAP bitmap = (HBITMAP)GetClipboardData(CF_BITMAP);
    BITMAP info;
    if (bitmap && GetObjectA(bitmap, sizeof info, &info) && info.bmWidth > 0 && info.bmHeight > 0) {
        HDC screen = GetDC(nullptr);
        ImageRecord* image = CreatePastedImage(info.bmWidth, info.bmHeight);
        if (screen && image && ImageLock(image) == 0) {
            ReadRows(image, screen, bitmap);
            ImageUnlock(image);
            RenderViewsOf(image);
        }
        if (screen) ReleaseDC(nullptr, screen);
    }
    return CloseClipboard();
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
    return acquire && acquire(window, 0) ? 1 : 0;
}

int SelectTwainSource(HWND window)
{
    TwainSelectFn select = (TwainSelectFn)(void*)TwainEntry("TWAIN_SelectImageSource");
    return select ? select(window) : 0;
}
