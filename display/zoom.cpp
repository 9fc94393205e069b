// The zoom stack, zooming in and out, scrolling a zoomed view, the fixed view sizes and
// fitting a view's frame to its image. Integer arithmetic truncates toward zero as the
// views always did; products are taken in 64 bits so that far zoomed-out rectangles of
// large images cannot overflow.
#include "display/zoom.h"

#include <cstdlib>
#include <cstring>

#include "core/image.h"
#include "core/memory.h"
#include "core/numeric.h"
#include "display/render.h"
#include "display/viewhost.h"
#include "display/viewmap.h"
#include "display/viewtable.h"
#include "display/views.h"
#include "display/displaysettings.h"
#include "services/settings.h"
#include "services/shellmsg.h"
#include "services/shellstate.h"

ZoomEntry* ZoomStack;
int32_t ZoomCount;
int32_t ZoomCapacity;

static HostWindow ScrollingWindow;   // the view whose scroll gesture is under way

enum { NO_IMAGE_WIDTH = 320, NO_IMAGE_HEIGHT = 200, FRAME_SIZE_LIMIT = 0x7FFF };

// ---- The zoom stack ----

static int ZoomStackGrow(void)
{
    uint64_t capacity = ZoomStack ? 2 * (uint64_t)ZoomCapacity + ZOOM_STACK_START : (uint64_t)ZOOM_STACK_START;
    uint64_t bytes = capacity * sizeof(ZoomEntry);
    if (bytes > 0x7FFFFFFFu) return 1;
    ZoomEntry* grown = (ZoomEntry*)MemAlloc((uint32_t)bytes, "zlev");
    if (!grown) return 1;
    if (ZoomStack) {
        memcpy(grown, ZoomStack, (size_t)ZoomCount * sizeof(ZoomEntry));
        MemFree(ZoomStack);
    }
    ZoomStack = grown;
    ZoomCapacity = (int32_t)capacity;
    return 0;
}

int ZoomStackPush(HostWindow window, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint16_t kind)
{
    if ((!ZoomStack || ZoomCount >= ZoomCapacity) && ZoomStackGrow()) return 1;
    ZoomStack[ZoomCount++] = {window, x0, y0, x1, y1, kind};
    return 0;
}

int32_t ZoomStackFindLast(HostWindow window)
{
    for (int32_t i = ZoomCount - 1; i >= 0 && ZoomStack; i--)
        if (ZoomStack[i].Window == window) return i;
    return -1;
}

// Removes the window's entries from index first on, keeping the order of the rest.
static void ZoomStackDropFrom(HostWindow window, int32_t first)
{
    int32_t kept = first;
    for (int32_t i = first; i < ZoomCount; i++)
        if (ZoomStack[i].Window != window) ZoomStack[kept++] = ZoomStack[i];
    ZoomCount = kept;
}

int ZoomStackDropWindow(HostWindow window)
{
    if (ZoomStack) ZoomStackDropFrom(window, 0);
    return 0;
}

void ZoomStackFree(void)
{
    if (ZoomStack) MemFree(ZoomStack);
    ZoomStackReset();
}

void ZoomStackReset(void)
{
    ZoomStack = nullptr;
    ZoomCount = ZoomCapacity = 0;
    ScrollingWindow = nullptr;
}

// ---- Arithmetic ----

static int32_t Clamp32(int64_t v)
{
    return v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : (int32_t)v;
}

// Far zoomed-out rectangles stop growing here, so that their spans (times the 3 of the
// largest view size, plus a page step) still fit 32 bits wherever they are used.
static const int64_t ZoomCoordinateLimit = (int64_t)1 << 28;

static int32_t LimitCoordinate(int64_t v)
{
    return (int32_t)(v < -ZoomCoordinateLimit ? -ZoomCoordinateLimit : v > ZoomCoordinateLimit ? ZoomCoordinateLimit : v);
}

static int32_t MapOne(int32_t a, int32_t base, int64_t span, int32_t extent)
{
    return LimitCoordinate(base + (int64_t)a * span / NonZeroDivisor(extent));
}

