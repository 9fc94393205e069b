// Perspective: places the source image into the action image as a picture turned about three
// axes, moved, magnified and projected with a perspective divide. Every target pixel is mapped
// back through the adjugate of the plane projection and sampled bilinearly; the covered area
// becomes the selection. While the panel is open the placement is shown as an XOR outline.
#include "ops/geometry/persp.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

#include "areas/selection.h"
#include "core/image.h"
#include "core/memory.h"
#include "core/numeric.h"
#include "core/transfer.h"
#include "display/colorutil.h"
#include "display/imagelist.h"
#include "display/outline.h"
#include "display/undo.h"
#include "display/viewmap.h"
#include "opframework/applydrivers.h"
#include "opframework/ophost.h"
#include "opframework/opregion.h"
#include "opframework/opstate.h"
#include "ops/colour/neighbourhood.h"
#include "ops/geometry/geometryops.h"
#include "ops/geometry/placedsource.h"
#include "services/opids.h"
#include "services/progress.h"

// The three turns are in whole degrees and need no wrapping, because they reach the matrix through
// sine and cosine: 370 places the picture as 10 does.
int32_t PerspectiveRotX;
int32_t PerspectiveRotY;
int32_t PerspectiveRotZ;
// PerspectiveDistX and PerspectiveDistY count in half view widths before the perspective divide,
// PerspectiveDistZ is the depth itself. In a view 640 wide at depth 480, a PerspectiveDistX of 3
// moves an unturned picture by 3 * 320 / 480 = 2 pixels.
int32_t PerspectiveDistX;
int32_t PerspectiveDistY;
int32_t PerspectiveDistZ = 480;
// The scale on screen is magnification over depth, so the defaults show an unturned picture at 200
// / 480, about 0.42 of its size.
int32_t PerspectiveMagH = 200;
int32_t PerspectiveMagV = 200;

// Gates the redraws made through PerspectiveRedrawOutline and PerspectiveRedrawInView, and the
// repaint on leaving the panel.
int16_t PerspectiveQuadShown;
HostWindow PerspectiveWindow;
// Chooses which pair of settings PerspectiveDragBy changes; -1 matches no case, so a drag then
// changes no setting.
int32_t PerspectiveGrabIndex = -1;
// Nonzero while the points in PerspectiveOutlinePoints are not on the screen. An XOR outline is
// erased by drawing it again, so erasing one that is already gone would make it appear.
int16_t PerspectiveOutlineGone = 1;
// Points in source pixels relative to the source's centre, before any turn or scale.
double PerspectiveQuad[PERSPECTIVE_POINTS][3];
// Window positions of the outline drawn last, row 0 for x and row 1 for y, kept so that the next
// draw can erase exactly those lines.
int32_t PerspectiveOutlinePoints[2][PERSPECTIVE_POINTS];
double PerspectiveMatrix[3][3];
double PerspectiveOffset[3];
int32_t PerspectiveSourceCentre[2];
int32_t PerspectiveViewCentre[2];

static int32_t PerspectiveRunView;   // the view the running operation was set up on

// Do-nothing defaults let the outline code call the host without null tests before real callbacks
// are installed.
static void NoDraw(HostWindow, const int32_t (*)[PERSPECTIVE_POINTS], const int32_t (*)[PERSPECTIVE_POINTS]) {}
static int NoRepaint(HostWindow)
{
    return -1;
}
PerspectiveOutlineHostCallbacks PerspectiveOutlineHost = {NoDraw, NoRepaint};

// Puts the outline state back to its start, callbacks included, so a host has to install its own
// again afterwards. The eight placement settings keep their values.
void PerspectiveReset(void)
{
    PerspectiveOutlineHost = {NoDraw, NoRepaint};
    PerspectiveQuadShown = 0;
    PerspectiveViewIndex = -1;
    PerspectiveWindow = nullptr;
    PerspectiveGrabIndex = -1;
    PerspectiveOutlineGone = 1;
    memset(PerspectiveQuad, 0, sizeof PerspectiveQuad);
    memset(PerspectiveOutlinePoints, 0, sizeof PerspectiveOutlinePoints);
    memset(PerspectiveMatrix, 0, sizeof PerspectiveMatrix);
    memset(PerspectiveOffset, 0, sizeof PerspectiveOffset);
    PerspectiveSourceCentre[0] = PerspectiveSourceCentre[1] = 0;
    PerspectiveViewCentre[0] = PerspectiveViewCentre[1] = 0;
}

// ---- The geometry ----

void PerspectiveValues(int32_t values[8])
{
    // The order is a contract with PerspectiveMatrixFor, which reads turns at 0 to 2, distances at
    // 3 to 5 and magnifications at 6 and 7.
    const int32_t v[8] = {PerspectiveRotX,  PerspectiveRotY,  PerspectiveRotZ, PerspectiveDistX,
                          PerspectiveDistY, PerspectiveDistZ, PerspectiveMagH, PerspectiveMagV};
    memcpy(values, v, sizeof v);
}

