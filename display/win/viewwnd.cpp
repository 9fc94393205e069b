// The window procedure of "viewClass", which drives every image view, MDI child or
// full-screen popup: painting, sizing, scrolling, the zoom rectangle and the area tools'
// mouse events, keys, the view's own system-menu commands, dropped files and closing.
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <cstring>

#include "core/image.h"
#include "core/resample.h"
#include "core/text.h"
#include "display/displayhooks.h"
#include "display/displaysettings.h"
#include "display/imagelist.h"
#include "display/outline.h"
#include "display/undo.h"
#include "display/viewhost.h"
#include "display/viewmap.h"
#include "display/views.h"
#include "display/viewtable.h"
#include "display/win/displaywinhooks.h"
#include "display/win/drawwin.h"
#include "display/win/viewwin.h"
#include "display/zoom.h"
#include "services/chrono.h"
#include "services/currentop.h"
#include "services/opids.h"
#include "services/shellmsg.h"
#include "services/shellstate.h"
#include "services/win/appwin.h"
#include "services/win/dlgkit.h"
#include "services/win/framehooks.h"
#include "services/win/widenames.h"

// Window messages enter at ViewWndProc and go to one handler each; what no handler finishes ends
// in DefaultProcessing. Handlers find their view by looking the window up in ViewTable, and those
// that may run other messages meanwhile look it up again, since the index can change. Sizing and
// changed content set NeedsRender, and the next paint message then renders instead of copying the
// kept bitmap. Size drags and zoom drags keep their state in globals between messages, so only one
// of each can be under way. OperationRunning and ViewOperationBusy hold back input that would
// disturb a running operation.
enum {
    SIZE_TRACK_MINIMUM = 48,    // a move or size that starts smaller is not tracked
    FRAME_TINY = 32             // a frame this small records no window positions
};

static int32_t ZoomLastX, ZoomLastY;   // the cursor at the last zoom-drag message
static int FittingDepth;               // a fit resizes the window, which sends a size again

// The cast keeps the sign: while the mouse is captured it can be left of the client area, and a
// low word of 0xFFFB then means -5, not 65531.
static int32_t PointX(LPARAM lParam)
{
    return (int16_t)LOWORD(lParam);
}

// The high word is signed as well, so a captured mouse above the client area gives a negative row.
static int32_t PointY(LPARAM lParam)
{
    return (int16_t)HIWORD(lParam);
}

// Null both for a window that is not in ViewTable and for a view without an image, so callers test
// one thing.
static ImageRecord* ImageOfView(HWND window)
{
    int32_t i = ViewIndexFromWindow(window);
    return i >= 0 ? ViewTable[i].Image : nullptr;
}

// An MDI child needs DefMDIChildProcA for activation, maximising and menu keys, while a
// full-screen popup needs DefWindowProcA. The style is asked of the window itself, so this works
// for windows that ViewTable does not hold.
static LRESULT DefaultProcessing(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (GetWindowLongPtrA(window, GWL_EXSTYLE) & WS_EX_MDICHILD)
        return DefMDIChildProcA(window, message, wParam, lParam);
    return DefWindowProcA(window, message, wParam, lParam);
}

// ---- The system menu ----

static int CmdZoomIn10(HWND window) { return ViewZoomIn10(window); }
static int CmdZoomIn20(HWND window) { return ViewZoomIn20(window); }
static int CmdZoomOff(HWND window) { return ViewZoomOff(window); }
static int CmdSize1to4(HWND window) { return ViewSize1to4(window); }
static int CmdSize1to3(HWND window) { return ViewSize1to3(window); }
static int CmdSize1to2(HWND window) { return ViewSize1to2(window); }
static int CmdSize1to1(HWND window) { return ViewSize1to1(window); }
static int CmdSize2to1(HWND window) { return ViewSize2to1(window); }
static int CmdSize3to1(HWND window) { return ViewSize3to1(window); }

// ViewSystemCommand drops the result of each command, so the 0 carries no message.
static int CmdZoomOut(HWND window)
{
    ViewZoomOut(window);
    return 0;
}

static int CmdFullScreen(HWND window)
{
    // The request travels in a global, not in an argument, so it must go down right after the
    // call; otherwise the next view opened would still find it set.
    FullScreenRequest = 1;
    ViewOpenAnother(ImageOfView(window));
    FullScreenRequest = 0;
    return 0;
}

