// Printing under Wine without a printer: the placement dialog "PRINT_POS" moved and sized by
// mouse messages, the placed print and the pixel-at-a-time print drawn into a bitmap that
// stands for the page, the Cancel dialog "PRTDLG" with the abort procedure, and the split of
// the profile's default printer.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "core/image.h"
#include "services/win/msgdlg.h"
#include "display/render.h"
#include "shell/printplace.h"
#include "shell/win/printing.h"
#include "services/win/appwin.h"
#include "tests/win/dialogscript.h"

namespace {

// Checks the printing code directly, without starting the program. The placement test sends mouse
// messages to the dialog and reads the result from the global PrintPlacement. The drawing tests
// fill PrintPage first, then let PrintPlacedImage draw into a PageBitmap and probe single pixels.
// The fixture points AppInstance at the test's own module, where the dialog templates are looked
// up, and resets the placement around each test; the print job globals are not reset there, so the
// Cancel test clears those it sets itself.
class PrintingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AppInstance = GetModuleHandleA(nullptr);
        FrameWindow = nullptr;
        PrintPlacementReset();
    }
    void TearDown() override { PrintPlacementReset(); }
};

// A bitmap that stands for the printed page, white, with its pixels readable.
struct PageBitmap {
    HDC Dc = nullptr;
    HBITMAP Bitmap = nullptr;
    // The bitmap the context came with, kept so that it can be selected back before the context
    // goes.
    HGDIOBJ Old = nullptr;
    // Points into the memory of the DIB section, so it is valid only as long as Bitmap exists and
    // is not freed separately.
    uint32_t* Bits = nullptr;
    int32_t Width, Height;

    PageBitmap(int32_t width, int32_t height) : Width(width), Height(height)
    {
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        // A negative height stores the top row first, so page row y starts at Bits[y * Width]. At
        // 32 bits a pixel the rows need no padding.
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        Dc = CreateCompatibleDC(nullptr);
        Bitmap = CreateDIBSection(Dc, &info, DIB_RGB_COLORS, (void**)&Bits, nullptr, 0);
        Old = SelectObject(Dc, Bitmap);
        for (int32_t i = 0; i < width * height; i++) Bits[i] = 0xffffff;
    }
    ~PageBitmap()
    {
        // A bitmap cannot be deleted while it is selected into a context, so the old one goes back
        // first.
        SelectObject(Dc, Old);
        DeleteObject(Bitmap);
        DeleteDC(Dc);
    }
    // Does no range check: x and y must lie inside the bitmap.
    uint32_t At(int32_t x, int32_t y)
    {
        // GDI may batch its drawing, so it is flushed before the memory is read directly. The mask
        // then drops the top byte, which carries no colour.
        GdiFlush();
        return Bits[y * Width + x] & 0xffffff;
    }
};

// In the order of a 32-bit DIB word, with red in the high byte; a COLORREF has red in the low one.
const uint32_t Red = 0xff0000, Blue = 0x0000ff, White = 0xffffff;

// 200 x 100: the left half red, the right half blue.
ImageRecord* TwoColourImage(void)
{
    ImageRecord* image = ImageCreate(200, 100, "print");
    EXPECT_EQ(ImageLock(image), 0);
    for (int32_t y = 0; y < 100; y++)
        for (int32_t x = 0; x < 200; x++) {
            uint8_t* p = ImagePixel(image, x, y);
            p[0] = x < 100 ? 255 : 0, p[1] = 0, p[2] = x < 100 ? 0 : 255, p[3] = 255;
        }
    ImageUnlock(image);
    return image;
}

// Passes the printable size as the paper size too, so the page has no margins and expected
// positions follow from the printable size alone. The flag after the sizes is 1 only for a page
// wider than tall, so 0 for 480 x 640.
void SetPage(int32_t printableWidth, int32_t printableHeight, const ImageRecord* image)
{
    PrintPage = PrintPageRecord{printableWidth, printableHeight, printableWidth, printableHeight,
                                (int16_t)(printableWidth > printableHeight), image->Width, image->Height,
                                PrintAspect(image->Width, image->Height)};
}

}  // namespace