void ZoomMapWindowRect(int zoomed, const int32_t v[4], int32_t width, int32_t height, int32_t right, int32_t bottom,
                       const int32_t r[4], int32_t out[4])
{
    if (right == 0) right = 1;
    if (bottom == 0) bottom = 1;
    // A zoomed view shows X1 - X0 columns from X0 on, X1 itself never (the render's map); the
    // whole image is the span 0..width in the same sense, so that a rectangle reaching the
    // client's right or bottom edge keeps the image's last column or row in sight.
    int32_t x0 = zoomed ? v[0] : 0, y0 = zoomed ? v[1] : 0;
    int64_t xSpan = zoomed ? (int64_t)v[2] - v[0] : width, ySpan = zoomed ? (int64_t)v[3] - v[1] : height;
    out[0] = MapOne(r[0], x0, xSpan, right);
    out[1] = MapOne(r[1], y0, ySpan, bottom);
    out[2] = MapOne(r[2], x0, xSpan, right);
    out[3] = MapOne(r[3], y0, ySpan, bottom);
}

int32_t ZoomScrollPosition(int32_t v0, int32_t v1, int32_t size)
{
    return Clamp32((int64_t)v0 * 1000 / NonZeroDivisor(Clamp32((int64_t)size - v1 + v0)));
}

int ScrollSpan(int32_t code, int32_t position, int32_t size, int32_t* v0, int32_t* v1)
{
    int32_t a = *v0, b = *v1, s = 0;
    switch (code) {
    case SCROLL_LINE_DOWN: s = MinInt((b - a + 7) / 8, size - b); break;
    case SCROLL_LINE_UP: s = -MinInt((b - a + 7) / 8, a); break;
    case SCROLL_PAGE_DOWN: s = MinInt(b - a + 7, size - b); break;
    case SCROLL_PAGE_UP: s = -MinInt(b - a + 7, a); break;
    case SCROLL_BOTTOM: s = size - b; break;
    case SCROLL_TOP:
        *v1 = b - a;
        *v0 = 0;
        return 1;
    case SCROLL_THUMB_POSITION:
        *v0 = Clamp32((int64_t)(size - b + a) * position / 1000);
        *v1 = *v0 + b - a;
        return 1;
    default: return 0;
    }
    // A line or page step never runs backwards, even past the far edge of the image.
    if ((code == SCROLL_LINE_DOWN || code == SCROLL_PAGE_DOWN) && s < 0) s = 0;
    if ((code == SCROLL_LINE_UP || code == SCROLL_PAGE_UP) && s > 0) s = 0;
    *v0 = a + s;
    *v1 = b + s;
    return 1;
}

static int32_t FrameSize(double v)
{
    return v < 0 ? 0 : v > FRAME_SIZE_LIMIT ? FRAME_SIZE_LIMIT : (int32_t)v;
}

void ViewFitClientSize(int32_t cw, int32_t ch, int32_t vw, int32_t vh, int32_t xr, int32_t yr, int32_t* widthChanged,
                       int32_t* heightChanged, int32_t* newWidth, int32_t* newHeight)
{
    vw = NonZeroDivisor(vw);
    vh = NonZeroDivisor(vh);
    xr = NonZeroDivisor(xr);
    yr = NonZeroDivisor(yr);
    double height = (double)cw * vh / vw * xr / yr;
    if (*widthChanged && *heightChanged) {
        if (ch >= height)
            *heightChanged = 0;
        else
            *widthChanged = 0;
    }
    if (*widthChanged) {
        *newWidth = cw;
        *newHeight = FrameSize(height);
    } else {
        *newWidth = FrameSize((double)ch * vw / vh * yr / xr);
        *newHeight = ch;
    }
}

// ---- Views ----

// The view's entry when it shows an image, else null.
static ViewEntry* ImageView(HostWindow window)
{
    int32_t i = ViewIndexFromWindow(window);
    return i >= 0 && ViewTable[i].Image ? &ViewTable[i] : nullptr;
}

static void ClientOf(HostWindow window, int32_t* right, int32_t* bottom)
{
    *right = *bottom = 0;
    ViewHost.ClientSize(window, right, bottom);
}

static void SortCorners(int32_t* x0, int32_t* y0, int32_t* x1, int32_t* y1)
{
    if (*x0 > *x1) {
        int32_t t = *x0;
        *x0 = *x1;
        *x1 = t;
    }
    if (*y0 > *y1) {
        int32_t t = *y0;
        *y0 = *y1;
        *y1 = t;
    }
}