static int CmdDuplicateAtViewSize(HWND window)
{
    ImageRecord* image = ImageOfView(window);
    if (!image) return 0;
    RECT client;
    GetClientRect(window, &client);
    // The result is a new image that belongs to this function until ImageAddAndView accepts it.
    ImageRecord* copy = ResampleImage(image, client.right + 1, client.bottom + 1, 0);
    if (!copy) return 0;
    // The ratio is taken from the widths alone: a copy 500 wide of an image 1000 wide named "scan"
    // becomes "rescale_0.50_scan". A long name is cut to the size of the Name field.
    double ratio = (double)copy->Width / image->Width;
    char name[sizeof copy->Name];
    snprintf(name, sizeof name, "rescale_%.2f_%s", ratio, image->Name);
    CopyText(copy->Name, name, sizeof copy->Name);
    ImageMarkUnsaved(copy);
    // A nonzero result means the copy was not taken over, so it is destroyed here.
    if (ImageAddAndView(copy, 1)) ImageDestroy(copy);
    return 0;
}

static int CmdAssignSource(HWND window)
{
    // The image is assigned before the hook runs, so that whatever the hook updates sees the new
    // source.
    SourceImage = ImageOfView(window);
    DisplayWinHooks.OpInputsChanged(OPINPUT_SOURCE);
    return 0;
}

static int CmdAssignBrush(HWND window)
{
    BrushImage = ImageOfView(window);
    DisplayWinHooks.OpInputsChanged(OPINPUT_BRUSH);
    return 0;
}

static int CmdCopyImage(HWND window)
{
    ImageRecord* image = ImageOfView(window);
    if (image) FrameHooks.CopyImage(image);
    return 0;
}

static int CmdCloneImage(HWND window)
{
    ImageRecord* image = ImageOfView(window);
    if (image) ImageMarkUnsaved(ImageClone(image, 1));
    return 0;
}

static int CmdPrintImage(HWND window)
{
    ImageRecord* image = ImageOfView(window);
    if (image) FrameHooks.PrintImage(image, window);
    return 0;
}

static int CmdCopySize(HWND window)
{
    ImageRecord* image = ImageOfView(window);
    if (!image) return 0;
    char text[64];
    // For an image of 640 x 480 the clipboard gets " width=640 height=480 ", with a blank at each
    // end.
    snprintf(text, sizeof text, " width=%d height=%d ", (int)image->Width, (int)image->Height);
    FrameHooks.CopyText(text);
    return 0;
}

// Beside the plain text on the clipboard, a name kept as its file's short name as the user knows
// it, wide, so that a paste gives the name the menu shows.
static void AddKnownNameToClipboard(const ImageRecord* image)
{
    wchar_t plain[MAX_PATH], known[MAX_PATH];
    WideFromCodePage(plain, MAX_PATH, image->Name);
    // ShowKnownName changes its buffer in place, so the plain name is kept apart for the
    // comparison below.
    memcpy(known, plain, sizeof known);
    ShowKnownName(known, MAX_PATH, image);
    // An unchanged name needs no second format. The clipboard is opened but not emptied, because
    // the plain text put there just before has to stay.
    if (wcscmp(known, plain) == 0 || !OpenClipboard(FrameWindow)) return;
    // The size is in bytes and includes the closing null: 8 characters take 18 bytes.
    size_t size = (wcslen(known) + 1) * sizeof(wchar_t);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    wchar_t* copy = block ? (wchar_t*)GlobalLock(block) : nullptr;
    if (copy) {
        memcpy(copy, known, size);
        GlobalUnlock(block);
    }
    // Once SetClipboardData succeeds the system owns the block, so it is freed only when locking
    // or handing over failed.
    if (block && (!copy || !SetClipboardData(CF_UNICODETEXT, block))) GlobalFree(block);
    CloseClipboard();
}

static int CmdCopyName(HWND window)
{
    ImageRecord* image = ImageOfView(window);
    if (!image) return 0;
    // The plain text goes first; AddKnownNameToClipboard only adds a format beside it.
    FrameHooks.CopyText(image->Name);
    AddKnownNameToClipboard(image);
    return 0;
}

// MENU_POPUP and MENU_POPUP_END bracket the rows of one popup. Popups cannot nest, because
// ViewSystemMenuExtend keeps just one open at a time. MENU_SIZE and MENU_NAME rows get their text
// from the image.
enum ViewMenuRowKind { MENU_ITEM, MENU_SEPARATOR, MENU_POPUP, MENU_POPUP_END, MENU_SIZE, MENU_NAME };

// Whether a command waits for the end of a run: the ones that convert the picture, open
// another view of it, change it or what a run holds (its source and brush, the film's frames)
// answer the busy message while an operation runs, as the frame's commands do.
enum ViewMenuBusy { VIEW_ANY_TIME, VIEW_REFUSED_BUSY };