TEST_F(PrintingTest, PlacementDialogMovesWithTheLeftButtonAndSizesWithTheRight)
{
    PrintPage = PrintPageRecord{4800, 6400, 5100, 6600, 0, 200, 100, 0.5f};
    struct Case {
        const char* What;
        // Has to end by posting something that closes the dialog, otherwise DialogBoxParamA does
        // not return.
        std::function<void(HWND)> Drive;
        float X, Y, Size;
        int16_t Cancelled;
    } cases[] = {
        // The printable half-width is 4800 / 5100 x 77 = 72 preview pixels.
        {"left drag right and down by a half-width moves a quarter each way",
         [](HWND d) {
             SendMessageA(d, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 100));
             SendMessageA(d, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(136, 100));
             // The whole drag is 72 pixels, one printable half-width, and adds 0.25 to the centre:
             // 0.5 becomes 0.75. The mouse stays at y = 100, so CenterY stays at 0.5.
             SendMessageA(d, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(172, 100));
             SendMessageA(d, WM_LBUTTONUP, 0, MAKELPARAM(172, 100));
             // Not dragging any more: this moves nothing.
             SendMessageA(d, WM_MOUSEMOVE, 0, MAKELPARAM(10, 10));
             PostMessageA(d, WM_COMMAND, IDOK, 0);
         },
         0.75f, 0.5f, 0.5f, 0},
        {"the centre stops at the page's edges",
         [](HWND d) {
             SendMessageA(d, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(300, 300));
             // 300 pixels left at 0.25 for each 72 would take the centre from 0.5 to about -0.54,
             // so it is held at 0.
             SendMessageA(d, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(0, 0));
             SendMessageA(d, WM_LBUTTONUP, 0, MAKELPARAM(0, 0));
             PostMessageA(d, WM_COMMAND, IDOK, 0);
         },
         0.0f, 0.0f, 0.5f, 0},
        {"right drag right grows, never past the printable width",
         [](HWND d) {
             SendMessageA(d, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(10, 10));
             // A left press while sizing starts no move.
             SendMessageA(d, WM_LBUTTONDOWN, MK_LBUTTON | MK_RBUTTON, MAKELPARAM(10, 10));
             SendMessageA(d, WM_MOUSEMOVE, MK_RBUTTON, MAKELPARAM(46, 10));
             // Far more than is needed to reach full width, so Size must stop at 1. The centre
             // staying at 0.5 shows that the left press above started no move.
             SendMessageA(d, WM_MOUSEMOVE, MK_RBUTTON, MAKELPARAM(400, 10));
             SendMessageA(d, WM_RBUTTONUP, 0, MAKELPARAM(400, 10));
             PostMessageA(d, WM_COMMAND, IDOK, 0);
         },
         0.5f, 0.5f, 1.0f, 0},
        {"right drag up shrinks to a tenth at least; Cancel keeps the flag set",
         [](HWND d) {
             SendMessageA(d, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(10, 300));
             SendMessageA(d, WM_MOUSEMOVE, MK_RBUTTON, MAKELPARAM(10, 0));
             SendMessageA(d, WM_RBUTTONUP, 0, MAKELPARAM(10, 0));
             // Cancel does not undo the sizing: Size is still expected to be 0.1 afterwards, so a
             // caller has to look at PrintPosCancelled before using the placement.
             PostMessageA(d, WM_COMMAND, IDCANCEL, 0);
         },
         0.5f, 0.5f, 0.1f, 1},
        {"the close box cancels", [](HWND d) { PostMessageA(d, WM_CLOSE, 0, 0); }, 0.5f, 0.5f, 0.5f, 1},
    };
    for (const Case& c : cases) {
        // The placement is global and outlives the dialog, so each case starts again from 0.5,
        // 0.5, 0.5.
        PrintPlacementReset();
        std::string moves, sizes;
        ScriptDialogs({{"Set Up Printer Output Region", [&](HWND d) {
                            HWND text = FindWindowExA(d, nullptr, "Static", "Left Mouse Moves");
                            moves = text ? "shown" : "missing";
                            text = FindWindowExA(d, nullptr, "Static", "Right Mouse Sizes");
                            sizes = text ? "shown" : "missing";
                            c.Drive(d);
                        }}});
        DialogBoxParamA(AppInstance, "PRINT_POS", nullptr, PrintPosDlgProc, 0);
        ExpectScriptDone();
        EXPECT_EQ(moves + sizes, "shownshown") << c.What;
        EXPECT_FLOAT_EQ(PrintPlacement.CenterX, c.X) << c.What;
        EXPECT_FLOAT_EQ(PrintPlacement.CenterY, c.Y) << c.What;
        EXPECT_NEAR(PrintPlacement.Size, c.Size, 1e-6) << c.What;
        EXPECT_EQ(PrintPosCancelled, c.Cancelled) << c.What;
    }
}

