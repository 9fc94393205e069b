// Printing one image: placed and sized on a preview of the page ("PRINT_POS") and sent in one
// stretched transfer or pixel by pixel; or at half the page width in bands under a Cancel
// dialog ("PRTDLG") and an abort procedure. Print Setup and the default printer's context.
#include <windows.h>

#include <commdlg.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "core/image.h"
#include "services/win/msgdlg.h"
#include "display/imagelist.h"
#include "display/render.h"
#include "display/win/viewwin.h"
#include "imagefiles/win/filedlg.h"
#include "qv_res.h"
#include "services/log.h"
#include "shell/printplace.h"
#include "services/progress.h"
#include "shell/win/printing.h"
#include "shell/win/shellwin.h"

// Filled by PrintPageMeasure from the chosen printer and image. The preview layout, the pixel plan
// and the final destination are all worked out from it, so measuring comes before the placing
// dialog and before PrintPlacedImage.
PrintPageRecord PrintPage;
// Set to 1 each time the placing dialog opens and cleared only by OK, so Cancel and the close box
// both count as cancelled.
int16_t PrintPosCancelled = 1;
// Belongs to PrintImage, which makes it before the placing dialog and deletes it afterwards. It is
// null when no bitmap could be made; the preview then shows the page without the picture.
HBITMAP PrintPreviewBitmap;

// Set when the abort procedure or the document could not be started; EndPrintJob then neither ends
// nor aborts a document.
int16_t PrintJobError;
// Set by the Cancel dialog, watched by PrintAbortProc, and read by EndPrintJob to choose between
// ending and aborting.
int16_t PrintUserAbort;
HWND PrintJobOwner;
HWND PrintAbortDialog;

// ---- Printer contexts ----

static HDC RunPrintDialog(PRINTDLGA* pd)
{
    // The context is taken only when the dialog was accepted, and the caller must delete it. The
    // two memory handles are the caller's as well and are freed on both outcomes.
    HDC dc = PrintDlgA(pd) ? pd->hDC : nullptr;
    if (pd->hDevMode) GlobalFree(pd->hDevMode);
    if (pd->hDevNames) GlobalFree(pd->hDevNames);
    return dc;
}

HDC PrintDialogDC(void)
{
    PRINTDLGA pd = {};
    pd.lStructSize = sizeof pd;
    pd.hwndOwner = FrameWindow;
    pd.Flags = PD_RETURNDC;
    // Equal lowest and highest pages leave no page range to choose, as one image fills one page.
    pd.nFromPage = pd.nToPage = pd.nMinPage = pd.nMaxPage = 1;
    pd.nCopies = 1;
    return RunPrintDialog(&pd);
}

void PrintSetupDialog(void)
{
    PRINTDLGA pd = {};
    pd.lStructSize = sizeof pd;
    pd.hwndOwner = FrameWindow;
    // Shows the setup dialog without asking for a context; should one come back, it is deleted.
    pd.Flags = PD_PRINTSETUP;
    pd.nCopies = 1;
    HDC dc = RunPrintDialog(&pd);
    if (dc) DeleteDC(dc);
}

// strtok's rule: skip leading delimiters, cut at the next one.
static char* NextToken(char** rest, const char* delimiters)
{
    // The position is kept in the caller's pointer instead of hidden state, so separate strings
    // can be split side by side.
    char* p = *rest + strspn(*rest, delimiters);
    if (!*p) return nullptr;
    // At the end of the string the position stays on the terminator, so the next call finds no
    // token and returns null. Stepping past it would read beyond the string.
    char* end = p + strcspn(p, delimiters);
    *rest = *end ? end + 1 : end;
    *end = 0;
    return p;
}

// Splits "Office Printer,winspool,LPT1:" in place into its three parts. The name is cut only at a
// comma, so its spaces survive; driver and port are cut at spaces as well. Returns 0 when all
// three are found, otherwise 1 with the missing ones null. The parts point into the device buffer,
// which must outlive them.
int SplitPrinterDevice(char* device, char** name, char** driver, char** port)
{
    char* rest = device;
    *name = NextToken(&rest, ",");
    *driver = *name ? NextToken(&rest, ", ") : nullptr;
    *port = *driver ? NextToken(&rest, ", ") : nullptr;
    return *name && *driver && *port ? 0 : 1;
}