// One table serves both building the menu and running it, so a new item needs just a row here. A
// MENU_ITEM row without a Command is passed to DisplayWinHooks.RunViewMenuItem.
struct ViewMenuRow {
    int32_t Kind;       // ViewMenuRowKind
    int32_t Id;
    const char* Text;
    int32_t Busy;       // ViewMenuBusy
    int (*Command)(HWND window);   // none: carried out above the display (RunViewMenuItem)
};

//  kind            id                  text                                   busy               command
static const ViewMenuRow ViewMenuRows[] = {
    {MENU_SEPARATOR, 6195,               nullptr,                                VIEW_ANY_TIME,     nullptr},
    {MENU_ITEM,      VIEWMENU_LAYERS,    "Layers (L)",                           VIEW_REFUSED_BUSY, nullptr},
    {MENU_SEPARATOR, 6195,               nullptr,                                VIEW_ANY_TIME,     nullptr},
    {MENU_POPUP,     0,                  "View Control",                         VIEW_ANY_TIME,     nullptr},
    {MENU_ITEM,      9879,               "Zoom &in 10% (1)",                     VIEW_ANY_TIME,     CmdZoomIn10},
    {MENU_ITEM,      9880,               "Zoo&m in 20% (2)",                     VIEW_ANY_TIME,     CmdZoomIn20},
    {MENU_ITEM,      9881,               "Zoom &Out (3)",                        VIEW_ANY_TIME,     CmdZoomOut},
    {MENU_ITEM,      9882,               "Zoom O&ff (4)",                        VIEW_ANY_TIME,     CmdZoomOff},
    {MENU_SEPARATOR, 6195,               nullptr,                                VIEW_ANY_TIME,     nullptr},
    {MENU_ITEM,      9889,               "1:4 (.&25) View Size (Shift-5)",       VIEW_ANY_TIME,     CmdSize1to4},
    {MENU_ITEM,      9890,               "1:3 (.&333...) View Size (Shift-6)",   VIEW_ANY_TIME,     CmdSize1to3},
    {MENU_ITEM,      9878,               "1:2 (.&5) View Size (5)",              VIEW_ANY_TIME,     CmdSize1to2},
    {MENU_ITEM,      504,                "&1:1 View Size (6)",                   VIEW_ANY_TIME,     CmdSize1to1},
    {MENU_ITEM,      9876,               "&2:1 View Size (7)",                   VIEW_ANY_TIME,     CmdSize2to1},
    {MENU_ITEM,      9877,               "&3:1 View Size (8)",                   VIEW_ANY_TIME,     CmdSize3to1},
    {MENU_ITEM,      503,                "Full Screen &View (9)",                VIEW_REFUSED_BUSY, CmdFullScreen},
    {MENU_POPUP_END, 0,                  nullptr,                                VIEW_ANY_TIME,     nullptr},
    {MENU_SEPARATOR, 6195,               nullptr,                                VIEW_ANY_TIME,     nullptr},
    {MENU_POPUP,     0,                  "Quick Ops",                            VIEW_ANY_TIME,     nullptr},
    {MENU_ITEM,      9891,               "Dup @ View Size",                      VIEW_REFUSED_BUSY, CmdDuplicateAtViewSize},
    {MENU_ITEM,      9884,               "Assign as Source",                     VIEW_REFUSED_BUSY, CmdAssignSource},
    {MENU_ITEM,      9885,               "Assign as Brush",                      VIEW_REFUSED_BUSY, CmdAssignBrush},
    {MENU_ITEM,      9886,               "Copy to Clipboard",                    VIEW_ANY_TIME,     CmdCopyImage},
    {MENU_ITEM,      9887,               "Clone Image",                          VIEW_REFUSED_BUSY, CmdCloneImage},
    {MENU_ITEM,      9888,               "Print Image",                          VIEW_ANY_TIME,     CmdPrintImage},
    {MENU_ITEM,      VIEWMENU_FILMSTRIP, "Insert to Filmstrip",                  VIEW_REFUSED_BUSY, nullptr},
    {MENU_ITEM,      VIEWMENU_LEVELS,    "Levels (^L)",                          VIEW_REFUSED_BUSY, nullptr},
    {MENU_ITEM,      VIEWMENU_WINDOWING, "Windowing (^W)",                       VIEW_REFUSED_BUSY, nullptr},
    {MENU_ITEM,      VIEWMENU_CONTRAST,  "Contrast, Brightness (^A)",            VIEW_REFUSED_BUSY, nullptr},
    {MENU_POPUP_END, 0,                  nullptr,                                VIEW_ANY_TIME,     nullptr},
    {MENU_SEPARATOR, 6195,               nullptr,                                VIEW_ANY_TIME,     nullptr},
    {MENU_SIZE,      505,                "width=%d height=%d",                   VIEW_ANY_TIME,     CmdCopySize},   // the image's size
    {MENU_NAME,      506,                "%s",                                   VIEW_ANY_TIME,     CmdCopyName},   // the image's name
};

