// View windows on Win32: the MDI client that hosts them, the MDI children and full-screen
// popups of class "viewClass", and the window services the portable view code asks for
// through ViewHost.
#include <windows.h>
#include <shellapi.h>

#include <cstring>
#include <string>

#include "core/image.h"
#include "core/text.h"
#include "display/viewhost.h"
#include "display/win/displaywinhooks.h"
#include "display/win/drawwin.h"
#include "display/win/viewwin.h"
#include "services/win/appwin.h"
#include "services/win/framehooks.h"
#include "services/win/msgdlg.h"
#include "services/win/widenames.h"
#include "services/winpos.h"

// The scroll bar styles are part of the window from the start, but ShowNewView hides both bars
// before the view is first shown.
static const DWORD VIEW_MDI_STYLE =
    WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_OVERLAPPEDWINDOW | WS_HSCROLL | WS_VSCROLL;
static const DWORD VIEW_POPUP_STYLE = WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_MAXIMIZE;

// Returns the window that hosts the MDI views, or null if it can't be made. The frame's own client
// takes precedence; otherwise one is created on first need, kept in ViewClientWindow, and made
// again if that handle no longer names a window.
HWND ViewMdiClientEnsure(void)
{
    if (MdiClientWindow) {
        ViewClientWindow = MdiClientWindow;
        return ViewClientWindow;
    }
    if (ViewClientWindow && IsWindow(ViewClientWindow)) return ViewClientWindow;
    CLIENTCREATESTRUCT client = {};
    // The client lists the titles of its children in this submenu and numbers them upward from
    // idFirstChild, so those ids must not meet the frame's own commands.
    client.hWindowMenu = GetSubMenu(GetMenu(FrameWindow), FRAME_WINDOW_MENU_POSITION);
    client.idFirstChild = FRAME_FIRST_CHILD_ID;
    ViewClientWindow = CreateWindowExA(0, "mdiclient", nullptr, WS_CHILD | WS_CLIPCHILDREN | MDIS_ALLCHILDSTYLES, 20,
                                       20, 400, 300, FrameWindow, nullptr, AppInstance, &client);
    if (ViewClientWindow) ShowWindow(ViewClientWindow, SW_SHOW);
    return ViewClientWindow;
}

// The child is asked for through WM_MDICREATE, so that the client registers it for activation and
// the Window menu. Null means there was no client or the child was not created.
HWND ViewMdiCreateChild(const char* title, DWORD style, int32_t x, int32_t y, int32_t width, int32_t height)
{
    HWND client = ViewMdiClientEnsure();
    if (!client) return nullptr;
    MDICREATESTRUCTA create = {};
    create.szClass = "viewClass";
    create.szTitle = title;
    create.hOwner = AppInstance;
    create.x = x;
    create.y = y;
    create.cx = width;
    create.cy = height;
    // A client made with MDIS_ALLCHILDSTYLES, as the one created above, takes these bits as given;
    // without that flag it would honour just a few of them.
    create.style = style;
    return (HWND)SendMessageA(client, WM_MDICREATE, 0, (LPARAM)&create);
}

// ---- The services of ViewHost ----

static int ClientArea(int32_t* width, int32_t* height)
{
    RECT r = {};
    HWND client = ViewMdiClientEnsure();
    // On failure the outputs stay untouched. A client rectangle starts at 0,0, so right and bottom
    // are the width and height.
    if (!client || !GetClientRect(client, &r)) return 1;
    *width = r.right;
    *height = r.bottom;
    return 0;
}

static void FrameMetrics(ViewFrameMetrics* out)
{
    out->BorderWidth = GetSystemMetrics(SM_CXFRAME);
    out->BorderHeight = GetSystemMetrics(SM_CYFRAME);
    out->Caption = GetSystemMetrics(SM_CYCAPTION);
    out->ScreenWidth = GetSystemMetrics(SM_CXSCREEN);
    out->ScreenHeight = GetSystemMetrics(SM_CYSCREEN);
    out->ScrollWidth = GetSystemMetrics(SM_CXVSCROLL);
    out->ScrollHeight = GetSystemMetrics(SM_CYHSCROLL);
}

static void SavePositions(void)
{
    FrameHooks.SaveWindowPositions();
}

