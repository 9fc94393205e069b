// The road from a shape finished in a view to the selection mask: converting the tracked
// shape to image coordinates, building the mask of the mode, merging it with the previous
// mask, tracing and feathering it, and the masking step that runs before each operation.
#include "areas/selection.h"

#include <cstring>
#include <utility>

#include "display/viewtable.h"
#include "opframework/opregistry.h"
#include "areas/areahooks.h"
#include "areas/areaobject.h"
#include "areas/asffile.h"
#include "areas/colorkey.h"
#include "areas/feather.h"
#include "areas/fontarea.h"
#include "areas/keyspace.h"
#include "areas/pointlists.h"
#include "areas/tracker.h"
#include "areas/wand.h"
#include "core/image.h"
#include "core/memory.h"
#include "core/numeric.h"
#include "display/outline.h"
#include "display/viewmap.h"
#include "opframework/opstate.h"
#include "services/opids.h"
#include "services/progress.h"
#include "services/generationstate.h"
#include "areas/areasettings.h"
#include "display/displaysettings.h"
#include "services/shellstate.h"

// Repaints a rectangle of a view from its screen bitmap: the Win32 painter, null elsewhere.
#if defined(_WIN32)
int (*AreaErasePaint)(HostWindow window, const OutlineRect* rect) = AreaErasePaintWin;
#else
int (*AreaErasePaint)(HostWindow window, const OutlineRect* rect) = nullptr;
#endif

