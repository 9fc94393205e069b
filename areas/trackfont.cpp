// The Font tool of area tracking: a click places the text, keys type it, right-button drags
// of the six frame handles move, widen, heighten, stretch, shear and turn it, and a second
// click turns the text's outline into the selection.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "areas/selection.h"
#include "areas/trackerint.h"
#include "core/image.h"
#include "display/viewmap.h"
#include "areas/fontarea.h"
#include "areas/tracker.h"
#include "display/viewtable.h"
#include "services/shellstate.h"

// Holds the frame of the text being placed and turns mouse drags on its points into position,
// magnification, shear and angle. TrackFont routes the events: a first left click goes to
// PlaceText, a right press to GrabHandle, moves to FontFrameDrag, the right release to
// ReleaseHandle, and a second left click stores the position in image pixels and calls
// TrackFinish. P0 is the origin, P1 the baseline's end, P2 the top of the left side, P3 the
// opposite corner; P4 and P5 lie beyond P2 and P1 and serve shear and rotation. Drags measure
// against SavedFrame, which GrabHandle must fill first.
int32_t FontFrame[FONT_FRAME_POINTS][2];
// Zero when no handle is held, otherwise the index in FontFrame plus one: 1 is the origin, 6 the
// rotation handle.
int32_t FontFrameGrab;
// Image size in which FontPosX and FontPosY were measured. A zero in either field tells PlaceText
// there is no earlier position to rescale.
int32_t AreaTextRefWidth;
int32_t AreaTextRefHeight;
// Nonzero from the click that places the text to the click that accepts it; GrabHandle refuses
// handles outside that time.
int16_t TextEntryActive;
HostWindow FontView;
int32_t FontViewIndex = -1;

static int32_t SavedFrame[FONT_FRAME_POINTS][2];

void FontTrackReset(void)
{
    memset(FontFrame, 0, sizeof FontFrame);
    memset(SavedFrame, 0, sizeof SavedFrame);
    FontFrameGrab = 0;
    AreaTextRefWidth = AreaTextRefHeight = 0;
    TextEntryActive = 0;
    FontView = nullptr;
    FontViewIndex = -1;
}

static int32_t IntSqrt(int64_t v)
{
    return v <= 0 ? 0 : (int32_t)(std::sqrt((double)v) + 0.5);
}

// Stands in for a zero divisor, as when a handle lies exactly on the origin or a side has no
// height.
static int64_t NonZero(int64_t v)
{
    return v ? v : 1;
}

static double Atan2Safe(double a, double b)
{
    return a == 0 && b == 0 ? 0.0 : std::atan2(a, b);
}

enum { P0 = 0, P1, P2, P3, P4, P5 };

// Takes 64-bit values so that callers can form sums and products first and have them clamped to
// the coordinate range at the end.
static void SetPoint(int p, int64_t x, int64_t y)
{
    FontFrame[p][0] = ClampCoordinate(x), FontFrame[p][1] = ClampCoordinate(y);
}

// P3 = P1 + (P2 - P0).
static void CompleteCorner(void)
{
    SetPoint(P3, (int64_t)FontFrame[P1][0] + FontFrame[P2][0] - FontFrame[P0][0],
             (int64_t)FontFrame[P1][1] + FontFrame[P2][1] - FontFrame[P0][1]);
}

// A handle scaled from O by the Manhattan distance of the mouse over that of the saved one.
static void ScaleHandle(int p, const int32_t saved[FONT_FRAME_POINTS][2], int32_t x, int32_t y)
{
    int64_t ox = FontFrame[P0][0], oy = FontFrame[P0][1];
    int64_t m = std::llabs(x - ox) + std::llabs(y - oy);
    int64_t ms = NonZero(std::llabs(saved[p][0] - ox) + std::llabs(saved[p][1] - oy));
    // The handle keeps its saved direction; the distance alone changes. With O at (100,100), the
    // saved handle at (200,100) and the mouse at (250,100), m is 150 and ms 100, so the handle
    // lands on (250,100).
    SetPoint(p, ox + (saved[p][0] - ox) * m / ms, oy + (saved[p][1] - oy) * m / ms);
    CompleteCorner();
}

