// The growable point lists of area shapes, the copy of a shape kept between two frames and
// the tracker's picking of handles and points within a few pixels of the mouse.
#include "areas/pointlists.h"

#include <cstring>

#include "areas/selection.h"
#include "core/memory.h"
#include "display/displaysettings.h"
#include "display/viewhost.h"

// Holds the area point lists as three parallel arrays (x, y and a stroke flag) that grow on
// demand, and lets the tracker pick and drag points or frame handles. A flag of 0 starts a new
// piece, while any other flag joins the point to the one before it. The image-side lists are
// references into SelectionState, so changing them changes that shared state. A hit test leaves
// its result in EditHandle and EditPartner, and MoveEditHandle then acts on a frame handle. For
// interpolation, KeepShapeForInterpolation must run before InterpolateKeptShape, which uses up the
// copy.
OutlinePointList& ImagePointList = SelectionState.ImagePoints;
OutlinePointList& PreviousShapeList = SelectionState.PrevImagePoints;
OutlinePointList& ImageControlPoints = SelectionState.ImageControlPoints;
AreaPoint* KeptShape;
int32_t KeptShapeCount;
// In the frame tests this is a handle from 1 to 9, with 0 for none; in the point tests it is the
// point's index plus one.
int32_t EditHandle;
// Index plus one of the point that belongs with the picked one, or 0 when it has none.
int32_t EditPartner;

// Each name set labels the memory blocks of one list, in the order x, y, flag that PointListAppend
// expects.
static const char* const WindowNames[3] = {"xline", "yline", "aline"};
static const char* const ImageNames[3] = {"Ixline", "Iyline", "Ialine"};
static const char* const LastShapeNames[3] = {"Lxline", "Lyline", "Laline"};
static const char* const ControlNames[3] = {"xspline", "yspline", "aspline"};
static const char* const ImageControlNames[3] = {"Ixspline", "Iyspline", "Iaspline"};

// Forgets the pointers without freeing them, so blocks still in use must be released first.
void PointListsReset(void)
{
    ImagePointList = PreviousShapeList = ImageControlPoints = OutlinePointList{};
    KeptShape = nullptr;
    KeptShapeCount = 0;
    EditHandle = EditPartner = 0;
}

// ---- Appending ----

int32_t PointListAppend(OutlinePointList* list, const char* const names[3], int32_t x, int32_t y, int32_t flag)
{
    if (!list->X || !list->Y || !list->Stroke || list->Count >= list->Capacity) {
        // A list lacking one of its arrays counts as empty and starts again from POINT_LIST_START.
        int32_t capacity = list->X && list->Y && list->Stroke ? list->Capacity : 0;
        if (capacity > 0x1FFFFFFF / 8) return list->Count;
        capacity = 2 * capacity + POINT_LIST_START;
        // All three blocks are obtained before the old ones go, so a failed allocation leaves the
        // list as it was.
        int32_t* xs = (int32_t*)MemAlloc((uint32_t)capacity * 4, names[0]);
        int32_t* ys = (int32_t*)MemAlloc((uint32_t)capacity * 4, names[1]);
        uint8_t* flags = (uint8_t*)MemAlloc((uint32_t)capacity, names[2]);
        if (!xs || !ys || !flags) {
            if (xs) MemFree(xs);
            if (ys) MemFree(ys);
            if (flags) MemFree(flags);
            return list->Count;
        }
        int32_t keep = list->X && list->Y && list->Stroke ? list->Count : 0;
        if (keep > 0) {
            memcpy(xs, list->X, (size_t)keep * 4);
            memcpy(ys, list->Y, (size_t)keep * 4);
            memcpy(flags, list->Stroke, (size_t)keep);
        }
        // PointListFree also clears Count and Capacity, which is why keep was saved and both are
        // set again below.
        PointListFree(list);
        list->X = xs, list->Y = ys, list->Stroke = flags;
        list->Capacity = capacity;
        list->Count = keep;
    }
    list->X[list->Count] = x;
    list->Y[list->Count] = y;
    list->Stroke[list->Count] = (uint8_t)flag;
    return ++list->Count;
}

void PointListFree(OutlinePointList* list)
{
    if (list->X) MemFree(list->X);
    if (list->Y) MemFree(list->Y);
    if (list->Stroke) MemFree(list->Stroke);
    *list = OutlinePointList{};
}

int32_t AddWindowPoint(int32_t x, int32_t y, int32_t flag)
{
    return PointListAppend(&ShapePoints, WindowNames, x, y, flag);
}

int32_t AddImagePoint(int32_t x, int32_t y, int32_t flag)
{
    return PointListAppend(&ImagePointList, ImageNames, x, y, flag);
}

int32_t AddLastShapePoint(int32_t x, int32_t y, int32_t flag)
{
    return PointListAppend(&PrevShapePoints, LastShapeNames, x, y, flag);
}

int32_t AddControlPoint(int32_t x, int32_t y, int32_t flag)
{
    return PointListAppend(&CurvePoints, ControlNames, x, y, flag);
}