// A fixed view maps the rectangle as its last render placed the picture, margins and all.
static void MapIntoView(HostWindow window, ViewEntry* e, const int32_t r[4])
{
    int32_t right, bottom, out[4];
    ClientOf(window, &right, &bottom);
    int32_t v[4] = {e->X0, e->Y0, e->X1, e->Y1};
    const ViewPlacement* p = ViewPlacementOf(e);
    if (p) {
        out[0] = LimitCoordinate(RenderFittedAt(r[0], p->X0, p->X1, p->Left, p->Right));
        out[1] = LimitCoordinate(RenderFittedAt(r[1], p->Y0, p->Y1, p->Top, p->Bottom));
        out[2] = LimitCoordinate(RenderFittedAt(r[2], p->X0, p->X1, p->Left, p->Right));
        out[3] = LimitCoordinate(RenderFittedAt(r[3], p->Y0, p->Y1, p->Top, p->Bottom));
    } else {
        ZoomMapWindowRect(e->Zoomed != 0, v, e->Image->Width, e->Image->Height, right, bottom, r, out);
    }
    e->X0 = out[0];
    e->Y0 = out[1];
    e->X1 = out[2];
    e->Y1 = out[3];
}

static void SetZoomScrollBars(HostWindow window, const ViewEntry* e)
{
    int32_t w = e->Image->Width, h = e->Image->Height;
    // A side that shows the whole image gets its bar without a position.
    ViewHost.ShowScrollBar(window, VIEWSB_HORZ, 1);
    if (!(e->X0 <= 0 && e->X1 > w - 1))
        ViewHost.SetScroll(window, VIEWSB_HORZ, 1000, ZoomScrollPosition(e->X0, e->X1, w));
    ViewHost.ShowScrollBar(window, VIEWSB_VERT, 1);
    if (!(e->Y0 <= 0 && e->Y1 > h - 1))
        ViewHost.SetScroll(window, VIEWSB_VERT, 1000, ZoomScrollPosition(e->Y0, e->Y1, h));
}

static int SameRect(const ZoomEntry& z, const ViewEntry* e)
{
    return z.X0 == e->X0 && z.Y0 == e->Y0 && z.X1 == e->X1 && z.Y1 == e->Y1;
}

// Steps back to the window's newest entry of the kind whose rectangle differs from the
// view's, dropping the window's later entries. 0 when there is none.
static int StepBack(HostWindow window, ViewEntry* e, uint16_t kind)
{
    for (int32_t i = ZoomCount - 1; i >= 0; i--) {
        const ZoomEntry z = ZoomStack[i];
        if (z.Window != window || z.Kind != kind || SameRect(z, e)) continue;
        e->X0 = z.X0;
        e->Y0 = z.Y0;
        e->X1 = z.X1;
        e->Y1 = z.Y1;
        ZoomStackDropFrom(window, i + 1);
        e->NeedsRender = 1;
        ViewHost.Invalidate(window, 1);
        return 1;
    }
    return 0;
}

int ViewZoomInToRect(HostWindow window, int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    if (IsCtrlDown()) return ViewZoomOff(window);
    if (IsShiftDown() && ZoomTool && ZoomLock) {
        DeZoomTool = 1;
        ZoomTool = 0;
        ViewZoomOut(window);
        return 0;
    }
    int32_t i = ViewIndexFromWindow(window);
    if (i < 0) return 0;
    ViewEntry* e = &ViewTable[i];
    if (e->Zoomed == ZOOM_OUT) {
        if (AbsInt(x1 - x0) > 8 && AbsInt(y1 - y0) > 8) {
            ZoomStackDropWindow(window);
        } else {
            if (!StepBack(window, e, ZOOM_OUT)) ViewZoomOff(window);
            return 0;
        }
    }
    SortCorners(&x0, &y0, &x1, &y1);
    ZoomTool = ZoomLock ? 1 : 0;
    if (!e->Image) return 0;
    int32_t right, bottom;
    ClientOf(window, &right, &bottom);
    int32_t r[4];
    if (AbsInt(x1 - x0) < 3 && AbsInt(y1 - y0) < 3) {
        r[0] = ClampInt(x0 - right / 4, 0, right);
        r[2] = ClampInt(x0 + right / 4, 0, right);
        r[1] = ClampInt(y0 - bottom / 4, 0, bottom);
        r[3] = ClampInt(y0 + bottom / 4, 0, bottom);
    } else {
        r[0] = ClampInt(x0, 0, right);
        r[1] = ClampInt(y0, 0, bottom);
        r[2] = ClampInt(x1, 0, right);
        r[3] = ClampInt(y1, 0, bottom);
    }
    MapIntoView(window, e, r);
    e->Zoomed = ZOOM_IN;
    e->NeedsRender = 1;
    SetZoomScrollBars(window, e);
    ViewHost.Invalidate(window, 1);
    ZoomStackPush(window, e->X0, e->Y0, e->X1, e->Y1, ZOOM_IN);
    return 0;
}

