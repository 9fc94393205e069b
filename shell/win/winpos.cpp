// SaveWindowPositions on Windows: measures the frame, its placement and the open tool
// windows (relative to the MDI client's outer corner) and hands the plain rectangles to
// RecordWindowPositions.
#include <windows.h>

#include "display/viewtable.h"
#include "animation/animsettings.h"
#include "services/winpos.h"
#include "animation/animwindows.h"
#include "areas/win/areawin.h"
#include "display/views.h"
#include "display/win/viewwin.h"
#include "opframework/win/oppanel.h"
#include "shell/win/shellwin.h"
#include "shell/win/winsettings.h"

static WindowRect32 RectOf(const RECT& r, POINT origin)
{
    WindowRect32 out = {r.left - origin.x, r.top - origin.y, r.right - r.left, r.bottom - r.top};
    return out;
}

// 1 with the window's outer rectangle relative to origin when the window exists.
static int32_t Measure(HWND window, POINT origin, WindowRect32* out)
{
    RECT r;
    if (!window || !IsWindow(window) || !GetWindowRect(window, &r)) return 0;
    *out = RectOf(r, origin);
    return 1;
}

static void MeasureFrame(WindowLayoutFacts* f)
{
    WINDOWPLACEMENT wp;
    wp.length = sizeof wp;
    POINT screen = {0, 0};
    if (GetWindowPlacement(FrameWindow, &wp)) {
        f->HavePlacement = 1;
        f->PlacementNormal = RectOf(wp.rcNormalPosition, screen);
        f->ShowState = (int32_t)wp.showCmd;
        f->MinX = wp.ptMinPosition.x;
        f->MinY = wp.ptMinPosition.y;
        f->MaxX = wp.ptMaxPosition.x;
        f->MaxY = wp.ptMaxPosition.y;
    }
    f->HaveFrame = Measure(FrameWindow, screen, &f->Frame);
}

// The first view, when its frame is sized to its image, and its frame's extra size. The
// extra leaves out the scroll bars a zoomed view shows: a view sized with it adds them only
// when it shows them itself.
static void MeasureFirstView(WindowLayoutFacts* f, POINT origin)
{
    if (ViewCount <= 0 || !ViewTable) return;
    HWND view = (HWND)ViewTable[0].Window;
    if (!view || !IsWindow(view) || ViewSizeIsFixed(view)) return;
    int32_t w, h;
    if (!Measure(view, origin, &f->View) || ViewFrameExtraOf(view, &w, &h)) return;
    f->HaveView = 1;
    f->ViewExtraWidth = w;
    f->ViewExtraHeight = h;
}

int SaveWindowPositions(void)
{
    MeasureFrameMetrics();
    if (!LayoutReady || !FrameWindow) return 0;
    WindowLayoutFacts f = {};
    f.LayoutReady = 1;
    MeasureFrame(&f);
    POINT origin = {0, 0};
    RECT client;
    if (MdiClientWindow && GetWindowRect(MdiClientWindow, &client)) origin = {client.left, client.top};
    MeasureFirstView(&f, origin);
    f.HaveAreaTools = Measure(AreaToolsWindow, origin, &f.AreaTools);
    f.HaveChron = Measure(ChronographWindow, origin, &f.Chron);
    f.HaveFilm = ShowFilm && FilmWindow && !IsIconic(FilmWindow) && Measure(FilmWindow, origin, &f.Film);
    f.HaveOpPanel = Measure(OpPanelWindow, origin, &f.OpPanel);
    f.HaveTime = Measure(TimeLineWindow, origin, &f.Time);
    f.HaveSheet = SheetWindow && !IsZoomed(SheetWindow) && !IsIconic(SheetWindow) && Measure(SheetWindow, origin, &f.Sheet);
    return RecordWindowPositions(&f);
}