int32_t AddImageControlPoint(int32_t x, int32_t y, int32_t flag)
{
    return PointListAppend(&ImageControlPoints, ImageControlNames, x, y, flag);
}

// A straight run keeps only its end: the last drawn point moves instead of a new one.
int32_t AddOrExtendImagePoint(int32_t x, int32_t y, int32_t flag)
{
    OutlinePointList& l = ImagePointList;
    // A point with flag 0 is the start of a piece and must stay, so the new point is appended
    // after it.
    if (l.Count > 0 && l.Stroke[l.Count - 1] != 0) {
        l.X[l.Count - 1] = x;
        l.Y[l.Count - 1] = y;
        l.Stroke[l.Count - 1] = (uint8_t)flag;
        return l.Count;
    }
    return AddImagePoint(x, y, flag);
}

// Leaves the spline lists and the kept shape alone; those have their own release.
void FreeAreaPointLists(void)
{
    PointListFree(&ShapePoints);
    PointListFree(&ImagePointList);
    PointListFree(&PrevShapePoints);
    PointListFree(&PreviousShapeList);
}

void FreeSplinePoints(void)
{
    PointListFree(&CurvePoints);
    PointListFree(&ImageControlPoints);
}

// ---- The shape kept between frames ----

int KeepShapeForInterpolation(void)
{
    const OutlinePointList& l = ImagePointList;
    if (l.Count <= 0 || !l.X) return 0;
    if (KeptShape) MemFree(KeptShape);
    KeptShapeCount = 0;
    KeptShape = (AreaPoint*)MemAlloc((uint32_t)l.Count * (uint32_t)sizeof(AreaPoint), "bIline");
    if (!KeptShape) return 1;
    for (int32_t i = 0; i < l.Count; i++) KeptShape[i] = {l.X[i], l.Y[i], l.Stroke[i]};
    KeptShapeCount = l.Count;
    return 0;
}

// Linear blend by frame: kept 100 and now 200 at frame 13 of 10 to 20 give (100 * 7 + 200 * 3) /
// 10 = 130. The products are 64-bit so that large coordinates do not overflow.
static int32_t BlendFrames(int32_t kept, int32_t now, int32_t frame, int32_t first, int32_t last)
{
    int64_t d = last - first;
    if (d == 0) d = 1;
    return (int32_t)(((int64_t)kept * (last - frame) + (int64_t)now * (frame - first)) / d);
}

// Rewrites the current points in place, keeping their number and flags, and frees the kept shape
// on success.
int InterpolateKeptShape(int32_t frame, int32_t firstFrame, int32_t lastFrame)
{
    OutlinePointList& l = ImagePointList;
    if (!KeptShape || KeptShapeCount <= 0 || l.Count <= 0 || !l.X) return 1;
    int32_t n = KeptShapeCount, m = l.Count;
    int32_t divisor = m - 2 != 0 ? m - 2 : 1;
    for (int32_t i = 0; i <= m - 2; i++) {
        // Spreads the kept points over the current ones when the counts differ: with n = 5 and m =
        // 8, point 3 takes kept point 3 * 3 / 6 = 1. The last points are paired separately after
        // the loop.
        int32_t j = (int32_t)((int64_t)i * (n - 2) / divisor);
        if (j < 0) j = 0;   // one kept point gives -1
        if (j > n - 1) j = n - 1;
        l.X[i] = BlendFrames(KeptShape[j].X, l.X[i], frame, firstFrame, lastFrame);
        l.Y[i] = BlendFrames(KeptShape[j].Y, l.Y[i], frame, firstFrame, lastFrame);
    }
    l.X[m - 1] = BlendFrames(KeptShape[n - 1].X, l.X[m - 1], frame, firstFrame, lastFrame);
    l.Y[m - 1] = BlendFrames(KeptShape[n - 1].Y, l.Y[m - 1], frame, firstFrame, lastFrame);
    MemFree(KeptShape);
    KeptShape = nullptr;
    KeptShapeCount = 0;
    return 0;
}

// ---- Picking ----

static int Near(int32_t v, int32_t c)
{
    // Both limits are exclusive, so a distance of exactly HIT_DISTANCE misses.
    return v > c - HIT_DISTANCE && v < c + HIT_DISTANCE;
}

// The first near column decides, even if no row matches, and then the handle is 0. With no near
// column the handle keeps its value, unless the centre lies outside the window.
void HitTestEditFrame(int32_t x, int32_t y, HostWindow window)
{
    const int32_t columns[3] = {WindowBox[BOX_LEFT], WindowCentre[0], WindowBox[BOX_RIGHT]};
    const int32_t rows[3] = {WindowBox[BOX_TOP], WindowCentre[1], WindowBox[BOX_BOTTOM]};
    for (int32_t c = 0; c < 3; c++) {
        if (!Near(x, columns[c])) continue;
        EditHandle = 0;
        for (int32_t r = 0; r < 3; r++)
            if (Near(y, rows[r])) {
                // Handles count along the rows from the top left: the middle row (1) and right
                // column (2) give 1 * 3 + 2 + 1 = 6.
                EditHandle = r * 3 + c + 1;
                break;
            }
        return;
    }
    int32_t w = 0, h = 0;
    if (!window || !ViewHost.ClientSize || ViewHost.ClientSize(window, &w, &h) != 0) return;
    // A centre out of view cannot be clicked, so a press away from the columns moves the whole
    // frame.
    if (WindowCentre[0] < 0 || WindowCentre[0] >= w || WindowCentre[1] < 0 || WindowCentre[1] >= h) EditHandle = 5;
}

