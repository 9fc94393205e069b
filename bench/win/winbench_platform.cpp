// Timings of the platform services under Wine, where Google Benchmark does not run: clipboard
// copy and paste of 2000 x 2000, screen capture of the 1920 x 1080 display, the printer band
// render beside ImageMagick and libvips run in the same process through the Unix tools helper,
// the pixel-at-a-time GDI calls against the row-wise path, DDE rows a second, and a 4000 x 3000
// picture opened from PNG, JPEG, BMP and TIFF files until its view is drawn beside ImageMagick
// reading the same file, and 200 AVI frames read through the AVI worker beside the same calls
// in the program's own process. Prints one table; asserts only that each piece worked and
// took less than a generous bound.
// Run by tools/winbench, which gives it a display of that size.
#include <windows.h>
#include <vfw.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "core/image.h"
#include "core/memory.h"
#include "display/imagelist.h"
#include "display/newimage.h"
#include "display/printrender.h"
#include "display/render.h"
#include "display/views.h"
#include "display/viewtable.h"
#include "display/win/viewwin.h"
#include "imagefiles/loadcmds.h"
#include "imagefiles/avicommon.h"
#include "imagefiles/aviriff.h"
#include "imagefiles/loadimage.h"
#include "imagefiles/readers.h"
#include "imagefiles/selectframe.h"
#include "imagefiles/win/aviclient.h"
#include "imagefiles/win/main/avidecode.h"
#include "shell/printplace.h"
#include "services/progress.h"
#include "shell/shellsettings.h"
#include "shell/win/capturewin.h"
#include "shell/win/clipboard.h"
#include "shell/win/printing.h"
#include "services/win/appwin.h"
#include "tests/win/bmpfixture.h"
#include "tests/win/ddemlclient.h"
#include "tests/win/programstart.h"
#include "tests/win/unixtools.h"