void ViewSystemMenuExtend(HWND window, const ImageRecord* image)
{
    // FALSE gives this window its own copy of the system menu, so the added rows do not show in
    // other windows.
    HMENU menu = GetSystemMenu(window, FALSE);
    if (!menu) return;
    HMENU target = menu, popup = nullptr;
    const char* popupText = nullptr;
    for (const ViewMenuRow& row : ViewMenuRows) {
        char text[300];
        switch (row.Kind) {
        case MENU_SEPARATOR: AppendMenuA(target, MF_SEPARATOR, (UINT_PTR)row.Id, nullptr); break;
        case MENU_ITEM: AppendMenuA(target, MF_STRING, (UINT_PTR)row.Id, row.Text); break;
        case MENU_POPUP:
            popup = CreatePopupMenu();
            popupText = row.Text;
            // If the popup cannot be made, its rows go straight into the system menu and stay
            // reachable.
            target = popup ? popup : menu;
            break;
        case MENU_POPUP_END:
            // The filled popup is attached at its end row, and from then on the system menu owns
            // it and destroys it.
            if (popup) AppendMenuA(menu, MF_POPUP | MF_STRING, (UINT_PTR)popup, popupText);
            popup = nullptr;
            target = menu;
            break;
        case MENU_SIZE:
            snprintf(text, sizeof text, "width=%d height=%d", image ? (int)image->Width : 0,
                     image ? (int)image->Height : 0);
            AppendMenuA(menu, MF_STRING, (UINT_PTR)row.Id, text);
            break;
        case MENU_NAME: {
            // sizeof does not evaluate its operand, so the array has its size even when image is
            // null.
            wchar_t name[sizeof image->Name] = L"";
            if (image) WideFromCodePage(name, (int)sizeof image->Name, image->Name);
            ShowKnownName(name, (int)sizeof image->Name, image);
            // The wide call keeps characters that the code page cannot show.
            AppendMenuW(menu, MF_STRING, (UINT_PTR)row.Id, name);
            break;
        }
        }
    }
}

int ViewSystemCommand(HWND window, int32_t id)
{
    // Separators and popups share ids among themselves and have neither a Command nor the kind
    // MENU_ITEM, so the test skips them; an id of 0 cannot match a popup row.
    for (const ViewMenuRow& row : ViewMenuRows)
        if ((row.Command || row.Kind == MENU_ITEM) && row.Id == id) {
            if (row.Busy == VIEW_REFUSED_BUSY && (OperationRunning || ViewOperationBusy))
                ShowBusyMessage();
            else if (row.Command)
                row.Command(window);
            else
                DisplayWinHooks.RunViewMenuItem(window, id);
            // A command refused with the busy message counts as handled too, so it does not go on
            // to default processing.
            return 1;
        }
    return 0;
}

// ---- Activation and painting ----

static void Activated(HWND window)
{
    // The index changes only for a window that is in ViewTable, while the two window handles are
    // set in any case.
    int32_t i = ViewIndexFromWindow(window);
    if (i >= 0) ActiveViewIndex = i;
    ActiveViewWindow = window;
    FocusViewWindow = window;
}

// Renders the view's image again; the render may pump messages, so the view is looked up
// again afterwards. A failed render still validates the window from the old bitmap.
static void RenderView(HWND window, int32_t i)
{
    // A nonzero state makes Paint leave the view alone and Close ignore the request while the
    // render is on the stack. NeedsRender goes down before the render, not after it, so that a
    // size change arriving meanwhile can raise it again and get its own render.
    ViewTable[i].ViewRenderState = 1;
    ViewTable[i].NeedsRender = 0;
    int32_t start = ChronoBegin("Render");
    int rendered = ViewInitDib(window);
    if (rendered)
        ViewDibToBitmap(window);
    else
        ViewPaint(window);
    ChronoEnd(start, "Render");
    i = ViewIndexFromWindow(window);
    if (i < 0) return;
    ViewTable[i].ViewRenderState = 0;
    // The outline's window points depend on how the view shows the image, so they are worked out
    // again after the render.
    if (window == OutlineWindow) DisplayHooks.SelectionToWindowPoints(window);
    ViewUpdateTitles(ViewTable[i].Image);
}

