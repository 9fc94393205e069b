// Area objects: frozen copies of the area-tool state that time-line and sheet cells hold,
// taken from the selection state, and the masking pass's step for a stored selection.
#include "areas/areaobject.h"

#include <cstdlib>
#include <cstring>
#include <utility>

#include "display/viewtable.h"
#include "areas/ishape.h"
#include "areas/selection.h"
#include "core/image.h"
#include "core/memory.h"
#include "core/messages.h"
#include "core/numeric.h"
#include "display/colorutil.h"
#include "display/imagelist.h"
#include "display/outline.h"
#include "display/viewmap.h"
#include "areas/areasettings.h"
#include "display/displaysettings.h"
#include "opframework/runsettings.h"
#include "services/shellstate.h"

// Moves area selections between the live tool state and stored area objects. CreateAreaObject
// copies the selection globals, the typed text and the point list that suits the mode into a heap
// object, which FreeAreaObject releases with its blocks. RestoreShapeGeometry works on a selection
// already put back into the globals: it exchanges the modes, then derives the box from the outline
// or scales it to the image, and finally projects it into the view.
static int IsPointMode(int32_t m)
{
    return m == AREA_FREEHAND || m == AREA_POLYGON || m == AREA_ISHAPE;
}

// These modes are stored by their control points, not by the outline drawn from them.
static int IsCurveMode(int32_t m)
{
    return m == AREA_POLYARC || m == AREA_SPLINE || m == AREA_BEZIER;
}

// size must be at least 1, since the terminator is written even for an empty name. A 60-byte field
// keeps up to 59 characters.
void CopyAreaName(char* to, size_t size, const char* from)
{
    size_t n = from ? strnlen(from, size - 1) : 0;
    if (n) memcpy(to, from, n);
    to[n] = 0;
}

// Meant for a fresh object: it overwrites Points without freeing. The count is set last, so an
// empty source or a failed allocation leaves a null list with count 0.
static void TakePoints(AreaObject* o, const OutlinePointList& l)
{
    o->PointCount = 0;
    o->Points = nullptr;
    if (l.Count <= 0 || !l.X) return;
    o->Points = (AreaPoint*)MemAlloc((uint32_t)l.Count * (uint32_t)sizeof(AreaPoint), "apts");
    if (!o->Points) return;
    for (int32_t i = 0; i < l.Count; i++) o->Points[i] = {l.X[i], l.Y[i], l.Stroke[i]};
    o->PointCount = l.Count;
}