namespace {

enum { SIDE = 2000, REPEATS = 3 };
const double Bound = 60.0;   // seconds: no piece may take longer

struct Row {
    std::string What;
    double Ours;             // seconds
    std::string Reference;   // what it is set beside, or empty
    double Theirs;           // seconds, negative when it did not run
};

std::vector<Row>& Table(void)
{
    static std::vector<Row> rows;
    return rows;
}

double Now(void)
{
    LARGE_INTEGER count, frequency;
    QueryPerformanceCounter(&count);
    QueryPerformanceFrequency(&frequency);
    return (double)count.QuadPart / (double)frequency.QuadPart;
}

// The fastest of `repeats` runs of step, each after its untimed setup.
double Best(int repeats, const std::function<void()>& step, const std::function<void()>& setup = nullptr)
{
    double best = 1e30;
    for (int i = 0; i < repeats; i++) {
        if (setup) setup();
        double start = Now();
        step();
        double took = Now() - start;
        best = took < best ? took : best;
    }
    return best;
}

std::string Folder(void)
{
    return InProgramTestFolder("");
}

// The fastest of `repeats` runs of a shell command in seconds, timed by the shell (Wine cannot
// wait for a Unix process); -1 when it failed. No double quotes in the command.
double UnixSeconds(const std::string& command, int repeats = REPEATS)
{
    std::string script = "for i in $(seq " + std::to_string(repeats) +
                         "); do s=$(date +%s%N); (" + command +
                         ") >/dev/null 2>&1 || exit 1; e=$(date +%s%N); echo $((e - s)); done | sort -n | head -1";
    std::string said = UnixOutput(Folder(), script);
    return said.empty() ? -1.0 : atof(said.c_str()) / 1e9;
}

// The first command's time less the second's (the same tool doing less), never below zero.
double UnixSecondsBeyond(const std::string& command, const std::string& baseline)
{
    double full = UnixSeconds(command), base = UnixSeconds(baseline);
    if (full < 0 || base < 0) return -1.0;
    return full > base ? full - base : 0.0;
}

std::string Magick(const std::string& arguments)
{
    return std::string("MAGICK_CONFIGURE_PATH=") + QV_SOURCE_ROOT + "/bench /usr/bin/convert -limit thread 1 " + arguments;
}

void Report(const std::string& what, double ours, const std::string& reference = "", double theirs = -1.0)
{
    Table().push_back(Row{what, ours, reference, theirs});
    EXPECT_GT(ours, 0.0) << what;
    EXPECT_LT(ours, Bound) << what;
}

void PrintTable(void)
{
    printf("\n%-52s %10s  %-44s %10s %7s\n", "", "ours ms", "beside", "theirs ms", "ratio");
    for (const Row& r : Table()) {
        if (r.Reference.empty() || r.Theirs < 0)
            printf("%-52s %10.1f  %-44s %10s %7s\n", r.What.c_str(), r.Ours * 1e3, r.Reference.c_str(), "-", "-");
        else
            printf("%-52s %10.1f  %-44s %10.1f %7.2f\n", r.What.c_str(), r.Ours * 1e3, r.Reference.c_str(),
                   r.Theirs * 1e3, r.Theirs / r.Ours);
    }
    printf("ratio: their time over ours, above 1 we are faster\n");
}

// A picture with shading and grain, so no row is like the next.
FixtureRgb Photo(int32_t x, int32_t y)
{
    uint32_t h = (uint32_t)x * 73856093u ^ (uint32_t)y * 19349663u;
    h ^= h >> 13;
    int grain = (int)(h % 13) - 6;
    auto clamp = [](int v) { return (uint8_t)(v < 0 ? 0 : v > 255 ? 255 : v); };
    return FixtureRgb{clamp(x * 255 / SIDE + grain), clamp(y * 255 / SIDE + grain), clamp((x + y) * 255 / (2 * SIDE) + grain)};
}

ImageRecord* PhotoImage(const char* name)
{
    ImageRecord* image = ImageCreate(SIDE, SIDE, name);
    if (!image || ImageLock(image)) return image;
    for (int32_t y = 0; y < SIDE; y++)
        for (int32_t x = 0; x < SIDE; x++) {
            FixtureRgb c = Photo(x, y);
            uint8_t* p = ImagePixel(image, x, y);
            p[0] = c.R, p[1] = c.G, p[2] = c.B, p[3] = 255;
        }
    ImageUnlock(image);
    return image;
}

// ---- The pixel-at-a-time forms of the clipboard's loops, as the steps say them ----

// Copy: each pixel set in a display bitmap, which then goes to the clipboard.
void CopyPixelAtATime(ImageRecord* image)
{
    ImageLock(image);
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, image->Width, image->Height);
    HGDIOBJ old = SelectObject(memory, bitmap);
    for (int32_t y = 0; y < image->Height; y++)
        for (int32_t x = 0; x < image->Width; x++) {
            const uint8_t* p = ImagePixel(image, x, y);
            SetPixel(memory, x, y, RGB(p[0], p[1], p[2]));
        }
    SelectObject(memory, old);
    if (OpenClipboard(FrameWindow)) {
        EmptyClipboard();
        if (!SetClipboardData(CF_BITMAP, bitmap)) DeleteObject(bitmap);
        CloseClipboard();
    } else {
        DeleteObject(bitmap);
    }
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    ImageUnlock(image);
}

// Paste: each pixel of the clipboard's bitmap read into a new image; null when none came.
ImageRecord* PastePixelAtATime(void)
{
    if (!OpenClipboard(FrameWindow)) return nullptr;
    HBITMAP bitmap = (HBITMAP)GetClipboardData(CF_BITMAP);
    BITMAP info;
    ImageRecord* image = nullptr;
    if (bitmap && GetObjectA(bitmap, sizeof info, &info)) {
        HDC screen = GetDC(nullptr);
        HDC memory = CreateCompatibleDC(screen);
        HGDIOBJ old = SelectObject(memory, bitmap);
        image = ImageCreate(info.bmWidth, info.bmHeight, "pixels");
        if (image && ImageLock(image) == 0) {
            for (int32_t y = 0; y < image->Height; y++)
                for (int32_t x = 0; x < image->Width; x++) {
                    COLORREF c = GetPixel(memory, x, y);
                    uint8_t* p = ImagePixel(image, x, y);
                    p[0] = GetRValue(c), p[1] = GetGValue(c), p[2] = GetBValue(c), p[3] = 255;
                }
            ImageUnlock(image);
        }
        SelectObject(memory, old);
        DeleteDC(memory);
        ReleaseDC(nullptr, screen);
    }
    CloseClipboard();
    return image;
}