namespace {

// Set while the area already drawn is built again from its shape in picture pixels.
int16_t BuildingAgain;

ImageRecord* ViewImage(int32_t viewIndex)
{
    if (viewIndex < 0 || viewIndex >= ViewCount || !ViewTable) return nullptr;
    return ViewTable[viewIndex].Image;
}

int IsPointMode(int32_t mode)
{
    return mode == AREA_FREEHAND || mode == AREA_POLYGON || mode == AREA_ISHAPE || mode == AREA_POLYARC ||
           mode == AREA_SPLINE || mode == AREA_BEZIER;
}

int IsCurveMode(int32_t mode)
{
    return mode == AREA_POLYARC || mode == AREA_SPLINE || mode == AREA_BEZIER;
}

// The modes whose box, centre and radii are taken from the window box (BuiltBox ...).
int IsBoxMode(int32_t mode)
{
    return mode == AREA_ISHAPE || mode == AREA_RECT || mode == AREA_NUMRECT || mode == AREA_ROUNDRECT ||
           mode == AREA_ELLIPSE;
}

void OrderWindowBox(void)
{
    if (WindowBox[BOX_RIGHT] < WindowBox[BOX_LEFT]) std::swap(WindowBox[BOX_LEFT], WindowBox[BOX_RIGHT]);
    if (WindowBox[BOX_BOTTOM] < WindowBox[BOX_TOP]) std::swap(WindowBox[BOX_TOP], WindowBox[BOX_BOTTOM]);
}

// The image box and centre under WindowBox in the view.
void BoxFromWindow(int32_t view)
{
    SelectionCentre[0] = ViewWindowToImageX(WindowCentre[0], view);
    SelectionCentre[1] = ViewWindowToImageY(WindowCentre[1], view);
    SelectionBox[BOX_LEFT] = ViewWindowToImageX(WindowBox[BOX_LEFT], view);
    SelectionBox[BOX_RIGHT] = ViewWindowToImageX(WindowBox[BOX_RIGHT], view);
    SelectionBox[BOX_TOP] = ViewWindowToImageY(WindowBox[BOX_TOP], view);
    SelectionBox[BOX_BOTTOM] = ViewWindowToImageY(WindowBox[BOX_BOTTOM], view);
}

void BoxModeFromWindow(int32_t view)
{
    if (!SelectionFromRecord) BoxFromWindow(view);
    UpdateSelectionRadii();
    for (int i = 0; i < 4; i++) BuiltBox[i] = SelectionBox[i];
    BuiltCentre[0] = SelectionCentre[0], BuiltCentre[1] = SelectionCentre[1];
    BuiltRadii[0] = SelectionRadii[0], BuiltRadii[1] = SelectionRadii[1];
}

// The mask as the bounds of a colour or glyph selection left it.
void BoundsToWindow(ImageRecord* image, int32_t view)
{
    ComputeMaskBounds(image, view);
    UpdateSelectionRadii();
    ProjectSelectionBox(view);
}

void InvertMask(void)
{
    int locked = 0;
    uint8_t* mask = MaskBytes(&locked);
    if (!mask) return;
    size_t n = (size_t)MaskWidth * (size_t)MaskHeight;
    for (size_t i = 0; i < n; i++) mask[i] = (uint8_t)(255 - mask[i]);
    MaskRelease(locked);
}

// Finishing an I-shape: the template's thousandths inside the dragged frame.
void IShapeToWindowPoints(void)
{
    int32_t l = ShapeFrame[BOX_LEFT], t = ShapeFrame[BOX_TOP], r = ShapeFrame[BOX_RIGHT], b = ShapeFrame[BOX_BOTTOM];
    ShapePoints.Count = 0;
    for (int32_t i = 0; i < IShapeTemplate.Count; i++) {
        int64_t nx = IShapeTemplate.X[i], ny = IShapeTemplate.Y[i];
        AddWindowPoint((int32_t)(r - nx * (r - l) / 1000), (int32_t)(b - (int64_t)(b - t) * ny / 1000),
                       IShapeTemplate.Stroke[i]);
    }
}

// The curve of the mode: from the image control points for a stored selection, else from the
// window control points (converted into the image store first).
void GenerateCurve(int32_t mode, int32_t view)
{
    if (SelectionFromRecord) {
        if (mode == AREA_POLYARC) PolyArcImagePoints(1);
        if (mode == AREA_SPLINE) SplineImagePoints(1);
        if (mode == AREA_BEZIER) BezierToImagePoints();
        return;
    }
    ImageControlPoints.Count = 0;
    for (int32_t i = 0; i < CurvePoints.Count; i++)
        AddImageControlPoint(ViewWindowToImageX(CurvePoints.X[i], view), ViewWindowToImageY(CurvePoints.Y[i], view),
                             CurvePoints.Stroke[i]);
    if (mode == AREA_POLYARC) PolyArcWindowPoints(1);
    if (mode == AREA_SPLINE) SplineWindowPoints(1);
    if (mode == AREA_BEZIER) BezierToWindowPoints();
}

// The box of a non-empty point list.
static void BoxOfPoints(const OutlinePointList& l, int32_t* b)
{
    b[BOX_LEFT] = b[BOX_RIGHT] = l.X[0];
    b[BOX_TOP] = b[BOX_BOTTOM] = l.Y[0];
    for (int32_t i = 1; i < l.Count; i++) {
        b[BOX_LEFT] = l.X[i] < b[BOX_LEFT] ? l.X[i] : b[BOX_LEFT];
        b[BOX_RIGHT] = l.X[i] > b[BOX_RIGHT] ? l.X[i] : b[BOX_RIGHT];
        b[BOX_TOP] = l.Y[i] < b[BOX_TOP] ? l.Y[i] : b[BOX_TOP];
        b[BOX_BOTTOM] = l.Y[i] > b[BOX_BOTTOM] ? l.Y[i] : b[BOX_BOTTOM];
    }
}

// The window points, their box and their image copies.
void WindowPointsToImage(int32_t view)
{
    const OutlinePointList& w = ShapePoints;
    if (SelectionFromRecord || !w.X || w.Count <= 0) return;
    ImagePointList.Count = 0;
    int32_t* b = WindowBox;
    BoxOfPoints(w, b);
    for (int32_t i = 0; i < w.Count; i++)
        AddImagePoint(ViewWindowToImageX(w.X[i], view), ViewWindowToImageY(w.Y[i], view), w.Stroke[i]);
    WindowCentre[0] = Midpoint(b[BOX_LEFT], b[BOX_RIGHT]);
    WindowCentre[1] = Midpoint(b[BOX_TOP], b[BOX_BOTTOM]);
    for (int i = 0; i < 4; i++) DragStartBox[i] = b[i];
}

// Merges with the previous mask when a code asks for it, then traces and draws the outline.
void CombineTraceDraw(ImageRecord* image, HostWindow window, int32_t view)
{
    if (SelectionCombineCode) CombineWithPreviousMask(SelectionCombineCode);
    MaskOutlineShown = TraceMaskOutline(image, window) == 0;
    DrawSelectionOutline(window, view, AreaToolMode);
}

void CopyWindowPointsFromImage(int32_t view)
{
    ShapePoints.Count = 0;
    for (int32_t i = 0; i < ImagePointList.Count; i++)
        AddWindowPoint(ViewImageToWindowX(ImagePointList.X[i], view), ViewImageToWindowY(ImagePointList.Y[i], view),
                       ImagePointList.Stroke[i]);
}

void HandleFrameFromWindowPoints(void)
{
    const OutlinePointList& w = ShapePoints;
    if (w.Count <= 0) return;
    BoxOfPoints(w, DragStartBox);
}

// The image points handed back to the curve store as control points; a Bezier's anchors and
// handles are taken from the sampled curve.
void ControlPointsFromImage(int32_t mode)
{
    const OutlinePointList& p = ImagePointList;
    ImageControlPoints.Count = 0;
    for (int32_t i = 0; i < p.Count; i++) {
        int32_t j = i;
        if (mode == AREA_BEZIER && i > 0) j = i % 3 == 1 ? i + 2 : i - 1;
        if (j > p.Count - 1) j = p.Count - 1;
        AddImageControlPoint(p.X[j], p.Y[j], p.Stroke[j]);
    }
}

}  // namespace