HDC DefaultPrinterDC(void)
{
    char device[256] = "";
    // Without a default printer the text stays empty, the split fails and the caller gets null.
    GetProfileStringA("windows", "device", "", device, sizeof device);
    char *name, *driver, *port;
    if (SplitPrinterDevice(device, &name, &driver, &port)) return nullptr;
    return CreateDCA(driver, name, port, nullptr);
}

// ---- "PRINT_POS" ----

static PrintPreviewLayout PreviewLayout;
static int16_t PrintDragMode;   // 0 none, 1 moving, 2 sizing
// The last mouse position seen, in client pixels; each drag step is measured from here.
static POINT PrintDragPoint;

static PrintPreviewLayout LayoutOf(HWND dialog)
{
    RECT client;
    GetClientRect(dialog, &client);
    return PrintPreviewMake(client.right - client.left, client.bottom - client.top, PrintPage.PrintableWidth,
                            PrintPage.PrintableHeight, PrintPage.PhysicalWidth, PrintPage.PhysicalHeight);
}

static RECT ToRect(const PrintRect& r)
{
    return RECT{r.Left, r.Top, r.Right, r.Bottom};
}

static void PaintPreview(HWND dialog)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(dialog, &ps);
    PrintPreviewLayout& l = PreviewLayout;
    RECT page = ToRect(l.Page), printable = ToRect(l.Printable);
    // Worked out anew on every paint, so the picture follows the latest drag.
    RECT image = ToRect(PrintPreviewImage(l, PrintPage.Aspect));
    // The page's edge, then its paper inside it around the image.
    FrameRect(dc, &page, (HBRUSH)GetStockObject(BLACK_BRUSH));
    RECT paper = {page.left + 2, page.top + 2, page.right - 2, page.bottom - 2};
    HRGN region = CreateRectRgnIndirect(&paper);
    HRGN hole = CreateRectRgnIndirect(&image);
    // The picture's rectangle is cut out of the white paper, so it is not painted white first and
    // then covered.
    CombineRgn(region, region, hole, RGN_DIFF);
    FillRgn(dc, region, (HBRUSH)GetStockObject(WHITE_BRUSH));
    DeleteObject(hole);
    DeleteObject(region);
    // Drawn after the paper, which would otherwise paint over it, and before the picture, which
    // may cover it.
    FrameRect(dc, &printable, (HBRUSH)GetStockObject(LTGRAY_BRUSH));
    if (PrintPreviewBitmap) {
        HDC memory = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(memory, PrintPreviewBitmap);
        // When shrinking, this mode drops surplus rows and columns instead of combining their
        // bits, which would distort the colours.
        SetStretchBltMode(dc, COLORONCOLOR);
        StretchBlt(dc, image.left, image.top, image.right - image.left, image.bottom - image.top, memory, 0, 0,
                   PrintPage.ImageWidth, PrintPage.ImageHeight, SRCCOPY);
        // The bitmap must leave the memory context: the next paint selects it again, and
        // PrintImage cannot delete it while it is selected.
        SelectObject(memory, old);
        DeleteDC(memory);
    }
    EndPaint(dialog, &ps);
    ValidateRect(dialog, &printable);
}

static void RepaintPrintable(HWND dialog)
{
    RECT page = ToRect(PreviewLayout.Page);
    // The whole page is repainted with its background erased, because the picture may have left
    // any part of it.
    InvalidateRect(dialog, &page, TRUE);
}

static void StartDrag(HWND dialog, int16_t mode, LPARAM lParam)
{
    PrintDragMode = mode;
    // The casts keep the sign. With the mouse captured it can go left of the window, where 0xFFFB
    // has to read as -5 and not 65531.
    PrintDragPoint = POINT{(short)LOWORD(lParam), (short)HIWORD(lParam)};
    SetCapture(dialog);
}