// Either renders or copies the kept bitmap, then draws the overlay on top. The order is fixed,
// since the copy covers whatever was drawn in the window before.
static LRESULT Paint(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    int32_t i = ViewIndexFromWindow(window);
    if (i < 0) return DefaultProcessing(window, message, wParam, lParam);
    // The scroll bars come first because they take room from the client area that ViewInitDib
    // measures. Showing or hiding them can send a size message, which may set NeedsRender before
    // it is tested below.
    ShowScrollBar(window, SB_BOTH, ViewTable[i].Zoomed == ZOOM_IN);
    // Default processing validates the window, so a view that cannot paint now does not get paint
    // messages without end.
    if (!ViewTable[i].Image || ViewTable[i].ViewRenderState) return DefaultProcessing(window, message, wParam, lParam);
    if (ViewTable[i].NeedsRender)
        RenderView(window, i);
    else
        ViewPaint(window);
    i = ViewIndexFromWindow(window);
    if (i >= 0 && ViewTable[i].Image) DisplayWinHooks.RedrawOverlay(window, i);
    return 0;
}

// ---- Sizing ----

static void FitMaximisedOrAspect(HWND window)
{
    RECT client, mdi;
    HWND parent = GetParent(window);
    GetClientRect(window, &client);
    int maximisedChild = IsZoomed(window) && IsViewMdiChild(window) && GetClientRect(parent, &mdi);
    // mdi is filled only when the window is a maximised MDI child, so maximisedChild has to be
    // tested before it is read.
    if (maximisedChild && (client.right > mdi.right || client.bottom > mdi.bottom)) {
        // The outer size is built up from the MDI client area: with 1000 x 700, frames of 4 and a
        // caption of 19 it is 1008 x 726.
        int32_t w = mdi.right + 2 * GetSystemMetrics(SM_CXFRAME);
        int32_t h = mdi.bottom + GetSystemMetrics(SM_CYCAPTION) + 2 * GetSystemMetrics(SM_CYFRAME) - 1;
        SetWindowPos(window, nullptr, 0, 0, w, h, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    } else if (KeepAspect && !ViewSizeIsFixed(window) && window != SizingWindow) {
        // During a size drag the window equals SizingWindow and is not fitted, as that would work
        // against the user's hand; ExitSizeMove fits it once at the end.
        ViewFitWindowToImage(window);
    }
}

static LRESULT Size(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // SetWindowPos sends the next size message before it returns. That inner call skips the
    // fitting but does all the rest, so the view is still marked for its final size.
    if (FittingDepth == 0) {
        FittingDepth++;
        FitMaximisedOrAspect(window);
        FittingDepth--;
    }
    RECT frame = {};
    if (FrameWindow) GetClientRect(FrameWindow, &frame);
    FrameClientWidth = frame.right;
    FrameClientHeight = frame.bottom;
    // Until the layout is ready only the frame's client size is recorded.
    if (!LayoutReady) return 0;
    int32_t i = ViewIndexFromWindow(window);
    // A view without an image, or one already waiting for a render, needs no further marking.
    if (i >= 0 && (!ViewTable[i].Image || ViewTable[i].NeedsRender)) i = -1;
    // Both sides have to be below 48 for a drag to go untracked: a start of 40 x 40 does, 40 x 60
    // does not. With SizingWindow null, each size message marks the view for a render.
    if ((SizeStartWidth < SIZE_TRACK_MINIMUM && SizeStartHeight < SIZE_TRACK_MINIMUM) || wParam == SIZE_MAXIMIZED ||
        wParam == SIZE_MINIMIZED)
        SizingWindow = nullptr;
    if (i >= 0 && window != SizingWindow) {
        // A render under way keeps a nonzero state, so Paint and Close go on waiting until
        // RenderView sets it to 0.
        if (ViewTable[i].ViewRenderState) ViewTable[i].ViewRenderState = 9;
        ViewTable[i].NeedsRender = 1;
        InvalidateRect(window, nullptr, FALSE);
    }
    // One side above 32 is enough to save the positions. A frame shrunk to almost nothing, as when
    // minimised, would otherwise overwrite the useful ones.
    if (FrameClientWidth > FRAME_TINY || FrameClientHeight > FRAME_TINY) {
        FrameHooks.SaveWindowPositions();
    } else {
        // A start size of 32 is below the tracking minimum, so the next size message clears
        // SizingWindow and renders the view.
        SizeStartWidth = SizeStartHeight = FRAME_TINY;
        ViewPaint(window);
    }
    // DefMDIChildProcA must see the size message, as it does the MDI work of maximising and
    // restoring.
    return DefaultProcessing(window, message, wParam, lParam);
}

// Keeps the outer size from before the drag, which ExitSizeMove compares with the size afterwards.
static void EnterSizeMove(HWND window)
{
    RECT r;
    GetWindowRect(window, &r);
    SizingWindow = window;
    SizeStartWidth = r.right - r.left;
    SizeStartHeight = r.bottom - r.top;
}

static void ExitSizeMove(HWND window)
{
    // Cleared before the fit below, because the size messages that the fit causes are not rendered
    // for a window still being sized.
    SizingWindow = nullptr;
    int32_t i = ViewIndexFromWindow(window);
    RECT r;
    GetWindowRect(window, &r);
    int32_t w = r.right - r.left, h = r.bottom - r.top;
    // Windows sends this message after a plain move too; with an unchanged size there is nothing
    // to render.
    if (i < 0 || (w == SizeStartWidth && h == SizeStartHeight)) return;
    // The flags tell which side was dragged and must be set before the fit: going from 400 x 300
    // to 500 x 300 gives 1 for the width and 0 for the height.
    FitWidthChanged = w != SizeStartWidth;
    FitHeightChanged = h != SizeStartHeight;
    ViewTable[i].NeedsRender = 1;
    if (KeepAspect && !ViewSizeIsFixed(window)) ViewFitWindowToImage(window);
    InvalidateRect(window, nullptr, FALSE);
}

// ---- The zoom rectangle ----

static void DrawZoomRect(HWND window)
{
    // XOR drawing erases itself when repeated, so ZoomRect may change only between an erasing call
    // and the next drawing one.
    DrawXorZoomRect(window, ZoomRect.Left, ZoomRect.Top, ZoomRect.Right, ZoomRect.Bottom);
}

static void StartZoomDrag(HWND window, int32_t x, int32_t y)
{
    // With the capture, moves and the release reach this view even when the mouse leaves the
    // window.
    SetCapture(window);
    ZoomDragging = 1;
    ZoomMoveRect = 0;
    // The rectangle starts 2 pixels wide and high: a press at (100, 80) gives 100 to 102 and 80 to
    // 82.
    ZoomRect = {x, x + 2, y, y + 2};
    ZoomLastX = x;
    ZoomLastY = y;
    DrawZoomRect(window);
}

// The frame's pending zoom-in hands the view the mouse with the button already down; the
// view takes the drag over from there, wiping the frame's first rectangle.
static int TakeOverFrameZoom(HWND window, int32_t x, int32_t y)
{
    // A view that has the capture and a pending zoom-in, but no drag of its own, is one the frame
    // has just handed the mouse to.
    if (ZoomDragging || !ZoomInPending || GetCapture() != window) return 0;
    ViewPaint(window);
    StartZoomDrag(window, x, y);
    return 1;
}

// The first drawing call erases the old rectangle and the last one shows the new. Normally just
// the right bottom corner follows the mouse. With ZoomMoveRect the left top corner moves by the
// same distance, which keeps the size: 10,10 to 50,40 with the mouse going from (50,40) to (60,45)
// becomes 20,15 to 60,45.
static void MoveZoomCorner(HWND window, int32_t x, int32_t y)
{
    DrawZoomRect(window);
    if (ZoomMoveRect) {
        ZoomRect.Left += x - ZoomLastX;
        ZoomRect.Top += y - ZoomLastY;
    }
    ZoomRect.Right = x;
    ZoomRect.Bottom = y;
    ZoomLastX = x;
    ZoomLastY = y;
    DrawZoomRect(window);
}

// The release point is applied first, so a release without a last move still counts. The corners
// are passed on as dragged, so Right is less than Left after a drag to the left.
static void FinishZoomDrag(HWND window, int32_t x, int32_t y)
{
    MoveZoomCorner(window, x, y);
    ReleaseCapture();
    // The tool stays on for another drag only while ZoomLock is set; likewise a pending zoom-in
    // outlives the drag only with a latched magnifier.
    ZoomTool = ZoomLock ? 1 : 0;
    ZoomDragging = 0;
    ZoomMoveRect = 0;
    if (!MagnifierLatched) ZoomInPending = 0;
    if (IsAltDown() || OneToOneOnRelease || ZoomToOneToOne) {
        ViewSize1to1(window);
        // Both requests hold for one release and are used up here.
        OneToOneOnRelease = 0;
        ZoomToOneToOne = 0;
    } else {
        ViewZoomInToRect(window, ZoomRect.Left, ZoomRect.Top, ZoomRect.Right, ZoomRect.Bottom);
    }
}

// ---- Mouse ----

static void LeftDown(HWND window, LPARAM lParam)
{
    if (ViewOperationBusy) return;
    int32_t x = PointX(lParam), y = PointY(lParam);
    // Shift is bit 1 and Ctrl is bit 2, so both together give 3. They are stored at the press,
    // whatever the keys do later in the drag.
    ButtonModifiers = (uint16_t)((IsShiftDown() ? 1 : 0) | (IsCtrlDown() ? 2 : 0));
    DisplayWinHooks.AreaPressBegins();
    BringToTopAndUpdate(window);
    SetFocus(window);
    int32_t i = ViewIndexFromWindow(window);
    if (i >= 0 && ViewTable[i].Image) AreaViewIndex = i;
    // During a run the click still raises the view and gives it the focus, but starts neither a
    // zoom nor an area.
    if (i < 0 || !ViewTable[i].Image || OperationRunning) {
        FrameHooks.StatusShowText("");
        return;
    }
    ImageRecord* image = ViewTable[i].Image;
    // The hook says whether it took the image's size; only then are the operation's inputs
    // reported as changed.
    if (DisplayHooks.ImageSizeTaken(image->Width, image->Height)) DisplayWinHooks.OpInputsChanged(OPINPUT_SIZE);
    BringToTopAndUpdate(window);
    SetFocus(window);
    // Shift keeps the press from starting a zoom drag. It then reaches the area tools only if no
    // zoom tool or lock is on.
    if ((ZoomTool || ZoomInPending) && !IsShiftDown()) {
        StartZoomDrag(window, x, y);
        return;
    }
    // A latched magnifier owns every click: no area starts and no operation runs.
    if (ZoomTool || DeZoomTool || ZoomLock) {
        // With ZoomLock on, this is reached when Shift is held or no zoom-in is waiting, and the
        // click zooms out.
        if (ZoomLock) ViewZoomOut(window);
        return;
    }
    DisplayWinHooks.AreaMouse(window, WM_LBUTTONDOWN, lParam);
}

static void MouseMove(HWND window, LPARAM lParam)
{
    if (ViewOperationBusy) return;
    int32_t x = PointX(lParam), y = PointY(lParam);
    // When the view takes a drag over from the frame, the same message also moves the corner, so
    // no movement is lost.
    if (ZoomDragging || TakeOverFrameZoom(window, x, y)) {
        MoveZoomCorner(window, x, y);
        return;
    }
    // A nonzero answer means an area tool used the move, and the pixel readout is skipped.
    if (DisplayWinHooks.AreaMouse(window, WM_MOUSEMOVE, lParam)) return;
    // The pixel readout belongs to the active view; its index is taken from the window.
    int32_t i = window == ActiveViewWindow ? ViewIndexFromWindow(window) : -1;
    if (i >= 0 && ViewTable[i].Image)
        FrameHooks.StatusShowPixel(ViewWindowToImageX(x, i), ViewWindowToImageY(y, i), ViewTable[i].Image);
    else
        FrameHooks.StatusShowText("");
}

static void LeftUp(HWND window, LPARAM lParam)
{
    if (ViewOperationBusy) return;
    FrameHooks.StatusShowText("");
    int32_t x = PointX(lParam), y = PointY(lParam);
    // A release can be the first message after the frame handed over the mouse, so the takeover is
    // tried here as well.
    if (ZoomDragging || TakeOverFrameZoom(window, x, y))
        FinishZoomDrag(window, x, y);
    else
        DisplayWinHooks.AreaMouse(window, WM_LBUTTONUP, lParam);
    FrameHooks.StatusShowText("");
    // Releases the capture for area drags too, not just after a zoom.
    ReleaseCapture();
}

static void OtherDown(HWND window, UINT message, LPARAM lParam)
{
    if (ViewOperationBusy) return;
    AreaViewIndex = ViewIndexFromWindow(window);
    // The capture makes sure the release comes back to this view, where OtherUp zooms out.
    if (ZoomLock) SetCapture(window);
    if (ZoomDragging) {
        // From here MoveZoomCorner shifts the whole rectangle, and the press point is the base for
        // the first distance.
        ZoomMoveRect = 1;
        ZoomLastX = PointX(lParam);
        ZoomLastY = PointY(lParam);
        return;
    }
    // The release zooms out and never reaches the area tools: neither does the press.
    if (ZoomLock) return;
    DisplayWinHooks.AreaMouse(window, message, lParam);
}

// During a zoom drag the right or middle button only moved the rectangle: letting it go
// ends the moving and leaves the drag to the left button.
static void OtherUp(HWND window, UINT message, LPARAM lParam)
{
    if (ViewOperationBusy) return;
    SetFocus(window);
    if (ZoomDragging) {
        // The last step is made while ZoomMoveRect is still set, so it moves the rectangle and
        // does not resize it.
        MoveZoomCorner(window, PointX(lParam), PointY(lParam));
        ZoomMoveRect = 0;
        return;
    }
    if (ZoomLock) {
        ViewZoomOut(window);
        ReleaseCapture();
        return;
    }
    DisplayWinHooks.AreaMouse(window, message, lParam);
}

// The first extra button undoes and the other one takes the undo back. TRUE tells Windows the
// message was handled, also when it was refused.
static LRESULT ExtraButton(WPARAM wParam)
{
    // A level put back would swap the picture and the copy a run under way works with.
    if (ViewOperationBusy || OperationRunning) return TRUE;
    if (HIWORD(wParam) == XBUTTON1)
        UndoToChosenLevel(0);
    else
        DeUndoToChosenLevel(0);
    return TRUE;
}

// ---- Files and closing ----

static void DropFiles(HDROP drop)
{
    // With index 0xFFFFFFFF the call returns the number of files, not a name.
    UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT k = 0; k < count; k++) {
        char name[QV_MAX_PATH] = "";
        // A nonzero result means no usable name; that file is skipped and the others still load.
        if (DroppedFileName(drop, k, name)) continue;
        ImageRecord* image = DisplayHooks.LoadImageFile(name);
        // An image that cannot be shown would only be held until shut-down.
        if (image && ImageAddAndView(image, 1)) ImageDestroy(image);
    }
    // This frees the drop data, so it must come after the last name has been read.
    DragFinish(drop);
}