TEST_F(PrintingTest, PlacedPrintStretchesIntoItsRectangle)
{
    ImageRecord* image = TwoColourImage();
    SetPage(480, 640, image);
    void* dib = RenderImageToDib(image, nullptr, nullptr, 0, 0, image->Height - 1, -1);
    ASSERT_NE(dib, nullptr);
    // The renderer returns a memory handle, not a pointer. The header is reachable only while it
    // is locked, so the unlock waits until both pages are drawn.
    const BITMAPINFOHEADER* rgb = (const BITMAPINFOHEADER*)DibMemory.Lock(dib);
    // Centred at half the printable width: 240 x 120 around (240, 320).
    PageBitmap page(480, 640);
    PrintPlacedImage(page.Dc, image, rgb, 1);
    // The rectangle runs from (120, 260) up to (360, 380), with the colours meeting at x = 240.
    // The probes keep two or three pixels off each edge, so rounding in the stretch does not
    // decide the result.
    struct Probe {
        int32_t X, Y;
        uint32_t Colour;
    } probes[] = {{122, 262, Red},   {237, 377, Red},    {243, 262, Blue},  {357, 377, Blue},
                  {117, 320, White}, {240, 257, White},  {362, 320, White}, {240, 383, White}};
    for (const Probe& p : probes) EXPECT_EQ(page.At(p.X, p.Y), p.Colour) << p.X << "," << p.Y;

    // Moved to the top-left corner at full width: 480 x 240 from (-240, -120).
    PrintPlacement = PrintPlacementRecord{0.0f, 0.0f, 1.0f};
    PageBitmap corner(480, 640);
    PrintPlacedImage(corner.Dc, image, rgb, 1);
    // Only the lower right quarter of the print falls on the page. Page column 2 is column 242 of
    // 480, just past the middle, hence blue; the visible part ends at column 240 and row 120.
    EXPECT_EQ(corner.At(2, 2), Blue);
    EXPECT_EQ(corner.At(2, 125), White);
    EXPECT_EQ(corner.At(245, 2), White);
    DibMemory.Unlock(dib);
    DibMemory.Free(dib);
    ImageDestroy(image);
}

TEST_F(PrintingTest, PixelPrintTakesAnEighthOfTheWidthCorrectedByTheResolution)
{
    ImageRecord* image = TwoColourImage();
    struct Case {
        int32_t YResNum, YResDen;
        int32_t Rows;
    } cases[] = {
        // 60 printed columns, steps of 200 / 60: 30 rows at square pixels, 15 when a pixel is
        // twice as tall, and a zero resolution counts as 1.
        {1, 1, 30},
        {2, 1, 15},
        {0, 0, 30},
    };
    for (const Case& c : cases) {
        // A square 1 / 1 across leaves the vertical resolution as the only thing that changes the
        // row count.
        image->XResNum = image->XResDen = 1;
        image->YResNum = c.YResNum, image->YResDen = c.YResDen;
        SetPage(480, 640, image);
        EXPECT_EQ(PrintPixelRows(image), c.Rows) << c.YResNum;
        PageBitmap page(480, 640);
        // No DIB is needed here, as the last argument 0 selects the pixel print, which reads the
        // image itself. It starts at the page's top-left corner even though the placement is
        // centred.
        PrintPlacedImage(page.Dc, image, nullptr, 0);
        EXPECT_EQ(page.At(0, 0), Red) << c.YResNum;
        EXPECT_EQ(page.At(29, c.Rows - 1), Red) << c.YResNum;
        // Column 30 is skipped on purpose by these probes: 30 steps of 200 / 60 land right on the
        // colour border at 100, where rounding could pick either side.
        EXPECT_EQ(page.At(31, 0), Blue) << c.YResNum;
        EXPECT_EQ(page.At(59, c.Rows - 1), Blue) << c.YResNum;
        EXPECT_EQ(page.At(60, 0), White) << c.YResNum;
        EXPECT_EQ(page.At(0, c.Rows), White) << c.YResNum;
    }
    // A printer under 8 pixels wide prints nothing.
    SetPage(7, 640, image);
    // 7 / 8 is 0 columns in whole numbers, which would leave the step 200 / 60 with a zero
    // divisor. The bitmap is larger than that page, so a stray pixel would still be caught.
    PageBitmap narrow(16, 16);
    PrintPlacedImage(narrow.Dc, image, nullptr, 0);
    EXPECT_EQ(narrow.At(0, 0), White);
    ImageDestroy(image);
}