void PerspectiveQuadFor(int32_t ws, int32_t hs, double quad[PERSPECTIVE_POINTS][3])
{
    // Whole-number halves match the source centres, which are also taken as width / 2 and height /
    // 2: a width of 101 gives 50 in both places. The z mark sits at minus a quarter of width plus
    // height, so 640 by 480 puts it at -280, summed in 64 bits against overflow.
    const double a = ws / 2, b = hs / 2;
    const double points[PERSPECTIVE_POINTS][3] = {
        {-a, -b, 0}, {-a, b, 0}, {a, b, 0}, {a, -b, 0},   // the corners
        {a, 0, 0},   {0, 0, 0},  {0, -b, 0},               // the x and y marks
        {0, 0, (double)(-((int64_t)ws + hs) / 4)},          // the z mark
    };
    memcpy(quad, points, sizeof points);
}

// Turns columns i and j of every row by the angle.
static void Turn(double m[3][3], int i, int j, int32_t degrees)
{
    // This multiplies the matrix by a rotation on its right, so a later call acts on a point
    // before an earlier one. Both old entries are read before either is written. Turning the
    // identity's columns 0 and 1 by 90 degrees gives rows (0, 1) and (-1, 0).
    const double t = degrees * 3.14159265 / 180, c = cos(t), s = sin(t);
    for (int r = 0; r < 3; r++) {
        const double u = m[r][i], v = m[r][j];
        m[r][i] = u * c - v * s;
        m[r][j] = u * s + v * c;
    }
}

