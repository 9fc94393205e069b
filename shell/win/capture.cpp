// Screen capture: the "Screen Capture Control" dialog over the capture settings, and the
// capture itself, from the display into a new image that opens in a view or is saved at
// once to the next numbered file.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "core/image.h"
#include "core/messages.h"
#include "core/text.h"
#include "services/win/msgdlg.h"
#include "display/views.h"
#include "imagefiles/filetypes.h"
#include "imagefiles/loadcmds.h"
#include "imagefiles/saveimage.h"
#include "imagefiles/win/filedlg.h"
#include "qv_res.h"
#include "shell/capture.h"
#include "services/log.h"
#include "services/progress.h"
#include "imagefiles/filesettings.h"
#include "shell/shellsettings.h"
#include "services/shellstate.h"
#include "shell/win/capturewin.h"
#include "shell/win/shellwin.h"

// The capture's settings in place of the general save settings, which the dialog's format
// controls and the saver work on; the caller has the general ones aside.
static void UseCaptureSettings(void)
{
    // The record is copied whole, so edits made through the dialog stay in CurrentSaveSettings
    // until CaptureCommand copies them back to CaptureSaveSettings.
    CurrentSaveSettings = CaptureSaveSettings;
}

// ---- The dialog ----

static struct {
    // The parts of CapFile, split before the dialog opens. OnAccept alone rewrites them from the
    // fields; edits in the fields do not reach them earlier.
    char Folder[QV_MAX_PATH], Name[QV_MAX_PATH], Extension[QV_MAX_PATH];
    // CaptureCommand tests this flag, not the dialog's result, to decide whether the file name and
    // format settings are kept.
    int Cancelled;
    int Requested;       // Capture Now was pressed
    int LastFocus;       // the control that had the focus at the last command
    // Nonzero while OnInit fills the controls; OnTypePicked then leaves the stored SaveDepth
    // alone.
    int Opening;
} CaptureDialog;

static void ShowNumber(HWND dialog, int id, int32_t value)
{
    // The longest 32-bit value, -2147483648, takes 11 characters and the terminator, so 16 bytes
    // never cut it.
    char text[16];
    snprintf(text, sizeof text, "%ld", (long)value);
    SetDlgItemTextA(dialog, id, text);
}

static void SetScroll(HWND dialog, int id, int32_t lo, int32_t hi, int32_t value)
{
    // The range is set without a redraw; setting the position then draws the bar once with both.
    SetScrollRange(GetDlgItem(dialog, id), SB_CTL, lo, hi, FALSE);
    SetScrollPos(GetDlgItem(dialog, id), SB_CTL, value, TRUE);
}

// CB_SETCURSEL sends no CBN_SELCHANGE, so OnTypePicked does not run from here and callers refresh
// the format controls themselves.
static void ShowTypeEntry(HWND dialog)
{
    SendDlgItemMessageA(dialog, IDC_CAP_TYPES, CB_SETCURSEL, (WPARAM)CaptureIndexOfType(SaveType), 0);
}

static void UpdateFormatControls(HWND dialog)
{
    SaveOptionsUpdate(dialog);
    ShowNumber(dialog, IDC_CAP_QUALITY_VALUE, JPEGQuality);
}

// A typed extension selects its type and, when the type changes, the type's depth.
static int ApplyExtension(const char* extension)
{
    int32_t type, depth;
    // An unknown extension, or another spelling of the current type, changes nothing, so a depth
    // the user picked survives. The result 1 tells the caller that the controls need a refresh.
    if (!CaptureTypeFromExtension(extension, &type, &depth) || type == SaveType) return 0;
    SaveType = type;
    SaveDepth = depth;
    return 1;
}

// Rows are added in filter order, and CaptureIndexOfType and CaptureTypeFromIndex translate
// between these rows and types. For "A|*.a|B|*.b", parts 0 and 2 are added, so A is row 0 and B is
// row 1.
static void FillTypeList(HWND dialog)
{
    // The descriptions are the even parts of the filter string.
    char filter[QV_FILTER_LIST_SIZE];
    // A copy is split, because each bar is overwritten with a terminator.
    snprintf(filter, sizeof filter, "%s", FileTypeText(21121));
    int part = 0;
    for (char* p = filter; *p; part++) {
        char* bar = strchr(p, '|');
        if (bar) *bar = 0;
        if (part % 2 == 0) SendDlgItemMessageA(dialog, IDC_CAP_TYPES, CB_ADDSTRING, 0, (LPARAM)p);
        if (!bar) break;
        p = bar + 1;
    }
}

