// The "Output Color Reduction" window: the kind of output palette, the number of colours, the
// dither, and per render-palette entry whether the quantiser picks, keeps or skips it, with the
// ".PLU" files of those choices. A tool window holding the modeless "ReduceDlg".
#include <windows.h>
#include <commdlg.h>

#include <cstdio>
#include <cstring>

#include "core/host.h"
#include "core/messages.h"
#include "core/text.h"
#include "display/colorusage.h"
#include "display/dither.h"
#include "display/outputpalette.h"
#include "display/palette.h"
#include "display/quantise.h"
#include "display/win/palettelib.h"
#include "opframework/win/oppanel.h"
#include "ops/colour/colourops.h"
#include "ops/colour/palusage.h"
#include "display/displaysettings.h"
#include "imagefiles/filesettings.h"
#include "ops/operationsettings.h"
#include "services/shellmsg.h"
#include "services/shellstate.h"
#include "ops/colour/win/colourwin.h"
#include "services/win/appwin.h"
#include "services/win/framehooks.h"
#include "services/win/dlgkit.h"
#include "services/win/widefiledlg.h"

// Lets the user set up the output palette in a caption window that holds a modeless dialog. Each
// control writes straight to the shared settings, RenderPalette or PaletteUseTable, so there is
// nothing to apply on closing. ShowColorReduction creates both windows and CloseColorReduction
// destroys them; a null ReduceWindow or ReduceDialog means closed, and other functions test for
// that. Clicks on the grid change the use table and then redraw it through the dialog's
// WM_DRAWITEM. While a save runs, changes to the choices are refused and the controls are set back
// from the variables.
HWND ReduceWindow;
HWND ReduceDialog;
static UsageGridRect ReduceGrid;     // the grid in dialog client coordinates, taken once
// Cleared by ReduceInit, so the first click after it measures the grid again.
static int16_t ReduceGridKnown;

// RD_DEFAULT..RD_EXISTING and RD_ORDERED..RD_DIFFUSION are also used as id ranges for the radio
// groups, so no other control may take an id inside them.
enum {
    RD_DEFAULT = 6011, RD_GREY = 6012, RD_CHOOSE = 6013, RD_EXISTING = 6014, RD_EDIT = 6021, RD_LOCK = 6042,
    RD_ORDERED = 6052, RD_DIFFUSION = 6054, RD_DITHER = 6064, RD_DITHER_TEXT = 6069, RD_LOAD = 6081, RD_SAVE = 6082,
    RD_GRID = 6083, RD_GRID_SCROLL = 6084, RD_COLORS = 6090, RD_COLORS_TEXT = 6092, RD_HELP = 799
};

// With no render palette the count is 0: each grid cell is then drawn as unused.
static int32_t PaletteCount(void)
{
    return RenderPalette ? (int32_t)RenderPalette->Count : 0;
}

// ---- The usage grid ----

static void FillBox(HDC dc, int32_t l, int32_t t, int32_t r, int32_t b, COLORREF colour)
{
    HBRUSH brush = CreateSolidBrush(colour);
    RECT box = {l, t, r, b};
    FillRect(dc, &box, brush);
    DeleteObject(brush);
}

static void Frame(HDC dc, int32_t l, int32_t t, int32_t r, int32_t b, COLORREF colour)
{
    HBRUSH brush = CreateSolidBrush(colour);
    RECT box = {l, t, r, b};
    FrameRect(dc, &box, brush);
    DeleteObject(brush);
}

// Draws the one-pixel edges inside the box, light at top and left and dark at bottom and right;
// inverted swaps them, so the cell looks pressed. The right and bottom edges come last and own the
// corners they share.
static void Bevel(HDC dc, int32_t l, int32_t t, int32_t r, int32_t b, int inverted)
{
    COLORREF light = RGB(255, 255, 255), dark = RGB(128, 128, 128);
    FillBox(dc, l, t, r, t + 1, inverted ? dark : light);
    FillBox(dc, l, t, l + 1, b, inverted ? dark : light);
    FillBox(dc, l, b - 1, r, b, inverted ? light : dark);
    FillBox(dc, r - 1, t, r, b, inverted ? light : dark);
}