// ---- Small pieces ----

const int32_t FillAndGeneratorOps[] = {
    OP_COLOR_FILL, OP_MERGE,    OP_LINEAR_FILL, OP_CONCENTRIC, OP_RADIATING, OP_OUTLINE,
    OP_LANDSCAPE,  OP_FLAT_MAP, OP_RULER,       OP_GRID,       OP_TEXTURE,   OP_BANG,
    OP_RAY_TRACE,  OP_JULIA,    OP_MANDELBROT,  OP_PARTICLES,  OP_PLUGIN};
const int32_t FillAndGeneratorOpCount = (int32_t)(sizeof FillAndGeneratorOps / sizeof FillAndGeneratorOps[0]);

int IsFillOrGeneratorOp(void)
{
    for (int32_t id : FillAndGeneratorOps)
        if (CurrentOpId == id) return 1;
    return 0;
}

uint16_t SelectionCombineFlag(void)
{
    if (SelectionCombineCode == COMBINE_NONE) {
        if (SelectionCombineMode == MODIFY_UNION) SelectionCombineCode = COMBINE_MAXIMUM;
        if (SelectionCombineMode == MODIFY_INTERSECTION) SelectionCombineCode = COMBINE_MINIMUM;
        if (SelectionCombineMode == MODIFY_COMPLEMENT) SelectionCombineCode = COMBINE_COMPLEMENT;
    }
    return SelectionCombineCode;
}

// ---- The settings an area was built with ----

static AreaBuiltWith ToolsNow(void)
{
    AreaBuiltWith w;
    w.Tools = AreaToolState;
    w.Tools.ShapeTemplate = OutlinePointList{};   // the store's, freed and grown with it
    w.CombineCode = SelectionCombineCode;
    w.Antialias = AreaAntialias;
    w.AutoFill = AreaAutoFill;
    w.AutoClose = AreaAutoClose;
    return w;
}

