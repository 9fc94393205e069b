// Feathering: every mask byte becomes a weighted mean of its neighbourhood, the weights a
// radial falloff table sampled into small integers. Pixels whose whole window holds one
// value keep it, so running window sums let the pass skip everything but the edges. Also
// the mask stack and the single-pass mask edits of scripts and plug-ins.
#include "areas/feather.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "opframework/applydrivers.h"
#include "areas/areahooks.h"
#include "areas/selection.h"
#include "core/image.h"
#include "core/memory.h"
#include "core/messages.h"
#include "opframework/opstate.h"
#include "services/progress.h"

// The stack and the kernel outlive single calls. Entries are filled from the highest index down,
// and each one owns its bytes until MaskDrop frees them.
MaskStackEntry MaskStack[MASK_STACK_SLOTS];
int32_t MaskStackFree = MASK_STACK_SLOTS;
// -1 marks that no kernel exists. Half-size, radius and pointer change together, since
// SetFeatherRadius compares all three to decide whether to rebuild.
int32_t FeatherHalf = -1;
float FeatherSigma = -1.0f;
uint16_t* FeatherKernel;

// Falloff over the normalised distance k * 0.025.
static const float FalloffTable[41] = {
    0.984f, 0.975f, 0.947f, 0.934f, 0.915f, 0.896f, 0.876f, 0.852f, 0.831f, 0.807f, 0.782f,
    0.757f, 0.731f, 0.707f, 0.683f, 0.659f, 0.632f, 0.607f, 0.573f, 0.545f, 0.513f, 0.481f,
    0.448f, 0.415f, 0.382f, 0.350f, 0.318f, 0.288f, 0.258f, 0.230f, 0.202f, 0.175f, 0.150f,
    0.127f, 0.104f, 0.083f, 0.064f, 0.047f, 0.033f, 0.025f, 0.0f,
};

void FeatherReset(void)
{
    for (MaskStackEntry& e : MaskStack) e = MaskStackEntry{};
    MaskStackFree = MASK_STACK_SLOTS;
    FeatherHalf = -1;
    FeatherSigma = -1.0f;
    FeatherKernel = nullptr;
}

// ---- The kernel ----

static uint16_t KernelWeight(int32_t dx, int32_t dy, float sigma)
{
    if (sigma <= 0.0f) return 0;
    double d = std::sqrt((double)dx * dx + (double)dy * dy) / (double)sigma;
    // Distances below 1 keep k at 39 or less, so reading k + 1 stays inside the 41 entries. At or
    // beyond the radius the weight is 0.
    if (!(d < 1.0)) return 0;
    double t = d / 0.025;
    int32_t k = (int32_t)t;
    double f = t - k;
    double value = FalloffTable[k] * (1 - f) + FalloffTable[k + 1] * f;
    // Weights are hundredths, cut down: the centre gives 0.984 and so 98. With a radius of 2, a
    // neighbour at distance 1 has d = 0.5 and k = 20, which gives 0.513 and so 51.
    return (uint16_t)(value * 100);
}

int SetFeatherRadius(int32_t tenths)
{
    // Rounds up to whole pixels so the window covers the entire radius: 25 tenths give h = 3 and s
    // = 2.5. The 64-bit sum keeps the + 9 from overflowing.
    int32_t h = (int32_t)(((int64_t)tenths + 9) / 10);
    if (h < 0) h = 0;
    float s = (float)tenths / 10.0f;
    // Repeated calls with the same radius reuse the kernel.
    if (FeatherKernel && h == FeatherHalf && s == FeatherSigma) return 0;
    // The old kernel goes first, so a failure below leaves none at all, and FeatherPlane then does
    // nothing.
    FreeFeatherKernel();
    int64_t cells = ((int64_t)h + 1) * (h + 1);
    // The limit keeps the byte count, two per cell, within the 32-bit size passed to MemAlloc.
    if (cells > 0x3FFFFFFF) {
        ShowNumberedMessage(22, 0);
        return 1;
    }
    FeatherKernel = (uint16_t*)MemAlloc((uint32_t)cells * 2, "gauss");
    if (!FeatherKernel) {
        ShowNumberedMessage(22, 0);
        return 1;
    }
    // One quadrant is enough because the falloff depends on distance alone; readers index it with
    // absolute offsets.
    for (int32_t dy = 0; dy <= h; dy++)
        for (int32_t dx = 0; dx <= h; dx++) FeatherKernel[dy * (h + 1) + dx] = KernelWeight(dx, dy, s);
    FeatherHalf = h, FeatherSigma = s;
    return 0;
}

