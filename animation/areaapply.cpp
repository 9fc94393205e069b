// An area cell applied at a frame of a generation: the object put back into the selection
// state for the view's image (its transitional values taking their trends' values when it
// interpolates) and its mask built, and between keys whose shapes do not match, the two
// keys' masks blended.
#include "animation/areaapply.h"

#include <cstdio>

#include "animation/trends.h"
#include "areas/areaobject.h"
#include "areas/areasettings.h"
#include "areas/ishape.h"
#include "areas/pointlists.h"
#include "areas/selection.h"
#include "core/image.h"
#include "core/memory.h"
#include "core/messages.h"
#include "core/numeric.h"
#include "display/colorutil.h"
#include "display/displaysettings.h"
#include "display/imagelist.h"
#include "display/outline.h"
#include "display/viewtable.h"
#include "opframework/runsettings.h"
#include "services/filmstate.h"
#include "services/log.h"
#include "services/shellstate.h"

// Puts a stored area object back into the global selection state and builds its mask for one view,
// scaling from the image size the object was made on to the view's. Restore goes in a fixed order:
// box and centre first, then settings, points and key, then the shape and mask built from them.
// ApplyAreaObjectAtFrame runs it once, or twice when a blend is pending, because both keys pass
// through the same globals and the first result has to be copied out in between.
// KeepAreaToolSettings and GiveBackAreaToolSettings bracket a run so that the user's own tool
// settings survive it.
static int32_t ScaledPoint(int32_t v, int32_t size, int32_t stored)
{
    if (size == stored) return ClampCoordinate(v);
    return ClampCoordinate((int64_t)v * size / NonZeroDivisor(stored));
}

// Relies on SelectionBox already being scaled to the view, since I-shape points are placed inside
// it. The other modes scale each point by image size: x 100 stored on a width of 320 becomes 200
// on a width of 640.
static void RestorePoints(const AreaObject* o, int32_t w, int32_t h)
{
    int32_t mode = o->Mode;
    if (mode == AREA_ISHAPE) {
        // I-shape points are thousandths of the box. The template keeps them as stored, while the
        // image list gets real positions: with the box from 100 to 300, an X of 250 lands at 100 +
        // 200 * 250 / 1000 = 150.
        IShapeTemplate.Count = 0;
        for (int32_t i = 0; i < o->PointCount; i++) AddShapePoint(o->Points[i].X, o->Points[i].Y, o->Points[i].Flag);
        ImagePointList.Count = 0;
        int64_t l = SelectionBox[BOX_LEFT], t = SelectionBox[BOX_TOP];
        int64_t r = SelectionBox[BOX_RIGHT], b = SelectionBox[BOX_BOTTOM];
        for (int32_t i = 0; i < o->PointCount; i++)
            AddImagePoint((int32_t)(l + (r - l) * o->Points[i].X / 1000), (int32_t)(t + (b - t) * o->Points[i].Y / 1000),
                          o->Points[i].Flag);
        return;
    }
    // Freehand and polygon points are the outline itself; the remaining modes store control
    // points, which go to their own list.
    OutlinePointList* list = mode == AREA_FREEHAND || mode == AREA_POLYGON ? &ImagePointList : &ImageControlPoints;
    int32_t (*append)(int32_t, int32_t, int32_t) =
        list == &ImagePointList ? AddImagePoint : AddImageControlPoint;
    list->Count = 0;
    for (int32_t i = 0; i < o->PointCount; i++)
        append(ScaledPoint(o->Points[i].X, w, o->Width), ScaledPoint(o->Points[i].Y, h, o->Height), o->Points[i].Flag);
}

static void RestoreSettings(const AreaObject* o)
{
    FontW = o->MagX, FontH = o->MagY, FontRot = o->Rotation, FontShear = o->Shear;
    Feathering = o->Feather;
    CopyAreaName(AreaFontFace, sizeof AreaFontFace, o->FontFace);
    // The height is kept negative whichever sign was stored: 40 and -40 both give -40. In a
    // Windows font request a negative height means character height rather than cell height.
    AreaFontHeight = o->FontHeight < 0 ? o->FontHeight : -o->FontHeight;
    CopyAreaName(CurrentShapeName, sizeof CurrentShapeName, o->ShapeName);
    RoundRectPercent = o->Roundness;
    TranLevel = o->TranLevel, TranEdge = o->TranEdge, TranGrow = o->TranGrow;
    // Comes after the stored values are set, Feathering included, so that a trend's value for the
    // current frame replaces the stored one and is not overwritten by it.
    if (o->Interpolate) {
        int32_t frame = TimeLineModel.CurrentFrame;
        TrendApplyToVariable(&TranLevel, frame);
        TrendApplyToVariable(&TranEdge, frame);
        TrendApplyToVariable(&TranGrow, frame);
        TrendApplyToVariable(&Feathering, frame);
    }
    SelectionCombineMode = o->Modify;
    ExcludeArea = o->Exclude;
    DiscriminatorOn = o->DiscriminatorOn;
    DiscriminatorFrom[0] = o->DiscRedLow, DiscriminatorTo[0] = o->DiscRedHigh;
    DiscriminatorFrom[1] = o->DiscGreenLow, DiscriminatorTo[1] = o->DiscGreenHigh;
    DiscriminatorFrom[2] = o->DiscBlueLow, DiscriminatorTo[2] = o->DiscBlueHigh;
    // The text may come from a time-line file: it is kept within the typed text's bound.
    if (o->Text) TypedTextSet(o->Text);
}