// Draws one entry as a colour swatch above a strip with its number and state. Here r and b are the
// last pixels inside the cell, whereas FillRect and FrameRect leave out the right and bottom edge,
// hence the r + 1 and b + 1.
static void DrawCell(HDC dc, int32_t l, int32_t t, int32_t r, int32_t b, int32_t entry, int32_t lineHeight)
{
    const PaletteRecord* p = RenderPalette;
    // This test must come before the table and colour reads below, as the grid can show rows past
    // the end of the palette.
    if (!p || entry >= PaletteCount()) {
        FillBox(dc, l, t, r + 1, b + 1, RGB(128, 128, 128));
        return;
    }
    int current = entry == PaletteUsageCurrent;
    uint8_t state = PaletteUseTable[entry];
    Frame(dc, l, t, r + 1, b + 1, current ? RGB(255, 255, 255) : RGB(0, 0, 0));
    Bevel(dc, l + 1, t + 1, r, b, current);
    // The strip is one text line high, and the swatch gets whatever height is left above it.
    int32_t strip = b - lineHeight;
    FillBox(dc, l + 2, t + 2, r - 1, strip, RGB(p->Red[entry], p->Green[entry], p->Blue[entry]));
    COLORREF back = state == PALUSE_PICK ? RGB(191, 191, 191) : state == PALUSE_KEEP ? RGB(255, 255, 255) : RGB(0, 0, 0);
    FillBox(dc, l + 2, strip, r - 1, b - 1, back);
    char label[16];
    // Labels count from 1: entry 0 reads "1:p" when the quantiser picks it, "1:u" when it is kept
    // and "1:s" when it is skipped.
    snprintf(label, sizeof label, "%d:%c", (int)entry + 1, state == PALUSE_PICK ? 'p' : state == PALUSE_KEEP ? 'u' : 's');
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, state == PALUSE_SKIP ? RGB(128, 128, 128) : RGB(0, 0, 0));
    RECT text = {l + 2, strip, r - 1, b - 1};
    DrawTextA(dc, label, -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP);
}

// Paints the grid into its control: 3 rows of 16 entries from the first shown row.
static void PaintUsageGrid(HDC dc, const RECT& area)
{
    int32_t left = area.left, top = area.top, width = area.right - area.left, height = area.bottom - area.top;
    // A negative height asks for the character height without the internal leading. Eight points
    // at 96 dots per inch give MulDiv(8, 96, 72) = 11 pixels.
    HFONT font = CreateFontA(-MulDiv(8, GetDeviceCaps(dc, LOGPIXELSY), 72), 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET,
                             OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, VARIABLE_PITCH | FF_SWISS, "Arial");
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICA tm;
    GetTextMetricsA(dc, &tm);
    // The labels are drawn with DT_NOCLIP and may be wider than their cell; this keeps them from
    // running out of the grid.
    IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
    // Each edge is computed from the full width or height, so rounding doesn't add up and
    // neighbours meet without a gap. With a width of 100 and 16 columns, the first cells cover
    // pixels 0..5, 6..11, 12..17 and 18..24. With first row 2, the cell at row 1, column 5 shows
    // entry (2 + 1) * 16 + 5 = 53.
    for (int32_t r = 0; r < PALUSE_GRID_ROWS; r++)
        for (int32_t c = 0; c < PALUSE_GRID_COLUMNS; c++)
            DrawCell(dc, left + width * c / PALUSE_GRID_COLUMNS, top + height * r / PALUSE_GRID_ROWS,
                     left + width * (c + 1) / PALUSE_GRID_COLUMNS - 1, top + height * (r + 1) / PALUSE_GRID_ROWS - 1,
                     (PaletteUsageFirstRow + r) * PALUSE_GRID_COLUMNS + c, tm.tmHeight);
    Frame(dc, area.left, area.top, area.right, area.bottom, RGB(63, 63, 63));
    // The font has to be out of the device context before it is deleted.
    SelectObject(dc, old);
    DeleteObject(font);
}