// The tools' settings become those given, but for the I-shape store and the splatter of the
// run, which are not the shape's.
static void PutTools(const AreaBuiltWith& w)
{
    AreaToolStateRecord tools = w.Tools;
    const AreaToolStateRecord& now = AreaToolState;
    tools.ShapeTemplate = now.ShapeTemplate;
    tools.SplatterOption = now.SplatterOption, tools.SplatterNumber = now.SplatterNumber;
    tools.SplatterSeed = now.SplatterSeed, tools.SplatterSizing = now.SplatterSizing;
    tools.SplatterRects = now.SplatterRects, tools.SplatterHoldSquare = now.SplatterHoldSquare;
    tools.SplatterInFromEdge = now.SplatterInFromEdge;
    AreaToolState = tools;
    SelectionCombineCode = w.CombineCode;
    AreaAntialias = w.Antialias;
    AreaAutoFill = w.AutoFill;
    AreaAutoClose = w.AutoClose;
}

int SavePreviousMask(void)
{
    int locked = 0;
    const uint8_t* mask = MaskBytes(&locked);
    if (!mask) return 1;
    if (PreviousMask && (PreviousMaskWidth != MaskWidth || PreviousMaskHeight != MaskHeight)) {
        MemFree(PreviousMask);
        PreviousMask = nullptr;
    }
    size_t n = (size_t)MaskWidth * (size_t)MaskHeight;
    if (!PreviousMask) PreviousMask = (uint8_t*)MemAlloc((uint32_t)n, "oldm");
    if (!PreviousMask) {
        PreviousMaskWidth = PreviousMaskHeight = 0;
        MaskRelease(locked);
        return 1;
    }
    PreviousMaskWidth = MaskWidth, PreviousMaskHeight = MaskHeight;
    memcpy(PreviousMask, mask, n);
    MaskRelease(locked);
    return 0;
}

// The mask before a new shape, which the shape combines with and Undo last selection brings
// back: none when that mask stands for no area of the picture (the whole mask of a run with
// no area drawn, or another picture's area).
static void KeepPreviousArea(const ImageRecord* image)
{
    if (!NothingSelected(image)) {
        SavePreviousMask();
        return;
    }
    if (PreviousMask) MemFree(PreviousMask);
    PreviousMask = nullptr;
    PreviousMaskWidth = PreviousMaskHeight = 0;
}

// The previous mask resampled by nearest neighbour to the mask's size, replacing it. 0, or 1.
static int PreviousMaskToMaskSize(void)
{
    if (PreviousMaskWidth == MaskWidth && PreviousMaskHeight == MaskHeight) return 0;
    uint8_t* resized = (uint8_t*)MemAlloc((uint32_t)((int64_t)MaskWidth * MaskHeight), "oldmask");
    if (!resized) return 1;
    for (int32_t y = 0; y < MaskHeight; y++) {
        const uint8_t* src = PreviousMask + (size_t)((int64_t)y * PreviousMaskHeight / MaskHeight) * PreviousMaskWidth;
        uint8_t* dst = resized + (size_t)y * (size_t)MaskWidth;
        for (int32_t x = 0; x < MaskWidth; x++) dst[x] = src[(int64_t)x * PreviousMaskWidth / MaskWidth];
    }
    MemFree(PreviousMask);
    PreviousMask = resized;
    PreviousMaskWidth = MaskWidth, PreviousMaskHeight = MaskHeight;
    return 0;
}

static uint8_t CombineBytes(uint16_t code, uint8_t n, uint8_t p)
{
    switch (code) {
    case COMBINE_MAXIMUM: return n > p ? n : p;
    case COMBINE_SUBTRACT: return n == 0 ? p : (uint8_t)(255 - n < p ? 255 - n : p);
    case COMBINE_MINIMUM: return n < p ? n : p;
    case COMBINE_COMPLEMENT: return p != 0 ? (n == 0 ? p : 0) : n;
    default: return n;
    }
}

