// The program's entries in the operation framework's host table on Windows: the frame's menu
// check, op bar, status bar and panel follow an operation change; the filmstrip window; window
// titles; the panel filled again; the operation's view raised again; the profile and colour
// map windows.
#include <windows.h>

#include "animation/animwindows.h"
#include "animation/celledit.h"
#include "animation/timelinefile.h"
#include "animation/trends.h"
#include "animation/trendwindows.h"
#include "animation/win/animwin.h"
#include "core/image.h"
#include "display/imagelist.h"
#include "display/viewtable.h"
#include "opframework/ophost.h"
#include "opframework/opstate.h"
#include "opframework/win/curvewnd.h"
#include "opframework/win/oppanel.h"
#include "opframework/win/opwinhooks.h"
#include "ops/colour/win/colourwin.h"
#include "ops/geometry/geometryops.h"
#include "ops/geometry/persp.h"
#include "services/opids.h"
#include "services/win/appwin.h"
#include "services/win/dlgkit.h"
#include "services/win/framehooks.h"
#include "shell/win/shellwin.h"

static void OperationChanged(int32_t oldOp, int32_t newOp)
{
    FrameHooks.MenuMoveCheck(oldOp, newOp);
    FrameHooks.OpBarSelectOp(oldOp, newOp);
    FrameHooks.StatusShowCurrentOp();
    if (OpPanelWindow) OpenOpPanel(oldOp, newOp);
}

static int FilmIsOpen(void)
{
    return FilmWindow != nullptr;
}

static void FilmStripChanged(void)
{
    if (FilmWindow) InvalidateRect(FilmWindow, nullptr, FALSE);
}

static void WindowTitle(HostWindow window, char* out, size_t size)
{
    if (!size) return;
    out[0] = 0;
    if (window) GetWindowTextA(window, out, (int)size);
}

static void PanelRefresh(void)
{
    if (OpPanelWindow) FillOpPanel();
}

// The map's new view took the focus; the traced view gets it back, as the active view.
static void ActionViewToTop(void)
{
    BringToTopAndUpdate(FrameWindow);
    if (ActionView < 0 || ActionView >= ViewCount || !ViewTable[ActionView].Window) return;
    HWND view = (HWND)ViewTable[ActionView].Window;
    if (ViewClientWindow) SendMessageA(ViewClientWindow, WM_MDIACTIVATE, (WPARAM)view, 0);
    BringToTopAndUpdate(view);
    SetFocus(view);
    SetForegroundWindow(view);
    SetActiveWindow(view);
    ActiveViewWindow = FocusViewWindow = view;
    ActiveViewIndex = ActionView;
}

void OpHostInstall(void)
{
    OpHost.OperationChanged = OperationChanged;
    OpHost.FilmStripOpen = FilmIsOpen;
    OpHost.FilmStripChanged = FilmStripChanged;
    OpHost.WindowTitle = WindowTitle;
    OpHost.PanelRefresh = PanelRefresh;
    OpHost.ActionViewToTop = ActionViewToTop;
    OpHost.ProfileWindowOpen = OpenProfileWindow;
    OpHost.ColorMapRepaint = ColorMapRepaintWindow;
}