static void DragCorner(const int32_t saved[FONT_FRAME_POINTS][2], int32_t x, int32_t y)
{
    int64_t ox = FontFrame[P0][0], oy = FontFrame[P0][1];
    int64_t p4x = FontFrame[P4][0], p4y = FontFrame[P4][1], p5x = FontFrame[P5][0], p5y = FontFrame[P5][1];
    SetPoint(P3, x, y);
    // Level baseline: P2 slides along the line O-P4 to the mouse's height. With O (100,200), P4
    // (130,50) and the mouse at (300,100), P2 becomes (120,100) and P1 (280,200), which keeps P3
    // under the mouse.
    if (saved[P1][1] == oy) {
        int64_t p2y = y, p2x = ox + (p2y - oy) * (p4x - ox) / NonZero(p4y - oy);
        SetPoint(P2, p2x, p2y);
        SetPoint(P1, x - (p2x - ox), oy);
    } else if (saved[P2][0] == ox) {
        int64_t p1x = x, p1y = oy + (p1x - ox) * (p5y - oy) / NonZero(p5x - ox);
        SetPoint(P1, p1x, p1y);
        SetPoint(P2, ox, y - (p1y - oy));
    } else if (saved[P1][0] == ox) {
        int64_t p2x = x, p2y = oy + (p2x - ox) * (p4y - oy) / NonZero(p4x - ox);
        SetPoint(P2, p2x, p2y);
        SetPoint(P1, FontFrame[P1][0], y - (p2y - oy));
    } else {
        // General case: the side O-P4 is written as y = k1*x + c1, and the line through the mouse
        // parallel to the baseline as x = k2*y + c2. Their crossing is P2, and P1 is O plus what
        // remains from P2 to the mouse.
        double k1 = (double)(p4y - oy) / (double)NonZero(p4x - ox), c1 = oy - k1 * ox;
        double k2 = (double)(ox - p5x) / (double)NonZero(oy - p5y), c2 = x - k2 * y;
        double d = 1 - k1 * k2;
        if (d == 0) d = 0.0001;
        int64_t p2y = (int64_t)((k1 * c2 + c1) / d);
        int64_t p2x = ox + (p2y - oy) * (p4x - ox) / NonZero(p4y - oy);
        SetPoint(P2, p2x, p2y);
        SetPoint(P1, ox + (x - p2x), oy + (y - p2y));
    }
}

static void DragShear(const int32_t saved[FONT_FRAME_POINTS][2], int32_t x, int32_t y)
{
    int64_t ox = FontFrame[P0][0], oy = FontFrame[P0][1];
    if (FontFrame[P5][1] == oy) {
        // Shear is the sideways offset per unit of height. O at (100,200) and the mouse at
        // (150,100) give 0.5, so a P2 that is 80 above O moves to x = 140 and keeps its height.
        float shear = (float)(x - ox) / (float)NonZero(oy - y);
        FontShear = shear;
        SetPoint(P4, ox + (int64_t)((float)(oy - FontFrame[P4][1]) * shear), FontFrame[P4][1]);
        SetPoint(P2, ox + (int64_t)((float)(oy - FontFrame[P2][1]) * shear), FontFrame[P2][1]);
        CompleteCorner();
        return;
    }
    // A turned baseline: the same in the frame's own axes.
    int64_t bx = FontFrame[P1][0] - ox, by = FontFrame[P1][1] - oy;
    int64_t l = NonZero(IntSqrt(bx * bx + by * by));
    int64_t mx = x - ox, my = y - oy;
    // The mouse offset is split by dot and cross product: u runs along the baseline, v across it.
    // Screen y grows downward, so v is negative above the baseline and -v is the height.
    int64_t u = (bx * mx + by * my) / l, v = (bx * my - by * mx) / l;
    float shear = (float)u / (float)NonZero(-v);
    FontShear = shear;
    const int points[2] = {P2, P4};
    for (int p : points) {
        int64_t sx = saved[p][0] - ox, sy = saved[p][1] - oy;
        int64_t pv = (bx * sy - by * sx) / l;               // across the baseline
        int64_t pu = (int64_t)((float)(-pv) * shear);       // along it
        SetPoint(p, ox + (pu * bx - pv * by) / l, oy + (pu * by + pv * bx) / l);
    }
    CompleteCorner();
}

static void DragRotation(const int32_t saved[FONT_FRAME_POINTS][2], int32_t x, int32_t y, double* turned)
{
    int64_t ox = FontFrame[P0][0], oy = FontFrame[P0][1];
    double theta = Atan2Safe((double)(saved[P5][0] - ox), (double)(saved[P5][1] - oy)) -
                   Atan2Safe((double)(x - ox), (double)(y - oy));
    // Sine and cosine are in 1/256 fixed point, hence the division by 256 below. A theta of 90
    // degrees gives c = 0 and s = 256, taking an offset of (100,0) to (0,100).
    int64_t c = (int64_t)(256 * std::cos(theta)), s = (int64_t)(256 * std::sin(theta));
    for (int p = P1; p <= P5; p++) {
        int64_t px = saved[p][0] - ox, py = saved[p][1] - oy;
        SetPoint(p, ox + (c * px - s * py) / 256, oy + (s * px + c * py) / 256);
    }
    if (turned) *turned = theta;
}