// Printing for printers that cannot stretch: each printed pixel set on its own.
void PrintPixelAtATime(HDC printer, const ImageRecord* image)
{
    PrintPixelPlan plan = PrintPixelPlanMake(PrintPage.PrintableWidth, image->Width, image->Height, image->XResNum,
                                             image->XResDen, image->YResNum, image->YResDen);
    for (int32_t r = 0; r < plan.Rows; r++)
        for (int32_t c = 0; c < plan.Width; c++) {
            int64_t i = PrintPixelSource(plan, image->Width, r, c);
            const uint8_t* p = ImagePixel(image, (int32_t)(i % image->Width), (int32_t)(i / image->Width));
            SetPixel(printer, c, r, RGB(p[0], p[1], p[2]));
        }
}

// The time of `rows` progress steps, one a row, as the program's row loops take them.
double ProgressSteps(int32_t rows)
{
    return Best(REPEATS, [rows] {
        BeginProgressAbortable("steps", rows, 2);
        for (int32_t y = 0; y < rows; y++) StepProgress(y);
        EndProgress();
    });
}

bool SamePixels(ImageRecord* a, ImageRecord* b)
{
    if (!a || !b || a->Width != b->Width || a->Height != b->Height) return false;
    if (ImageLock(a)) return false;
    if (ImageLock(b)) {
        ImageUnlock(a);
        return false;
    }
    bool same = true;
    for (int32_t y = 0; same && y < a->Height; y += 7)
        for (int32_t x = 0; same && x < a->Width; x += 5) same = memcmp(ImagePixel(a, x, y), ImagePixel(b, x, y), 3) == 0;
    ImageUnlock(b);
    ImageUnlock(a);
    return same;
}

// The newest pasted image, taken out of the list and the views.
void DiscardNewest(void)
{
    if (ImageCount > 1) ImageDiscard(ImageList[ImageCount - 1]);
}

class PlatformBench : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(ProgramTestFolderMake("qvwinbench"));
        std::string settings = std::string("[LumQv]\nTodPath=") + ProgramTestFolder() + "\\\n";
        ASSERT_TRUE(StartProgramInTestFolder(settings.c_str()));
        Picture = PhotoImage("photo");
        ASSERT_NE(Picture, nullptr);
        ASSERT_EQ(ImageAddAndView(Picture, 1), 0);
        ASSERT_TRUE(WritePpmFixture(InProgramTestFolder("in.ppm"), SIDE, SIDE, Photo));
    }
    static void TearDownTestSuite()
    {
        PrintTable();
        CopyTextToClipboard("done");
        StopProgramInTestFolder();
        ProgramTestFolderRemove();
    }
    static ImageRecord* Picture;
};
ImageRecord* PlatformBench::Picture;

