// The program's entries in the view windows' hook table: the system menu's items that the
// layers, tone dialogs and filmstrip carry out, the operation panel showing what changed of
// the current operation's images, and what the area tools and Perspective draw and track in
// a view.
#include <windows.h>

#include "animation/animwindows.h"
#include "animation/filmstore.h"
#include "areas/fontarea.h"
#include "areas/pointlists.h"
#include "areas/selection.h"
#include "areas/tracker.h"
#include "display/displaysettings.h"
#include "display/outline.h"
#include "display/viewtable.h"
#include "display/win/displaywinhooks.h"
#include "display/win/drawwin.h"
#include "layers/win/layerdlg.h"
#include "opframework/opregistry.h"
#include "opframework/win/oppanel.h"
#include "ops/colour/win/tonedialogs.h"
#include "services/currentop.h"
#include "services/filmstate.h"
#include "services/opids.h"
#include "services/shellstate.h"
#include "shell/win/shellwin.h"

// Nothing is inserted while no filmstrip is open or its frames cannot move up.
static void InsertToFilmstrip(ImageRecord* image)
{
    if (!FilmWindow || FilmShiftFramesLeft()) return;
    int32_t last = TimeLineModel.FrameCount - 1;
    StoreFilmFrame(image, FilmFrames, last);
    FilmDirtyFrame = FilmCurrentFrame = last;
    FilmNeedsRender = 1;
    InvalidateRect(FilmWindow, nullptr, FALSE);
}

static void RunViewMenuItem(HostWindow window, int32_t id)
{
    switch (id) {
    case VIEWMENU_LAYERS: OpenLayerDialog(window); break;
    case VIEWMENU_FILMSTRIP: {
        int32_t i = ViewIndexFromWindow(window);
        ImageRecord* image = i >= 0 ? ViewTable[i].Image : nullptr;
        if (image) InsertToFilmstrip(image);
        break;
    }
    case VIEWMENU_LEVELS: RunLevels(window); break;
    case VIEWMENU_WINDOWING: RunWindowing(window); break;
    case VIEWMENU_CONTRAST: RunContrastBrightness(window); break;
    }
}

// The panel is filled again when the current operation shows what changed; the fill itself
// does nothing while no panel is open.
static void OpInputsChanged(int32_t change)
{
    switch (change) {
    case OPINPUT_SOURCE:
        if (OpPanelWindow && OpNeedsSource(CurrentOpId)) FillOpPanel();
        break;
    case OPINPUT_BRUSH:
        if (OpPanelWindow && OpNeedsBrush(CurrentOpId)) FillOpPanel();
        break;
    case OPINPUT_SIZE:
        if (OpPanelWindow) FillOpPanel();
        break;
    case OPINPUT_PALETTES:
        if (CurrentOpId == OP_REMAP) FillOpPanel();
        break;
    case OPINPUT_VIEWS:
        if (OpNeedsSource(CurrentOpId) || OpNeedsBrush(CurrentOpId)) FillOpPanel();
        break;
    }
}

// At most one overlay is drawn again over the fresh picture: the first that applies.
static void RedrawOverlay(HWND window, int32_t i)
{
    ImageRecord* image = ViewTable[i].Image;
    if (AreaRectOutlineShown && AreaRectOutlineWindow == window) {
        const int32_t* box = AreaRectOutlineBox;
        DrawOutlineRect(window, box[0], box[1], box[2], box[3]);
        return;
    }
    if (AreaTextOutlineShown && AreaTextOutlineWindow == window) {
        DrawFontOutline(i, image, AreaTextOutlineX, AreaTextOutlineY, TypedText);
        return;
    }
    if (CurrentOpOutlineRedrawInView(i)) return;
    if (AreaEditOn && AreaViewIndex == i && !ShapeIdle && !AreaRedrawSuppressed) {
        TrackAreaShape(window, i, AREA_REDRAW, 0);
    } else if (window == OutlineWindow) {
        if (WorkMethod)
            DrawSelectionOutline(window, AreaViewIndex, AreaToolMode);
        else
            OutlineWindow = nullptr;
    }
}

static void AreaPressBegins(void)
{
    TrackButtonDown = 0;
    ClickArmed = 0;
}

// A move is theirs while a press, a shape move, a handle or the zoom rectangle's move is
// tracked; a left release while a press or a click is.
static int AreaMouse(HWND window, UINT message, LPARAM lParam)
{
    switch (message) {
    case WM_LBUTTONDOWN: TrackAreaShape(window, AreaViewIndex, AREA_LEFT_DOWN, lParam); return 1;
    case WM_MOUSEMOVE:
        if (!(TrackButtonDown || ShapeMoving || EditHandle || ZoomMoveRect)) return 0;
        TrackAreaShape(window, AreaViewIndex, AREA_MOUSE_MOVE, lParam);
        return 1;
    case WM_LBUTTONUP:
        if (!(TrackButtonDown || ClickArmed)) return 0;
        TrackAreaShape(window, AreaViewIndex, AREA_LEFT_UP, lParam);
        return 1;
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: TrackAreaShape(window, AreaViewIndex, AREA_OTHER_DOWN, lParam); return 1;
    case WM_RBUTTONUP:
    case WM_MBUTTONUP: TrackAreaShape(window, AreaViewIndex, AREA_OTHER_UP, lParam); return 1;
    default: return 0;
    }
}

void DisplayWinHooksInstall(void)
{
    DisplayWinHooks.RunViewMenuItem = RunViewMenuItem;
    DisplayWinHooks.OpInputsChanged = OpInputsChanged;
    DisplayWinHooks.OpPanelStepAside = OpPanelStepAside;
    DisplayWinHooks.RedrawOverlay = RedrawOverlay;
    DisplayWinHooks.AreaPressBegins = AreaPressBegins;
    DisplayWinHooks.AreaMouse = AreaMouse;
}