static LRESULT Close(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (OperationRunning) {
        ShowBusyMessage();
        return 0;
    }
    int32_t i = ViewIndexFromWindow(window);
    if (i < 0) return DefaultProcessing(window, message, wParam, lParam);
    // RenderView is still on the stack for this view, so the close is ignored and the user has to
    // ask again.
    if (ViewTable[i].ViewRenderState) return 0;
    ImageRecord* image = ViewTable[i].Image;
    // Only the last view of a master or layer image takes the layered way; with another view open
    // this one just closes. The result 1 tells the sender of the message that the close was
    // cancelled.
    if (image && (image->IsMaster || image->IsLayer) && ViewCountOfImage(image) == 1)
        return LayeredViewClose(window) == LAYERED_CANCELLED ? 1 : 0;
    ViewClose(window);
    return 0;
}

// A case that returns has finished its message, while one that breaks lets default processing have
// it too.
LRESULT CALLBACK ViewWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    // WM_ACTIVATE goes to top-level windows, so an MDI child learns of its activation from
    // WM_NCACTIVATE, and a click in either gives WM_MOUSEACTIVATE. All three go on to default
    // processing, which draws the caption and answers the click.
    case WM_ACTIVATE: if (LOWORD(wParam) != WA_INACTIVE) Activated(window); break;
    case WM_NCACTIVATE: if (wParam) Activated(window); break;
    case WM_MOUSEACTIVATE: Activated(window); break;
    case WM_PAINT: return Paint(window, message, wParam, lParam);
    case WM_SIZE: return Size(window, message, wParam, lParam);
    case WM_ENTERSIZEMOVE: EnterSizeMove(window); return 0;
    case WM_EXITSIZEMOVE: ExitSizeMove(window); return 0;
    case WM_HSCROLL:
    case WM_VSCROLL:
        if (ViewCount < 1) break;
        // The low word is the scroll code and the high word the thumb position, which therefore
        // has 16 bits.
        ViewScroll(window, (int32_t)message, LOWORD(wParam), HIWORD(wParam));
        return 0;
    case WM_KEYDOWN: FrameHooks.KeystrokeDispatch(0, (int32_t)wParam, window); return 0;
    case WM_KEYUP: FrameHooks.KeystrokeDispatch(1, (int32_t)wParam, window); return 0;
    case WM_SYSKEYDOWN:
    // Keys the frame does not use go on, so that Alt still opens menus and Alt+F4 closes.
    case WM_SYSCHAR: if (FrameHooks.SysKeyDispatch(message, (int32_t)wParam, window)) return 0; break;
    case WM_LBUTTONDOWN: LeftDown(window, lParam); return 0;
    case WM_MOUSEMOVE: MouseMove(window, lParam); return 0;
    case WM_LBUTTONUP: LeftUp(window, lParam); return 0;
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: OtherDown(window, message, lParam); return 0;
    case WM_RBUTTONUP:
    case WM_MBUTTONUP: OtherUp(window, message, lParam); return 0;
    case WM_XBUTTONDOWN: return ExtraButton(wParam);
    case WM_DROPFILES: DropFiles((HDROP)wParam); return 0;
    case WM_CLOSE: return Close(window, message, wParam, lParam);
    case WM_SYSCOMMAND: if (ViewSystemCommand(window, (int32_t)wParam)) return 0; break;
    // The items of the system menu's popups come as menu commands, not system commands.
    case WM_COMMAND:
        // A high word of 0 with lParam 0 marks a menu choice; accelerators have 1 there and
        // controls pass their window.
        if (HIWORD(wParam) == 0 && lParam == 0 && ViewSystemCommand(window, LOWORD(wParam))) return 0;
        break;
    }
    return DefaultProcessing(window, message, wParam, lParam);
}