TEST_F(PlatformBench, ClipboardCopyAndPasteRowWiseAndPixelAtATime)
{
    double copyRows = Best(REPEATS, [] { EXPECT_EQ(CopyImageToClipboard(Picture), 0); });
    double pasteRows = Best(REPEATS, [] { EXPECT_NE(PasteClipboardImage(), 0); }, DiscardNewest);
    ASSERT_GE(ImageCount, 2);
    EXPECT_TRUE(SamePixels(Picture, ImageList[ImageCount - 1])) << "the pasted picture differs";
    DiscardNewest();
    double copyPixels = Best(1, [] { CopyPixelAtATime(Picture); });
    ImageRecord* pasted = nullptr;
    double pastePixels = Best(1, [&] { pasted = PastePixelAtATime(); });
    EXPECT_TRUE(SamePixels(Picture, pasted)) << "the pixel-at-a-time paste differs";
    if (pasted) ImageDestroy(pasted);
    // Copy and paste step the progress once a row; the pixel loops above do not.
    double steps = ProgressSteps(SIDE);
    Report("clipboard copy 2000x2000, row-wise (ours)", copyRows, "SetPixel per pixel", copyPixels);
    Report("clipboard paste 2000x2000, row-wise (ours)", pasteRows, "GetPixel per pixel", pastePixels);
    Report("  of which 2000 progress steps, a row each", steps);
}

TEST_F(PlatformBench, ScreenCaptureOfTheDisplay)
{
    HDC screen = GetDC(nullptr);
    RECT area = {0, 0, GetDeviceCaps(screen, HORZRES), GetDeviceCaps(screen, VERTRES)};
    ReleaseDC(nullptr, screen);
    char size[32];
    snprintf(size, sizeof size, "%ldx%ld", (long)area.right, (long)area.bottom);
    if (area.right != 1920 || area.bottom != 1080) printf("note: the display is %s, not 1920x1080\n", size);
    ImageRecord* shot = nullptr;
    double memory = Best(REPEATS, [&] {
        HBITMAP bitmap = CaptureScreenBitmap(area);
        shot = bitmap ? BitmapToImage(bitmap) : nullptr;
        if (bitmap) DeleteObject(bitmap);
    }, [&] {
        if (shot) ImageDestroy(shot);
        shot = nullptr;
    });
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->Width, area.right);
    ImageDestroy(shot);
    Report(std::string("capture ") + size + " into an image", memory, "import -window root ppm:-", 
           UnixSeconds("/usr/bin/import -window root ppm:- >/dev/null"));

    snprintf(CapFile, sizeof CapFile, "%s", InProgramTestFolder("shot.bmp").c_str());
    CapMem = 0, CapType = 0, CapDepth = 24, CapCounter = 1;
    double file = Best(REPEATS, [] { EXPECT_EQ(CaptureScreen(), 0); });
    EXPECT_EQ(CapCounter, 1 + REPEATS);
    Report(std::string("capture ") + size + " to a BMP file (F9)", file, "import -window root BMP3:x.bmp",
           UnixSeconds("/usr/bin/import -window root BMP3:x.bmp"));
}

