// The views' quiet window system: what the portable view code sees before the Win32 side
// is installed, and in native tests that need no windows.
#include "display/viewhost.h"

static int NoClientArea(int32_t* width, int32_t* height)
{
    *width = *height = 0;
    return 1;
}

static void NoMetrics(ViewFrameMetrics* out)
{
    *out = ViewFrameMetrics();
}

static void Nothing(void) {}
static HostWindow NoView(const ViewPlace*, int) { return nullptr; }
static void NoShow(HostWindow, int, const ImageRecord*) {}
static void NoDestroy(HostWindow, int) {}
// Views are MDI children unless the platform says otherwise.
static uint32_t MdiChildState(HostWindow) { return VIEWWIN_MDI_CHILD; }

static int NoClientSize(HostWindow, int32_t* width, int32_t* height)
{
    *width = *height = 0;
    return 1;
}

static int NoWindowRect(HostWindow, ViewPlace* place)
{
    *place = ViewPlace();
    return 1;
}

static void NoResize(HostWindow, int32_t, int32_t) {}
static void NoPlace(HostWindow, const ViewPlace*) {}
static int NoTitle(HostWindow, const char*) { return 1; }
static void NoNameItem(HostWindow, const char*) {}
static void NoInvalidate(HostWindow, int) {}
static void NoWindowCall(HostWindow) {}
static void NoScrollBar(HostWindow, int, int) {}
static void NoScroll(HostWindow, int, int32_t, int32_t) {}
static void NoBitmap(HostBitmap) {}
static int NoDialog(int) { return -1; }

static int NoFrameExtra(HostWindow, int32_t* width, int32_t* height)
{
    *width = *height = 0;
    return 1;
}

static constexpr ViewHostCallbacks QuietViewHost = {
    NoClientArea, NoMetrics, Nothing, NoView, NoShow, NoDestroy, MdiChildState, NoClientSize,
    NoWindowRect, NoResize, NoPlace, NoTitle, NoNameItem, NoInvalidate, NoWindowCall, NoWindowCall,
    NoScrollBar, NoScroll, NoBitmap, NoDialog, Nothing, NoFrameExtra,
};

// Constant-initialised, so the Win32 side may install itself during static initialisation.
ViewHostCallbacks ViewHost = QuietViewHost;

void ViewHostReset(void)
{
    ViewHost = QuietViewHost;
}