TEST_F(PrintingTest, CancelDialogAbortsTheJobAndFreesTheOwner)
{
    HWND owner = CreateWindowA("STATIC", "owner", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, AppInstance, nullptr);
    ASSERT_NE(owner, nullptr);
    // A bitmap is no printer: the job cannot start, and nothing stays disabled or open.
    PageBitmap page(8, 8);
    EXPECT_EQ(StartPrintJob(page.Dc, owner, AppInstance, "Image Print"), 0);
    EXPECT_EQ(PrintJobError, 1);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(PrintAbortDialog, nullptr);

    // From here the state of a running job is built by hand: flag clear, owner known and disabled,
    // dialog in its global. The dialog procedure works on these globals.
    PrintUserAbort = 0;
    PrintJobOwner = owner;
    EnableWindow(owner, FALSE);
    PrintAbortDialog = CreateDialogParamA(AppInstance, "PRTDLG", owner, PrintAbortDlgProc, 0);
    ASSERT_NE(PrintAbortDialog, nullptr);
    // Cancelling sets the global to null, so the handle is kept here to check that the window is
    // really gone.
    HWND dialog = PrintAbortDialog;
    EXPECT_TRUE(FindWindowExA(dialog, nullptr, "Static", "Cancel Printing") != nullptr);
    UINT close = GetMenuState(GetSystemMenu(dialog, FALSE), SC_CLOSE, MF_BYCOMMAND);
    EXPECT_TRUE(close & MF_GRAYED);
    // TRUE tells GDI to go on with the job and FALSE to stop it. The answer changes only once the
    // user has cancelled, as the second call below shows.
    EXPECT_EQ(PrintAbortProc(page.Dc, 0), TRUE);
    // Sent, so the button's command has been handled in full when the call returns and the results
    // can be checked at once.
    SendMessageA(GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0);
    EXPECT_EQ(PrintUserAbort, 1);
    // An owner left disabled would take no more mouse or keyboard input after the print.
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_EQ(PrintAbortDialog, nullptr);
    EXPECT_EQ(PrintAbortProc(page.Dc, 0), FALSE);
    DestroyWindow(owner);
    PrintUserAbort = 0;
    PrintJobOwner = nullptr;
}

TEST_F(PrintingTest, DefaultPrinterNameDriverAndPort)
{
    struct Case {
        const char* Device;
        // 0 only when name, driver and port are all present, otherwise 1. The parts found before
        // the gap are still handed back.
        int Result;
        const char *Name, *Driver, *Port;
    } cases[] = {
        {"QvTest,winspool,LPT1:", 0, "QvTest", "winspool", "LPT1:"},
        {"Office Laser,winspool, Ne00:", 0, "Office Laser", "winspool", "Ne00:"},
        {"QvTest,winspool", 1, "QvTest", "winspool", nullptr},
        {"QvTest", 1, "QvTest", nullptr, nullptr},
        {"", 1, nullptr, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        char device[64];
        // The function takes a writable buffer, so the literal is copied; the copy lives until the
        // parts have been compared.
        snprintf(device, sizeof device, "%s", c.Device);
        // Left unset on purpose of the check: the function must write all three, with null for a
        // missing part, even when it returns 1.
        char *name, *driver, *port;
        EXPECT_EQ(SplitPrinterDevice(device, &name, &driver, &port), c.Result) << c.Device;
        // Null matches only null. Both are tested first because a std::string must not be built
        // from a null pointer.
        auto same = [](const char* a, const char* b) { return (!a && !b) || (a && b && std::string(a) == b); };
        EXPECT_TRUE(same(name, c.Name)) << c.Device;
        EXPECT_TRUE(same(driver, c.Driver)) << c.Device;
        // The blank after the comma is not part of the port: "winspool, Ne00:" has to give
        // "Ne00:".
        EXPECT_TRUE(same(port, c.Port)) << c.Device;
    }
}
