// The tracker's window-system half: mouse capture, the outline drawers of the views, the
// status bar's pixel readout and the numeric rectangle dialog.
#include <windows.h>

#include "areas/fontarea.h"
#include "areas/selection.h"
#include "areas/tracker.h"
#include "areas/win/areawin.h"
#include "display/outline.h"
#include "display/win/drawwin.h"
#include "display/win/viewwin.h"
#include "services/win/appwin.h"
#include "services/win/framehooks.h"

static void Capture(HostWindow window)
{
    if (window) SetCapture(window);
}

static void Release(void)
{
    ReleaseCapture();
}

static void DrawBox(HostWindow window, int32_t kind, int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    switch (kind) {
    case TRACK_BOX_ISHAPE: DrawOutlineIShape(window, x0, y0, x1, y1); break;
    case TRACK_BOX_ROUNDRECT: DrawOutlineRoundRect(window, x0, y0, x1, y1); break;
    case TRACK_BOX_ELLIPSE: DrawOutlineEllipse(window, x0, y0, x1, y1); break;
    default: DrawOutlineRect(window, x0, y0, x1, y1); break;
    }
}

// The segment stays on screen with the outline: the outline's bounds grow to cover it, so
// erasing the outline takes it away too.
static void DrawSegment(HostWindow window, int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    if (!window) return;
    if (OutlineWindow != window) {
        EraseRubberBand(1);
        OutlineBounds = OutlineBoundsRect(x0, y0, x0, y0);
    }
    DrawXorLine(window, x0, y0, x1, y1);
    OutlineBoundsGrow(&OutlineBounds, x0, y0, 1);
    OutlineBoundsGrow(&OutlineBounds, x1, y1, 1);
    OutlineWindow = window;
}

static void Paint(HostWindow window)
{
    ViewPaint(window);
}

static void NumRectDialog(void)
{
    if (DialogBoxParamA(AppInstance, "NUMRECT", FrameWindow, NumericRectDlgProc, 0) == -1) NumRectAccepted = 0;
}

static void FontFrameDraw(HostWindow window)
{
    DrawFontFrame(window);
}

static void StatusPixel(int32_t x, int32_t y, ImageRecord* image)
{
    FrameHooks.StatusShowPixel(x, y, image);
}

void TrackerHostInstallWin(TrackerHostCallbacks* host)
{
    host->Capture = Capture;
    host->Release = Release;
    host->DrawBox = DrawBox;
    host->DrawPolygon = DrawOutlinePolygon;
    host->DrawCurve = DrawOutlineCurve;
    host->DrawBezier = DrawOutlineBezier;
    host->DrawXorLine = DrawXorLine;
    host->DrawSegment = DrawSegment;
    host->ViewPaint = Paint;
    host->StatusPixel = StatusPixel;
    host->NumRectDialog = NumRectDialog;
    host->DrawFontFrame = FontFrameDraw;
}