static void EndDrag(int16_t mode)
{
    // Only the button that began the drag can end it; letting go of the other one changes nothing.
    if (PrintDragMode != mode) return;
    PrintDragMode = 0;
    ReleaseCapture();
}

static void Drag(HWND dialog, LPARAM lParam)
{
    if (!PrintDragMode) return;
    POINT now = {(short)LOWORD(lParam), (short)HIWORD(lParam)};
    // The step is old minus new: a move from 100 to 110 gives dx = -10. PrintDragMove and
    // PrintDragSize both get it with this sign.
    int32_t dx = PrintDragPoint.x - now.x, dy = PrintDragPoint.y - now.y;
    // Moving the reference point each time makes every call pass only the latest step, not the
    // whole distance again.
    PrintDragPoint = now;
    if (PrintDragMode == 1)
        PrintDragMove(PreviewLayout, dx, dy);
    else
        PrintDragSize(PreviewLayout, dx, dy);
    RepaintPrintable(dialog);
}

INT_PTR CALLBACK PrintPosDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        PrintDragMode = 0;
        PrintPosCancelled = 1;
        // The layout is fitted once to the dialog's client area and the measured page, then
        // changed by the drags.
        PreviewLayout = LayoutOf(dialog);
        return TRUE;
    case WM_PAINT: PaintPreview(dialog); return TRUE;
    case WM_LBUTTONDOWN:
        // The left button moves and the right one sizes; a press is ignored while the other kind
        // of drag is under way.
        if (PrintDragMode != 2) StartDrag(dialog, 1, lParam);
        return TRUE;
    case WM_RBUTTONDOWN:
        if (PrintDragMode != 1) StartDrag(dialog, 2, lParam);
        return TRUE;
    case WM_LBUTTONUP: EndDrag(1); return TRUE;
    case WM_RBUTTONUP: EndDrag(2); return TRUE;
    case WM_MOUSEMOVE: Drag(dialog, lParam); return TRUE;
    case WM_CLOSE: EndDialog(dialog, IDCANCEL); return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
            PrintPosCancelled = 0;
            EndDialog(dialog, IDOK);
            return TRUE;
        case IDCANCEL: EndDialog(dialog, IDCANCEL); return TRUE;
        }
        break;
    }
    return FALSE;
}

// ---- The placed print ----

void PrintPageMeasure(HDC printer, ImageRecord* image)
{
    // These are the pixels the printer can reach; the physical sizes below cover the full sheet
    // with its unprintable margins.
    PrintPage.PrintableWidth = GetDeviceCaps(printer, HORZRES);
    PrintPage.PrintableHeight = GetDeviceCaps(printer, VERTRES);
    PrintPage.PhysicalWidth = GetDeviceCaps(printer, PHYSICALWIDTH);
    PrintPage.PhysicalHeight = GetDeviceCaps(printer, PHYSICALHEIGHT);
    PrintPage.Landscape = PrintPage.PrintableWidth > PrintPage.PrintableHeight;
    PrintPage.ImageWidth = image->Width;
    PrintPage.ImageHeight = image->Height;
    PrintPage.Aspect = PrintAspect(image->Width, image->Height);
}