static void OnInit(HWND dialog)
{
    CaptureDialog.Opening = 1;
    CaptureDialog.Cancelled = CaptureDialog.Requested = 0;
    SetScroll(dialog, IDC_CAP_DELAY, 0, 20, CapDelay);
    ShowNumber(dialog, IDC_CAP_DELAY_VALUE, CapDelay);
    CheckRadioButton(dialog, IDC_CAP_MEMORY, IDC_CAP_FILE, CapMem ? IDC_CAP_MEMORY : IDC_CAP_FILE);
    char path[2 * QV_MAX_PATH];
    size_t n = strlen(CaptureDialog.Folder);
    // The separator is added only where it is needed: "C:\Shots" and "Pic" give "C:\Shots\Pic",
    // "C:\" gets no second backslash, and an empty folder gets none.
    int slash = n > 0 && CaptureDialog.Folder[n - 1] != '\\';
    snprintf(path, sizeof path, "%s%s%s", CaptureDialog.Folder, slash ? "\\" : "", CaptureDialog.Name);
    SetDlgItemTextA(dialog, IDC_CAP_PATH, path);
    SetDlgItemTextA(dialog, IDC_CAP_EXTENSION, CaptureDialog.Extension);
    char counter[16];
    // At least four digits are shown: 7 appears as "0007", while 12345 appears in full.
    snprintf(counter, sizeof counter, "%04ld", (long)CapCounter);
    SetDlgItemTextA(dialog, IDC_CAP_COUNTER, counter);
    // The rows must exist before ShowTypeEntry can select one of them.
    FillTypeList(dialog);
    SetScroll(dialog, IDC_SAVEOPT_QUALITY, 0, 100, JPEGQuality);
    ShowTypeEntry(dialog);
    UpdateFormatControls(dialog);
    CaptureDialog.LastFocus = 0;
    CaptureDialog.Opening = 0;
}

// Serves both scroll bars: the quality bar is known by its id, and any other bar is taken for the
// delay. The new value starts from the stored setting, not from the bar's position.
static void OnScroll(HWND dialog, HWND bar, int code, int thumb)
{
    int id = GetDlgCtrlID(bar);
    int quality = id == IDC_SAVEOPT_QUALITY;
    // The upper limits must match the ranges OnInit gives the two bars.
    int32_t hi = quality ? 100 : 20, page = quality ? 10 : 4;
    int32_t value = quality ? JPEGQuality : CapDelay;
    switch (code) {
    case SB_LINELEFT: value--; break;
    case SB_LINERIGHT: value++; break;
    case SB_PAGELEFT: value -= page; break;
    case SB_PAGERIGHT: value += page; break;
    case SB_THUMBPOSITION: value = thumb; break;
    // While the thumb is dragged only the number follows; the setting changes when
    // SB_THUMBPOSITION arrives on release.
    case SB_THUMBTRACK: ShowNumber(dialog, quality ? IDC_CAP_QUALITY_VALUE : IDC_CAP_DELAY_VALUE, thumb); return;
    default: return;
    }
    // Steps stop at the ends: a delay of 18 paged right becomes 22 and is held at 20, and a
    // quality of 5 paged left becomes -5 and is held at 0.
    value = value < 0 ? 0 : value > hi ? hi : value;
    if (quality) JPEGQuality = value;
    else CapDelay = (int16_t)value;
    // A scroll bar control does not keep a new thumb position by itself; without this call the
    // thumb would jump back.
    SetScrollPos(bar, SB_CTL, value, TRUE);
    ShowNumber(dialog, quality ? IDC_CAP_QUALITY_VALUE : IDC_CAP_DELAY_VALUE, value);
}