// Repaints the grid at once instead of waiting for the next paint message. The background isn't
// erased first, which avoids flicker, as the cells cover the area.
void DrawPaletteUsage(HWND dialog, int32_t control)
{
    HWND grid = GetDlgItem(dialog, control);
    if (!grid) return;
    InvalidateRect(grid, nullptr, FALSE);
    UpdateWindow(grid);
}

// Takes a click in the dialog's client coordinates, finds the entry under it and applies the click
// to the use table. The grid is redrawn only when PaletteUsageClick returns 0.
void PaletteUsageHitTest(int32_t mode, int32_t x, int32_t y)
{
    if (!ReduceDialog || RefuseWhileSaving()) return;
    if (!ReduceGridKnown) {
        RECT r;
        GetWindowRect(GetDlgItem(ReduceDialog, RD_GRID), &r);
        // Treats the rectangle as two points and maps both from screen to dialog coordinates, the
        // same as x and y.
        MapWindowPoints(nullptr, ReduceDialog, (POINT*)&r, 2);
        ReduceGrid = UsageGridRect{r.left, r.top, r.right, r.bottom};
        ReduceGridKnown = 1;
    }
    int32_t entry = PaletteUsageEntryAt(ReduceGrid, x, y, PaletteUsageFirstRow, PaletteCount());
    int shift = Host.KeyDown ? Host.KeyDown(HOSTKEY_SHIFT) != 0 : 0;
    if (PaletteUsageClick(mode, entry, shift, PaletteUseTable) == 0) DrawPaletteUsage(ReduceDialog, RD_GRID);
}

// ---- Files ----

static const char UsageFilter[] = "Palette Usage (*.PLU)\0*.PLU\0All Files (*.*)\0*.*\0";

// 0 when a file was chosen into PalUsePath.
static int ChooseUsageFile(const char* title, int save)
{
    char folder[QV_MAX_PATH], last[QV_MAX_PATH];
    // PalUsePath is both input and output: its folder is offered as the starting place, and the
    // chosen file replaces it.
    DirectoryOfPath(last, PalUsePath);
    FileDialogCall call;
    FileDialogCallPrepare(&call, ReduceWindow ? ReduceWindow : FrameWindow, PalUsePath,
                          FileDialogStartFolder(folder, sizeof folder, last), title, UsageFilter, "PLU", save, 0);
    call.Ofn.nFilterIndex = 1;
    call.Ofn.Flags |= OFN_HIDEREADONLY | (save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST);
    return FileDialogCallChoose(&call, PalUsePath, sizeof PalUsePath);
}

// Returns 0 when written, 1 when no file was chosen and 2 when the write failed, which is also
// reported.
int SavePaletteUsage(void)
{
    if (ChooseUsageFile("Save Palette Usage", 1)) return 1;
    if (WritePaletteUsageFile(PalUsePath, PaletteUseTable, PaletteCount())) {
        ShowNumberedMessage2(84, 0, PalUsePath);
        return 2;
    }
    return 0;
}

// Returns 1 when no file was chosen, otherwise the reader's own code, 0 being success. Any other
// code returns before the palette's count or the dialog is touched.
int LoadPaletteUsage(void)
{
    if (ChooseUsageFile("Load Palette Usage", 0)) return 1;
    int32_t count = PaletteCount();
    int rc = ReadPaletteUsageFile(PalUsePath, PaletteUseTable, &count);
    if (rc == 2) ShowNumberedMessage2(71, 0, PalUsePath);
    if (rc == 3) ShowNumberedMessage2(17, 0, PalUsePath);
    if (rc) return rc;
    if (RenderPalette) RenderPalette->Count = (uint32_t)count;
    // The file can be loaded with the window closed; then there are no controls to update.
    if (ReduceDialog) {
        char text[16];
        snprintf(text, sizeof text, "%d", (int)count);
        SetDlgItemTextA(ReduceDialog, RD_COLORS_TEXT, text);
        // The bar ends at 256 while the text shows the true count, so 300 colours read "300" with
        // the thumb at 256.
        SetScrollPos(GetDlgItem(ReduceDialog, RD_COLORS), SB_CTL, count > 256 ? 256 : count, TRUE);
        DrawPaletteUsage(ReduceDialog, RD_GRID);
    }
    return 0;
}

// ---- The dialog ----