static HostWindow CreateView(const ViewPlace* p, int fullScreen)
{
    // A full-screen view is a popup owned by the frame and starts at the screen's origin; the X
    // and Y of the place count for MDI children alone.
    if (fullScreen)
        return CreateWindowExA(0, "viewClass", "", VIEW_POPUP_STYLE, 0, 0, p->Width, p->Height, FrameWindow, nullptr,
                               AppInstance, nullptr);
    return ViewMdiCreateChild("View", VIEW_MDI_STYLE, p->X, p->Y, p->Width, p->Height);
}

static void ShowNewView(HostWindow window, int mdiChild, const ImageRecord* image)
{
    // Only a zoomed-in view shows its scroll bars; a new one is sized without them.
    ShowScrollBar(window, SB_BOTH, FALSE);
    DragAcceptFiles(window, TRUE);
    // Shown, raised and painted at once, without waiting for the message loop to deliver the
    // paint.
    ShowWindow(window, SW_SHOW);
    BringWindowToTop(window);
    UpdateWindow(window);
    if (mdiChild) ViewSystemMenuExtend(window, image);
    DisplayWinHooks.OpPanelStepAside();
}

static void DestroyView(HostWindow window, int mdiChild)
{
    // A handle whose window is already gone ends here, so a repeated call does nothing. An MDI
    // child must go through WM_MDIDESTROY, since the client has to drop it from its menu and
    // activate another child.
    if (!IsWindow(window)) return;
    if (mdiChild)
        SendMessageA(GetParent(window), WM_MDIDESTROY, (WPARAM)window, 0);
    else
        DestroyWindow(window);
    // The last view took the keyboard with it.
    KeyboardBackToFrame();
}

static uint32_t WindowState(HostWindow window)
{
    if (!window || !IsWindow(window)) return 0;
    HWND parent = GetParent(window);
    uint32_t state = 0;
    if (IsIconic(window)) state |= VIEWWIN_ICONIC;
    if (IsZoomed(window)) state |= VIEWWIN_MAXIMISED;
    // Either client counts as an MDI parent. For a full-screen popup GetParent returns the owner,
    // which is the frame, so the bit stays clear.
    if (parent && (parent == MdiClientWindow || parent == ViewClientWindow)) state |= VIEWWIN_MDI_CHILD;
    return state;
}

static int ClientSize(HostWindow window, int32_t* width, int32_t* height)
{
    RECT r = {};
    if (!window || !GetClientRect(window, &r)) return 1;
    *width = r.right;
    *height = r.bottom;
    return 0;
}

// Gives the place in the coordinates SetWindowPos expects, so it can be handed back to Place.
static int WindowRect(HostWindow window, ViewPlace* place)
{
    RECT r = {};
    if (!window || !GetWindowRect(window, &r)) return 1;
    // GetParent would return the owner for a popup, so the style is tested first; a popup keeps
    // screen coordinates. A child at screen 300,200 in a client whose origin is at 250,150 gets
    // 50,50.
    HWND parent = (GetWindowLongPtrA(window, GWL_STYLE) & WS_CHILD) ? GetParent(window) : nullptr;
    MapWindowPoints(HWND_DESKTOP, parent, (POINT*)&r, 2);
    *place = {r.left, r.top, r.right - r.left, r.bottom - r.top};
    return 0;
}

// What the frame adds around the client area. An outer width of 416 with a client width of 383 and
// a shown vertical bar of 17 gives 416 - 383 - 17 = 16.
int ViewFrameExtraOf(HWND window, int32_t* width, int32_t* height)
{
    RECT outer, client;
    if (!window || !GetWindowRect(window, &outer) || !GetClientRect(window, &client)) return 1;
    // A zoomed view shows scroll bars inside its frame; they are no part of the frame.
    LONG style = GetWindowLongA(window, GWL_STYLE);
    *width = outer.right - outer.left - client.right - (style & WS_VSCROLL ? GetSystemMetrics(SM_CXVSCROLL) : 0);
    *height = outer.bottom - outer.top - client.bottom - (style & WS_HSCROLL ? GetSystemMetrics(SM_CYHSCROLL) : 0);
    return 0;
}