static void ReadPathFields(HWND dialog, char* joined, size_t size)
{
    char path[100] = "", extension[100] = "";
    GetDlgItemTextA(dialog, IDC_CAP_PATH, path, sizeof path);
    GetDlgItemTextA(dialog, IDC_CAP_EXTENSION, extension, sizeof extension);
    // The extension may be typed with or without its dot: "bmp" and ".bmp" both turn
    // "C:\Shots\Pic" into "C:\Shots\Pic.bmp".
    snprintf(joined, size, "%s%s%s", path, extension[0] == '.' ? "" : ".", extension);
}

static void OnTypePicked(HWND dialog)
{
    int32_t type = CaptureTypeFromIndex((int32_t)SendDlgItemMessageA(dialog, IDC_CAP_TYPES, CB_GETCURSEL, 0, 0));
    // The comparison must come before SaveType is overwritten. Picking the current type again
    // keeps the chosen depth; a different type brings its default depth.
    if (type != SaveType && !CaptureDialog.Opening) SaveDepth = CaptureDefaultDepth(type);
    SaveType = type;
    UpdateFormatControls(dialog);
    const char* extension = CaptureExtensionOfType(type);
    if (extension) SetDlgItemTextA(dialog, IDC_CAP_EXTENSION, extension);
}

static void OnSpecify(HWND dialog)
{
    char joined[QV_MAX_PATH];
    // The fields are read, not CaptureDialog, which does not yet hold what has been typed since
    // opening.
    ReadPathFields(dialog, joined, sizeof joined);
    // The output-file dialog works on the sequence output's name: it is lent and given back.
    char keptPath[sizeof OutPath], keptName[sizeof OutName], keptExtension[sizeof OutExtn];
    memcpy(keptPath, OutPath, sizeof OutPath);
    memcpy(keptName, OutName, sizeof OutName);
    memcpy(keptExtension, OutExtn, sizeof OutExtn);
    char folder[QV_MAX_PATH], name[QV_MAX_PATH], extension[QV_MAX_PATH];
    SplitPath(folder, name, extension, joined);
    CopyText(OutPath, folder, sizeof OutPath);
    CopyText(OutName, name, sizeof OutName);
    CopyText(OutExtn, extension, sizeof OutExtn);
    // Only a result of 0 changes the fields. Even then CaptureDialog is not touched until OnAccept
    // reads them.
    if (AskOutputFileName() == 0) {
        char path[2 * QV_MAX_PATH];
        size_t n = strlen(OutPath);
        snprintf(path, sizeof path, "%s%s%s", OutPath, n && OutPath[n - 1] != '\\' ? "\\" : "", OutName);
        SetDlgItemTextA(dialog, IDC_CAP_PATH, path);
        SetDlgItemTextA(dialog, IDC_CAP_EXTENSION, OutExtn);
    }
    // The lent name is given back on both outcomes, after the fields have been filled from it.
    memcpy(OutPath, keptPath, sizeof OutPath);
    memcpy(OutName, keptName, sizeof OutName);
    memcpy(OutExtn, keptExtension, sizeof OutExtn);
    ShowTypeEntry(dialog);
    UpdateFormatControls(dialog);
}

static void OnAccept(HWND dialog, int now)
{
    CapMem = IsDlgButtonChecked(dialog, IDC_CAP_MEMORY) == BST_CHECKED ? 1 : 0;
    char joined[QV_MAX_PATH], counter[32] = "";
    ReadPathFields(dialog, joined, sizeof joined);
    GetDlgItemTextA(dialog, IDC_CAP_COUNTER, counter, sizeof counter);
    // Base 10 is given so that leading zeros do not mean octal: "0012" is 12. Text without leading
    // digits gives 0.
    CapCounter = (int32_t)strtol(counter, nullptr, 10);
    SplitPath(CaptureDialog.Folder, CaptureDialog.Name, CaptureDialog.Extension, joined);
    // Enter can close the dialog while the focus is still in the extension field, so
    // CheckExtensionLeft has not applied the text yet.
    ApplyExtension(CaptureDialog.Extension);
    // The capture is only requested here; CaptureCommand starts it once the dialog has closed,
    // which keeps the dialog out of the picture.
    if (now) CaptureDialog.Requested = 1;
    EndDialog(dialog, 1);
}