static void ShowNumber(HWND dialog, int control, int32_t value)
{
    char text[16];
    snprintf(text, sizeof text, "%d", (int)value);
    SetDlgItemTextA(dialog, control, text);
}

static void InitScroll(HWND dialog, int control, int32_t lo, int32_t hi, int32_t value)
{
    HWND bar = GetDlgItem(dialog, control);
    // The range is set without a redraw, since setting the position right after draws the bar once
    // for both.
    SetScrollRange(bar, SB_CTL, lo, hi, FALSE);
    SetScrollPos(bar, SB_CTL, value, TRUE);
}

// Sets all controls from the variables. It runs when the dialog is created and again whenever a
// save refuses a change, so it must stay repeatable.
static void ReduceInit(HWND dialog)
{
    int32_t count = PaletteCount();
    if (count > 0) {
        // A current entry outside the palette wraps round: with 16 colours, -1 becomes 15 and 16
        // becomes 0.
        if (PaletteUsageCurrent < 0) PaletteUsageCurrent = count - 1;
        if (PaletteUsageCurrent >= count) PaletteUsageCurrent = 0;
    }
    static const int KindRadios[4] = {RD_DEFAULT, RD_GREY, RD_CHOOSE, RD_EXISTING};
    // A kind outside 0..3 is shown as the first radio button, but ChooseColors itself isn't
    // corrected.
    int32_t kind = ChooseColors >= 0 && ChooseColors <= 3 ? ChooseColors : 0;
    CheckRadioButton(dialog, RD_DEFAULT, RD_EXISTING, KindRadios[kind]);
    CheckRadioButton(dialog, RD_ORDERED, RD_DIFFUSION, Ordered ? RD_ORDERED : RD_DIFFUSION);
    CheckDlgButton(dialog, RD_LOCK, LockAfterFirst ? BST_CHECKED : BST_UNCHECKED);
    InitScroll(dialog, RD_DITHER, 0, 100, DitherAmount);
    ShowNumber(dialog, RD_DITHER_TEXT, DitherAmount);
    InitScroll(dialog, RD_COLORS, 1, 256, count > 256 ? 256 : count);
    ShowNumber(dialog, RD_COLORS_TEXT, count);
    InitScroll(dialog, RD_GRID_SCROLL, 0, PALUSE_LAST_FIRST_ROW, PaletteUsageFirstRow);
    ReduceGridKnown = 0;
}

// The new value of a scroll bar after a scroll message, held to lo..hi.
static int32_t Scrolled(HWND bar, WPARAM wParam, int32_t value, int32_t lo, int32_t hi, int* moveThumb)
{
    *moveThumb = 1;
    // The LEFT and RIGHT codes have the same values as UP and DOWN, so the grid's vertical bar
    // uses these cases too.
    switch (LOWORD(wParam)) {
    case SB_LINELEFT: value -= 1; break;
    case SB_LINERIGHT: value += 1; break;
    case SB_PAGELEFT: value -= 10; break;
    case SB_PAGERIGHT: value += 10; break;
    case SB_THUMBPOSITION: value = (int16_t)HIWORD(wParam); break;
    case SB_THUMBTRACK:
        // The position arrives in 16 bits, enough for ranges up to 256. During the drag the caller
        // updates value and text but leaves the thumb to the user's mouse.
        value = (int16_t)HIWORD(wParam);
        *moveThumb = 0;
        break;
    // Other codes, SB_ENDSCROLL among them, return the value without holding it to the range.
    default: return value;
    }
    (void)bar;
    // A count of 300 moved one step left becomes 299 and is then held to 256.
    return value < lo ? lo : value > hi ? hi : value;
}

static void ReduceHScroll(HWND dialog, WPARAM wParam, HWND bar)
{
    int move;
    if (bar == GetDlgItem(dialog, RD_DITHER)) {
        DitherAmount = Scrolled(bar, wParam, DitherAmount, 0, 100, &move);
        if (move) SetScrollPos(bar, SB_CTL, DitherAmount, TRUE);
        ShowNumber(dialog, RD_DITHER_TEXT, DitherAmount);
    } else if (bar == GetDlgItem(dialog, RD_COLORS) && RenderPalette) {
        // The new count goes straight into the render palette; without a palette the bar does
        // nothing.
        int32_t count = Scrolled(bar, wParam, PaletteCount(), 1, 256, &move);
        RenderPalette->Count = (uint32_t)count;
        if (move) SetScrollPos(bar, SB_CTL, count, TRUE);
        ShowNumber(dialog, RD_COLORS_TEXT, count);
    }
}