// Builds the matrix and offset that both the outline and the run use, so the preview and the
// result agree. A point is turned about y first, then x, then z, since each Turn works on the
// right of the ones before it; changing the order of the calls changes the placement.
void PerspectiveMatrixFor(const int32_t values[8], int32_t viewWidth, double m[3][3], double offset[3])
{
    float h = (float)values[6], v = (float)values[7];
    // A magnification of 0 would make a whole row zero and leave the projection without an
    // inverse; a tiny one shrinks the picture to almost nothing instead.
    if (h == 0.0f) h = 0.0001f;
    if (v == 0.0f) v = 0.0001f;
    offset[0] = values[3] * (double)viewWidth / 2.0;
    // The sign makes a positive distance move the picture towards smaller y at positive depth. The
    // view's width is used here as well, so equal x and y distances move it by equal numbers of
    // pixels.
    offset[1] = -values[4] * (double)viewWidth / 2.0;
    offset[2] = values[5];
    const double identity[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    memcpy(m, identity, sizeof identity);
    Turn(m, 0, 1, values[2]);
    Turn(m, 1, 2, values[0]);
    Turn(m, 0, 2, values[1]);
    // Scaling comes after the turns and leaves the depth row alone, so magnification stretches the
    // projected picture without changing its foreshortening.
    for (int c = 0; c < 3; c++) {
        m[0][c] *= h;
        m[1][c] *= v;
    }
}

// A position held within reach of the window arithmetic: NaN counts as 0.
static int32_t HeldPosition(double v)
{
    // The limit is 2 to the 24th, so 1e12 becomes 16777216. The negated comparison below is also
    // true for NaN, which keeps it away from the cast to int32_t, where it would be undefined.
    const double limit = 16777216.0;
    if (!(v > -limit)) return v != v ? 0 : -(int32_t)limit;
    return v >= limit ? (int32_t)limit : (int32_t)v;
}

// Takes a point relative to the source centre to a pixel of the action image. With the default
// settings and a view centre of 320, x = 100 gives 20000 / 480 + 320 = 361.67, held as 361.
void PerspectiveProject(const double m[3][3], const double offset[3], const double p[3], const int32_t viewCentre[2],
                        int32_t* x, int32_t* y)
{
    const double X = m[0][0] * p[0] + m[0][1] * p[1] + m[0][2] * p[2] + offset[0];
    const double Y = m[1][0] * p[0] + m[1][1] * p[1] + m[1][2] * p[2] + offset[1];
    double Z = m[2][0] * p[0] + m[2][1] * p[1] + m[2][2] * p[2] + offset[2];
    // Exact zero is replaced so that the divide stays finite. Points with negative depth are still
    // projected, mirrored through the view centre.
    if (Z == 0) Z = 0.1;
    *x = HeldPosition(X / Z + viewCentre[0]);
    *y = HeldPosition(Y / Z + viewCentre[1]);
}

// The picture lies in the plane z = 0, so its projection is the 3 by 3 matrix made of the first
// two columns of m and the offset; the third column of m plays no part. The adjugate is the
// inverse times the determinant, and that factor cancels in the divide by w, so no determinant is
// computed.
void PerspectiveAdjugate(const double m[3][3], const double offset[3], double a[3][3])
{
    const double offX = offset[0], offY = offset[1], offZ = offset[2];
    a[0][0] = m[1][1] * offZ - offY * m[2][1];
    a[0][1] = offX * m[2][1] - m[0][1] * offZ;
    a[0][2] = m[0][1] * offY - m[1][1] * offX;
    a[1][0] = offY * m[2][0] - m[1][0] * offZ;
    a[1][1] = m[0][0] * offZ - offX * m[2][0];
    a[1][2] = offX * m[1][0] - m[0][0] * offY;
    a[2][0] = m[1][0] * m[2][1] - m[1][1] * m[2][0];
    a[2][1] = m[0][1] * m[2][0] - m[0][0] * m[2][1];
    a[2][2] = m[0][0] * m[1][1] - m[1][0] * m[0][1];
}

// Inverts PerspectiveProject for points of the picture's plane. Returns 0 when the position is
// usable and 1 when it is too far out; both outputs are written either way. With the defaults, 41
// pixels right of the view centre gives 96000 * 41 / 40000 = 98.4 source pixels right of the
// source centre.
int PerspectiveSourceOf(const double a[3][3], const int32_t viewCentre[2], const int32_t sourceCentre[2], int32_t x,
                        int32_t y, double* sx, double* sy)
{
    const double X = (double)x - viewCentre[0], Y = (double)y - viewCentre[1];
    double w = a[2][0] * X + a[2][1] * Y + a[2][2];
    if (w == 0) w = 0.0001;
    *sx = (a[0][0] * X + a[0][1] * Y + a[0][2]) / w + sourceCentre[0];
    *sy = (a[1][0] * X + a[1][1] * Y + a[1][2]) / w + sourceCentre[1];
    // Near the horizon the position runs off to any size: such pixels lie outside.
    const double reach = 1073741824.0;
    // NaN fails these comparisons too and so counts as outside. Callers may convert a position to
    // int32_t only after a 0 here.
    return *sx > -reach && *sx < reach && *sy > -reach && *sy < reach ? 0 : 1;
}

// ---- The outline ----

static int ViewOpen(int32_t index)
{
    // The table and the range are tested before the entry is read, so an index of -1 is simply not
    // open.
    return ViewTable && index >= 0 && index < ViewCount && ViewTable[index].Image;
}

// Returns 1 and leaves the old quad in place when the source is shown in no view or the target
// view is not open. The run does not depend on this: TakeRunGeometry works out its own quad.
int PerspectiveResetQuad(void)
{
    if (ImageCount < 1 || !SourceImage || ViewCountOfImage(SourceImage) < 1) return 1;
    if (!ViewOpen(PerspectiveViewIndex)) return 1;
    const ImageRecord* shown = ViewTable[PerspectiveViewIndex].Image;
    PerspectiveSourceCentre[0] = SourceImage->Width / 2;
    PerspectiveSourceCentre[1] = SourceImage->Height / 2;
    PerspectiveViewCentre[0] = shown->Width / 2;
    PerspectiveViewCentre[1] = shown->Height / 2;
    PerspectiveQuadFor(SourceImage->Width, SourceImage->Height, PerspectiveQuad);
    PerspectiveRedrawOutline();
    return 0;
}

// For use when something else has painted over the outline; it draws nothing itself.
void PerspectiveMarkOutlineGone(void)
{
    PerspectiveOutlineGone = 1;
}

// The repaint wipes the outline, so the flag follows it whatever the callback returns.
int PerspectiveRefreshView(void)
{
    int result = PerspectiveOutlineHost.Repaint(PerspectiveWindow);
    PerspectiveOutlineGone = 1;
    return result;
}

// Recomputes the matrix from the current settings, projects the stored quad, and hands the host
// the old and new points in a single call. It does not test PerspectiveQuadShown; callers do.
void DrawPerspectiveOutline(void)
{
    const int32_t view = PerspectiveViewIndex;
    if (!ViewOpen(view)) return;
    PerspectiveWindow = ViewTable[view].Window;
    int32_t values[8];
    PerspectiveValues(values);
    PerspectiveMatrixFor(values, ViewTable[view].Image->Width, PerspectiveMatrix, PerspectiveOffset);
    int32_t fresh[2][PERSPECTIVE_POINTS];
    for (int k = 0; k < PERSPECTIVE_POINTS; k++) {
        int32_t x, y;
        PerspectiveProject(PerspectiveMatrix, PerspectiveOffset, PerspectiveQuad[k], PerspectiveViewCentre, &x, &y);
        fresh[0][k] = ViewImageToWindowX(x, view);
        fresh[1][k] = ViewImageToWindowY(y, view);
    }
    // Points into PerspectiveOutlinePoints itself, so the copy of the fresh points has to wait
    // until the host has drawn.
    const int32_t(*erase)[PERSPECTIVE_POINTS] = PerspectiveOutlineGone ? nullptr : PerspectiveOutlinePoints;
    PerspectiveOutlineHost.Draw(PerspectiveWindow, erase, fresh);
    PerspectiveOutlineGone = 0;
    memcpy(PerspectiveOutlinePoints, fresh, sizeof fresh);
}

void PerspectiveRedrawOutline(void)
{
    if (PerspectiveQuadShown && ImageCount > 0) DrawPerspectiveOutline();
}

// Called for a view whose contents were painted anew: the outline is marked gone first, or the XOR
// erase would bring the old lines back. Returns 1 if it drew.
int PerspectiveRedrawInView(int32_t viewIndex)
{
    if (CurrentOpId != OP_PERSPECTIVE || !PerspectiveQuadShown || PerspectiveViewIndex != viewIndex) return 0;
    PerspectiveMarkOutlineGone();
    DrawPerspectiveOutline();
    return 1;
}

// Mouse steps are added to the settings as they are. A step of 10 on PerspectiveDistX in a view
// 640 wide at depth 480 moves the picture 10 * 320 / 480, about 6.7 pixels. The result is 1 for
// the outline's own view even when nothing is grabbed.
int PerspectiveDragBy(int32_t viewIndex, int32_t dx, int32_t dy)
{
    if (viewIndex != PerspectiveViewIndex) return 0;
    switch (PerspectiveGrabIndex) {
    case 0:
    case 1: PerspectiveRotX += dy, PerspectiveRotY -= dx; break;
    case 2: PerspectiveRotZ += dy; break;
    case 3:
    case 4: PerspectiveDistX += dx, PerspectiveDistY += dy; break;
    case 5: PerspectiveDistZ += dy; break;
    case 6:
    case 7: PerspectiveMagH += dx, PerspectiveMagV += dy; break;
    default: break;
    }
    OpHost.PanelRefresh();
    PerspectiveRedrawOutline();
    return 1;
}

void PerspectivePanelLeaving(void)
{
    if (PerspectiveQuadShown) PerspectiveRefreshView();
}

// Stops further redraws without touching the screen; PerspectivePanelLeaving is what removes the
// lines.
void PerspectivePanelShutdown(void)
{
    PerspectiveQuadShown = 0;
}

// ---- The operation ----

int PerspectiveSetup(ImageRecord* image, int32_t viewIndex)
{
    // A run without a chosen source falls back on the first image in the list.
    if (!SourceImage && ImageList && ImageCount > 0) SourceImage = ImageList[0];
    PerspectiveRunView = viewIndex;
    // The whole image is selected for the run because the covered area is not known yet;
    // CoveredSelection narrows the box once the pixels are done.
    SelectionBox[0] = SelectionBox[1] = 0;
    SelectionBox[2] = image->Width - 1;
    SelectionBox[3] = image->Height - 1;
    OpRegion = {0, 0, image->Width - 1, image->Height - 1};
    OpRegionToWindowBox(viewIndex);
    return 0;
}

// Byte 0 goes lowest and alpha highest on any machine, which is the order the worker writes the
// bytes back in.
static inline uint32_t Word(const uint8_t* p)
{
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

// The whole part of a source position, rounded down (a whole negative one a step further).
static int32_t WholePart(double v)
{
    // The extra step for whole negatives does no harm: -2.0 gives -3 with a fraction of 256 / 256,
    // so the full weight falls on the neighbour at -2.
    return v >= 0 ? (int32_t)v : (int32_t)(v - 1);
}

// The placed picture's pixel over target word t at source pixel (ix, iy) with the fractions
// tx, ty in 256ths: the blended word, its coverage a, and whether an opaque source neighbour
// took part.
static uint32_t PlacedPixel(const SourceRead& s, int32_t ix, int32_t iy, int32_t tx, int32_t ty, uint32_t t, int32_t* a,
                            int* covered)
{
    // The four weights add up to 65536. For tx = 64 and ty = 128 they are 24576, 8192, 24576 and
    // 8192, in the order left, right, then the same on the next row.
    const int64_t w[4] = {(int64_t)(256 - tx) * (256 - ty), (int64_t)tx * (256 - ty), (int64_t)(256 - tx) * ty,
                          (int64_t)tx * ty};
    int64_t sum[4] = {0, 0, 0, 0};
    *covered = 0;
    for (int n = 0; n < 4; n++) {
        const int64_t px = (int64_t)ix + (n & 1), py = (int64_t)iy + (n >> 1);
        // Neighbours outside the source or fully transparent count as the target pixel, so the
        // picture's rim blends into what lies under it. If all four do, the result is t unchanged.
        uint32_t v = t;
        if (px >= 0 && px < s.W && py >= 0 && py < s.H) {
            const uint8_t* p = SourceAt(s, (int32_t)px, (int32_t)py);
            if (p[3]) {
                v = Word(p);
                *covered = 1;
            }
        }
        for (int c = 0; c < 4; c++) sum[c] += (int64_t)((v >> (8 * c)) & 0xFF) * w[n];
    }
    const int64_t d = NonZeroDivisor((int32_t)(w[0] + w[1] + w[2] + w[3]));
    const int32_t alpha = ClampByte((int32_t)(sum[3] / d));
    uint32_t out = 0;
    // The blended colour is laid over the target by its own alpha: 200 over 100 at alpha 128 gives
    // (200 * 128 + 100 * 127) / 255 = 150.
    for (int c = 0; c < 3; c++) {
        const int32_t tc = (int32_t)((t >> (8 * c)) & 0xFF);
        out |= (uint32_t)((ClampByte((int32_t)(sum[c] / d)) * alpha + tc * (255 - alpha)) / 255) << (8 * c);
    }
    // Alpha is mixed by the same rule with itself as the weight: 128 over an opaque target gives
    // 191.
    out |= (uint32_t)((alpha * alpha + (int32_t)(t >> 24) * (255 - alpha)) / 255) << 24;
    *a = alpha;
    return out;
}

// The run's quad, centres and matrix from its own source, view and values, whether or not
// the source is shown anywhere.
static void TakeRunGeometry(const ImageRecord* image, const SourceRead& s, double a[3][3])
{
    // Overwrites the state the outline draws from, so a later redraw shows the placement on the
    // run's view.
    PerspectiveViewIndex = PerspectiveRunView;
    PerspectiveWindow = ViewTable && PerspectiveRunView >= 0 && PerspectiveRunView < ViewCount
                            ? ViewTable[PerspectiveRunView].Window
                            : nullptr;
    PerspectiveSourceCentre[0] = s.W / 2;
    PerspectiveSourceCentre[1] = s.H / 2;
    PerspectiveViewCentre[0] = image->Width / 2;
    PerspectiveViewCentre[1] = image->Height / 2;
    PerspectiveQuadFor(s.W, s.H, PerspectiveQuad);
    int32_t values[8];
    PerspectiveValues(values);
    PerspectiveMatrixFor(values, image->Width, PerspectiveMatrix, PerspectiveOffset);
    PerspectiveAdjugate(PerspectiveMatrix, PerspectiveOffset, a);
}

// The selection box, centre and radii of the covered area, and its window box.
static void CoveredSelection(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    // With nothing covered the worker passes left = width and right = 0, which collapses to the
    // single pixel at the origin instead of a reversed box.
    if (right < left) left = right = 0;
    if (bottom < top) top = bottom = 0;
    SelectionBox[0] = left, SelectionBox[1] = top, SelectionBox[2] = right, SelectionBox[3] = bottom;
    const int32_t cx = (left + right) / 2, cy = (top + bottom) / 2;
    SelectionCentre[0] = cx, SelectionCentre[1] = cy;
    // The larger distance is taken because the centre rounds down: 10 to 15 has its centre at 12
    // and radius 3, which still reaches both ends.
    SelectionRadii[0] = cx - left > right - cx ? cx - left : right - cx;
    SelectionRadii[1] = cy - top > bottom - cy ? cy - top : bottom - cy;
    WindowBox[0] = ViewImageToWindowX(left, PerspectiveRunView);
    WindowBox[1] = ViewImageToWindowY(top, PerspectiveRunView);
    WindowBox[2] = ViewImageToWindowX(right, PerspectiveRunView);
    WindowBox[3] = ViewImageToWindowY(bottom, PerspectiveRunView);
    WindowCentre[0] = Midpoint(WindowBox[0], WindowBox[2]);
    WindowCentre[1] = Midpoint(WindowBox[1], WindowBox[3]);
}

// The area transparency's own meaning of its settings: TranGrow is the kept share of each
// span (100 all), TranEdge the share of it over which the level ramps up (0 none, 1 the narrow
// transition). Their defaults leave the placed picture as it is.
static int TransparencyAtDefaults(void)
{
    return TranEdge == 0 && TranLevel == 255 && TranGrow == 100;
}

// Writes the placed picture and its coverage straight into the action image and the mask, then
// sets the selection. Returns 1 when an input is missing or the user stops it, 0 when finished.
int PerspectiveWorker(uint8_t*, uint8_t* mask)
{
    ImageRecord* image = ActionImage;
    if (!image || !image->Pixels) return 1;
    const int32_t W = image->Width, H = image->Height;
    // A mask of another size cannot be indexed by this image's rows; the pixels are still placed
    // without it.
    if (mask && (MaskWidth != W || MaskHeight != H)) mask = nullptr;
    // Every way out from here on has to call EndProgress.
    BeginProgressAbortable("Perspective", H, 2);
    // The outline is taken off the screen before the run changes the state it was drawn from.
    PerspectiveRefreshView();
    SourceRead s;
    if (OpenPlacedSource(&s)) {
        EndProgress();
        return 1;
    }
    double a[3][3];
    TakeRunGeometry(image, s, a);
    // Starts reversed, so the first covered pixel sets all four sides.
    int32_t left = W, right = 0, top = H, bottom = 0;
    int stopped = 0;
    for (int32_t y = 0; y < H && !stopped; y++) {
        for (int32_t x = 0; x < W; x++) {
            uint8_t* p = ImagePixel(image, x, y);
            uint8_t* m = mask ? &mask[(size_t)y * (size_t)W + (size_t)x] : nullptr;
            double sx, sy;
            int away = PerspectiveSourceOf(a, PerspectiveViewCentre, PerspectiveSourceCentre, x, y, &sx, &sy);
            // A position too far out may not fit an int32_t, so it is not converted at all.
            const int32_t ix = away ? 0 : WholePart(sx), iy = away ? 0 : WholePart(sy);
            // A margin of 8 around the source is enough for the two-by-two sampling; pixels beyond
            // it keep their value and leave the selection.
            if (away || ix < -8 || ix > s.W + 8 || iy < -8 || iy > s.H + 8) {
                if (m) *m = 0;
                continue;
            }
            const uint32_t t = Word(p);
            int32_t level;
            int covered;
            const int32_t tx = (int32_t)((sx - ix) * 256), ty = (int32_t)((sy - iy) * 256);
            const uint32_t placed = PlacedPixel(s, ix, iy, tx, ty, t, &level, &covered);
            const uint32_t v = CombineResultPixel(t, placed, level);
            p[0] = (uint8_t)v, p[1] = (uint8_t)(v >> 8), p[2] = (uint8_t)(v >> 16), p[3] = (uint8_t)(v >> 24);
            if (m) *m = covered ? (uint8_t)level : 0;
            if (!covered) continue;
            left = x < left ? x : left, right = x > right ? x : right;
            top = y < top ? y : top, bottom = y > bottom ? y : bottom;
        }
        // A stop takes effect after a full row. Rows already placed stay, the source is still
        // closed and the selection still set, but the transparency step is skipped.
        stopped = StepProgress(y);
    }
    ClosePlacedSource(&s);
    // Has to precede PerspectiveBuildMask, which works within SelectionBox.
    CoveredSelection(left, top, right, bottom);
    if (!stopped && !TransparencyAtDefaults()) PerspectiveBuildMask(image, CurrentUndoCapture);
    EndProgress();
    return stopped ? 1 : 0;
}

// ---- The area transparency on the placed picture ----

// Mixes the pixel with the before image's by level l: colour, or only alpha under the alpha
// mode.
static void MixWithBefore(uint8_t* p, const uint8_t* before, int32_t l)
{
    // Without a before image the pixel stays as placed and the level shows only in the mask.
    if (!before) return;
    const int first = OpAlphaMode ? 3 : 0, last = OpAlphaMode ? 3 : 2;
    for (int c = first; c <= last; c++) p[c] = (uint8_t)((p[c] * l + before[c] * (255 - l)) / 255);
}

// A span's four breaks: the fade-in start and end and the fade-out start and end.
struct SpanBreaks {
    int32_t A, B, C, D;
};

// Trims the span equally at both ends, then splits what is left into ramps and a level middle. For
// 0 to 200 with TranGrow 80 and TranEdge 50, the breaks are A = 20, B = 180, C = 60 and D = 140. A
// TranEdge of 1 gives no ramp here; the mask's edge pixels are handled separately.
static SpanBreaks Breaks(int32_t lo, int32_t hi)
{
    SpanBreaks k;
    k.A = lo + (hi - lo) * (100 - TranGrow) / 200;
    k.B = hi - (k.A - lo);
    k.C = TranEdge > 1 ? k.A + (k.B - k.A) * TranEdge / 200 : k.A;
    k.D = k.B - (k.C - k.A);
    return k;
}

// With those breaks and TranLevel 255, position 10 gives 0, 30 gives 10 * 255 / 40 = 63, 100 gives
// 255 and 150 gives 191.
static int32_t Factor(int32_t v, const SpanBreaks& k)
{
    if (v < k.A || v > k.B) return 0;
    if (v < k.C) return (v - k.A) * TranLevel / NonZeroDivisor(k.C - k.A);
    if (v > k.D) return (k.B - v) * TranLevel / NonZeroDivisor(k.B - k.D);
    return TranLevel;
}

// The image border counts as an edge. Each border test stands before the neighbour it guards, so
// nothing outside the mask is read.
static int OnMaskEdge(const uint8_t* mask, int32_t W, int32_t H, int32_t x, int32_t y)
{
    const size_t i = (size_t)y * (size_t)W + (size_t)x;
    return x == 0 || !mask[i - 1] || x == W - 1 || !mask[i + 1] || y == 0 || !mask[i - (size_t)W] || y == H - 1 ||
           !mask[i + (size_t)W];
}

// The spans of the mask within the box: per row the leftmost and rightmost masked column,
// per column the topmost and bottommost masked row.
struct MaskSpans {
    int32_t *X1, *X2, *Y1, *Y2;
};

// Accepts a partly filled set, which lets TakeSpans use it after a failed allocation.
static void FreeSpans(MaskSpans& t)
{
    for (int32_t* p : {t.X1, t.X2, t.Y1, t.Y2})
        if (p) MemFree(p);
    t = MaskSpans{};
}

// On failure it returns 1 with nothing left allocated; on success the caller frees the arrays. The
// box must already lie inside the mask.
static int TakeSpans(const uint8_t* mask, int32_t W, int32_t H, const OpRegionRect& box, MaskSpans& t)
{
    t.X1 = (int32_t*)MemAlloc((uint32_t)H * 4, "xp1");
    t.X2 = (int32_t*)MemAlloc((uint32_t)H * 4, "xp2");
    t.Y1 = (int32_t*)MemAlloc((uint32_t)W * 4, "yp1");
    t.Y2 = (int32_t*)MemAlloc((uint32_t)W * 4, "yp2");
    if (!t.X1 || !t.X2 || !t.Y1 || !t.Y2) {
        FreeSpans(t);
        return 1;
    }
    // Empty rows and columns keep a start past the end, so the first masked pixel replaces both.
    // Such spans are never used for a fade, since the caller skips unmasked pixels.
    for (int32_t y = 0; y < H; y++) t.X1[y] = W, t.X2[y] = -1;
    for (int32_t x = 0; x < W; x++) t.Y1[x] = H, t.Y2[x] = -1;
    for (int32_t y = box.Top; y <= box.Bottom; y++)
        for (int32_t x = box.Left; x <= box.Right; x++) {
            if (!mask[(size_t)y * (size_t)W + (size_t)x]) continue;
            t.X1[y] = x < t.X1[y] ? x : t.X1[y], t.X2[y] = x > t.X2[y] ? x : t.X2[y];
            t.Y1[x] = y < t.Y1[x] ? y : t.Y1[x], t.Y2[x] = y > t.Y2[x] ? y : t.Y2[x];
        }
    return 0;
}

// Applies the area transparency to both the mask and the placed pixels, mixing back towards the
// before image.
int PerspectiveBuildMask(ImageRecord* image, const ImageRecord* before)
{
    if (!image || LockMaskForImage(image)) return 1;
    if (TransparencyAtDefaults()) return 0;
    const int32_t W = image->Width, H = image->Height;
    if (MaskWidth != W || MaskHeight != H || W < 1 || H < 1) return 1;
    // A before image of another size cannot be matched pixel for pixel, so it is dropped and only
    // the mask changes.
    if (before && (!before->Pixels || before->Width != W || before->Height != H)) before = nullptr;
    uint8_t* mask = SelectionMask;
    // Clamping the box lets the loops below index the mask and the images without further tests.
    OpRegionRect box = {ClampInt(SelectionBox[0], 0, W - 1), ClampInt(SelectionBox[1], 0, H - 1),
                        ClampInt(SelectionBox[2], 0, W - 1), ClampInt(SelectionBox[3], 0, H - 1)};
    // When only the level is lowered, every masked pixel gets the same value and no spans are
    // needed.
    if (TranEdge == 0 && TranGrow == 100 && TranLevel < 255) {
        for (int32_t y = box.Top; y <= box.Bottom; y++)
            for (int32_t x = box.Left; x <= box.Right; x++) {
                uint8_t* m = &mask[(size_t)y * (size_t)W + (size_t)x];
                if (*m) *m = (uint8_t)TranLevel;
                MixWithBefore(ImagePixel(image, x, y), before ? ImagePixel(before, x, y) : nullptr, TranLevel);
            }
        return 0;
    }
    if (!(TranGrow < 100 || TranLevel < 255 || TranEdge > 0)) return 0;
    MaskSpans t = {};
    // The spans are measured before the loop rewrites the mask, since zeros written by the fade
    // would otherwise shorten them.
    if (TakeSpans(mask, W, H, box, t)) return 0;
    for (int32_t y = box.Top; y <= box.Bottom; y++) {
        const SpanBreaks row = Breaks(t.X1[y], t.X2[y]);
        for (int32_t x = box.Left; x <= box.Right; x++) {
            uint8_t* m = &mask[(size_t)y * (size_t)W + (size_t)x];
            if (!*m) continue;
            const SpanBreaks column = Breaks(t.Y1[x], t.Y2[x]);
            // The column and row fades multiply, so corners fade faster than sides: 63 in both
            // directions gives 63 * 63 / 255 = 15, while 63 against 255 stays 63.
            int32_t v = Factor(y, column) * Factor(x, row) / 255;
            if (TranEdge == 1 && OnMaskEdge(mask, W, H, x, y)) v = NonZeroDivisor(v >> 1);
            *m = (uint8_t)ClampByte(v);
            // Uses the mask value just written, so the visible blend and the selection's strength
            // match.
            MixWithBefore(ImagePixel(image, x, y), before ? ImagePixel(before, x, y) : nullptr, *m);
        }
    }
    FreeSpans(t);
    return 0;
}

// The rows stand in the same order as PerspectiveValues. Their caption ids tie them to the tables
// below: 11310 links the x turn to its bar 6012 and its trend button 6014.
static const OpRowSpec PerspectiveRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&PerspectiveRotX, nullptr, 11310, PARAM_INT, 0, 360, -99999, 99999, 360, ""},     // "X Rot"
    {&PerspectiveRotY, nullptr, 11320, PARAM_INT, 0, 360, -99999, 99999, 360, ""},     // "Y Rot"
    {&PerspectiveRotZ, nullptr, 11330, PARAM_INT, 0, 360, -99999, 99999, 360, ""},     // "Z Rot"
    {&PerspectiveDistX, nullptr, 11340, PARAM_INT, -500, 500, -99999, 99999, 0, ""},   // "X Dist"
    {&PerspectiveDistY, nullptr, 11350, PARAM_INT, -500, 500, -99999, 99999, 0, ""},   // "Y Dist"
    {&PerspectiveDistZ, nullptr, 11360, PARAM_INT, -500, 500, -99999, 99999, 0, ""},   // "Z Dist"
    {&PerspectiveMagH, nullptr, 11370, PARAM_INT, 0, 1000, 0, 9000, 0, ""},            // "X Mag"
    {&PerspectiveMagV, nullptr, 11380, PARAM_INT, 0, 1000, 0, 9000, 0, ""},            // "Y Mag"
};
// The entries are positional, so a swapped pair with the same signature would compile and run the
// wrong call.
static const OpOutlineCalls PerspectiveOutline = {
    PerspectiveRedrawInView, PerspectiveRedrawOutline, PerspectiveDragBy, PerspectivePanelLeaving,
    PerspectivePanelShutdown};