int ViewZoomOutToRect(HostWindow window, int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    SortCorners(&x0, &y0, &x1, &y1);
    ZoomTool = ZoomLock ? 1 : 0;
    ViewEntry* e = ImageView(window);
    if (!e) return 0;
    int32_t r[4] = {x0, y0, x1, y1};
    MapIntoView(window, e, r);
    if (e->Zoomed != ZOOM_IN) {
        e->Zoomed = ZOOM_OUT;
        ViewHost.ShowScrollBar(window, VIEWSB_BOTH, 1);
    }
    e->NeedsRender = 1;
    ViewHost.Invalidate(window, 1);
    ZoomStackPush(window, e->X0, e->Y0, e->X1, e->Y1, ZOOM_OUT);
    return 0;
}

void ViewZoomOut(HostWindow window)
{
    int32_t i = ViewIndexFromWindow(window);
    if (i < 0) return;
    if (IsCtrlDown()) {
        ViewZoomOff(window);
        return;
    }
    ViewEntry* e = &ViewTable[i];
    if (e->Zoomed != ZOOM_IN) {
        int32_t right, bottom;
        ClientOf(window, &right, &bottom);
        int32_t dx = right * ZOOM_OUT_PERCENT / 200, dy = bottom * ZOOM_OUT_PERCENT / 200;
        ViewZoomOutToRect(window, -dx, -dy, right + dx, bottom + dy);
        return;
    }
    if (!StepBack(window, e, ZOOM_IN)) ViewZoomOff(window);
}

int ViewZoomOff(HostWindow window)
{
    int32_t i = ViewIndexFromWindow(window);
    if (i >= 0) {
        ViewEntry* e = &ViewTable[i];
        e->Zoomed = 0;
        e->X0 = e->Y0 = 0;
        e->X1 = e->Image ? e->Image->Width - 1 : NO_IMAGE_WIDTH;
        e->Y1 = e->Image ? e->Image->Height - 1 : NO_IMAGE_HEIGHT;
        e->NeedsRender = 1;
        ViewHost.ShowScrollBar(window, VIEWSB_BOTH, 0);
        ViewHost.Invalidate(window, 0);
    }
    ZoomStackDropWindow(window);
    return 0;
}

int ViewZoomByFactor(HostWindow window, float factor)
{
    if (ViewIndexFromWindow(window) < 0) return 0;
    int32_t w, h;
    ClientOf(window, &w, &h);
    // The factor stays single precision, the product does not: 400 x 0.9f gives 359.
    int32_t nw = (int32_t)(w * (double)factor), nh = (int32_t)(h * (double)factor);
    int32_t mx = (w - nw) / 2, my = (h - nh) / 2;
    return ViewZoomInToRect(window, mx, my, mx + nw, my + nh);
}

int ViewZoomIn10(HostWindow window)
{
    return ViewZoomByFactor(window, 0.9f);
}

int ViewZoomIn20(HostWindow window)
{
    return ViewZoomByFactor(window, 0.8f);
}

// ---- Scrolling ----

int ViewScroll(HostWindow window, int32_t message, int32_t code, int32_t position)
{
    if (OperationRunning) {
        ShowBusyMessage();
        return 0;
    }
    ViewEntry* e = ImageView(window);
    if (!e || e->NeedsRender) return 0;
    ScrollingWindow = window;
    int vertical = message == VIEW_VSCROLL;
    int32_t* v0 = vertical ? &e->Y0 : &e->X0;
    int32_t* v1 = vertical ? &e->Y1 : &e->X1;
    int32_t size = vertical ? e->Image->Height : e->Image->Width;
    if (!e->ViewRenderState && ScrollSpan(code, position, size, v0, v1))
        ViewHost.SetScroll(window, vertical ? VIEWSB_VERT : VIEWSB_HORZ, 1000, ZoomScrollPosition(*v0, *v1, size));
    if (code == SCROLL_END) {
        ViewEntry* scrolled = ImageView(ScrollingWindow);
        if (scrolled) scrolled->NeedsRender = 1;
        ViewHost.Invalidate(ScrollingWindow, 0);
        ScrollingWindow = nullptr;
    }
    return 0;
}