int CombineWithPreviousMask(uint16_t code)
{
    if (!SelectionMaskHandle || !PreviousMask || MaskWidth <= 0 || MaskHeight <= 0 || PreviousMaskWidth <= 0 ||
        PreviousMaskHeight <= 0)
        return 1;
    int locked = 0;
    uint8_t* mask = MaskBytes(&locked);
    if (!mask || PreviousMaskToMaskSize() != 0) {
        MaskRelease(locked);
        return 1;
    }
    int32_t left = 0, top = 0, right = -1, bottom = -1;
    for (int32_t y = 0; y < MaskHeight; y++) {
        uint8_t* n = mask + (size_t)y * (size_t)MaskWidth;
        const uint8_t* p = PreviousMask + (size_t)y * (size_t)MaskWidth;
        for (int32_t x = 0; x < MaskWidth; x++) {
            n[x] = CombineBytes(code, n[x], p[x]);
            if (!n[x]) continue;
            if (right < 0) left = right = x, top = bottom = y;
            left = x < left ? x : left, right = x > right ? x : right, bottom = y;
        }
    }
    if (right >= 0) {
        SelectionBox[BOX_LEFT] = left, SelectionBox[BOX_TOP] = top;
        SelectionBox[BOX_RIGHT] = right, SelectionBox[BOX_BOTTOM] = bottom;
        SelectionCentre[0] = Midpoint(left, right), SelectionCentre[1] = Midpoint(top, bottom);
    }
    MaskRelease(locked);
    return 0;
}

void SetSelectionBoxFromWindow(int32_t width, int32_t height, int32_t viewIndex)
{
    // A stored selection's box is already in image pixels; so is the box of an area built
    // again, but the margin is the operation's, now current.
    if (SequenceGenerating || BoxFromMask || (SelectionFromRecord && !BuildingAgain)) return;
    if (AreaToolMode == AREA_ENTIRE) {
        SelectionBox[BOX_LEFT] = SelectionBox[BOX_TOP] = 0;
        SelectionBox[BOX_RIGHT] = width - 1, SelectionBox[BOX_BOTTOM] = height - 1;
        SelectionCentre[0] = (width - 1) / 2, SelectionCentre[1] = (height - 1) / 2;
    } else {
        if (!SelectionFromRecord) BoxFromWindow(viewIndex);
        // These operations' box is widened by a pixel on each side.
        if (ApplyOpId == OP_CLIP || ApplyOpId == OP_ENLARGE || ApplyOpId == OP_REDUCE) {
            SelectionBox[BOX_LEFT]--, SelectionBox[BOX_TOP]--;
            SelectionBox[BOX_RIGHT]++, SelectionBox[BOX_BOTTOM]++;
        }
    }
    UpdateSelectionRadii();
}

int EraseRubberBand(int repaint)
{
    if (OutlineWindow && repaint && AreaErasePaint) AreaErasePaint(OutlineWindow, &OutlineBounds);
    OutlineWindow = nullptr;
    return 0;
}

// ---- Building ----