static void RestoreKeyAndSplatter(const AreaObject* o)
{
    KeyColor[0] = o->KeyRed, KeyColor[1] = o->KeyGreen, KeyColor[2] = o->KeyBlue;
    // OnHue wins when both flags are set: mode 1 for OnHue, otherwise 2 for KeySpace, otherwise 0.
    KeyMode = o->OnHue ? 1 : o->KeySpace ? 2 : 0;
    KeyRgbRange[0] = o->RangeRed, KeyRgbRange[1] = o->RangeGreen, KeyRgbRange[2] = o->RangeBlue;
    ColorKeyOption = o->Use;
    SplatterOption = o->SplatterOn;
    // With splatter off, the number, seed, size and shape settings stay as they were.
    if (!o->SplatterOn) return;
    SplatterNumber = o->SplatterNumber, SplatterSeed = o->SplatterSeed, SplatterSizing = o->SplatterSize;
    SplatterRects = (int16_t)o->SplatterRectangle;
    SplatterHoldSquare = (int16_t)o->SplatterHoldSquare;
    SplatterInFromEdge = (int16_t)o->SplatterEdge;
}

void KeepAreaToolSettings(AreaToolSettings* k)
{
    k->Tools = AreaToolState;
    // The user's outline now belongs to the kept record. Emptying the template without freeing it
    // makes the run build its own points instead of writing into the user's.
    IShapeTemplate = OutlinePointList{};
    k->HasText = TypedText != nullptr;
    snprintf(k->Text, sizeof k->Text, "%s", TypedText ? TypedText : "");
}

void GiveBackAreaToolSettings(AreaToolSettings* k)
{
    // Frees the run's outline before the assignment below overwrites the only pointer to it.
    PointListFree(&IShapeTemplate);
    AreaToolState = k->Tools;
    // The outline is owned by the live state again, so the kept record drops its pointer and the
    // block has one owner.
    k->Tools.ShapeTemplate = OutlinePointList{};
    if (k->HasText) TypedTextSet(k->Text);
}

static int Restore(AreaObject* o, HostWindow window, int32_t viewIndex)
{
    if (ImageCount <= 0) {
        ShowNumberedMessage2(105, 0, "Action Images.");
        return 1;
    }
    AreaToolMode = (int16_t)o->Mode;
    LastBuiltMode = o->Mode;
    // A redo object sets the mode and nothing else; the selection already in place stands.
    if (o->Mode == AREA_REDO) return 0;
    if (viewIndex < 0 || viewIndex >= ViewCount || !ViewTable[viewIndex].Image) return 1;
    LogPrintf("Area Center:  %d,%d\n", (int)o->CentreX, (int)o->CentreY);
    ImageRecord* image = ViewTable[viewIndex].Image;
    int32_t w = image->Width, h = image->Height;
    // An object may come from a time-line file: its coordinates are kept within bounds.
    SelectionCentre[0] = ClampCoordinate(o->CentreX), SelectionCentre[1] = ClampCoordinate(o->CentreY);
    SelectionBox[BOX_LEFT] = ClampCoordinate(o->Left), SelectionBox[BOX_TOP] = ClampCoordinate(o->Top);
    SelectionBox[BOX_RIGHT] = ClampCoordinate(o->Right), SelectionBox[BOX_BOTTOM] = ClampCoordinate(o->Bottom);
    FontPosX = ClampCoordinate(o->TextX), FontPosY = ClampCoordinate(o->TextY);
    // Each axis is scaled only when its own size differs, so an object from an image of equal
    // width but another height keeps its x values exactly.
    if (w != o->Width) {
        int32_t* xs[4] = {&SelectionCentre[0], &SelectionBox[BOX_LEFT], &SelectionBox[BOX_RIGHT], &FontPosX};
        for (int32_t* x : xs) *x = UnscaleCoordinate(*x, w, o->Width);
    }
    if (h != o->Height) {
        int32_t* ys[4] = {&SelectionCentre[1], &SelectionBox[BOX_TOP], &SelectionBox[BOX_BOTTOM], &FontPosY};
        for (int32_t* y : ys) *y = UnscaleCoordinate(*y, h, o->Height);
    }
    RestoreSettings(o);
    RestorePoints(o, w, h);
    RestoreKeyAndSplatter(o);
    LastBuiltWidth = o->Width, LastBuiltHeight = o->Height;
    // The radii come from the box, so they are worked out only after it has been clamped and
    // scaled.
    SelectionRadii[0] = HalfDistance(SelectionBox[BOX_RIGHT], SelectionBox[BOX_LEFT]);
    SelectionRadii[1] = HalfDistance(SelectionBox[BOX_BOTTOM], SelectionBox[BOX_TOP]);
    SelectionFromRecord = 1;
    // A restored selection starts no press: no stale key combines it.
    SelectionCombineCode = 0;
    // The shape must be finished before its mask can be applied; a failure here leaves the mask
    // step out.
    if (FinishAreaShape(window, viewIndex) != 0) return 1;
    return ApplySelectionMask(window, viewIndex) != 0 ? 1 : 0;
}

