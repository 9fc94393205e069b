// Area objects over frames: the selection of a frame between two keyed area objects, either
// one object whose numbers move linearly from the first key to the second, or, when the
// shapes cannot be matched field by field, a blend of the two keys' masks span by span.
#include <cstring>

#include "display/viewtable.h"
#include "areas/areaobject.h"
#include "areas/selection.h"
#include "core/memory.h"
#include "core/messages.h"
#include "services/progress.h"
#include "services/filmstate.h"

// Finds the area selection for a frame lying between two keyed area objects.
// InterpolateAreaObjects answers with one of the keys, with the shared InBetweenAreaObject filled
// by FillInBetween, or, when Interpolable refuses the pair, with the first key and
// MaskBlendPending set. For that last case InterpolateMasks mixes the masks of the two keys; it
// takes the first key's box from MaskBlendState and the second's from SelectionBox, so both must
// be filled before it runs.
AreaObject* InBetweenAreaObject;
// 1 after an InterpolateAreaObjects call that returned the first key only as one half of a mask
// blend; each call clears it on entry.
uint16_t MaskBlendPending;
MaskBlendRecord MaskBlendState;

// Drops the pointers without releasing their blocks, so a live in-between object has to go through
// FreeInBetweenAreaObject first.
void AreaObjectsReset(void)
{
    InBetweenAreaObject = nullptr;
    MaskBlendPending = 0;
    MaskBlendState = MaskBlendRecord{};
}

// The point list and text go before the object because their pointers are read from it. The null
// at the end makes a second call do nothing and lets the next interpolation allocate afresh.
void FreeInBetweenAreaObject(void)
{
    if (!InBetweenAreaObject) return;
    if (InBetweenAreaObject->Points) MemFree(InBetweenAreaObject->Points);
    if (InBetweenAreaObject->Text) MemFree(InBetweenAreaObject->Text);
    MemFree(InBetweenAreaObject);
    InBetweenAreaObject = nullptr;
}

// ---- Interpolating the objects ----

namespace {

struct Frames {
    int64_t F0, F, D;   // the first key's frame, the frame, the span (never 0)
};

int32_t Lerp(int32_t a, int32_t b, const Frames& t)
{
    // The difference is taken in 64 bits so two distant int32_t values cannot overflow it.
    // Division truncates toward the first key: from 10 to 20 at 3 of 4 frames gives 17, from 20 to
    // 10 gives 13.
    return (int32_t)(a + ((int64_t)b - a) * (t.F - t.F0) / t.D);
}

float LerpFloat(float a, float b, const Frames& t)
{
    return (b - a) * (float)(t.F - t.F0) / (float)t.D + a;
}

int SameText(const char* a, const char* b)
{
    // A null text counts as an empty one, so two Font keys without text still match.
    return strcmp(a ? a : "", b ? b : "") == 0;
}

// Refuses pairs whose numbers alone do not describe the shape: different modes, the outline modes
// with their own point lists, I-shapes of different names and Font keys with different texts.
int Interpolable(const AreaObject* a, const AreaObject* b)
{
    if (a->Mode != b->Mode) return 0;
    switch (a->Mode) {
    case AREA_FREEHAND:
    case AREA_POLYGON:
    case AREA_POLYARC:
    case AREA_SPLINE:
    case AREA_BEZIER: return 0;
    case AREA_ISHAPE: return strncmp(a->ShapeName, b->ShapeName, AREA_SHAPE_NAME) == 0;
    case AREA_FONT: return SameText(a->Text, b->Text);
    default: return 1;
    }
}

// The whole image as the box of an Entire key.
void TakeWholeImage(AreaObject* o)
{
    // Derived from the object's own image size: 640 wide gives centre 320 and columns 0 to 639.
    o->CentreX = o->Width / 2, o->CentreY = o->Height / 2;
    o->Left = o->Top = 0;
    o->Right = o->Width - 1, o->Bottom = o->Height - 1;
}

// Numbers move between the keys; names, switches, points and text cannot, so they are taken from
// the first key until the second is reached. Neither key may be the in-between object itself,
// since its old blocks are freed before the copying.
void FillInBetween(AreaObject* o, const AreaObject* a, const AreaObject* b, const Frames& t)
{
    o->RecordKind = AREA_RECORD_KIND;
    o->Mode = a->Mode;
    int32_t AreaObject::*const ints[] = {
        &AreaObject::Roundness, &AreaObject::Width,      &AreaObject::Height,        &AreaObject::TextX,
        &AreaObject::TextY,     &AreaObject::CentreX,    &AreaObject::CentreY,       &AreaObject::Left,
        &AreaObject::Top,       &AreaObject::Right,      &AreaObject::Bottom,        &AreaObject::Feather,
        &AreaObject::FontHeight, &AreaObject::TranLevel, &AreaObject::TranEdge,      &AreaObject::TranGrow,
        &AreaObject::SplatterNumber, &AreaObject::SplatterSeed, &AreaObject::SplatterSize,
    };
    // A new numeric field of AreaObject moves between keys only if it is added to one of these
    // member lists.
    for (auto f : ints) o->*f = Lerp(a->*f, b->*f, t);
    int16_t AreaObject::*const shorts[] = {&AreaObject::KeyRed,   &AreaObject::KeyGreen,   &AreaObject::KeyBlue,
                                           &AreaObject::RangeRed, &AreaObject::RangeGreen, &AreaObject::RangeBlue};
    for (auto f : shorts) o->*f = (int16_t)Lerp(a->*f, b->*f, t);
    float AreaObject::*const floats[] = {&AreaObject::MagX, &AreaObject::MagY, &AreaObject::Rotation, &AreaObject::Shear};
    for (auto f : floats) o->*f = LerpFloat(a->*f, b->*f, t);
    memcpy(o->FontFace, a->FontFace, sizeof o->FontFace);
    memcpy(o->ShapeName, a->ShapeName, sizeof o->ShapeName);
    o->Prompt = a->Prompt, o->Modify = a->Modify, o->Exclude = a->Exclude;
    o->OnHue = a->OnHue, o->KeySpace = a->KeySpace, o->Interpolate = a->Interpolate, o->Use = a->Use;
    o->SplatterOn = a->SplatterOn, o->SplatterRectangle = a->SplatterRectangle;
    o->SplatterHoldSquare = a->SplatterHoldSquare, o->SplatterEdge = a->SplatterEdge;
    // The discriminator goes with the first key, so it stays on between keys that have it.
    o->DiscriminatorOn = a->DiscriminatorOn;
    o->DiscRedLow = a->DiscRedLow, o->DiscRedHigh = a->DiscRedHigh;
    o->DiscGreenLow = a->DiscGreenLow, o->DiscGreenHigh = a->DiscGreenHigh;
    o->DiscBlueLow = a->DiscBlueLow, o->DiscBlueHigh = a->DiscBlueHigh;
    // The object is reused from call to call, so the blocks of the previous frame are released
    // here. This reads Points and Text before they are set, so a newly allocated object must start
    // with both null.
    if (o->Points) MemFree(o->Points);
    if (o->Text) MemFree(o->Text);
    o->Points = nullptr, o->Text = nullptr, o->PointCount = 0;
    if (a->Points && a->PointCount > 0) {
        o->Points = (AreaPoint*)MemAlloc((uint32_t)a->PointCount * (uint32_t)sizeof(AreaPoint), "poin");
        if (o->Points) {
            memcpy(o->Points, a->Points, (size_t)a->PointCount * sizeof(AreaPoint));
            // Set only after the copy, so a failed allocation leaves a count of 0 with the null
            // list.
            o->PointCount = a->PointCount;
        }
    }
    if (a->Text) {
        size_t n = strlen(a->Text);
        o->Text = (char*)MemAlloc((uint32_t)n + 4, "aret");
        if (o->Text) memcpy(o->Text, a->Text, n + 1);
    }
}

}  // namespace