int BuildSelectionMask(ImageRecord* image, int32_t viewIndex)
{
    int32_t w = image->Width, h = image->Height;
    switch (AreaToolMode) {
    case AREA_FREEHAND:
    case AREA_POLYGON:
    case AREA_POLYARC:
    case AREA_SPLINE:
    case AREA_BEZIER: BuildPolygonMask(image); break;
    case AREA_ISHAPE:
        BoxModeFromWindow(viewIndex);
        BuildPolygonMask(image);
        break;
    case AREA_RECT:
    case AREA_NUMRECT:
        OrderWindowBox();
        BoxModeFromWindow(viewIndex);
        BuildRectMask(image);
        break;
    case AREA_ROUNDRECT:
        BoxModeFromWindow(viewIndex);
        BuildRoundRectMask(image);
        break;
    case AREA_ELLIPSE:
        BoxModeFromWindow(viewIndex);
        BuildEllipseMask(image);
        break;
    case AREA_WAND:
        BuildWandMask(image);
        BoundsToWindow(image, viewIndex);
        break;
    case AREA_ENTIRE: SelectEntireImage(viewIndex); break;
    case AREA_FONT:
        if (!SelectionFromRecord) {
            FontPosX = ViewWindowToImageX(AreaTextOutlineX, viewIndex);
            FontPosY = ViewWindowToImageY(AreaTextOutlineY, viewIndex);
        }
        BuildFontMask(image, FontPosX, FontPosY, TypedText);
        BoundsToWindow(image, viewIndex);
        break;
    case AREA_REDO:
        SelectionBox[BOX_LEFT] = UnscaleCoordinate(SelectionBox[BOX_LEFT], w, MaskWidth);
        SelectionBox[BOX_RIGHT] = UnscaleCoordinate(SelectionBox[BOX_RIGHT], w, MaskWidth);
        SelectionBox[BOX_TOP] = UnscaleCoordinate(SelectionBox[BOX_TOP], h, MaskHeight);
        SelectionBox[BOX_BOTTOM] = UnscaleCoordinate(SelectionBox[BOX_BOTTOM], h, MaskHeight);
        RescaleSelectionMask(w, h);
        AreaDrawnOn(image);   // carried over to this picture on purpose
        UpdateSelectionRadii();
        ProjectSelectionBox(viewIndex);
        MeasureMaskReach();   // the mask keeps the soft edge it was feathered with
        break;
    case AREA_KEY:
        BuildColorKeyMask(image);
        BoundsToWindow(image, viewIndex);
        break;
    default: break;
    }
    if (!SplatterOption) MaskApplyTransparency(image);
    if (ColorKeyOption) ApplyColorKeyToMask(image);
    if (ExcludeArea && SelectionMaskHandle) {
        InvertMask();
        ComputeMaskBounds(image, viewIndex);
    }
    return 0;
}

int FinishAreaShape(HostWindow window, int32_t viewIndex)
{
    ImageRecord* image = ViewImage(viewIndex);
    if (!image) return 1;
    SelectionCombineCode = SelectionCombineFlag();
    if (!BuildingAgain) ShapeBuiltWith = ToolsNow();
    // Built again, the shape combines with the mask it was first combined with, not with
    // the result: a Complement would otherwise take the overlap back in.
    if (!BuildingAgain) KeepPreviousArea(image);
    BoxFromMask = SelectionCombineCode != 0;
    MaskViewIndex = viewIndex;
    int32_t mode = AreaToolMode;
    LastBuiltMode = mode;
    LastBuiltWidth = image->Width, LastBuiltHeight = image->Height;
    MaskOutlineShown = 0;
    for (int i = 0; i < 4; i++) MaskReach[i] = 0;
    if (mode == AREA_ISHAPE && !SelectionFromRecord) IShapeToWindowPoints();
    if (IsCurveMode(mode)) GenerateCurve(mode, viewIndex);
    if (IsPointMode(mode)) {
        WindowPointsToImage(viewIndex);
        BuildSelectionMask(image, viewIndex);
        if (SelectionCombineCode || ExcludeArea || ColorKeyOption) CombineTraceDraw(image, window, viewIndex);
    } else if (mode == AREA_WAND || mode == AREA_KEY) {
        if (mode == AREA_WAND && !SelectionFromRecord) {
            SelectionCentre[0] = ViewWindowToImageX(ShapeFrame[BOX_LEFT], viewIndex);
            SelectionCentre[1] = ViewWindowToImageY(ShapeFrame[BOX_TOP], viewIndex);
        }
        BuildSelectionMask(image, viewIndex);
        ComputeMaskBounds(image, viewIndex);
        CombineTraceDraw(image, window, viewIndex);
    } else {
        BuildSelectionMask(image, viewIndex);
        if (SelectionCombineCode || WorkMethod || ExcludeArea || ColorKeyOption) {
            if (mode == AREA_ENTIRE || mode == AREA_REDO || ExcludeArea || ColorKeyOption) BoxFromMask = 1;
            CombineTraceDraw(image, window, viewIndex);
        }
    }
    SetSelectionBoxFromWindow(image->Width, image->Height, viewIndex);
    if (Feathering && mode != AREA_REDO) {
        ActionImage = image;
        AreaHooks.MaskChanged(image, MASK_FEATHERING);
        // Feathering softens the mask's edge, not the shape: the box, centre and radii stay
        // as drawn (the next build of the area starts from them, and its file keeps them),
        // and the operations' region reaches as far as the soft edge does.
        int32_t box[4], centre[2], radii[2];
        memcpy(box, SelectionBox, sizeof box);
        memcpy(centre, SelectionCentre, sizeof centre);
        memcpy(radii, SelectionRadii, sizeof radii);
        int locked = 0;
        MaskBytes(&locked);
        FeatherMask(Feathering);
        MaskRelease(locked);
        memcpy(SelectionBox, box, sizeof box);
        memcpy(SelectionCentre, centre, sizeof centre);
        memcpy(SelectionRadii, radii, sizeof radii);
        MeasureMaskReach();
    }
    return 0;
}