// Leaving the extension field applies what was typed there.
static void CheckExtensionLeft(HWND dialog)
{
    // The move is noticed by comparing the focus with the one stored at the previous command, so
    // the stored id must be renewed on each call, whether or not anything was applied.
    int focus = FocusedControlId(dialog);
    if (CaptureDialog.LastFocus == IDC_CAP_EXTENSION && focus != IDC_CAP_EXTENSION) {
        char extension[100] = "";
        GetDlgItemTextA(dialog, IDC_CAP_EXTENSION, extension, sizeof extension);
        if (ApplyExtension(extension)) {
            ShowTypeEntry(dialog);
            UpdateFormatControls(dialog);
        }
    }
    CaptureDialog.LastFocus = focus;
}

static INT_PTR OnCommand(HWND dialog, int id, int code)
{
    // This runs for every command and notification, ahead of the command itself, so that a button
    // such as Specify works with the type just typed.
    CheckExtensionLeft(dialog);
    switch (id) {
    case IDC_CAP_TYPES:
        if (code == CBN_SELCHANGE) OnTypePicked(dialog);
        return TRUE;
    case IDC_SAVEOPT_DEPTH:
        if (code == CBN_SELCHANGE) {
            int32_t chosen = OfferedDepthAt((int32_t)SendDlgItemMessageA(dialog, id, CB_GETCURSEL, 0, 0));
            // A negative depth means no usable entry is selected, and SaveDepth stays.
            if (chosen >= 0) SaveDepth = chosen;
        }
        return TRUE;
    case IDC_SAVEOPT_COMPRESS: SaveCompress = IsDlgButtonChecked(dialog, id) == BST_CHECKED ? 1 : 0; return TRUE;
    case IDC_CAP_SPECIFY: OnSpecify(dialog); return TRUE;
    case IDOK: OnAccept(dialog, 0); return TRUE;
    case IDC_CAP_NOW: OnAccept(dialog, 1); return TRUE;
    case IDC_CANCEL_BUTTON: CaptureDialog.Cancelled = 1; EndDialog(dialog, 0); return TRUE;
    case IDCANCEL: EndDialog(dialog, 0); return TRUE;
    case IDC_HELP_BUTTON: HelpForWindowTitle(dialog); return TRUE;
    }
    return FALSE;
}

INT_PTR CALLBACK CaptureDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: OnInit(dialog); return TRUE;
    // The position is a signed 16-bit value in the high word, and has meaning only for the two
    // thumb codes.
    case WM_HSCROLL: OnScroll(dialog, (HWND)lParam, LOWORD(wParam), (short)HIWORD(wParam)); return TRUE;
    case WM_COMMAND: return OnCommand(dialog, LOWORD(wParam), HIWORD(wParam));
    }
    return FALSE;
}

// Runs the dialog on a borrowed copy of the capture settings, keeps the result unless it was
// cancelled, and then captures at once or arms the delay timer.
int CaptureCommand(void)
{
    // With no capture file set yet, the dialog starts from the sequence list's path.
    if (!CapFile[0]) CopyText(CapFile, SeqListPath, sizeof CapFile);
    SplitPath(CaptureDialog.Folder, CaptureDialog.Name, CaptureDialog.Extension, CapFile);
    const SaveSettingsRecord kept = CurrentSaveSettings;
    UseCaptureSettings();
    CaptureDialog.Requested = 0;
    CaptureDialog.Cancelled = 0;
    RunModalDialog(CaptureDlgProc, "CaptureDlg");
    if (!CaptureDialog.Cancelled) {
        char path[QV_MAX_PATH];
        MakePath(CaptureDialog.Folder, CaptureDialog.Name, CaptureDialog.Extension, path);
        CopyText(CapFile, path, sizeof CapFile);
        CaptureSaveSettings = CurrentSaveSettings;
    }
    // The general settings return before any capture starts; SaveCapture switches to the capture
    // settings again for its own save.
    CurrentSaveSettings = kept;
    if (!CaptureDialog.Requested) return 0;
    if (CapDelay == 0) {
        CaptureScreen();
    } else {
        CaptureTimerArmed = 1;
        // The delay is in seconds and the timer in milliseconds, so 5 becomes 5000. A window timer
        // repeats until KillTimer is called.
        SetTimer(FrameWindow, TIMER_CAPTURE_DELAY, (UINT)CapDelay * 1000, nullptr);
    }
    return 0;
}