// The caller must not free the result as its own: it is one of the two keys or the shared
// in-between object, which the next interpolation overwrites.
AreaObject* InterpolateAreaObjects(AreaObject* first, AreaObject* second, int32_t f0, int32_t f1, int32_t f)
{
    MaskBlendPending = 0;
    if (!second || f == f0) return first;
    if (f == f1) return second;
    // Replaced before the span is worked out and recorded, so the linear path and the mask blend
    // use the same end frame.
    if (f1 == 0) f1 = TimeLineModel.FrameCount;
    if (!InBetweenAreaObject) InBetweenAreaObject = (AreaObject*)MemAlloc(sizeof(AreaObject), "aream");
    if (!InBetweenAreaObject) return first;
    // With just one Entire key, that key itself, not a copy, gets the whole image as its box. The
    // modes differ here, so the mask blend below follows.
    if ((first->Mode == AREA_ENTIRE) != (second->Mode == AREA_ENTIRE))
        TakeWholeImage(first->Mode == AREA_ENTIRE ? first : second);
    if (!Interpolable(first, second)) {
        MaskBlendPending = 1;
        // Only the frames and the second key are recorded here; the first key's box and mask in
        // the record stay as they were.
        MaskBlendState.Frame = f, MaskBlendState.FirstFrame = f0, MaskBlendState.SecondFrame = f1;
        MaskBlendState.Second = second;
        return first;
    }
    int64_t d = (int64_t)f1 - f0;
    Frames t = {f0, f, d ? d : 1};
    FillInBetween(InBetweenAreaObject, first, second, t);
    return InBetweenAreaObject;
}

// The caller owns the copy and releases it with MemFree.
uint8_t* CopyMaskBlock(const uint8_t* mask, int32_t width, int32_t height)
{
    if (!mask || width <= 0 || height <= 0) return nullptr;
    size_t n = (size_t)width * (size_t)height;
    uint8_t* copy = (uint8_t*)MemAlloc((uint32_t)n, "cmask");
    if (copy) memcpy(copy, mask, n);
    return copy;
}

// ---- Blending two masks ----