int StartAreaSelection(HostWindow window, int32_t viewIndex, int runOperation)
{
    // The mask and the box belong to the run under way until it ends.
    if (RefuseWhileRunning()) return 1;
    ViewOperationBusy = 1;
    PrevOutlineShown = 0;
    ActiveViewWindow = window;
    ActiveViewIndex = viewIndex;
    FillOrGeneratorOp = IsFillOrGeneratorOp();
    SetCurrentApplyOperation(CurrentOpId);
    FinishAreaShape(window, viewIndex);
    // The run that follows keeps the views deaf itself; nothing comes between.
    ViewOperationBusy = 0;
    return runOperation ? AreaHooks.RunOperation(window, viewIndex) : 0;
}

int RebuildAreaSelection(HostWindow window, int32_t viewIndex)
{
    if (RefuseWhileRunning()) return 1;
    // The shape as it was built, by the mode it was built with (a tool chosen since builds
    // it in its own way): a box tool's box, centre and radii; the box around the points; the
    // wand's seed. The window's copies are a repaint's projection of them.
    int32_t mode = LastBuiltMode;
    if (IsBoxMode(mode)) {
        for (int i = 0; i < 4; i++) SelectionBox[i] = BuiltBox[i];
        SelectionCentre[0] = BuiltCentre[0], SelectionCentre[1] = BuiltCentre[1];
        SelectionRadii[0] = BuiltRadii[0], SelectionRadii[1] = BuiltRadii[1];
    } else if ((IsPointMode(mode) || IsCurveMode(mode)) && ImagePointList.X && ImagePointList.Count > 0) {
        BoxOfPoints(ImagePointList, SelectionBox);
        SelectionCentre[0] = Midpoint(SelectionBox[BOX_LEFT], SelectionBox[BOX_RIGHT]);
        SelectionCentre[1] = Midpoint(SelectionBox[BOX_TOP], SelectionBox[BOX_BOTTOM]);
    } else if (mode == AREA_WAND) {
        SelectionCentre[0] = WandSeed[0], SelectionCentre[1] = WandSeed[1];
    }
    // With the settings it was built with: those pressed since are for the next shape.
    const AreaBuiltWith user = ToolsNow();
    PutTools(ShapeBuiltWith);
    int16_t fromRecord = SelectionFromRecord;
    SelectionFromRecord = 1;
    BuildingAgain = 1;
    int rc = StartAreaSelection(window, viewIndex, 0);
    BuildingAgain = 0;
    SelectionFromRecord = fromRecord;
    PutTools(user);
    return rc;
}