void MoveEditHandle(int32_t x, int32_t y)
{
    int32_t* b = WindowBox;
    switch (EditHandle) {
    case 1: b[BOX_LEFT] = x, b[BOX_TOP] = y; break;
    case 2: b[BOX_TOP] = y; break;
    case 3: b[BOX_RIGHT] = x, b[BOX_TOP] = y; break;
    case 4: b[BOX_LEFT] = x; break;
    case 6: b[BOX_RIGHT] = x; break;
    case 7: b[BOX_LEFT] = x, b[BOX_BOTTOM] = y; break;
    case 8: b[BOX_BOTTOM] = y; break;
    case 9: b[BOX_RIGHT] = x, b[BOX_BOTTOM] = y; break;
    // The centre handle shifts all four sides equally and returns early, so the centre stays
    // exactly at the mouse instead of being recomputed from the sides.
    case 5: {
        int32_t dx = x - WindowCentre[0], dy = y - WindowCentre[1];
        b[BOX_LEFT] += dx, b[BOX_RIGHT] += dx, b[BOX_TOP] += dy, b[BOX_BOTTOM] += dy;
        WindowCentre[0] = x, WindowCentre[1] = y;
        return;
    }
    default: return;
    }
    WindowCentre[0] = Midpoint(b[BOX_LEFT], b[BOX_RIGHT]);
    WindowCentre[1] = Midpoint(b[BOX_TOP], b[BOX_BOTTOM]);
}

// The lowest index wins, so where a closed piece's start and end coincide, the start is found.
// pieceStart is updated before the test, so a hit on a start reports itself.
static int32_t FirstPointNear(const OutlinePointList& l, int32_t x, int32_t y, int32_t* pieceStart)
{
    for (int32_t i = 0; i < l.Count; i++) {
        if (i == 0 || l.Stroke[i] == 0) *pieceStart = i;
        if (Near(x, l.X[i]) && Near(y, l.Y[i])) return i;
    }
    return -1;
}

static int EndsPiece(const OutlinePointList& l, int32_t i)
{
    // The last-point test comes first and keeps the read of i + 1 inside the list.
    return i == l.Count - 1 || l.Stroke[i + 1] == 0;
}

static int32_t PieceEnd(const OutlinePointList& l, int32_t i)
{
    int32_t j = i + 1;
    while (j < l.Count && !EndsPiece(l, j)) j++;
    return j < l.Count ? j : l.Count - 1;
}

// Pairs the two ends of a piece without comparing positions. With flags 0, 1, 1, 0, 1, a hit on
// index 2 gives handle 3 and partner 1, and index 0 gives handle 1 and partner 3. A miss clears
// only the partner.
void HitTestWindowPoint(int32_t x, int32_t y)
{
    const OutlinePointList& l = ShapePoints;
    EditPartner = 0;
    int32_t start = 0, i = FirstPointNear(l, x, y, &start);
    if (i < 0) return;
    EditHandle = i + 1;
    int drawn = i > 0 && l.Stroke[i] != 0;
    if (drawn && EndsPiece(l, i)) EditPartner = start + 1;
    if (!drawn && i + 1 < l.Count) EditPartner = PieceEnd(l, i) + 1;
}

static int SameAt(const OutlinePointList& l, int32_t a, int32_t b)
{
    return l.X[a] == l.X[b] && l.Y[a] == l.Y[b];
}

// Unlike the window test, a drawn point is paired only with an earlier point at exactly the same
// position; for a Bezier this also covers points inside a piece.
void HitTestControlPoint(int32_t x, int32_t y)
{
    const OutlinePointList& l = CurvePoints;
    int bezier = AreaToolMode == AREA_BEZIER;
    EditPartner = 0;
    int32_t start = 0, i = FirstPointNear(l, x, y, &start);
    if (i < 0) return;
    EditHandle = i + 1;
    int drawn = i > 0 && l.Stroke[i] != 0;
    if (drawn && (bezier || EndsPiece(l, i))) {
        // Searches backwards, so the nearest earlier match wins, and it may lie in another piece.
        for (int32_t j = l.Count - 2; j >= 0; j--)
            if (j < i && SameAt(l, i, j)) {
                EditPartner = j + 1;
                break;
            }
    } else if (!drawn && bezier) {
        // Searches from the end of the list, so the furthest later match wins.
        for (int32_t j = l.Count - 1; j > i; j--)
            if (SameAt(l, i, j)) {
                EditPartner = j + 1;
                break;
            }
    } else if (!drawn && i + 1 < l.Count) {
        EditPartner = PieceEnd(l, i) + 1;
    }
}