// Pixel by pixel from the page's top-left corner, for printers that cannot stretch bitmaps:
// each printed row's pixels gathered and sent in one unstretched transfer, the same pixels as
// one call a pixel (some drivers draw a set pixel as an empty rectangle).
static void PrintPixels(HDC printer, const ImageRecord* image)
{
    PrintPixelPlan plan = PrintPixelPlanMake(PrintPage.PrintableWidth, image->Width, image->Height, image->XResNum,
                                             image->XResDen, image->YResNum, image->YResDen);
    if (plan.Width <= 0) return;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = plan.Width;
    info.bmiHeader.biHeight = 1;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    // DIB rows are padded to a multiple of four bytes: 5 pixels take 15 bytes, and 15 + 3 = 18
    // rounds down to 16.
    std::vector<uint8_t> row(((size_t)plan.Width * 3 + 3) & ~(size_t)3);
    // Counted in 64 bits, since 50000 x 50000 pixels would overflow 32.
    const int64_t pixels = (int64_t)image->Width * image->Height;
    for (int32_t r = 0; r < plan.Rows; r++) {
        // A stop leaves the rows already sent on the page.
        if (StepProgress(r)) break;
        for (int32_t c = 0; c < plan.Width; c++) {
            int64_t i = PrintPixelSource(plan, image->Width, r, c);
            uint8_t* out = &row[(size_t)c * 3];
            // A pixel past the image is left white.
            if (i < 0 || i >= pixels) {
                out[0] = out[1] = out[2] = 255;
                continue;
            }
            // The source is a running pixel number: in an image 640 wide, 1285 is column 5 of row
            // 2.
            const uint8_t* p = ImagePixel(image, (int32_t)(i % image->Width), (int32_t)(i / image->Width));
            // A 24-bit DIB stores blue, green, red, the reverse of the image's order.
            out[0] = p[2], out[1] = p[1], out[2] = p[0];
        }
        SetDIBitsToDevice(printer, 0, r, (DWORD)plan.Width, 1, 0, 0, 0, 1, row.data(), &info, DIB_RGB_COLORS);
    }
}

// Makes the same plan as PrintPixels, so the progress total equals the number of rows that loop
// goes through.
int PrintPixelRows(const ImageRecord* image)
{
    PrintPixelPlan plan = PrintPixelPlanMake(PrintPage.PrintableWidth, image->Width, image->Height, image->XResNum,
                                             image->XResDen, image->YResNum, image->YResDen);
    return plan.Rows;
}

void PrintPlacedImage(HDC printer, ImageRecord* image, const BITMAPINFOHEADER* rgb, int stretch)
{
    PrintRect dest = PrintDestination(PrintPage.PrintableWidth, PrintPage.PrintableHeight, PrintPage.Aspect);
    // A failed lock prints nothing; past this point the progress display and the lock are both
    // ended below.
    if (ImageLock(image)) return;
    BeginProgressAbortable("Data to Printer", PrintPixelRows(image), 2);
    if (stretch && rgb) {
        // The pixels follow the header and its colour table of four bytes an entry: a 40-byte
        // header with no colours puts them at byte 40.
        const BYTE* bits = (const BYTE*)rgb + rgb->biSize + 4 * rgb->biClrUsed;
        SetStretchBltMode(printer, COLORONCOLOR);
        StretchDIBits(printer, dest.Left, dest.Top, dest.Right - dest.Left, dest.Bottom - dest.Top, 0, 0, rgb->biWidth,
                      rgb->biHeight, bits, (const BITMAPINFO*)rgb, DIB_RGB_COLORS, SRCCOPY);
    } else if (!stretch) {
        PrintPixels(printer, image);
    }
    EndProgress();
    ImageUnlock(image);
}

// A given image wins, and a single open one is taken without asking. With several the user
// chooses, and a negative index means that none was chosen.
static ImageRecord* ImageToPrint(ImageRecord* image)
{
    if (image) return image;
    if (ImageCount < 1) return nullptr;
    if (ImageCount == 1) return ImageList[0];
    int32_t index = RunImageChoice(4, "SaveImage", -1, nullptr);
    return index >= 0 ? ImageList[index] : nullptr;
}