void FreeFeatherKernel(void)
{
    if (FeatherKernel) MemFree(FeatherKernel);
    FeatherKernel = nullptr;
    FeatherHalf = -1;
    FeatherSigma = -1.0f;
}

// Needs a kernel from SetFeatherRadius and a locked SelectionMask, and source must have the mask's
// dimensions.
void FeatherPixel(const uint8_t* source, int32_t x, int32_t y, int32_t index)
{
    int32_t h = FeatherHalf, w = MaskWidth;
    int32_t x0 = x - h < 0 ? 0 : x - h, x1 = x + h > w - 1 ? w - 1 : x + h;
    int32_t y0 = y - h < 0 ? 0 : y - h, y1 = y + h > MaskHeight - 1 ? MaskHeight - 1 : y + h;
    int64_t weights = 0, sum = 0;
    for (int32_t r = y0; r <= y1; r++)
        for (int32_t c = x0; c <= x1; c++) {
            int32_t k = FeatherKernel[std::abs(r - y) * (h + 1) + std::abs(c - x)];
            weights += k;
            sum += (int64_t)source[(size_t)r * (size_t)w + (size_t)c] * k;
        }
    // Dividing by the weights actually used, not by the whole kernel's, keeps values from fading
    // where the window is clipped at the image border.
    if (weights) SelectionMask[index] = (uint8_t)(sum / weights);
}

// ---- The fast pass ----

namespace {

// Holds one nonzero kernel cell. Zero cells, such as the corners outside the radius, are left out,
// so the inner loop is shorter.
struct Tap {
    int32_t Dx, Dy, Weight;
    ptrdiff_t Offset;   // dy * width + dx
};

// Sums of the window around each pixel of a row, kept up to date as the rows and columns
// slide: per column the sum over the window's rows, per pixel those columns' sum.
struct WindowSums {
    uint64_t* Columns;
    int32_t Width, Height, Half;
    const uint8_t* Source;
};

bool StartSums(WindowSums* s, const uint8_t* source, int32_t w, int32_t h, int32_t half)
{
    *s = {(uint64_t*)calloc((size_t)w, sizeof(uint64_t)), w, h, half, source};
    if (!s->Columns) return false;
    // Row 0's window reaches only downwards, so the sums start with rows 0 to half.
    for (int32_t r = 0; r <= half && r < h; r++)
        for (int32_t x = 0; x < w; x++) s->Columns[x] += source[(size_t)r * (size_t)w + (size_t)x];
    return true;
}

// From the window of row y to that of row y + 1.
void NextRow(WindowSums* s, int32_t y)
{
    // With half = 2, going from row 5 to row 6 adds row 8 and drops row 3. Rows outside the image
    // were never counted, so they are neither added nor dropped.
    int32_t add = y + 1 + s->Half, drop = y - s->Half;
    size_t w = (size_t)s->Width;
    if (add < s->Height)
        for (size_t x = 0; x < w; x++) s->Columns[x] += s->Source[(size_t)add * w + x];
    if (drop >= 0)
        for (size_t x = 0; x < w; x++) s->Columns[x] -= s->Source[(size_t)drop * w + x];
}

// The weighted mean at (x, y); Sum wide enough for count taps of weight <= 98 over 255.
template <typename Sum>
uint8_t FeatherAt(const uint8_t* source, int32_t w, int32_t h, int32_t x, int32_t y, const Tap* taps, int32_t count,
                  int interior)
{
    const uint8_t* centre = source + (size_t)y * (size_t)w + (size_t)x;
    // 98 * 255 * 171000 is 4,273,290,000, just under the 32-bit limit of 4,294,967,295; larger
    // kernels need the 64-bit version.
    Sum weights = 0, sum = 0;
    if (interior) {
        for (int32_t i = 0; i < count; i++) {
            weights += (Sum)taps[i].Weight;
            sum += (Sum)taps[i].Weight * centre[taps[i].Offset];
        }
    } else {
        for (int32_t i = 0; i < count; i++) {
            int32_t cx = x + taps[i].Dx, cy = y + taps[i].Dy;
            // The test must use the column and row, because the flat offset alone would wrap into
            // a neighbouring row.
            if (cx < 0 || cy < 0 || cx >= w || cy >= h) continue;
            weights += (Sum)taps[i].Weight;
            sum += (Sum)taps[i].Weight * centre[taps[i].Offset];
        }
    }
    return weights ? (uint8_t)(sum / weights) : *centre;
}

}  // namespace