int ApplySelectionMask(HostWindow window, int32_t viewIndex)
{
    SelectionNeverMasked = 0;
    if (AreaToolMode != AREA_ISHAPE) OrderWindowBox();
    BeginProgressAbortable("Masking", 10, 1);
    ImageRecord* image = ViewImage(viewIndex);
    if (!image) {
        EndProgress();
        return 1;
    }
    MaskViewIndex = viewIndex;
    int fromRecord = SelectionFromRecord;
    if (fromRecord) {
        if (StoredSelectionPending) BuildStoredSelection(window, viewIndex);
        RestoreShapeGeometry(image->Width, image->Height, viewIndex);
    } else {
        LastBuiltMode = AreaToolMode;
    }
    LastBuiltWidth = image->Width, LastBuiltHeight = image->Height;
    if (!SelectionMaskHandle && ((SequenceGenerating && !fromRecord) || WorkMethod == 1)) {
        if (SelectEntireImage(viewIndex) != 0) {
            EndProgress();
            if (fromRecord) {
                int16_t stored = AreaToolMode;
                AreaToolMode = (int16_t)LastBuiltMode;
                LastBuiltMode = stored;
            }
            SelectionFromRecord = 0;
            return 1;
        }
        if (!SplatterOption) MaskApplyTransparency(image);
        MaskCombineWithPrevious(image);
        ShapeBuiltWith = ToolsNow();
    }
    StepProgress(6);
    // The area's own settings: a mode pressed since it was drawn is for the next shape.
    const AreaToolStateRecord& built = ShapeBuiltWith.Tools;
    if (built.CombineMode || built.Exclude || built.ColorKeyOption || BoxFromMask) ComputeMaskBounds(image, viewIndex);
    StepProgress(7);
    StepProgress(9);
    if (DiscriminatorOn) ApplyColorDiscriminator(image);
    EndProgress();
    if (fromRecord) {
        // The stored mode served this pass; the user's tool comes back.
        SelectionFromRecord = 0;
        int16_t stored = AreaToolMode;
        AreaToolMode = (int16_t)LastBuiltMode;
        LastBuiltMode = stored;
    }
    return 0;
}

int SelectionToWindowPoints(HostWindow window)
{
    int32_t view = ViewIndexFromWindow(window);
    if (view < 0) return 1;
    if (BoxFromMask) CopyWindowPointsFromImage(view);
    int32_t mode = AreaToolMode;
    switch (mode) {
    case AREA_POLYGON:
        CopyWindowPointsFromImage(view);
        HandleFrameFromWindowPoints();
        break;
    case AREA_ISHAPE:
    case AREA_RECT:
    case AREA_ROUNDRECT:
    case AREA_ELLIPSE:
        ShapeFrame[BOX_LEFT] = ViewImageToWindowX(SelectionBox[BOX_LEFT], view);
        ShapeFrame[BOX_RIGHT] = ViewImageToWindowX(SelectionBox[BOX_RIGHT], view);
        ShapeFrame[BOX_TOP] = ViewImageToWindowY(SelectionBox[BOX_TOP], view);
        ShapeFrame[BOX_BOTTOM] = ViewImageToWindowY(SelectionBox[BOX_BOTTOM], view);
        break;
    case AREA_POLYARC:
    case AREA_SPLINE:
    case AREA_BEZIER:
        if (!ImageControlPoints.X || ImageControlPoints.Count <= 0) ControlPointsFromImage(mode);
        CurvePoints.Count = 0;
        for (int32_t i = 0; i < ImageControlPoints.Count; i++)
            AddControlPoint(ViewImageToWindowX(ImageControlPoints.X[i], view),
                            ViewImageToWindowY(ImageControlPoints.Y[i], view), ImageControlPoints.Stroke[i]);
        if (mode == AREA_POLYARC) PolyArcWindowPoints(0);
        if (mode == AREA_SPLINE) SplineWindowPoints(0);
        if (mode == AREA_BEZIER) BezierToWindowPoints();
        break;
    case AREA_NUMRECT:
        for (int i = 0; i < 4; i++) NumRect[i] = SelectionBox[i];
        break;
    case AREA_WAND:
    case AREA_KEY: CopyWindowPointsFromImage(view); break;
    case AREA_FREEHAND:
        if (!AreaEditOn) {
            CopyWindowPointsFromImage(view);
            HandleFrameFromWindowPoints();
        }
        break;
    default: break;
    }
    ProjectSelectionBox(view);
    return 0;
}
