// The selection's program-wide state (services/selectionstate.h); SelectionReset in the area
// tools puts it back.
#include "services/selectionstate.h"

#include <cstdio>
#include <cstring>

#include "core/image.h"
#include "core/memory.h"
#include "services/areatoolstate.h"

// Holds the record of the drawn area and the names bound to its fields, so putting a whole record
// back also changes what those names read. MaskSeenWhole stores the mask's lock number and
// MaskKnownWhole compares it with the present one, which saves reading the mask. The remaining
// functions print and compare point lists by content.
SelectionStateRecord SelectionState;

int32_t (&SelectionBox)[4] = SelectionState.Box;
int32_t (&SelectionCentre)[2] = SelectionState.Centre;
int32_t (&SelectionRadii)[2] = SelectionState.Radii;
int32_t (&MaskReach)[4] = SelectionState.Reach;
uint32_t& SelectionMaskHandle = SelectionState.MaskHandle;
uint8_t*& SelectionMask = SelectionState.Mask;
uint32_t& WholeMaskHandle = SelectionState.WholeMaskHandle;
int32_t& MaskWidth = SelectionState.MaskWidth;
int32_t& MaskHeight = SelectionState.MaskHeight;
int32_t& SplatterOption = AreaToolState.SplatterOption;
int32_t FillOrGeneratorOp;

// Whoever writes the mask locks it first, so the number of its latest lock tells whether
// the bytes seen then are still there.
int MaskKnownWhole(const ImageRecord* image)
{
    if (!image || !SelectionMaskHandle || SelectionMaskHandle != WholeMaskHandle) return 0;
    if (MaskWidth != image->Width || MaskHeight != image->Height) return 0;
    int16_t locks = 0;
    const uint64_t serial = MemLockSerial(SelectionMaskHandle, &locks);
    // A holder of a lock could be writing under the same number, so a held lock gives 0. A stored
    // serial of 0 means not known.
    return serial && locks == 0 && serial == SelectionState.WholeMaskSerial;
}

void MaskSeenWhole(void)
{
    int16_t locks = 0;
    const uint64_t serial = MemLockSerial(SelectionMaskHandle, &locks);
    // With a second lock held, its owner could still write without a new number.
    SelectionState.WholeMaskSerial = locks == 1 ? serial : 0;
}

// ---- A point list as a record field ----

static void PointsText(const void* at, uint32_t, char* out, int32_t size)
{
    const OutlinePointList* l = (const OutlinePointList*)at;
    int32_t used = snprintf(out, (size_t)size, "%d points", (int)l->Count);
    // snprintf returns the length it wanted, not what fitted: at size 16, "2 points" makes used 8
    // and " 10,20/0" makes it 16, so the loop ends before a write with no room.
    for (int32_t i = 0; i < l->Count && l->X && l->Y && l->Stroke && used > 0 && used < size - 1; i++)
        used += snprintf(out + used, (size_t)(size - used), " %d,%d/%u", (int)l->X[i], (int)l->Y[i], (unsigned)l->Stroke[i]);
}

static int PointsSame(const void* a, const void* b, uint32_t)
{
    const OutlinePointList* p = (const OutlinePointList*)a;
    const OutlinePointList* q = (const OutlinePointList*)b;
    if (p->Count != q->Count) return 0;
    if (p->Count <= 0) return 1;
    // memcmp must not be given a null array, so such lists match only when all three pointers are
    // equal.
    if (!p->X || !p->Y || !p->Stroke || !q->X || !q->Y || !q->Stroke) return p->X == q->X && p->Y == q->Y && p->Stroke == q->Stroke;
    size_t n = (size_t)p->Count;
    return !memcmp(p->X, q->X, n * sizeof *p->X) && !memcmp(p->Y, q->Y, n * sizeof *p->Y) && !memcmp(p->Stroke, q->Stroke, n);
}

const RecordFieldKind RecordPoints = {"points", 0, PointsText, PointsSame};