static void ReduceVScroll(HWND dialog, WPARAM wParam, HWND bar)
{
    if (bar != GetDlgItem(dialog, RD_GRID_SCROLL)) return;
    int move;
    PaletteUsageFirstRow = Scrolled(bar, wParam, PaletteUsageFirstRow, 0, PALUSE_LAST_FIRST_ROW, &move);
    if (move) SetScrollPos(bar, SB_CTL, PaletteUsageFirstRow, TRUE);
    DrawPaletteUsage(dialog, RD_GRID);
}

// A save under way reads the choices as it writes: they stay as they are until it ends, and
// the controls show them so again.
static int HeldBySave(HWND dialog)
{
    if (!RefuseWhileSaving()) return 0;
    ReduceInit(dialog);
    return 1;
}

// The buttons that change what an 8-bit save reads.
static int ChangesOutputColours(int id)
{
    // RD_SAVE is left out because it only writes the choices to a file, and so it works during a
    // save.
    return (id >= RD_DEFAULT && id <= RD_EXISTING) || id == RD_EDIT || id == RD_LOCK || id == RD_ORDERED ||
           id == RD_DIFFUSION || id == RD_LOAD;
}

static void ReduceCommand(HWND dialog, int id)
{
    // This check comes before the switch, so a refused button changes no variable.
    if (ChangesOutputColours(id) && HeldBySave(dialog)) return;
    switch (id) {
    case RD_DEFAULT: ChooseColors = 0; break;
    case RD_GREY: ChooseColors = 1; break;
    case RD_CHOOSE: ChooseColors = 2; break;
    case RD_EXISTING: ChooseColors = 3; break;
    case RD_LOCK: LockAfterFirst = IsDlgButtonChecked(dialog, RD_LOCK) == BST_CHECKED; break;
    case RD_ORDERED: Ordered = 1; break;
    case RD_DIFFUSION: Ordered = 0; break;
    case RD_EDIT:
        if (RenderPalette) PaletteLibOpen(RenderPalette);
        DrawPaletteUsage(dialog, RD_GRID);
        break;
    case RD_LOAD: LoadPaletteUsage(); break;
    case RD_SAVE: SavePaletteUsage(); break;
    case RD_HELP: ShowHelpTopic("output color reduction"); break;
    // Destroys the dialog passed in here, so nothing after the switch may use it.
    case IDOK: CloseColorReduction(); break;
    }
}

INT_PTR CALLBACK ReduceDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The casts through int16_t keep coordinates negative when the mouse is left of or above the
    // client area. They mean something only for the mouse messages.
    int32_t x = (int16_t)LOWORD(lParam), y = (int16_t)HIWORD(lParam);
    switch (message) {
    case WM_INITDIALOG: ReduceInit(dialog); return TRUE;
    case WM_HSCROLL:
        // Said once, when the scroll ends.
        if (SaveUnderWay()) {
            // One drag sends many scroll messages. SaveUnderWay only asks, so the refusal and the
            // reset of the controls wait for the last message.
            if (LOWORD(wParam) == SB_ENDSCROLL) HeldBySave(dialog);
            return TRUE;
        }
        ReduceHScroll(dialog, wParam, (HWND)lParam);
        return TRUE;
    // Scrolling the grid changes just the first shown row and no choice, so it isn't held back by
    // a save.
    case WM_VSCROLL: ReduceVScroll(dialog, wParam, (HWND)lParam); return TRUE;
    case WM_LBUTTONDOWN:
    // The second press of a fast pair arrives as a double click; handling it as a plain one keeps
    // it from being lost.
    case WM_LBUTTONDBLCLK: PaletteUsageHitTest(PALUSE_CLICK_LEFT, x, y); return TRUE;
    case WM_RBUTTONDOWN: PaletteUsageHitTest(PALUSE_CLICK_RIGHT, x, y); return TRUE;
    case WM_DRAWITEM:
        if (wParam == RD_GRID) {
            const DRAWITEMSTRUCT* item = (const DRAWITEMSTRUCT*)lParam;
            PaintUsageGrid(item->hDC, item->rcItem);
            return TRUE;
        }
        break;
    case WM_COMMAND: ReduceCommand(dialog, LOWORD(wParam)); return TRUE;
    case WM_CLOSE: CloseColorReduction(); return TRUE;
    }
    return FALSE;
}