// A DIB section that stands for the printer's page, 24 bits.
struct PageDc {
    HDC Dc = nullptr;
    HBITMAP Bitmap = nullptr;
    HGDIOBJ Old = nullptr;
    PageDc(int32_t width, int32_t height)
    {
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 24;
        void* bits = nullptr;
        Dc = CreateCompatibleDC(nullptr);
        Bitmap = CreateDIBSection(Dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        Old = SelectObject(Dc, Bitmap);
    }
    ~PageDc()
    {
        SelectObject(Dc, Old);
        DeleteObject(Bitmap);
        DeleteDC(Dc);
    }
};

TEST_F(PlatformBench, PrinterBandRenderBesideTheReferenceTools)
{
    ASSERT_EQ(ImageLock(Picture), 0);
    const int32_t band = SIDE / 20;
    auto bands = [&](const std::function<void(int32_t, int32_t)>& one) {
        for (int32_t b = 0; b < SIDE; b += band) one(b, b + band < SIDE ? b + band - 1 : SIDE - 1);
    };
    double render = Best(REPEATS, [&] {
        bands([&](int32_t first, int32_t last) {
            void* handle = nullptr;
            DibHeader* dib = RenderPrinterBand(Picture, SIDE, SIDE, first, last, 24, first == 0, &handle);
            EXPECT_NE(dib, nullptr);
            if (!dib) return;
            DibMemory.Unlock(handle);
            DibMemory.Free(handle);
        });
    });
    PageDc page(SIDE, SIDE);
    double toDc = Best(REPEATS, [&] {
        bands([&](int32_t first, int32_t last) {
            RenderImageForPrinter(Picture, page.Dc, SIDE, SIDE, first, last, 24, (int16_t)(first == 0));
        });
    });
    ImageUnlock(Picture);
    GdiFlush();
    COLORREF corner = GetPixel(page.Dc, SIDE - 1, SIDE - 1);
    FixtureRgb want = Photo(SIDE - 1, SIDE - 1);
    EXPECT_EQ(corner, RGB(want.R, want.G, want.B));

    double magick = UnixSecondsBeyond(Magick("in.ppm BMP3:out.bmp"), Magick("in.ppm null:"));
    bool haveVips = UnixOutput(Folder(), "vips copy in.ppm in.v && echo made") == "made\n";
    double vips = haveVips ? UnixSecondsBeyond("VIPS_CONCURRENCY=1 vips copy in.v out.bmp",
                                               "VIPS_CONCURRENCY=1 vips avg in.v")
                           : -1.0;
    Report("printer bands 2000x2000 at 24 bits, rendered", render, "convert in.ppm BMP3:out.bmp less decode",
           magick);
    Report("printer bands 2000x2000 at 24 bits, rendered", render, "vips copy in.v out.bmp less a read", vips);
    Report("printer bands 2000x2000 at 24 bits, into the DC", toDc, "convert in.ppm BMP3:out.bmp less decode",
           magick);
}

TEST_F(PlatformBench, PrintingPixelByPixelAgainstTheStretchedTransfer)
{
    // A page of 2400 x 3200 printer pixels: the pixel path prints 300 columns.
    PrintPage = PrintPageRecord{2400, 3200, 2550, 3300, 0, SIDE, SIDE, 1.0f};
    PrintPlacementReset();
    void* dib = RenderImageToDib(Picture, nullptr, nullptr, 0, 0, SIDE - 1, -1);
    ASSERT_NE(dib, nullptr);
    const BITMAPINFOHEADER* rgb = (const BITMAPINFOHEADER*)DibMemory.Lock(dib);
    PageDc page(2400, 3200);
    double stretched = Best(REPEATS, [&] { PrintPlacedImage(page.Dc, Picture, rgb, 1); });
    double rows = Best(REPEATS, [&] { PrintPlacedImage(page.Dc, Picture, nullptr, 0); });
    ASSERT_EQ(ImageLock(Picture), 0);
    double pixels = Best(REPEATS, [&] { PrintPixelAtATime(page.Dc, Picture); });
    ImageUnlock(Picture);
    DibMemory.Unlock(dib);
    DibMemory.Free(dib);
    char what[96];
    snprintf(what, sizeof what, "print unstretched, %ld rows of 300, row-wise (ours)", (long)PrintPixelRows(Picture));
    Report(what, rows, "SetPixel per pixel", pixels);
    // The row-wise print steps the progress once a row; the pixel loop does not.
    snprintf(what, sizeof what, "  of which %ld progress steps, a row each", (long)PrintPixelRows(Picture));
    Report(what, ProgressSteps(PrintPixelRows(Picture)));
    Report("print stretched 2000x2000 to 1200x1200", stretched);
}

TEST_F(PlatformBench, DdeRowsASecond)
{
    int rows = 0;
    std::string last;
    double took = Best(1, [&] {
        WithDdeClient([&](DdeTestClient& c) {
            c.Conversation = c.Connect("LumQv", "Qv");
            if (!c.Conversation) return;
            for (int i = 0; i < SIDE; i++) {
                std::string row = c.Request("Qv");
                if (row.size() < 12 + 4 * SIDE || row.compare(0, 5, "Line ") != 0) break;
                rows++;
                last = row.substr(0, 12);
            }
        });
    });
    EXPECT_EQ(rows, SIDE);
    EXPECT_EQ(std::string(last.c_str()), "Line 1999");
    char what[96];
    snprintf(what, sizeof what, "DDE requests of 2000 rows of 8000 bytes: %.0f rows/s", rows / took);
    Report(what, took);
    EXPECT_GT(rows / took, 10.0);
}

// ---- Opening a 12-megapixel picture ----

enum { BIG_WIDTH = 4000, BIG_HEIGHT = 3000 };

// Shading under a heavy grain, so a level-6 PNG of it is about as large as a camera's.
FixtureRgb BigPhoto(int32_t x, int32_t y)
{
    uint32_t h = (uint32_t)x * 73856093u ^ (uint32_t)y * 19349663u;
    h ^= h >> 13;
    int grain = (int)(h % 81) - 40;
    auto clamp = [](int v) { return (uint8_t)(v < 0 ? 0 : v > 255 ? 255 : v); };
    return FixtureRgb{clamp(x * 255 / BIG_WIDTH + grain), clamp(y * 255 / BIG_HEIGHT + grain / 2),
                      clamp((x + y) * 255 / (BIG_WIDTH + BIG_HEIGHT) - grain)};
}

void PumpUntilIdle(void)
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

// The newest image's view drawn: its paint asked for now and waited for until the picture is
// rendered into it (a view made under Wine may be painted only after the messages already
// waiting have gone); false when that did not come within the bound.
bool DrawNewestView(void)
{
    const int32_t view = ImageCount > 0 ? ViewIndexOfImage(ImageList[ImageCount - 1]) : -1;
    if (view < 0 || !ViewTable[view].Window) return false;
    const double start = Now();
    for (;;) {
        PumpUntilIdle();
        HWND window = (HWND)ViewTable[view].Window;
        if (!ViewTable[view].NeedsRender && !ViewTable[view].ViewRenderState) break;
        if (Now() - start > Bound) return false;
        RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    }
    GdiFlush();
    return true;
}

// The newest image and its views go, so the next open starts as the first did.
void CloseNewest(void)
{
    DiscardNewest();
    PumpUntilIdle();
}

// Opening as the command line and Open Any File do, until the new view has drawn the picture
// and nothing is left to do, beside ImageMagick reading the same file into raw pixels; then
// the read alone, which the open includes.
void OpenRows(const char* kind, const char* file, const std::string& made)
{
    ASSERT_EQ(UnixOutput(Folder(), made + " && echo made"), "made\n") << kind;
    std::string path = InProgramTestFolder(file);
    int32_t before = ImageCount;
    double open = Best(REPEATS, [&] {
        EXPECT_EQ(OpenAnyFile(path.c_str()), 0);
        EXPECT_TRUE(DrawNewestView()) << kind << ": the view was not drawn";
    }, [&] { if (ImageCount > before) CloseNewest(); });
    ASSERT_EQ(ImageCount, before + 1) << kind << " did not open";
    ImageRecord* opened = ImageList[ImageCount - 1];
    EXPECT_EQ(opened->Width, BIG_WIDTH);
    EXPECT_EQ(opened->Height, BIG_HEIGHT);
    CloseNewest();
    ImageRecord* read = nullptr;
    double decode = Best(REPEATS, [&] {
        char work[MAX_PATH];
        snprintf(work, sizeof work, "%s", path.c_str());
        read = LoadImageFile(work);
    }, [&] {
        if (read) ImageDestroy(read);
        read = nullptr;
    });
    EXPECT_NE(read, nullptr);
    if (read) ImageDestroy(read);
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data);
    char what[96];
    snprintf(what, sizeof what, "open 4000x3000 %s of %.1f MB to the view drawn", kind, data.nFileSizeLow / 1e6);
    double theirs = UnixSeconds(Magick(std::string(file) + " rgb:/dev/null"));
    Report(what, open, std::string("convert ") + file + " rgb:/dev/null", theirs);
    Report("  of which the file read into an image", decode);
}