// The caller owns the result. Only a failed allocation of the object itself gives null; if the
// text or point block fails, the object is still returned with that pointer null.
AreaObject* CreateAreaObject(int32_t mode)
{
    AreaObject* o = (AreaObject*)MemAlloc(sizeof(AreaObject), "area");
    if (!o) return nullptr;
    o->RecordKind = AREA_RECORD_KIND;
    o->Mode = (uint16_t)mode;
    o->Width = MaskWidth, o->Height = MaskHeight;
    o->CentreX = SelectionCentre[0], o->CentreY = SelectionCentre[1];
    o->TextX = FontPosX, o->TextY = FontPosY;
    // These three shapes are defined by centre and radii, so the box is computed from them: centre
    // 100 and radius 40 give 60 to 140. The others take SelectionBox as it stands.
    if (mode == AREA_RECT || mode == AREA_ROUNDRECT || mode == AREA_ELLIPSE) {
        o->Left = SelectionCentre[0] - SelectionRadii[0], o->Right = SelectionCentre[0] + SelectionRadii[0];
        o->Top = SelectionCentre[1] - SelectionRadii[1], o->Bottom = SelectionCentre[1] + SelectionRadii[1];
    } else {
        o->Left = SelectionBox[BOX_LEFT], o->Top = SelectionBox[BOX_TOP];
        o->Right = SelectionBox[BOX_RIGHT], o->Bottom = SelectionBox[BOX_BOTTOM];
    }
    // A mirrored I-shape keeps its frame inside out.
    if (mode == AREA_ISHAPE) {
        // The axes are tested apart, so a shape mirrored only sideways exchanges only Left and
        // Right.
        if (ShapeFrame[BOX_RIGHT] < ShapeFrame[BOX_LEFT]) std::swap(o->Left, o->Right);
        if (ShapeFrame[BOX_BOTTOM] < ShapeFrame[BOX_TOP]) std::swap(o->Top, o->Bottom);
    }
    o->MagX = FontW, o->MagY = FontH, o->Rotation = FontRot, o->Shear = FontShear;
    CopyAreaName(o->FontFace, sizeof o->FontFace, AreaFontFace);
    // The tool keeps the size negated as a font height; -23 is stored as 23.
    o->FontHeight = AreaFontHeight < 0 ? -AreaFontHeight : AreaFontHeight;
    CopyAreaName(o->ShapeName, sizeof o->ShapeName, CurrentShapeName);
    o->Roundness = RoundRectPercent;
    o->TranLevel = TranLevel, o->TranEdge = TranEdge, o->TranGrow = TranGrow;
    o->Feather = Feathering;
    o->Interpolate = 1;
    o->Modify = (uint16_t)SelectionCombineMode;
    o->Exclude = (uint16_t)ExcludeArea;
    o->DiscriminatorOn = (uint16_t)DiscriminatorOn;
    o->DiscRedLow = (int16_t)DiscriminatorFrom[0], o->DiscRedHigh = (int16_t)DiscriminatorTo[0];
    o->DiscGreenLow = (int16_t)DiscriminatorFrom[1], o->DiscGreenHigh = (int16_t)DiscriminatorTo[1];
    o->DiscBlueLow = (int16_t)DiscriminatorFrom[2], o->DiscBlueHigh = (int16_t)DiscriminatorTo[2];
    o->Use = (uint16_t)ColorKeyOption;
    o->SplatterOn = (uint16_t)SplatterOption;
    o->SplatterNumber = SplatterNumber, o->SplatterSeed = SplatterSeed, o->SplatterSize = SplatterSizing;
    o->SplatterRectangle = (uint16_t)SplatterRects;
    o->SplatterHoldSquare = (uint16_t)SplatterHoldSquare;
    o->SplatterEdge = (uint16_t)SplatterInFromEdge;
    // The block holds at least 106 bytes, however short the text: 10 characters give 106, 300 give
    // 304, and no text at all gives 108.
    size_t length = TypedText ? strlen(TypedText) : 104;
    length = (length < 102 ? 102 : length) + 4;
    o->Text = (char*)MemAlloc((uint32_t)length, "atxt");
    if (o->Text && TypedText) memcpy(o->Text, TypedText, strlen(TypedText) + 1);
    // The list must match the mode: I-shapes keep their template, curves their control points, and
    // the rest the image outline.
    if (mode == AREA_ISHAPE)
        TakePoints(o, IShapeTemplate);
    else if (IsCurveMode(mode))
        TakePoints(o, ImageControlPoints);
    else
        TakePoints(o, ImagePointList);
    o->KeyRed = (int16_t)KeyColor[0], o->KeyGreen = (int16_t)KeyColor[1], o->KeyBlue = (int16_t)KeyColor[2];
    o->RangeRed = (int16_t)KeyRgbRange[0], o->RangeGreen = (int16_t)KeyRgbRange[1];
    o->RangeBlue = (int16_t)KeyRgbRange[2];
    // One key mode becomes two flags, at most one of them set; a KeyMode other than 1 or 2 leaves
    // both 0.
    o->OnHue = KeyMode == 1;
    o->KeySpace = KeyMode == 2;
    return o;
}

int FreeAreaObject(AreaObject* object)
{
    // A time-line cell holds either a pointer or a small marker number, and null falls under the
    // same test. The caller's own pointer is not cleared.
    if ((uintptr_t)object < AREA_CELL_MARKERS) return 0;
    if (object->Points) MemFree(object->Points);
    if (object->Text) MemFree(object->Text);
    MemFree(object);
    return 0;
}

// ---- The masking pass's step for a stored selection ----