static void Resize(HostWindow window, int32_t width, int32_t height)
{
    SetWindowPos(window, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

static void Place(HostWindow window, const ViewPlace* p)
{
    SetWindowPos(window, nullptr, p->X, p->Y, p->Width, p->Height, SWP_NOZORDER | SWP_NOACTIVATE);
}

// The wide form of 8-bit text.
static std::wstring Widened(const char* text, size_t length)
{
    // An empty text skips the conversion, which fails for length 0. The length passed leaves out
    // the terminator, so n counts characters alone, and a failed conversion gives an empty string.
    std::wstring wide(length + 1, L'\0');
    int n = length ? MultiByteToWideChar(CP_ACP, 0, text, (int)length, &wide[0], (int)length + 1) : 0;
    wide.resize(n > 0 ? (size_t)n : 0);
    return wide;
}

// The text (a title) with the picture's name as the user knows it, in whatever script it has.
static std::wstring TextAsKnown(const char* title, const ImageRecord* image)
{
    wchar_t known[2 * MAX_PATH];
    WideFromCodePage(known, 2 * MAX_PATH, title);
    ShowKnownName(known, 2 * MAX_PATH, image);
    return known;
}

// Under this name the window keeps the procedure it had before WideTitleProc; its presence also
// marks the window as already switched.
static const char ViewProcProperty[] = "QvViewOwnProc";

// The view's procedure takes the code page's text: a title of another script is read past it,
// wide, as the title bar and the Window menu read it.
static LRESULT CALLBACK WideTitleProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Fetched first, because the destroy branch removes the property and the last message must
    // still reach the view's own procedure.
    WNDPROC own = (WNDPROC)GetPropA(window, ViewProcProperty);
    if (message == WM_GETTEXT || message == WM_GETTEXTLENGTH) return DefWindowProcW(window, message, wParam, lParam);
    // The last message a window gets: the old procedure goes back and the property is removed
    // before the window is gone.
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(window, GWLP_WNDPROC, (LONG_PTR)own);
        RemovePropA(window, ViewProcProperty);
    }
    // CallWindowProcW also converts text messages when the stored procedure is an 8-bit one, so it
    // must not be called directly.
    return own ? CallWindowProcW(own, window, message, wParam, lParam) : DefWindowProcW(window, message, wParam, lParam);
}

// Once a view's title holds text the code page cannot carry, its title is read wide.
static void ReadTitleWide(HWND window)
{
    // Switching twice would store WideTitleProc as its own predecessor, and its calls would then
    // never end.
    if (GetPropA(window, ViewProcProperty)) return;
    LONG_PTR own = GetWindowLongPtrW(window, GWLP_WNDPROC);
    // The property is set before the procedure changes, because WideTitleProc looks it up from its
    // first message on. If it can't be set, the window keeps its procedure.
    if (own && SetPropA(window, ViewProcProperty, (HANDLE)own)) SetWindowLongPtrW(window, GWLP_WNDPROC, (LONG_PTR)WideTitleProc);
}

static int SetTitle(HostWindow window, const char* title)
{
    if (!IsWindow(window)) return 1;
    // A window not in the view table gives a negative index; its title is then built without an
    // image.
    int32_t index = ViewIndexFromWindow(window);
    // Kept wide past the view's own procedure, which would turn the text into the code page.
    std::wstring known = TextAsKnown(title, index >= 0 ? ViewTable[index].Image : nullptr);
    // A difference means the known name is not what the code page text gives, so the title must be
    // read wide from now on. Equal texts leave the window's procedure as it is.
    if (known != Widened(title, strlen(title))) ReadTitleWide(window);
    // A popup has an owner here too, so WS_CHILD decides. A child's title goes to the MDI default
    // procedure, which handles title changes for MDI children.
    HWND parent = GetParent(window);
    if (parent && (GetWindowLongA(window, GWL_STYLE) & WS_CHILD))
        DefMDIChildProcW(window, WM_SETTEXT, 0, (LPARAM)known.c_str());
    else
        DefWindowProcW(window, WM_SETTEXT, 0, (LPARAM)known.c_str());
    // The Window menu takes a child's new title only while that child is active: a view that
    // was not yet active kept the "View" it was made with there.
    if (parent && (GetWindowLongA(window, GWL_STYLE) & WS_CHILD)) {
        // Refreshing rebuilds the Window menu, and Windows wants the menu bar redrawn afterwards.
        SendMessageA(parent, WM_MDIREFRESHMENU, 0, 0);
        if (FrameWindow) DrawMenuBar(FrameWindow);
    }
    return 0;
}