TEST_F(PlatformBench, OpenBigPicturesBesideImageMagick)
{
    ASSERT_TRUE(WritePpmFixture(InProgramTestFolder("big.ppm"), BIG_WIDTH, BIG_HEIGHT, BigPhoto));
    OpenRows("PNG", "big.png", Magick("big.ppm -quality 65 big.png"));
    OpenRows("JPEG", "big.jpg", Magick("big.ppm -quality 90 big.jpg"));
    OpenRows("BMP", "big.bmp", Magick("big.ppm BMP3:big.bmp"));
    OpenRows("TIFF", "big.tif", Magick("big.ppm -compress none big.tif"));
}

// ---- AVI frames through the worker ----

enum { CLIP_FRAMES = 50 };

// The frame the loader is told to read: Select Video Frame answered without its dialog.
int32_t AskedFrame;
int32_t AnswerAskedFrame(int32_t, double, const char*)
{
    return AskedFrame;
}

// The frame of ffmpeg's decode (frames of frameBytes one after the other) nearest to the
// picture, by the sum of the bytes' differences; -1 when it has another size.
int NearestFrame(ImageRecord* image, const std::vector<uint8_t>& frames, size_t frameBytes)
{
    if (!image || (size_t)image->Width * image->Height * 3 != frameBytes || ImageLock(image)) return -1;
    int nearest = -1;
    uint64_t least = UINT64_MAX;
    for (size_t f = 0; (f + 1) * frameBytes <= frames.size(); f++) {
        uint64_t sum = 0;
        for (int32_t y = 0; y < image->Height; y++)
            for (int32_t x = 0; x < image->Width; x++)
                for (int c = 0; c < 3; c++)
                    sum += (uint64_t)std::abs((int)ImagePixel(image, x, y)[c] -
                                              (int)frames[f * frameBytes + ((size_t)y * image->Width + x) * 3 + c]);
        if (sum < least) least = sum, nearest = (int)f;
    }
    ImageUnlock(image);
    return nearest;
}