int RestoreAreaObject(AreaObject* object, HostWindow window, int32_t viewIndex)
{
    // Values below AREA_CELL_MARKERS are cell markers, not addresses, and must be refused before
    // the object is read.
    if ((uintptr_t)object < AREA_CELL_MARKERS) return 1;
    // The earlier value is put back rather than 0, so a caller that was already busy stays busy
    // after the call.
    int32_t busy = ViewOperationBusy;
    ViewOperationBusy = 1;
    int rc = Restore(object, window, viewIndex);
    ViewOperationBusy = busy;
    return rc;
}

int ApplyAreaObjectAtFrame(AreaObject* object, HostWindow window, int32_t viewIndex)
{
    if (RestoreAreaObject(object, window, viewIndex) != 0) return 1;
    // With no blend pending, the one object's mask is the final result.
    if (!MaskBlendPending) return 0;
    MaskBlendRecord& k = MaskBlendState;
    ComputeMaskBounds(nullptr, -1);
    int32_t mode = object->Mode;
    int points = mode == AREA_FREEHAND || mode == AREA_POLYGON;
    // The second restore refills the point list, so a freehand or polygon outline is set aside now
    // for InterpolateKeptShape to use later.
    if (points) KeepShapeForInterpolation();
    int locked = 0;
    uint8_t* mask = MaskBytes(&locked);
    // A copy is needed because restoring the second key builds its mask over this one.
    k.FirstMask = CopyMaskBlock(mask, MaskWidth, MaskHeight);
    MaskRelease(locked);
    if (!k.FirstMask) {
        ShowNumberedMessage2(22, 0, "for Area Interpolation.");
        return 1;
    }
    int32_t w = MaskWidth, h = MaskHeight;
    // The first key's box is recorded here, before the second restore overwrites SelectionBox.
    k.Left = SelectionBox[BOX_LEFT], k.Right = SelectionBox[BOX_RIGHT];
    k.Top = SelectionBox[BOX_TOP], k.Bottom = SelectionBox[BOX_BOTTOM];
    if (RestoreAreaObject(k.Second, window, viewIndex) != 0) {
        MemFree(k.FirstMask);
        k.FirstMask = nullptr;
        return 1;
    }
    ComputeMaskBounds(nullptr, -1);
    if (points) InterpolateKeptShape(k.Frame, k.FirstFrame, k.SecondFrame);
    mask = MaskBytes(&locked);
    // The copy holds w by h bytes, so the masks are blended only when the second has the same
    // size; otherwise the second key's mask is left as built.
    if (mask && MaskWidth == w && MaskHeight == h)
        InterpolateMasks(mask, k.FirstMask, w, h, k.Frame, k.FirstFrame, k.SecondFrame);
    MaskRelease(locked);
    MemFree(k.FirstMask);
    k.FirstMask = nullptr;
    // Centre, radii and projected box are derived from the box again, as the values left by the
    // second restore describe that key alone.
    SelectionCentre[0] = Midpoint(SelectionBox[BOX_LEFT], SelectionBox[BOX_RIGHT]);
    SelectionCentre[1] = Midpoint(SelectionBox[BOX_TOP], SelectionBox[BOX_BOTTOM]);
    UpdateSelectionRadii();
    ProjectSelectionBox(viewIndex);
    // Cleared so that the next object applied is not blended with these keys.
    MaskBlendPending = 0;
    return 0;
}