// ---- View sizes ----

static void ResolutionRatios(const ImageRecord* image, int32_t* xr, int32_t* yr)
{
    *xr = image->XResNum / NonZeroDivisor(image->XResDen);
    *yr = image->YResNum / NonZeroDivisor(image->YResDen);
}

// What the window's outer size must exceed its client size by: the recorded frame, or this
// window's own when none was recorded yet (the first view is sized before any view was
// measured), and the scroll bars when the view shows them (only a zoomed-in view does).
static void FrameExtra(HostWindow window, const ViewEntry* e, int32_t* fw, int32_t* fh)
{
    *fw = ViewFrameExtraWidth;
    *fh = ViewFrameExtraHeight;
    int32_t w, h;
    if ((*fw <= 0 || *fh <= 0) && ViewHost.FrameExtra(window, &w, &h) == 0) *fw = w, *fh = h;
    if (e->Zoomed != ZOOM_IN) return;
    ViewFrameMetrics m;
    ViewHost.FrameMetrics(&m);
    *fw += m.ScrollWidth;
    *fh += m.ScrollHeight;
}

// Sizes the client to the shown width and height times mul / div, or times factor when div is 0.
static int ViewSizeTo(HostWindow window, int32_t mul, int32_t div, double factor)
{
    ViewEntry* e = window ? ImageView(window) : nullptr;
    if (!e) return 0;
    int32_t w = e->Zoomed ? e->X1 - e->X0 : e->Image->Width;
    int32_t h = e->Zoomed ? e->Y1 - e->Y0 : e->Image->Height;
    int32_t xr, yr;
    ResolutionRatios(e->Image, &xr, &yr);
    FitWidthChanged = xr <= yr ? 0 : 1;
    FitHeightChanged = xr <= yr ? 1 : 0;
    int32_t cw = div ? w * mul / div : FrameSize(w * factor);
    int32_t ch = div ? h * mul / div : FrameSize(h * factor);
    int32_t oldWidth, oldHeight, fw, fh;
    ClientOf(window, &oldWidth, &oldHeight);
    FrameExtra(window, e, &fw, &fh);
    ViewHost.Resize(window, cw + fw, ch + fh);
    // The system's smallest frame may hold a larger client than asked: the side it made
    // larger decides the other, so that the picture keeps its proportions at the ratio shown.
    int32_t gotWidth, gotHeight;
    ClientOf(window, &gotWidth, &gotHeight);
    if (gotWidth > cw || gotHeight > ch) {
        const int widthDecides = (int64_t)gotWidth * ch >= (int64_t)gotHeight * cw;
        FitWidthChanged = widthDecides;
        FitHeightChanged = !widthDecides;
        ViewFitWindowToImage(window);
    } else if (KeepAspect) {
        ViewFitWindowToImage(window);
    }
    int32_t newWidth, newHeight;
    ClientOf(window, &newWidth, &newHeight);
    if (newWidth == oldWidth) {
        int32_t i = ViewIndexFromWindow(window);
        if (i >= 0) ViewTable[i].NeedsRender = 1;
        ViewHost.Invalidate(window, 0);
    }
    return 0;
}

// The client a view sized to factor f of shown w x h ends with once the aspect fit has
// widened the side the image's pixel aspect makes longer.
static void AspectSized(const ViewEntry* e, int32_t w, int32_t h, double f, double* cw, double* ch)
{
    int32_t xr, yr;
    ResolutionRatios(e->Image, &xr, &yr);
    *cw = w * f;
    *ch = h * f;
    if (!KeepAspect) return;
    if (xr <= yr)
        *cw = *cw * yr / NonZeroDivisor(xr);
    else
        *ch = *ch * xr / NonZeroDivisor(yr);
}