void FontFrameDrag(int32_t grab, int32_t x, int32_t y, const int32_t saved[FONT_FRAME_POINTS][2])
{
    switch (grab) {
    // The move is incremental: the offset since the last event is added and the rubber point set
    // to the mouse. Repeating the call at the same position therefore adds nothing.
    case 1: {
        int32_t dx = x - RubberX0, dy = y - RubberY0;
        for (int p = P0; p <= P5; p++) SetPoint(p, (int64_t)FontFrame[p][0] + dx, (int64_t)FontFrame[p][1] + dy);
        RubberX0 = x, RubberY0 = y;
        break;
    }
    case 2: ScaleHandle(P1, saved, x, y); break;
    case 3: ScaleHandle(P2, saved, x, y); break;
    case 4: DragCorner(saved, x, y); break;
    case 5: DragShear(saved, x, y); break;
    case 6: DragRotation(saved, x, y, nullptr); break;
    default: break;
    }
}

void FontFrameFromText(int32_t x, int32_t y, int32_t width, int32_t height, int32_t screenWidth)
{
    double a = FontRot / 57.2957795, c = std::cos(a), s = std::sin(a);
    double w = width * FontW, h = height * FontH, shear = FontShear;
    // Baseline along the angle (screen y grows downward), the top above it.
    double bx = w * c, by = -w * s;
    // The top is offset by height*shear along the baseline and by height at right angles to it,
    // the same meaning of shear as in DragShear.
    double tx = h * shear * c - h * s, ty = -h * shear * s - h * c;
    SetPoint(P0, x, y);
    SetPoint(P1, x + (int64_t)bx, y + (int64_t)by);
    SetPoint(P2, x + (int64_t)tx, y + (int64_t)ty);
    CompleteCorner();
    // P4 lies half the side's length beyond P2. Unturned text 200 by 40 at (100,300), with
    // magnification 1, no shear and a screen 1000 wide, gives P2 (100,260), P4 (100,240), P1
    // (300,300) and P5 (340,300).
    SetPoint(P4, FontFrame[P2][0] + (FontFrame[P2][0] - (int64_t)x) / 2, FontFrame[P2][1] + (FontFrame[P2][1] - (int64_t)y) / 2);
    double len = std::sqrt(bx * bx + by * by), ext = screenWidth / 25.0;
    // Text without width has no baseline to take a direction from, so the angle's unit vector is
    // used and P5 still stands clear of the origin.
    if (len < 1) len = 1, bx = c, by = -s;
    SetPoint(P5, FontFrame[P1][0] + (int64_t)(bx / len * ext), FontFrame[P1][1] + (int64_t)(by / len * ext));
}

// ---- The tool ----

static void DrawText(HostWindow window, int32_t viewIndex)
{
    ImageRecord* image = viewIndex >= 0 && viewIndex < ViewCount ? ViewTable[viewIndex].Image : nullptr;
    AreaTextOutlineWindow = window;
    AreaTextOutlineX = FontFrame[P0][0], AreaTextOutlineY = FontFrame[P0][1];
    DrawFontOutline(viewIndex, image, FontFrame[P0][0], FontFrame[P0][1], TypedText ? TypedText : "");
}

void DrawFontShape(HostWindow window, int32_t viewIndex)
{
    if (TrackerHost.DrawFontFrame) TrackerHost.DrawFontFrame(window);
    DrawText(window, viewIndex);
}

// A fresh text starts upright, unscaled and empty at the click. Under Edit Area the earlier text
// and its settings are kept and the click position is ignored; the event must then carry an image.
static void PlaceText(const TrackEvent& e)
{
    int32_t x = e.X, y = e.Y;
    if (!AreaEditOn) {
        FontRot = 0, FontW = FontH = 1.0f, FontShear = 0;
        TypedTextSet("");
    } else {
        int32_t w = e.Image->Width, h = e.Image->Height;
        if (!AreaTextRefWidth || !AreaTextRefHeight) {
            AreaTextRefWidth = w, AreaTextRefHeight = h;
            FontPosX = w / 2, FontPosY = h / 2;
        } else {
            // The stored position follows a change of image size: 100 in an image 400 wide becomes
            // 200 in one 800 wide.
            FontPosX = (int32_t)((int64_t)FontPosX * w / NonZero(AreaTextRefWidth));
            FontPosY = (int32_t)((int64_t)FontPosY * h / NonZero(AreaTextRefHeight));
        }
        x = ViewImageToWindowX(FontPosX, e.View), y = ViewImageToWindowY(FontPosY, e.View);
        ShapeView = e.Window;
    }
    FontView = e.Window;
    FontViewIndex = e.View;
    RubberX0 = RubberX1 = ShapeCentreX = ShapeBoxX0 = ShapeBoxX1 = x;
    RubberY0 = RubberY1 = ShapeCentreY = ShapeBoxY0 = ShapeBoxY1 = y;
    FontFrame[P0][0] = x, FontFrame[P0][1] = y;
    AreaTextOutlineShown = 1;
    DrawText(e.Window, e.View);
    TextEntryActive = 1;
}