// Frame index as the loader and a time-line cell read it: the file checked and opened in the
// worker (started first when none runs), the frame read or decoded, the file closed.
ImageRecord* AviFrameThroughTheWorker(const std::string& path, int32_t index)
{
    AskedFrame = index;
    return ReadAviFrame(path.c_str());
}

// The program's process as the worker: its own codec, kept across opens as the worker keeps
// its own, and the steps of a compressed frame's chain decoded onto it.
AviDecoder OwnCodec = {nullptr, nullptr, 0, nullptr, nullptr, 0, -1};
std::vector<uint8_t> OwnInput, OwnPicture;

int32_t DecodeOwnStep(void*, const AviChainStep* step)
{
    AviFrameInput record = {AVI_FRAME_INPUT_MAGIC, step->First ? 1u : 0u, step->Handler, step->FormatBytes,
                            step->ChunkBytes, {0, 0, 0}};
    OwnInput.resize(sizeof record + step->FormatBytes + step->ChunkBytes);
    memcpy(OwnInput.data(), &record, sizeof record);
    memcpy(OwnInput.data() + sizeof record, step->Format, step->FormatBytes);
    if (step->ChunkBytes) memcpy(OwnInput.data() + sizeof record + step->FormatBytes, step->Chunk, step->ChunkBytes);
    if (AviDecoderTake(&OwnCodec, OwnInput.data(), OwnInput.size(), step->Frame) != AVIANS_DONE) return 1;
    OwnPicture.resize((size_t)AviDecoderPictureBytes(&OwnCodec));
    AviDecoderCopyPicture(&OwnCodec, OwnPicture.data());
    return 0;
}