int ViewSizeNewToFit(HostWindow window, double factor)
{
    ViewEntry* e = window ? ImageView(window) : nullptr;
    if (!e) return 0;
    int32_t mw, mh;
    // A maximised or full-screen view has the size of its place whatever it shows.
    if (ViewSizeIsFixed(window) || ViewHost.ClientArea(&mw, &mh))
        return factor == 1.0 ? ViewSizeTo(window, 1, 1, 0) : ViewSizeTo(window, 1, 0, factor);
    int32_t w = e->Zoomed ? e->X1 - e->X0 : e->Image->Width;
    int32_t h = e->Zoomed ? e->Y1 - e->Y0 : e->Image->Height;
    int32_t fw, fh;
    FrameExtra(window, e, &fw, &fh);
    int32_t d = 1;
    for (; d <= NEW_VIEW_REDUCTIONS; d++) {
        double cw, ch;
        AspectSized(e, w, h, factor / d, &cw, &ch);
        if (FrameSize(cw) + fw <= mw && FrameSize(ch) + fh <= mh) break;
    }
    if (d <= NEW_VIEW_REDUCTIONS && factor == 1.0) {
        ViewSizeTo(window, 1, d, 0);
    } else if (d <= NEW_VIEW_REDUCTIONS) {
        ViewSizeTo(window, 1, 0, factor / d);
    } else {
        // Too large even at the last reduction: the factor at which the frame just fits.
        double cw, ch;
        AspectSized(e, w, h, 1.0, &cw, &ch);
        double fx = (mw - fw) / (cw > 1 ? cw : 1), fy = (mh - fh) / (ch > 1 ? ch : 1);
        double fit = fx < fy ? fx : fy;
        ViewSizeTo(window, 1, 0, fit > 0 ? fit : factor / NEW_VIEW_REDUCTIONS);
    }
    // A window sized where it stood may reach past the area's right or bottom edge.
    ViewPlace outer;
    if (ViewHost.WindowRect(window, &outer)) return 0;
    ViewPlace inside = outer;
    if (inside.X + inside.Width > mw) inside.X = mw - inside.Width > 0 ? mw - inside.Width : 0;
    if (inside.Y + inside.Height > mh) inside.Y = mh - inside.Height > 0 ? mh - inside.Height : 0;
    if (inside.X != outer.X || inside.Y != outer.Y) ViewHost.Place(window, &inside);
    return 0;
}

int ViewSize1to4(HostWindow window) { return ViewSizeTo(window, 1, 4, 0); }
int ViewSize1to3(HostWindow window) { return ViewSizeTo(window, 1, 3, 0); }
int ViewSize1to2(HostWindow window) { return ViewSizeTo(window, 1, 2, 0); }
int ViewSize1to1(HostWindow window) { return ViewSizeTo(window, 1, 1, 0); }
int ViewSize2to1(HostWindow window) { return ViewSizeTo(window, 2, 1, 0); }
int ViewSize3to1(HostWindow window) { return ViewSizeTo(window, 3, 1, 0); }
int ViewSizeByFactor(HostWindow window, double factor) { return ViewSizeTo(window, 1, 0, factor); }

void ViewFitWindowToImage(HostWindow window)
{
    if (!window || ViewSizeIsFixed(window)) return;
    ViewEntry* e = ImageView(window);
    if (!e) return;
    int32_t mw, mh, cw, ch;
    ViewPlace outer;
    if (ViewHost.ClientArea(&mw, &mh) || ViewHost.ClientSize(window, &cw, &ch) || ViewHost.WindowRect(window, &outer))
        return;
    int32_t fw = outer.Width - cw, fh = outer.Height - ch;
    int32_t xr, yr;
    ResolutionRatios(e->Image, &xr, &yr);
    int32_t vw = e->Zoomed ? e->X1 - e->X0 : e->Image->Width;   // what the view shows
    int32_t vh = e->Zoomed ? e->Y1 - e->Y0 : e->Image->Height;
    int32_t width, height;
    ViewFitClientSize(cw, ch, vw, vh, xr, yr, &FitWidthChanged, &FitHeightChanged, &width, &height);
    ViewPlace place = {outer.X, outer.Y, width + fw, height + fh};
    if (place.Height > mh) place.Y = 0;
    if (place.Width > mw) place.X = 0;
    if (place.X == outer.X && place.Y == outer.Y)
        ViewHost.Resize(window, place.Width, place.Height);
    else
        ViewHost.Place(window, &place);
}