static void GrabHandle(const TrackEvent& e)
{
    FontFrameGrab = 0;
    if (e.Window != FontView || !TextEntryActive) return;
    // The first match wins, so where handles overlap the lower index is taken, the origin before
    // the others.
    for (int p = P0; p <= P5; p++)
        if (std::abs(e.X - FontFrame[p][0]) <= FONT_GRAB_DISTANCE && std::abs(e.Y - FontFrame[p][1]) <= FONT_GRAB_DISTANCE) {
            memcpy(SavedFrame, FontFrame, sizeof SavedFrame);
            RubberX0 = e.X, RubberY0 = e.Y;
            FontFrameGrab = p + 1;
            TrackCapture(e.Window);
            TrackButtonDown = 1;
            if (TrackerHost.DrawFontFrame) TrackerHost.DrawFontFrame(e.Window);
            return;
        }
}

// Magnification scaled by the new over the saved length of a handle from O.
static float ScaledBy(float mag, int p)
{
    int64_t ox = FontFrame[P0][0], oy = FontFrame[P0][1];
    int64_t nx = FontFrame[p][0] - ox, ny = FontFrame[p][1] - oy;
    int64_t sx = SavedFrame[p][0] - ox, sy = SavedFrame[p][1] - oy;
    return mag * (float)IntSqrt(nx * nx + ny * ny) / (float)NonZero(IntSqrt(sx * sx + sy * sy));
}

static void ReleaseHandle(const TrackEvent& e)
{
    int32_t grab = FontFrameGrab;
    // FontFrameDrag discards the angle, so the rotation is computed here directly to obtain it.
    // Shear needs no step of its own, as DragShear has already stored FontShear.
    if (grab == 6) {
        double theta = 0;
        DragRotation(SavedFrame, e.X, e.Y, &theta);
        FontRot += (float)(theta * 57.2957795);
    } else {
        FontFrameDrag(grab, e.X, e.Y, SavedFrame);
    }
    if (grab == 2) FontW = ScaledBy(FontW, P1);
    if (grab == 3) FontH = ScaledBy(FontH, P2);
    if (grab == 4) FontW = ScaledBy(FontW, P1), FontH = ScaledBy(FontH, P2);
    if ((grab == 1 || grab == 2) && TrackerHost.ViewPaint) TrackerHost.ViewPaint(e.Window);
    DrawText(e.Window, e.View);
    TrackRelease();
    FontFrameGrab = 0;
}

void TrackFont(const TrackEvent& e)
{
    switch (e.Event) {
    case AREA_LEFT_DOWN: ClickArmed = 1; break;
    case AREA_LEFT_UP:
        TrackButtonDown = 0;
        if (!TextEntryActive && ClickArmed) {
            ClickArmed = 0;
            PlaceText(e);
        } else if (TextEntryActive) {
            ClickArmed = 0;
            TextEntryActive = 0;
            AreaTextOutlineShown = 0;
            // The origin may have been dragged since the click, so the position is read back from
            // the frame. It is stored with the image size because PlaceText needs both to rescale
            // it.
            FontPosX = ViewWindowToImageX(FontFrame[P0][0], e.View);
            FontPosY = ViewWindowToImageY(FontFrame[P0][1], e.View);
            AreaTextRefWidth = e.Image->Width, AreaTextRefHeight = e.Image->Height;
            // The frame, its handles and the glyphs were drawn over the view, not XORed:
            // without a repaint they stay beside the selection's outline under Draw First.
            if (TrackerHost.ViewPaint) TrackerHost.ViewPaint(e.Window);
            TrackFinish(e.Window, e.View);
        }
        break;
    case AREA_OTHER_DOWN: GrabHandle(e); break;
    case AREA_MOUSE_MOVE:
        if (e.Window != FontView || !FontFrameGrab) break;
        FontFrameDrag(FontFrameGrab, e.X, e.Y, SavedFrame);
        if (TrackerHost.DrawFontFrame) TrackerHost.DrawFontFrame(e.Window);
        break;
    case AREA_OTHER_UP:
        // The capture was taken by GrabHandle, so it is given back only if a handle is held.
        if (e.Window == FontView && FontFrameGrab) ReleaseHandle(e);
        TrackButtonDown = 0;
        break;
    case AREA_REDRAW: DrawText(e.Window, e.View); break;
    default: break;
    }
}