void PrintImage(ImageRecord* image, HWND owner)
{
    image = ImageToPrint(image);
    if (!image) return;
    PRINTDLGA pd = {};
    pd.lStructSize = sizeof pd;
    pd.hwndOwner = owner;
    pd.Flags = PD_RETURNDC | PD_NOSELECTION | PD_NOPAGENUMS;
    pd.nFromPage = pd.nToPage = 0xFFFF;
    pd.nMinPage = 1;
    pd.nMaxPage = 0xFFFF;
    pd.nCopies = 1;
    HDC printer = RunPrintDialog(&pd);
    if (!printer) return;
    // Must come before the dialog, whose layout is worked out from these measurements.
    PrintPageMeasure(printer, image);
    // Failing to lock the image costs only the picture in the preview; the print can still be
    // placed.
    if (ImageLock(image) == 0) {
        PrintPreviewBitmap = CreateImageBitmap(image);
        ImageUnlock(image);
    }
    DialogBoxParamA(AppInstance, "PRINT_POS", owner, PrintPosDlgProc, 0);
    if (PrintPreviewBitmap) DeleteObject(PrintPreviewBitmap);
    PrintPreviewBitmap = nullptr;
    if (PrintPosCancelled) {
        DeleteDC(printer);
        return;
    }
    // Rendered only after the placing was accepted, so a cancelled print does not pay for it. The
    // rows run from 0 to the last one, Height - 1.
    void* dib = RenderImageToDib(image, nullptr, nullptr, 0, 0, image->Height - 1, -1);
    const BITMAPINFOHEADER* rgb = dib ? (const BITMAPINFOHEADER*)DibMemory.Lock(dib) : nullptr;
    // Named after the image: a spooler may drop a document without a name unseen.
    DOCINFOA doc = {};
    doc.cbSize = sizeof doc;
    doc.lpszDocName = image->Name[0] ? image->Name : "Image";
    StartDocA(printer, &doc);
    StartPage(printer);
    // The printer's own capability decides between one stretched transfer and the row-by-row way.
    PrintPlacedImage(printer, image, rgb, (GetDeviceCaps(printer, RASTERCAPS) & RC_STRETCHDIB) != 0);
    EndPage(printer);
    EndDoc(printer);
    DeleteDC(printer);
    // The DIB stays locked until the document has ended, as the transfer reads straight from it;
    // it is unlocked before being freed.
    if (rgb) DibMemory.Unlock(dib);
    if (dib) DibMemory.Free(dib);
}

// ---- The half-page print ----