// source and out must be separate buffers, since later pixels still read source bytes whose places
// in out are already written. A return of 1 means only that progress asked to stop.
int FeatherPlane(const uint8_t* source, uint8_t* out, int32_t w, int32_t h)
{
    int32_t half = FeatherHalf;
    if (!FeatherKernel || half < 0 || w <= 0 || h <= 0) return 0;
    int32_t side = 2 * half + 1;
    Tap* taps = (Tap*)malloc((size_t)side * (size_t)side * sizeof(Tap));
    if (!taps) return 0;
    int32_t count = 0;
    for (int32_t dy = -half; dy <= half; dy++)
        for (int32_t dx = -half; dx <= half; dx++) {
            int32_t k = FeatherKernel[std::abs(dy) * (half + 1) + std::abs(dx)];
            if (k) taps[count++] = {dx, dy, k, (ptrdiff_t)dy * w + dx};
        }
    // A radius of 0 or less gives no taps, and out is then left untouched rather than filled from
    // source.
    if (count == 0) {
        free(taps);
        return 0;
    }
    // 32-bit tap sums hold up to 171000 taps.
    int wide = count > 171000;
    WindowSums sums = {};
    // If the column sums cannot be allocated, every pixel takes the full weighted path, with the
    // same result but more slowly.
    bool skip = half > 0 && StartSums(&sums, source, w, h, half);
    int rc = 0;
    for (int32_t y = 0; y < h && !rc; y++) {
        // A stop still finishes the row in hand, so out ends up feathered down to that row and
        // unchanged below it.
        rc = StepProgress(y);
        // Counts the window's rows inside the image: with h = 10, half = 3 and y = 1 these are
        // rows 0 to 4, so 5.
        uint64_t rows = (uint64_t)((y + half >= h ? h - 1 : y + half) - (y - half < 0 ? 0 : y - half) + 1);
        int rowInside = y >= half && y + half < h;
        uint64_t run = 0;
        // Starts with the columns of the window at x = 0; the loop below then slides it one column
        // at a time.
        for (int32_t x = 0; skip && x <= half && x < w; x++) run += sums.Columns[x];
        for (int32_t x = 0; x < w; x++) {
            uint8_t* o = out + (size_t)y * (size_t)w + (size_t)x;
            if (skip) {
                // A window of one value keeps it: its mean is that value.
                uint64_t cols = (uint64_t)((x + half >= w ? w - 1 : x + half) - (x - half < 0 ? 0 : x - half) + 1);
                // The sum for this pixel is saved and run moved on to x + 1 before the test, so
                // that the continue below cannot leave run behind.
                uint64_t sum = run;
                if (x + 1 + half < w) run += sums.Columns[x + 1 + half];
                if (x - half >= 0) run -= sums.Columns[x - half];
                // No byte exceeds 255, so the sum reaches 255 per cell only if every byte is 255;
                // a full 5 x 5 window gives 6375. Other uniform values take the weighted path.
                if (sum == 0 || sum == 255u * cols * rows) {
                    *o = sum ? 255 : 0;
                    continue;
                }
            }
            int interior = rowInside && x >= half && x + half < w;
            *o = wide ? FeatherAt<uint64_t>(source, w, h, x, y, taps, count, interior)
                      : FeatherAt<uint32_t>(source, w, h, x, y, taps, count, interior);
        }
        if (skip) NextRow(&sums, y);
    }
    if (skip) free(sums.Columns);
    free(taps);
    return rc;
}

// ---- The common frame of the edits ----

// The mask of the action image, made or locked when needed. Null when there is none.
static uint8_t* BeginEdit(int* locked)
{
    *locked = 0;
    // A mask that is already locked belongs to whoever locked it: locked stays 0 and EndEdit
    // leaves it alone.
    if (SelectionMask) return SelectionMask;
    if (!ActionImage || EnsureSelectionMask(ActionImage->Width, ActionImage->Height) != 0) return nullptr;
    *locked = SelectionMask != nullptr;
    return SelectionMask;
}