namespace {

int32_t ClampTo(int64_t v, int32_t hi)
{
    return v < 0 ? 0 : v > hi ? hi : (int32_t)v;
}

// The first and last non-zero column of row y within lo..hi; unchanged when there is none.
void RowEnds(const uint8_t* plane, int32_t w, int32_t y, int32_t lo, int32_t hi, int32_t* s, int32_t* e)
{
    const uint8_t* row = plane + (size_t)y * (size_t)w;
    int32_t a = lo;
    while (a <= hi && !row[a]) a++;
    // A row without mask pixels keeps the caller's ends. Past this test row[a] is non-zero, so the
    // backward search stops at a at the latest.
    if (a > hi) return;
    int32_t b = hi;
    while (!row[b]) b--;
    *s = a, *e = b;
}

}  // namespace

// On entry mask holds the second key's mask, on success the blend, and SelectionBox then holds the
// blended box. If the copy cannot be allocated, mask and box are unchanged and the result is 1.
int InterpolateMasks(uint8_t* mask, const uint8_t* first, int32_t w, int32_t h, int32_t frame, int32_t firstFrame,
                     int32_t secondFrame)
{
    BeginProgress("Area Interpolation", h, 2);
    size_t n = (size_t)w * (size_t)h;
    uint8_t* copy = (uint8_t*)MemAlloc((uint32_t)n, "m2");
    if (!copy) {
        EndProgress();
        ShowNumberedMessage2(22, 0, "for area interpolation");
        return 1;
    }
    // The output goes into the same block the second mask came in, so that mask is saved first.
    // The clearing leaves 0 wherever no span is written.
    memcpy(copy, mask, n);
    memset(mask, 0, n);
    const MaskBlendRecord& k = MaskBlendState;
    int32_t l1 = ClampTo(k.Left, w - 1), r1 = ClampTo(k.Right, w - 1);
    int32_t t1 = ClampTo(k.Top, h - 1), b1 = ClampTo(k.Bottom, h - 1);
    int32_t l2 = ClampTo(SelectionBox[BOX_LEFT], w - 1), r2 = ClampTo(SelectionBox[BOX_RIGHT], w - 1);
    int32_t t2 = ClampTo(SelectionBox[BOX_TOP], h - 1), b2 = ClampTo(SelectionBox[BOX_BOTTOM], h - 1);
    int64_t d = (int64_t)secondFrame - firstFrame;
    d = d ? d : 1;
    // u weighs the second key and v the first, and together they make d: one frame into a span of
    // four, u is 1 and v is 3.
    int64_t u = (int64_t)frame - firstFrame, v = (int64_t)secondFrame - frame;
    int32_t L = ClampTo(l1 + u * (l2 - l1) / d, w - 1), R = ClampTo(r1 + u * (r2 - r1) / d, w - 1);
    int32_t T = ClampTo(t1 + u * (t2 - t1) / d, h - 1), B = ClampTo(b1 + u * (b2 - b1) / d, h - 1);
    SetProgressTotal(B - T);
    // Carried from row to row: an empty source row reuses the ends of the last row that had
    // pixels, or the box sides if there was none yet.
    int32_t s1 = l1, e1 = r1, s2 = l2, e2 = r2;
    // A box one row high would divide by 0 below.
    int64_t rows = B - T ? B - T : 1;
    for (int32_t y = T; y <= B; y++) {
        StepProgress(y - T);
        // Each output row looks up the row at the same relative height in both boxes. With boxes
        // 10 to 20 and 30 to 50 halfway, output rows run 20 to 35, and row 26 reads rows 14 and
        // 38.
        int32_t y1 = ClampTo(t1 + (y - T) * (int64_t)(b1 - t1) / rows, h - 1);
        int32_t y2 = ClampTo(t2 + (y - T) * (int64_t)(b2 - t2) / rows, h - 1);
        RowEnds(first, w, y1, l1, r1, &s1, &e1);
        RowEnds(copy, w, y2, l2, r2, &s2, &e2);
        // The span's ends are weighted like the frames: starts 10 and 20 with v 3, u 1 and d 4
        // give 12.
        int64_t S = (s1 * v + s2 * u) / d, E = (e1 * v + e2 * u) / d;
        int64_t q = E - S ? E - S : 1;
        uint8_t* out = mask + (size_t)y * (size_t)w;
        for (int32_t x = L; x <= R; x++) {
            if (x < S || x > E) continue;
            int64_t p = x - S;
            // The same relative place is read in both source spans, so spans of unequal width
            // stretch onto each other.
            int32_t x1 = ClampTo(s1 + p * (e1 - s1) / q, w - 1), x2 = ClampTo(s2 + p * (e2 - s2) / q, w - 1);
            // With v 3, u 1 and d 4, a pixel of 255 in the first mask over 0 in the second gives
            // 191.
            int64_t value = (first[(size_t)y1 * (size_t)w + (size_t)x1] * v + copy[(size_t)y2 * (size_t)w + (size_t)x2] * u) / d;
            out[x] = (uint8_t)(value < 0 ? 0 : value > 255 ? 255 : value);
        }
    }
    MemFree(copy);
    SelectionBox[BOX_LEFT] = L, SelectionBox[BOX_TOP] = T, SelectionBox[BOX_RIGHT] = R, SelectionBox[BOX_BOTTOM] = B;
    EndProgress();
    return 0;
}