// ---- The capture ----

int32_t SystemPaletteSize(HDC dc)
{
    int32_t size = GetDeviceCaps(dc, SIZEPALETTE);
    // Without a palette size the colour count is used, which is -1 on displays deeper than 8 bits;
    // CreateSystemPalette turns that into 256.
    return size ? size : GetDeviceCaps(dc, NUMCOLORS);
}

// The caller owns the palette and deletes it, after selecting it out of any device context.
HPALETTE CreateSystemPalette(void)
{
    HDC screen = GetDC(nullptr);
    int32_t count = SystemPaletteSize(screen);
    if (count <= 0 || count > 256) count = 256;
    // LOGPALETTE already contains one entry, so the block has room for one more than count. The
    // vector zeroes it, leaving entries that are not filled in black.
    std::vector<uint8_t> block(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * (size_t)count);
    LOGPALETTE* pal = (LOGPALETTE*)block.data();
    pal->palVersion = 0x300;
    pal->palNumEntries = (WORD)count;
    GetSystemPaletteEntries(screen, 0, (UINT)count, pal->palPalEntry);
    ReleaseDC(nullptr, screen);
    return CreatePalette(pal);
}

// The caller owns the bitmap and deletes it. An area from -10 to 100 across is clipped to 0 to
// 100, and one wholly off the screen ends up empty and gives null.
HBITMAP CaptureScreenBitmap(RECT area)
{
    HDC screen = GetDC(nullptr);
    int32_t width = GetDeviceCaps(screen, HORZRES), height = GetDeviceCaps(screen, VERTRES);
    if (area.left < 0) area.left = 0;
    if (area.top < 0) area.top = 0;
    if (area.right > width) area.right = width;
    if (area.bottom > height) area.bottom = height;
    HBITMAP bitmap = nullptr;
    if (area.right > area.left && area.bottom > area.top) {
        HDC memory = CreateCompatibleDC(screen);
        // The bitmap is made to match the screen's context; a new memory context holds a
        // monochrome bitmap, and matching that would lose the colours.
        bitmap = CreateCompatibleBitmap(screen, area.right - area.left, area.bottom - area.top);
        if (memory && bitmap) {
            HGDIOBJ old = SelectObject(memory, bitmap);
            BitBlt(memory, 0, 0, area.right - area.left, area.bottom - area.top, screen, area.left, area.top, SRCCOPY);
            // The bitmap must be out of the memory context before that is deleted, and GetDIBits
            // later needs it selected nowhere.
            SelectObject(memory, old);
        }
        if (memory) DeleteDC(memory);
    }
    ReleaseDC(nullptr, screen);
    return bitmap;
}