// Must follow every BeginEdit that returned a mask, even if nothing was changed.
static void EndEdit(int locked)
{
    // The hook runs before the unlock, while SelectionMask is still valid.
    AreaHooks.MaskChanged(nullptr, MASK_EDITED);
    if (locked && SelectionMaskHandle) MemUnlock(SelectionMaskHandle);
    // Clearing the pointer makes the next BeginEdit lock the mask again instead of using a stale
    // address.
    if (locked) SelectionMask = nullptr;
}

static size_t MaskSize(void)
{
    // Widened before multiplying: 50000 x 50000 is 2.5 billion, too much for a 32-bit int.
    return (size_t)MaskWidth * (size_t)MaskHeight;
}

void FeatherMask(int32_t tenths)
{
    int locked = 0;
    uint8_t* mask = BeginEdit(&locked);
    if (!mask) return;
    if (SetFeatherRadius(tenths) == 0) {
        // The pass reads a copy of its own, so results never feed back.
        uint8_t* copy = (uint8_t*)malloc(MaskSize() ? MaskSize() : 1);
        if (copy) {
            memcpy(copy, mask, MaskSize());
            BeginProgress("Feathering", MaskHeight, 2);
            FeatherPlane(copy, mask, MaskWidth, MaskHeight);
            EndProgress();
            free(copy);
        }
    }
    EndEdit(locked);
}

// ---- The stack ----

static MaskStackEntry* StackTop(void)
{
    // The free count equals the slot count when the stack is empty, and that index would lie past
    // the array.
    return MaskStackFree < MASK_STACK_SLOTS ? &MaskStack[MaskStackFree] : nullptr;
}

void MaskPush(void)
{
    int locked = 0;
    uint8_t* mask = BeginEdit(&locked);
    if (!mask) return;
    size_t n = MaskSize();
    // When all slots are taken or memory runs out, nothing is pushed and the existing entries
    // stay. Asking for at least 1 byte makes null mean failure only.
    uint8_t* copy = MaskStackFree > 0 ? (uint8_t*)malloc(n ? n : 1) : nullptr;
    if (copy) {
        memcpy(copy, mask, n);
        // The first push lands in slot 99, the next in 98.
        MaskStack[--MaskStackFree] = {copy, (int64_t)n};
    }
    EndEdit(locked);
}

// The mask and the stack top over the bytes both hold, handed to `edit`; nothing without both.
// Returns whether the edit ran.
static int EditWithStackTop(void (*edit)(uint8_t* mask, uint8_t* top, size_t n))
{
    int locked = 0, ran = 0;
    uint8_t* mask = BeginEdit(&locked);
    if (!mask) return 0;
    if (MaskStackEntry* top = StackTop()) {
        // The mask may have changed size since the push, so only the shorter length is handled.
        // Bytes pair up by position in the buffer, not by x and y.
        edit(mask, top->Bytes, MaskSize() < (size_t)top->Size ? MaskSize() : (size_t)top->Size);
        ran = 1;
    }
    EndEdit(locked);
    return ran;
}

static void CopyFromTop(uint8_t* mask, uint8_t* top, size_t n)
{
    memcpy(mask, top, n);
}

void MaskPop(void)
{
    // The entry is dropped only if it was copied back; without a mask to receive it, the saved
    // copy stays on the stack.
    if (EditWithStackTop(CopyFromTop)) MaskDrop();
}

void MaskDrop(void)
{
    MaskStackEntry* top = StackTop();
    if (!top) return;
    free(top->Bytes);
    *top = MaskStackEntry{};
    MaskStackFree++;
}

uint8_t* MaskStackTop(void)
{
    MaskStackEntry* top = StackTop();
    // The pointer stays owned by the stack or the mask, and it is null when the stack is empty and
    // no mask is locked.
    return top ? top->Bytes : SelectionMask;
}

void MaskStackClear(void)
{
    while (StackTop()) MaskDrop();
}

void FreeMaskAndImageStacks(void)
{
    MaskStackClear();
    AreaHooks.MaskChanged(nullptr, MASK_STACKS_FREED);
}