// ---- The window ----

static void RefreshAfterBuild(void)
{
    // The window has to be closed first, as ShowColorReduction only raises one that is already
    // open and wouldn't read the settings again. Closing clears ReductionWindowRefresh and a
    // successful opening sets it again.
    CloseColorReduction();
    ShowColorReduction();
}

// Returns 0 when the window is open, newly made or already there, and 1 when it or its dialog
// can't be created.
int ShowColorReduction(void)
{
    FrameHooks.ClosePanelBeforeDialog();
    if (ReduceWindow) {
        BringWindowToTop(ReduceWindow);
        return 0;
    }
    HWND parent = MdiClientWindow ? MdiClientWindow : FrameWindow;
    // The size 100 by 80 is a placeholder until the dialog exists and can be measured.
    ReduceWindow = CreateWindowExA(0, "reduceClass", "Output Color Reduction",
                                   WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CAPTION | WS_SYSMENU, 20, 20, 100, 80,
                                   parent, nullptr, AppInstance, nullptr);
    if (!ReduceWindow) return 1;
    ShowWindow(ReduceWindow, ToolShowCommand ? ToolShowCommand : SW_SHOWNORMAL);
    ReduceDialog = CreateDialogParamA(AppInstance, "ReduceDlg", ReduceWindow, ReduceDlgProc, 0);
    if (!ReduceDialog) {
        // Without this the next call would find ReduceWindow set and raise an empty window.
        DestroyWindow(ReduceWindow);
        ReduceWindow = nullptr;
        return 1;
    }
    RECT dialogClient, outer, inner;
    GetClientRect(ReduceDialog, &dialogClient);
    GetWindowRect(ReduceWindow, &outer);
    GetClientRect(ReduceWindow, &inner);
    // The frame is what the outer size has beyond the client size. If 100 by 80 leaves a client
    // area of 84 by 41, the frame takes 16 and 39, and a dialog of 400 by 300 needs a window of
    // 416 by 339.
    int32_t frameX = (outer.right - outer.left) - inner.right, frameY = (outer.bottom - outer.top) - inner.bottom;
    SetWindowPos(ReduceWindow, nullptr, 0, 0, dialogClient.right + frameX, dialogClient.bottom + frameY,
                 SWP_NOMOVE | SWP_NOZORDER);
    ReductionWindowRefresh = RefreshAfterBuild;
    BringWindowToTop(ReduceWindow);
    UpdateWindow(ReduceWindow);
    return 0;
}

// Can be called with either window missing, since each handle is tested and then cleared. The
// dialog goes first because it is a child of the window.
int CloseColorReduction(void)
{
    ReductionWindowRefresh = nullptr;
    if (ReduceDialog) DestroyWindow(ReduceDialog);
    ReduceDialog = nullptr;
    if (ReduceWindow) DestroyWindow(ReduceWindow);
    ReduceWindow = nullptr;
    // Its OK button held the keyboard and went with it.
    KeyboardBackToFrame();
    return 0;
}

LRESULT CALLBACK ReduceWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    // Keys that reach this window are passed on to the frame's dispatcher, 0 for down and 1 for
    // up.
    case WM_KEYDOWN: FrameHooks.KeystrokeDispatch(0, (int32_t)wParam, window); return 0;
    case WM_KEYUP: FrameHooks.KeystrokeDispatch(1, (int32_t)wParam, window); return 0;
    case WM_LBUTTONDOWN:
        if (OpPanelWindow) BringWindowToTop(OpPanelWindow);
        return 0;
    // Handled here because the default would destroy the window and leave both handles and the
    // refresh hook set.
    case WM_CLOSE: CloseColorReduction(); return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}