// Reads the bitmap in two GetDIBits calls, the first for the header and the second for 24-bit
// rows, then copies the rows into a new image. The bitmap stays the caller's, and so does the
// returned image.
ImageRecord* BitmapToImage(HBITMAP bitmap)
{
    StepProgressNext();
    BITMAP info;
    if (!GetObjectA(bitmap, sizeof info, &info) || info.bmWidth <= 0 || info.bmHeight <= 0) return nullptr;
    if (LogFile) LogPrintf("Captured %d x %d \n", (int)info.bmWidth, (int)info.bmHeight);
    HDC screen = GetDC(nullptr);
    HPALETTE palette = nullptr, oldPalette = nullptr;
    // On displays of at most 8 bits, pixels are palette indexes, so the system palette is selected
    // for GetDIBits to turn them into colours.
    if (GetDeviceCaps(screen, BITSPIXEL) <= 8) {
        palette = CreateSystemPalette();
        oldPalette = SelectPalette(screen, palette, FALSE);
        RealizePalette(screen);
    }
    BITMAPINFO bi;
    memset(&bi, 0, sizeof bi);
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = info.bmWidth;
    bi.bmiHeader.biHeight = info.bmHeight;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    bi.bmiHeader.biSizeImage = (DWORD)info.bmWidth * (DWORD)info.bmHeight * 4;
    bi.bmiHeader.biXPelsPerMeter = bi.bmiHeader.biYPelsPerMeter = 2000;
    // With no buffer this call copies no pixels. The depth is taken from the header it leaves,
    // before the header is set for the 24-bit read.
    GetDIBits(screen, bitmap, 0, (UINT)info.bmHeight, nullptr, &bi, DIB_RGB_COLORS);
    int32_t depth = bi.bmiHeader.biBitCount;
    if (LogFile) LogPrintf("Captured %d x %d \n", (int)bi.bmiHeader.biWidth, (int)bi.bmiHeader.biHeight);
    int32_t width = info.bmWidth, height = info.bmHeight;
    bi.bmiHeader.biBitCount = 24;
    bi.bmiHeader.biWidth = width, bi.bmiHeader.biHeight = height;
    bi.bmiHeader.biCompression = BI_RGB;
    // DIB rows are padded to a multiple of 4 bytes: a width of 5 needs 15 bytes and gets 16, a
    // width of 4 needs exactly 12.
    int32_t stride = (width * 3 + 3) & ~3;
    std::vector<uint8_t> rows((size_t)stride * (size_t)height);
    // The positive height in the header makes the rows arrive bottom row first.
    int got = GetDIBits(screen, bitmap, 0, (UINT)height, rows.data(), &bi, DIB_RGB_COLORS);
    if (palette) {
        SelectPalette(screen, oldPalette, FALSE);
        DeleteObject(palette);
    }
    ReleaseDC(nullptr, screen);
    // A partial read counts as failure. The test waits until the palette and the screen context
    // have been released.
    if (got != height) return nullptr;
    ImageRecord* image = ImageCreate(width, height, "Capture");
    if (!image) return nullptr;
    NewImageNumber++;
    snprintf(image->Name, sizeof image->Name, "Capture_%d", (int)NewImageNumber);
    if (ImageLock(image) == 0) {
        image->XResNum = image->YResNum = 2000;
        image->XResDen = image->YResDen = 37;
        image->BitsPerPixel = (uint16_t)depth;
        CaptureRowsToImage(rows.data(), stride, image);
        ImageUnlock(image);
    }
    StepProgressNext();
    return image;
}

static void SaveCapture(ImageRecord* image)
{
    char path[QV_MAX_PATH];
    // The name is built in a copy, so CapFile stays the pattern for later captures.
    CopyText(path, CapFile, sizeof path);
    // The number is used up before the question about replacing: with the counter at 7, this
    // capture is 7 and the next is 8 even if the user declines.
    int32_t number = CapCounter++;
    MakeSequenceFileName(path, number, image, CapType);
    if (GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES && !AskNumberedReplace(91, 0, path)) return;
    const SaveSettingsRecord kept = CurrentSaveSettings;
    UseCaptureSettings();
    SaveImageFile(image, path);
    CurrentSaveSettings = kept;
}

int CaptureScreen(void)
{
    HDC screen = GetDC(nullptr);
    RECT area = {0, 0, GetDeviceCaps(screen, HORZRES), GetDeviceCaps(screen, VERTRES)};
    ReleaseDC(nullptr, screen);
    // The screen is copied before the progress display begins, so that does not appear in the
    // picture.
    HBITMAP bitmap = CaptureScreenBitmap(area);
    BeginProgress("Capture", 16, 1);
    StepProgressNext();
    ImageRecord* image = nullptr;
    if (bitmap) {
        StepProgressNext();
        image = BitmapToImage(bitmap);
        DeleteObject(bitmap);
        StepProgressNext();
    }
    if (image && !CapMem) {
        SaveCapture(image);
        // When saving to a file the image is only temporary and goes away, even if the user
        // declined to replace an existing file.
        ImageDestroy(image);
    } else if (image) {
        ImageMarkUnsaved(image);
        // A nonzero result means the image was not taken over, so it is destroyed here.
        if (ImageAddAndView(image, 1)) ImageDestroy(image);
    }
    // Reached on failure too, so that each BeginProgress is matched.
    EndProgress();
    return 0;
}