// The same steps with the library's calls and the codec in the program's own process.
ImageRecord* AviFrameInProcess(const std::string& path, int32_t index)
{
    AviFileFacts facts;
    if (AviCheckFile(path.c_str(), &facts)) return nullptr;
    AVIFileInit();
    PAVIFILE file = nullptr;
    PAVISTREAM stream = nullptr;
    AVISTREAMINFOA info;
    ImageRecord* image = nullptr;
    if (AVIFileOpenA(&file, path.c_str(), OF_READ, nullptr) == 0 &&
        AVIFileGetStream(file, &stream, streamtypeVIDEO, 0) == 0 && AVIStreamInfoA(stream, &info, sizeof info) == 0) {
        uint8_t* stored = nullptr;
        uint64_t bytes = 0;
        // The file's stamp too, as the program looks at it to go on from the frame held.
        WIN32_FILE_ATTRIBUTE_DATA stamp;
        if (facts.FrameBytes && AviReadUncompressedFrame(path.c_str(), index, &stored, &bytes) == 0) {
            image = AviFrameDibToImage(stored, bytes);
            MemFree(stored);
        } else if (!facts.FrameBytes && GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &stamp) &&
                   AviReadCompressedChain(path.c_str(), index, OwnCodec.Frame, DecodeOwnStep, nullptr) == 0) {
            image = AviFrameDibToImage(OwnPicture.data(), OwnPicture.size());
        }
    }
    if (stream) AVIStreamRelease(stream);
    if (file) AVIFileRelease(file);
    AVIFileExit();
    return image;
}

// Every frame of the clip, each opened on its own and checked to be the frame asked for.
bool EveryFrameOpenedAlone(const std::function<ImageRecord*(int32_t)>& read, const std::vector<uint8_t>& decoded,
                           size_t frameBytes)
{
    bool all = true;
    for (int32_t i = 0; i < CLIP_FRAMES; i++) {
        ImageRecord* image = read(i);
        all = all && NearestFrame(image, decoded, frameBytes) == i;
        if (image) ImageDestroy(image);
    }
    return all;
}

TEST_F(PlatformBench, AviFramesThroughTheWorkerBesideInProcess)
{
    struct Clip {
        const char* Kind;
        const char* File;
        const char* Codec;
    } clips[] = {
        {"raw", "clip_raw.avi", "-c:v rawvideo -pix_fmt bgr24"},
        {"Cinepak", "clip_cvid.avi", "-c:v cinepak"},
    };
    const size_t frameBytes = 320 * 240 * 3;
    SelectFrameHook = AnswerAskedFrame;
    for (const Clip& c : clips) {
        std::string made = std::string("/usr/bin/ffmpeg -y -loglevel error -f lavfi -i testsrc=size=320x240:rate=25 "
                                       "-frames:v 50 ") + c.Codec + " " + c.File + " && /usr/bin/ffmpeg -y -loglevel error -i " +
                           c.File + " -f rawvideo -pix_fmt rgb24 " + c.File + ".rgb";
        ASSERT_EQ(UnixOutput(Folder(), made + " && echo made"), "made\n") << c.Kind;
        std::string path = InProgramTestFolder(c.File);
        std::vector<uint8_t> decoded = ReadFileBytes(path + ".rgb");
        ASSERT_EQ(decoded.size(), CLIP_FRAMES * frameBytes) << c.Kind;
        // Best of more runs than the other rows: the two processes' turns vary with the load.
        // The worker runs already, as it does after the first file; the reads in the program's
        // process run with no worker beside them.
        auto throughTheWorker = [&] {
            EXPECT_TRUE(EveryFrameOpenedAlone([&](int32_t i) { return AviFrameThroughTheWorker(path, i); }, decoded,
                                              frameBytes))
                << c.Kind << ": a frame other than the one asked for came back";
        };
        throughTheWorker();
        double worker = Best(2 * REPEATS, throughTheWorker);
        AviWorkerEnd();
        AviDecoderEnd(&OwnCodec);
        double own = Best(2 * REPEATS, [&] {
            EXPECT_TRUE(EveryFrameOpenedAlone([&](int32_t i) { return AviFrameInProcess(path, i); }, decoded, frameBytes))
                << c.Kind << ": a frame other than the one asked for came back";
        });
        char what[96];
        snprintf(what, sizeof what, "50 AVI frames 320x240 %s, an open each, worker", c.Kind);
        Report(what, worker, "the same calls in the program's process", own);
    }
    SelectFrameHook = nullptr;
}

}  // namespace