static void BoxFromImagePoints(void)
{
    const OutlinePointList& p = ImagePointList;
    // Without points the box, centre and radii stay as they are.
    if (p.Count <= 0 || !p.X) return;
    int32_t l = p.X[0], r = p.X[0], t = p.Y[0], b = p.Y[0];
    for (int32_t i = 1; i < p.Count; i++) {
        l = p.X[i] < l ? p.X[i] : l, r = p.X[i] > r ? p.X[i] : r;
        t = p.Y[i] < t ? p.Y[i] : t, b = p.Y[i] > b ? p.Y[i] : b;
    }
    SelectionBox[BOX_LEFT] = l, SelectionBox[BOX_RIGHT] = r, SelectionBox[BOX_TOP] = t, SelectionBox[BOX_BOTTOM] = b;
    // Summed in 64 bits so large coordinates cannot overflow; sides 10 and 21 give centre 15.
    SelectionCentre[0] = (int32_t)(((int64_t)l + r) / 2), SelectionCentre[1] = (int32_t)(((int64_t)t + b) / 2);
    UpdateSelectionRadii();
}

// The outline in the view: the image points projected, each stroke closed.
static void ClosedWindowOutline(int32_t view)
{
    const OutlinePointList& p = ImagePointList;
    ShapePoints.Count = 0;
    int32_t start = 0;
    for (int32_t i = 0; i < p.Count; i++) {
        // A Stroke of 0 marks the first point of a new stroke, the one the closing line returns
        // to.
        if (p.Stroke[i] == 0) start = i;
        AddWindowPoint(ViewImageToWindowX(p.X[i], view), ViewImageToWindowY(p.Y[i], view), i ? p.Stroke[i] : 0);
        // The end of the list is tested first, which keeps Stroke[i + 1] inside it.
        int last = i == p.Count - 1 || p.Stroke[i + 1] == 0;
        // A lone point or a stroke that already ends where it began gets no closing point. The
        // corners (0,0), (10,0), (10,10) get a fourth point at (0,0).
        if (last && i > start && (p.X[i] != p.X[start] || p.Y[i] != p.Y[start]))
            AddWindowPoint(ViewImageToWindowX(p.X[start], view), ViewImageToWindowY(p.Y[start], view), FLAG_DRAWN);
    }
}

// The two modes are exchanged, not copied: afterwards LastBuiltMode holds the tool's own mode, and
// a second exchange brings it back.
int RestoreShapeGeometry(int32_t width, int32_t height, int32_t viewIndex)
{
    int16_t stored = (int16_t)LastBuiltMode;
    LastBuiltMode = AreaToolMode;
    AreaToolMode = stored;
    int32_t mode = AreaToolMode;
    // Has to run before the box is measured from the image points.
    if (mode == AREA_POLYARC) PolyArcImagePoints(1);
    if (IsPointMode(mode) || IsCurveMode(mode)) {
        BoxFromImagePoints();
        ClosedWindowOutline(viewIndex);
    } else if (width != LastBuiltWidth || height != LastBuiltHeight) {
        // The stored box is exact: centre, radii and corners move together to the new size,
        // so an even-sized box keeps its last column and row.
        int32_t rw = NonZeroDivisor(LastBuiltWidth), rh = NonZeroDivisor(LastBuiltHeight);
        int32_t* xs[4] = {&SelectionCentre[0], &SelectionRadii[0], &SelectionBox[BOX_LEFT], &SelectionBox[BOX_RIGHT]};
        int32_t* ys[4] = {&SelectionCentre[1], &SelectionRadii[1], &SelectionBox[BOX_TOP], &SelectionBox[BOX_BOTTOM]};
        // Multiplied before dividing, in 64 bits, to keep precision: from width 640 to 320, a left
        // side of 100 becomes 50 and a right side of 639 becomes 319.
        for (int32_t* x : xs) *x = (int32_t)((int64_t)*x * width / rw);
        for (int32_t* y : ys) *y = (int32_t)((int64_t)*y * height / rh);
    }
    // The projection sees the sides as stored, possibly inside out; only afterwards are they put
    // in order, so later code can rely on left not exceeding right.
    ProjectSelectionBox(viewIndex);
    if (SelectionBox[BOX_RIGHT] < SelectionBox[BOX_LEFT]) std::swap(SelectionBox[BOX_LEFT], SelectionBox[BOX_RIGHT]);
    if (SelectionBox[BOX_BOTTOM] < SelectionBox[BOX_TOP]) std::swap(SelectionBox[BOX_TOP], SelectionBox[BOX_BOTTOM]);
    return 0;
}