// Its panel's bars, what the panel shows in its other controls, and what they do.
static const OpBarRow PerspectiveBars[] = {
    // bar, edit, caption id, min, max, flags, value
    {6012, 6013, 11310, -9000, 9000, PANEL_ROW_RANGE, nullptr},  // X Rot
    {6022, 6023, 11320, -9000, 9000, PANEL_ROW_RANGE, nullptr},  // Y Rot
    {6032, 6033, 11330, -9000, 9000, PANEL_ROW_RANGE, nullptr},  // Z Rot
    {6044, 6046, 11340, -9000, 9000, PANEL_ROW_RANGE, nullptr},  // X Dist
    {6054, 6056, 11350, -9000, 9000, PANEL_ROW_RANGE, nullptr},  // Y Dist
    {6064, 6066, 11360, -9000, 9000, PANEL_ROW_RANGE, nullptr},  // Z Dist
    {6074, 6075, 11370, -9000, 9000, PANEL_ROW_RANGE, nullptr},  // X Mag
    {6081, 6082, 11380, -9000, 9000, PANEL_ROW_RANGE, nullptr},  // Y Mag
};
static const OpCommandRow PerspectiveCommands[] = {
    PanelTrend(6014, 11310),
    PanelTrend(6024, 11320),
    PanelTrend(6034, 11330),
    PanelTrend(6048, 11340),
    PanelTrend(6058, 11350),
    PanelTrend(6068, 11360),
    PanelTrend(6076, 11370),
    PanelTrend(6083, 11380),
    PanelSimple(6500, PCK_SOURCE),
    PanelSimple(6502, PCK_LOAD_SOURCE),
};
// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char PerspectivePanel[] = R"panel(caption "Perspective"
    combo 6500 "Source"
    button 6502 "Load Source"
    combo 388 "Action View"
    check 6090 "Show"
    row 6012 6013 6011 6014 6015 "X Rot"
    row 6022 6023 6021 6024 6025 "Y Rot"
    row 6032 6033 6031 6034 6035 "Z Rot"
    row 6044 6046 6042 6048 6049 "X Dist"
    row 6054 6056 6052 6058 6059 "Y Dist"
    row 6064 6066 6062 6068 6069 "Z Dist"
    row 6074 6075 6073 6076 6077 "X Mag"
    row 6081 6082 6080 6083 6084 "Y Mag"
    check 6111 "Hold 1:1"
)panel";
// Its script keywords: each argument in order and where it goes.
static const OpKeywordSpec PerspectiveKeywords[] = {
    // keyword, count, runs, arguments
    {"PERSPECTIVE", 8, 1, {KwInt(0), KwInt(1), KwInt(2), KwInt(3), KwInt(4), KwInt(5), KwInt(6), KwInt(7)}},
};
// The worker walks the whole image itself and does its own inverse mapping, so the row names
// ApplyWholeImage and leaves the mapping entries null. The extern gives this const object external
// linkage, which a const at namespace scope lacks by default.
extern const OpSpec PerspectiveOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords,
    // in place, run instead, profiles, outline
    OP_PERSPECTIVE, {"PersDlg", PerspectivePanel, PerspectiveBars, nullptr, PerspectiveCommands}, OPF_NEEDS_SOURCE | OPF_ALPHA,
    {PerspectiveSetup, nullptr, ApplyWholeImage, PerspectiveWorker, nullptr, nullptr, nullptr},
    {},
    PerspectiveRows, PerspectiveKeywords, nullptr, nullptr, nullptr, &PerspectiveOutline};