static void SwapWithTop(uint8_t* mask, uint8_t* top, size_t n)
{
    for (size_t i = 0; i < n; i++) {
        uint8_t t = mask[i];
        mask[i] = top[i], top[i] = t;
    }
}

void MaskSwap(void)
{
    EditWithStackTop(SwapWithTop);
}

static void IntersectWithTop(uint8_t* mask, uint8_t* top, size_t n)
{
    for (size_t i = 0; i < n; i++) {
        uint32_t m = mask[i], t = top[i];
        // Treats both bytes as fractions of 255, so soft edges multiply: 128 with 128 gives 64,
        // and 255 leaves the other value as it was.
        mask[i] = (uint8_t)(m && t ? m * t / 255 : 0);
    }
}

void MaskIntersect(void)
{
    EditWithStackTop(IntersectWithTop);
}

// One pass over every byte: f(byte) -> byte.
template <typename F>
static void EditEachByte(F f)
{
    int locked = 0;
    uint8_t* mask = BeginEdit(&locked);
    if (!mask) return;
    size_t n = MaskSize();
    for (size_t i = 0; i < n; i++) mask[i] = f(mask[i]);
    EndEdit(locked);
}

void MaskInvert(void)
{
    EditEachByte([](uint8_t m) { return (uint8_t)(255 - m); });
}

void MaskInvertInside(void)
{
    // Unselected pixels stay 0, while 100 becomes 155 and 255 becomes 0. Fully selected pixels
    // thus join the unselected ones, and a second call does not bring them back.
    EditEachByte([](uint8_t m) { return m ? (uint8_t)(255 - m) : m; });
}

void MaskFill(int32_t value)
{
    // Only the low 8 bits of value are kept, so 256 fills with 0.
    EditEachByte([value](uint8_t) { return (uint8_t)value; });
}

void MaskFillInside(int32_t value)
{
    EditEachByte([value](uint8_t m) { return m ? (uint8_t)value : m; });
}

void MaskHarden(void)
{
    EditEachByte([](uint8_t m) { return m ? (uint8_t)255 : m; });
}

void MaskKeepSolid(void)
{
    EditEachByte([](uint8_t m) { return m < 255 ? (uint8_t)0 : m; });
}

void FillMaskRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t value)
{
    int locked = 0;
    uint8_t* mask = BeginEdit(&locked);
    if (!mask) return;
    // An empty mask has no last column or row to clamp to.
    if (MaskWidth > 0 && MaskHeight > 0) {
        auto clamp = [](int32_t v, int32_t hi) { return v < 0 ? 0 : v > hi ? hi : v; };
        x0 = clamp(x0, MaskWidth - 1), x1 = clamp(x1, MaskWidth - 1);
        y0 = clamp(y0, MaskHeight - 1), y1 = clamp(y1, MaskHeight - 1);
        // The corners may come in either order, and both belong to the rectangle, hence the + 1 in
        // the length.
        if (x1 < x0) std::swap(x0, x1);
        if (y1 < y0) std::swap(y0, y1);
        for (int32_t y = y0; y <= y1; y++) memset(mask + (size_t)y * (size_t)MaskWidth + x0, (uint8_t)value, (size_t)(x1 - x0 + 1));
    }
    EndEdit(locked);
}

void MaskGrow(int32_t n, int32_t softness)
{
    // Zero returns before anything is touched, so softness has no effect without a size.
    if (n == 0) return;
    MaskHarden();
    // Feathering a hard mask spreads nonzero values outwards, and the second hardening turns each
    // of them into 255. Means below 1 are cut to 0, so the faintest outer pixels do not join. The
    // product is capped because n * 10 can exceed 32 bits.
    FeatherMask((int32_t)((int64_t)n * 10 > INT32_MAX ? INT32_MAX : (int64_t)n * 10));
    MaskHarden();
    if (softness) FeatherMask(softness);
}

void MaskShrink(int32_t n, int32_t softness)
{
    if (n == 0) return;
    MaskHarden();
    FeatherMask((int32_t)((int64_t)n * 10 > INT32_MAX ? INT32_MAX : (int64_t)n * 10));
    // After feathering, a pixel is still 255 only if every weighted neighbour was selected, so the
    // edge retreats. Cells outside the image carry no weight, so a selection touching the image
    // border does not shrink from that side.
    MaskKeepSolid();
    if (softness) FeatherMask(softness);
}