static void SetNameItem(HostWindow window, const char* name)
{
    HMENU menu = IsWindow(window) ? GetSystemMenu(window, FALSE) : nullptr;
    // GetMenuState returns -1 when the system menu has no item 506; such a window is left alone.
    if (!menu || GetMenuState(menu, 506, MF_BYCOMMAND) == (UINT)-1) return;
    int32_t index = ViewIndexFromWindow(window);
    std::wstring known = TextAsKnown(name, index >= 0 ? ViewTable[index].Image : nullptr);
    ModifyMenuW(menu, 506, MF_BYCOMMAND | MF_STRING, 506, known.c_str());
}

static void Invalidate(HostWindow window, int erase)
{
    if (window) InvalidateRect(window, nullptr, erase ? TRUE : FALSE);
}

static void Update(HostWindow window)
{
    if (window) UpdateWindow(window);
}

static void BringToTop(HostWindow window)
{
    if (window) BringWindowToTop(window);
}

static void ShowBar(HostWindow window, int bar, int show)
{
    if (window) ShowScrollBar(window, bar, show ? TRUE : FALSE);
}

static void SetScroll(HostWindow window, int bar, int32_t maximum, int32_t position)
{
    if (!window) return;
    // Range before position, since the position is held to the range in force. The range is set
    // without redrawing, so the bar is painted once, with both new values.
    SetScrollRange(window, bar, 0, maximum, FALSE);
    SetScrollPos(window, bar, position, TRUE);
}

static void DeleteBitmap(HostBitmap bitmap)
{
    // The bitmap must not be selected into a device context at this point, or the deletion fails.
    DeleteObject(bitmap);
}

// The result tells that a dialog ended, not always what was chosen: "AskSave" ends with 1 for yes,
// no and cancel alike, and the answer is in AskSaveResult. "CATCHLASTLAYER" likewise answers
// through KeepLoaded. An unknown dialog number gives -1.
static int RunDialog(int dialog)
{
    switch (dialog) {
    case VIEWDLG_ASK_SAVE: return (int)RunModalDialog(AskSaveDlgProc, "AskSave");
    case VIEWDLG_ASK_SAVE_PROJECT: return (int)RunModalDialog(AskSaveChangesDlgProc, "AskSaveit");
    case VIEWDLG_CATCH_LAST_LAYER: return (int)RunModalDialog(CatchLastLayerDlgProc, "CATCHLASTLAYER");
    }
    return -1;
}

static void RefreshOpPanel(void)
{
    DisplayWinHooks.OpInputsChanged(OPINPUT_VIEWS);
}

// Must run before the portable view code asks for a window service. ViewFrameExtraOf is the one
// entry with external linkage, so Win32 code can also call it directly.
void ViewHostInstall(void)
{
    ViewHost.ClientArea = ClientArea;
    ViewHost.FrameMetrics = FrameMetrics;
    ViewHost.SavePositions = SavePositions;
    ViewHost.CreateView = CreateView;
    ViewHost.ShowNewView = ShowNewView;
    ViewHost.DestroyView = DestroyView;
    ViewHost.WindowState = WindowState;
    ViewHost.ClientSize = ClientSize;
    ViewHost.WindowRect = WindowRect;
    ViewHost.Resize = Resize;
    ViewHost.Place = Place;
    ViewHost.SetTitle = SetTitle;
    ViewHost.SetNameItem = SetNameItem;
    ViewHost.Invalidate = Invalidate;
    ViewHost.Update = Update;
    ViewHost.BringToTop = BringToTop;
    ViewHost.ShowScrollBar = ShowBar;
    ViewHost.SetScroll = SetScroll;
    ViewHost.DeleteBitmap = DeleteBitmap;
    ViewHost.RunDialog = RunDialog;
    ViewHost.RefreshOpPanel = RefreshOpPanel;
    ViewHost.FrameExtra = ViewFrameExtraOf;
}