INT_PTR CALLBACK PrintAbortDlgProc(HWND dialog, UINT message, WPARAM, LPARAM)
{
    switch (message) {
    // With the close box greyed, the dialog is left through a command, which does the whole
    // clean-up below.
    case WM_INITDIALOG: EnableMenuItem(GetSystemMenu(dialog, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED); return TRUE;
    case WM_COMMAND:
        PrintUserAbort = 1;
        // The owner is enabled before the dialog goes; while it is disabled, Windows would
        // activate some other window instead.
        if (PrintJobOwner) EnableWindow(PrintJobOwner, TRUE);
        DestroyWindow(dialog);
        // Cleared so that neither the message loop nor EndPrintJob uses the destroyed window.
        PrintAbortDialog = nullptr;
        return TRUE;
    }
    return FALSE;
}

// Called by GDI while the job is being printed. It handles waiting messages so that the Cancel
// button works, and its FALSE after a cancel tells GDI to stop the job.
BOOL CALLBACK PrintAbortProc(HDC, int)
{
    MSG msg;
    while (!PrintUserAbort && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (PrintAbortDialog && IsDialogMessageA(PrintAbortDialog, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return !PrintUserAbort;
}

// Returns 1 with the document open, the owner disabled and the Cancel dialog up; EndPrintJob
// undoes all three. On 0 it has already cleaned up, so EndPrintJob is not called.
int StartPrintJob(HDC printer, HWND owner, HINSTANCE instance, const char* title)
{
    PrintJobError = 0;
    // A cancel left over from an earlier job would stop this one at the first call of the abort
    // procedure.
    PrintUserAbort = 0;
    PrintJobOwner = owner;
    PrintAbortDialog = CreateDialogParamA(instance, "PRTDLG", owner, PrintAbortDlgProc, 0);
    if (!PrintAbortDialog) return 0;
    SetWindowTextA(PrintAbortDialog, title);
    // Disabling the owner makes the modeless Cancel dialog behave like a modal one.
    if (owner) EnableWindow(owner, FALSE);
    DOCINFOA doc = {};
    doc.cbSize = sizeof doc;
    doc.lpszDocName = title;
    // The abort procedure has to be in place before the document starts. Both calls report failure
    // with zero or less.
    if (SetAbortProc(printer, PrintAbortProc) <= 0 || StartDocA(printer, &doc) <= 0) {
        PrintJobError = 1;
        if (owner) EnableWindow(owner, TRUE);
        DestroyWindow(PrintAbortDialog);
        PrintAbortDialog = nullptr;
        return 0;
    }
    return 1;
}

void EndPrintJob(HDC printer)
{
    if (!PrintJobError) {
        if (PrintUserAbort)
            AbortDoc(printer);
        else
            EndDoc(printer);
    }
    // After a cancel the dialog procedure has already enabled the owner and destroyed the dialog.
    if (!PrintUserAbort) {
        if (PrintJobOwner) EnableWindow(PrintJobOwner, TRUE);
        if (PrintAbortDialog) DestroyWindow(PrintAbortDialog);
        PrintAbortDialog = nullptr;
    }
}

void PrintImageBands(ImageRecord* image, HDC printer, int32_t, int32_t, int32_t width, int32_t height, int32_t depth)
{
    if (ImageLock(image)) return;
    // About a twentieth of the height: 3310 rows give bands of 165. Below 20 rows the band is 1,
    // since a band of 0 would never end the loop.
    int32_t band = height / 20 > 0 ? height / 20 : 1;
    if (LogFile) fflush(LogFile);
    BeginProgressAbortable("Printing", height, 2);
    for (int32_t b = 0; b < height; b += band) {
        if (StepProgress(b)) break;
        // One past the band's last row. At 3310 rows the final band starts at 3300 and stops here
        // at 3310, so it renders rows 3300 to 3309.
        int32_t last = b + band < height ? b + band : height;
        // Rows b up to the next band's first: the last band ends on the printed image's last row.
        RenderImageForPrinter(image, printer, width, height, b, last - 1, depth, (int16_t)(b == 0));
    }
    EndProgress();
    ImageUnlock(image);
}

// Returns 1 only when no printer context was obtained; a job that fails to start is logged and
// still gives 0.
int PrintImageHalfPage(ImageRecord* image)
{
    HDC printer = PrintDialogDC();
    if (!printer) return 1;
    int32_t W = GetDeviceCaps(printer, HORZRES), H = GetDeviceCaps(printer, VERTRES);
    int32_t planes = GetDeviceCaps(printer, PLANES);
    // Bits per plane times planes: 1 bit in 4 planes makes a depth of 4. A printer reporting 0
    // planes counts as having one.
    int32_t depth = GetDeviceCaps(printer, BITSPIXEL) * (planes ? planes : 1);
    // Used only for the log; the rendering gets depth instead.
    int32_t colorBits = GetDeviceCaps(printer, COLORRES);
    if (colorBits == 0) colorBits = 18;
    if (LogFile) {
        LogPrintf("Printer capabilities are:\n");
        LogPrintf(" Pixels:    %5ld x %5ld\n", (long)W, (long)H);
        LogPrintf(" Size (mm): %5ld x %5ld\n", (long)GetDeviceCaps(printer, HORZSIZE), (long)GetDeviceCaps(printer, VERTSIZE));
        LogPrintf(" Depth:     %5ld bits\n", (long)depth);
        LogPrintf(" Planes:    %5ld\n", (long)planes);
        LogPrintf(" Pal Depth: %5ld bits\n", (long)colorBits);
        fflush(LogFile);
    }
    int32_t w, h;
    PrintHalfPageSize(W, H, image->Width, image->Height, &w, &h);
    RECT bounds = {0, 0, w, h};
    Escape(printer, SET_BOUNDS, sizeof bounds, (LPCSTR)&bounds, nullptr);
    if (StartPrintJob(printer, FrameWindow, AppInstance, "Image Print")) {
        StartPage(printer);
        PrintImageBands(image, printer, 0, 0, w, h, depth);
        EndPage(printer);
        EndPrintJob(printer);
    } else if (LogFile) {
        LogPrintf("InitPrinting() failed\n");
    }
    // The context came from PrintDialogDC and is released here whether or not the job started.
    DeleteDC(printer);
    return 0;
}
