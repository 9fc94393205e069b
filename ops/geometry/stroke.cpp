// Stroke: the brush stamped along the selection's outline. Every random choice comes from a
// seeded sequence whose seed carries over from run to run unless the reseed flag asks for the
// same stroke again; a layered brush can pour its visible layers one per stamp.
#include <cstring>

#include "areas/selection.h"
#include "core/image.h"
#include "core/labelalloc.h"
#include "core/lists.h"
#include "core/messages.h"
#include "core/numeric.h"
#include "display/colorutil.h"
#include "layers/layermodes.h"
#include "opframework/applydrivers.h"
#include "opframework/opregion.h"
#include "opframework/opstate.h"
#include "ops/colour/neighbourhood.h"
#include "ops/geometry/geometryops.h"
#include "ops/geometry/stroke.h"
#include "services/filmstate.h"
#include "services/generationstate.h"
#include "services/globaltables.h"
#include "services/opids.h"
#include "services/progress.h"

// Turns the selection's outline into a row of points and draws the brush at them. StrokeWorker
// locks the brush, measures the path and picks FollowOutline for a real outline or SingleStamp for
// a path no longer than 1. FollowOutline puts its random choices into tables first, so that an
// optional mask pass and the painting pass can replay the same stamps through Stamp. StrokeState
// carries the seeds and the barrel's position from one run to the next, while StrokeRun holds what
// a single run allocates and FreeRun gives back.
int32_t StrokeColorMode;
int32_t StrokePaletteSmooth;
int32_t StrokePaletteWrap;
int32_t StrokeHueLock;
// Path length from one stamp to the next. The stamp count is the path length divided by this, so
// HoldStrokeValues lifts it to at least 1 first.
int32_t StrokeInterval = 1;
// Largest displacement of a stamp in x and in y; 0 leaves the stamps on the path.
int32_t StrokeRoughness;
// On an outline a seed setting counts only while its reseed flag is set; otherwise the table
// starts from the seed saved in StrokeState.Seeds.
int32_t StrokeDisplacementSeed = 1;
int32_t StrokeDisplacementReseed;
int32_t StrokeGhostWrite;
// Asks for the coverage mask and the extra pass that fills it. StrokeWorker clears it for a run
// whose mask cannot be allocated and puts the old value back at the end.
int32_t StrokeAbsTransparency;
int32_t StrokeSmoothAbsTransparency = 1;
int32_t StrokeImageBarrel;
int32_t StrokeBarrelRandom = 1;
int32_t StrokeBarrelReverse;
// Counts only when the barrel is not random: the run then starts at the first layer, or at the
// last in reverse, instead of where the previous run stopped.
int32_t StrokeBarrelZero;
int32_t StrokeBarrelNoRepeat = 1;
int32_t StrokeBarrelSeed = 1;
int32_t StrokeBarrelReseed;
int32_t StrokeSizeMode;
float StrokeSize1 = 1.0f;
float StrokeSize2 = 1.0f;
int32_t StrokeSizeSeed = 1;
int32_t StrokeSizeReseed;
int32_t StrokeRotationMode;
float StrokeRotate1;
float StrokeRotate2;
int32_t StrokeRotateSeed = 1;
int32_t StrokeRotateReseed;
int32_t StrokeFlipMode = 0x10;
int32_t StrokeFlipSeed = 1;
int32_t StrokeFlipReseed;
int32_t StrokeFadeMode;
int32_t StrokeShadow;
int32_t StrokeShadowBlend = 50;
int32_t StrokeShadowSoftness = 50;
int32_t StrokeShadowOffsetX = 4;
int32_t StrokeShadowOffsetY = 4;

StrokeStateRecord StrokeState;
// May be null. StrokeWorker calls it before measuring the outline, with 0 when AreaAutoFill is set
// and 2 otherwise.
void (*StrokeAreaButtonHook)(int32_t state);

// The length limit also bounds the roughness, which keeps the product in Shift within 32 bits:
// 32767 * 2000 is 65534000.
enum { STROKE_MAX_LENGTH = 2000, STROKE_DISCARDED_DRAWS = 23 };

// Call it only between runs: the record is overwritten whole, AbsMask pointer included, and
// nothing is freed.
void StrokeStateReset(void)
{
    StrokeState = StrokeStateRecord();
    for (uint32_t& s : StrokeState.Seeds) s = 1;
}

// ---- The image barrel ----

static ImageRecord* MasterOf(ImageRecord* image)
{
    return image->IsLayer && image->Master ? image->Master : image;
}

static int IsLayered(const ImageRecord* image)
{
    return image->IsLayer || image->IsMaster;
}

// n counts visible layers from 0. An index past the last visible layer, or a brush without layers,
// gives the master, so the result is null only for a null image.
ImageRecord* BrushBarrelLayer(ImageRecord* image, int32_t n)
{
    if (!image) return nullptr;
    ImageRecord* master = MasterOf(image);
    if (!master->IsMaster || !master->Layers) return master;
    for (ListNode* node = master->Layers->First; node && node->Key == ListNodeKey; node = node->ln_succ) {
        ImageRecord* layer = (ImageRecord*)node->Data;
        if (!layer || !(layer->Flags & LayerVisible)) continue;
        // The hidden layers were skipped before this count: with visible, hidden, visible, n = 1
        // returns the third layer.
        if (n-- == 0) return layer;
    }
    return master;
}

// Must use the same visibility test as BrushBarrelLayer, because the count less one becomes the
// highest index asked of it. Unlike that function it needs a non-null image.
int32_t BrushBarrelLayerCount(const ImageRecord* image)
{
    const ImageRecord* master = image->IsLayer && image->Master ? image->Master : image;
    int32_t count = 0;
    if (!master->Layers) return 0;
    for (ListNode* node = master->Layers->First; node && node->Key == ListNodeKey; node = node->ln_succ) {
        const ImageRecord* layer = (const ImageRecord*)node->Data;
        if (layer && (layer->Flags & LayerVisible)) count++;
    }
    return count;
}

// ---- One run's tables ----

struct StrokeRun {
    ImageRecord* Target;
    ImageRecord* Brush;      // the brush the user chose
    ImageRecord* Current;    // this stamp's brush (a barrel layer while the barrel runs)
    // 1 only for a barrel layer that NextBrush locked. The plain brush is locked and unlocked by
    // StrokeWorker and leaves this 0.
    int32_t CurrentLocked;
    int32_t Barrel;          // the barrel is on
    // Half the master's size, the common anchor from which Stamp places a layer; set only when the
    // brush is layered.
    int32_t MasterCX, MasterCY;
    int32_t Count;           // n
    // Barrel index per stamp; null without a barrel, and Stamp then passes 0.
    int32_t* Layers;         // "rdm_staves"
    // This and the next two tables keep raw draws; StrokeTransformBrush receives them together
    // with the stamp index.
    int32_t* Sizes;          // "sizerands"
    int32_t* Rotations;      // "rotrands"
    int32_t* Flips;          // "fliprands"
    int32_t* Shifts;         // "the_pox": dx, dy per stamp
    // Released by FreeRun with LabelFree, so a pointer to static or stack memory must not be left
    // here.
    ShapePoint* Points;
};

static int32_t BarrelDraw(int32_t last)
{
    // Scales a draw to 0..last. With last = 2 a draw of 16384 gives 49152 / 32767 = 1, and a draw
    // of 32767 gives 3, which the next line cuts back to 2.
    int32_t v = RandomNext() * (last + 1) / 32767;
    return v > last ? last : v;
}

// n raw draws after the seed and the discarded ones; the saved seed moves on.
static int32_t* RandomTable(int32_t n, int32_t reseed, int32_t seed, StrokeSeedSlot slot, const char* label)
{
    int32_t* table = (int32_t*)LabelAlloc(n, (int32_t)sizeof(int32_t), label);
    if (!table) return nullptr;
    // A given seed repeats its table only while the number and order of draws stay as they are,
    // the discarded ones included.
    RandomSeed(reseed ? (uint32_t)seed : StrokeState.Seeds[slot]);
    for (int k = 0; k < STROKE_DISCARDED_DRAWS; k++) RandomNext();
    for (int32_t i = 0; i < n; i++) table[i] = RandomNext();
    // Saved even when the reseed flag was used, so clearing the flag later continues from here.
    // After a failed allocation the saved seed is untouched.
    StrokeState.Seeds[slot] = (uint32_t)RandomNext();
    return table;
}

static int32_t* BarrelTable(int32_t n)
{
    int32_t* table = (int32_t*)LabelAlloc(n, (int32_t)sizeof(int32_t), "rdm_staves");
    if (!table) return nullptr;
    const int32_t last = StrokeState.BarrelLast;
    RandomSeed(StrokeBarrelReseed ? (uint32_t)StrokeBarrelSeed : StrokeState.Seeds[STROKE_SEED_BARREL]);
    for (int k = 0; k < STROKE_DISCARDED_DRAWS; k++) RandomNext();
    // A last stamp must differ from its predecessor and also from the first, which it meets on a
    // closed outline. That can rule out two layers, so at least three are needed or the loop below
    // might never end: with layers 0 and 1, a table 0, 1 has no third choice.
    const int noRepeat = StrokeBarrelNoRepeat && last >= 2;
    for (int32_t i = 0; i < n; i++) {
        int32_t v = BarrelDraw(last);
        while (noRepeat && i > 0 && (v == table[i - 1] || (i == n - 1 && v == table[0]))) v = BarrelDraw(last);
        table[i] = v;
    }
    StrokeState.Seeds[STROKE_SEED_BARREL] = (uint32_t)RandomNext();
    return table;
}

// A signed displacement of at most r: a sign draw, then a magnitude draw.
static int32_t Shift(int32_t r)
{
    int32_t negative = RandomNext() < 16384;
    int32_t v = RandomNext() * r / 32767;
    return negative ? -v : v;
}

// Draws no numbers in advance, unlike the other tables. Each stamp takes two draws for dx and two
// for dy when there is roughness, then one more for the saved seed.
static int32_t* ShiftTable(int32_t n)
{
    int32_t* table = (int32_t*)LabelAlloc(2 * n, (int32_t)sizeof(int32_t), "the_pox");
    RandomSeed(StrokeDisplacementReseed ? (uint32_t)StrokeDisplacementSeed
                                        : StrokeState.Seeds[STROKE_SEED_DISPLACE]);
    for (int32_t i = 0; i < n; i++) {
        int32_t dx = 0, dy = 0;
        if (StrokeRoughness > 0) {
            dx = Shift(StrokeRoughness);
            dy = Shift(StrokeRoughness);
        }
        // Without a table the draws still run, so the saved seed ends up the same; FollowOutline
        // then treats the shifts as 0.
        if (table) table[2 * i] = dx, table[2 * i + 1] = dy;
        // Stored on every turn, so the value left after the loop is the seed of the next run. The
        // running sequence itself is not seeded again here.
        StrokeState.Seeds[STROKE_SEED_DISPLACE] = (uint32_t)RandomNext();
    }
    return table;
}

// Also releases the coverage mask, which lives in StrokeState rather than in the run. The pointers
// are cleared, so a second call does nothing.
static void FreeRun(StrokeRun& run)
{
    int32_t** tables[5] = {&run.Layers, &run.Sizes, &run.Rotations, &run.Flips, &run.Shifts};
    for (int32_t** t : tables) {
        if (*t) LabelFree(*t);
        *t = nullptr;
    }
    if (run.Points) LabelFree(run.Points);
    run.Points = nullptr;
    if (StrokeState.AbsMask) LabelFree(StrokeState.AbsMask);
    StrokeState.AbsMask = nullptr;
}

// ---- Stamps ----

static void DropCurrent(StrokeRun& run)
{
    // Only a lock taken by NextBrush is given back here; unlocking the plain brush would undo
    // StrokeWorker's own lock too early.
    if (run.CurrentLocked && run.Current) ImageUnlock(run.Current);
    run.CurrentLocked = 0;
    run.Current = nullptr;
}

// The brush of the next stamp; v is the barrel's layer for a random barrel. 0, or 1 when the
// layer cannot be locked.
static int NextBrush(StrokeRun& run, int32_t v)
{
    if (!run.Barrel) {
        run.Current = run.Brush;
        return 0;
    }
    DropCurrent(run);
    if (!StrokeBarrelRandom) {
        // The index is read before it advances and wraps at both ends: with BarrelLast = 2 it runs
        // 0, 1, 2, 0 forward and 0, 2, 1, 0 in reverse. The step is taken even if the layer then
        // fails to lock.
        v = StrokeState.BarrelIndex;
        StrokeState.BarrelIndex += StrokeBarrelReverse ? -1 : 1;
        if (StrokeState.BarrelIndex > StrokeState.BarrelLast) StrokeState.BarrelIndex = 0;
        if (StrokeState.BarrelIndex < 0) StrokeState.BarrelIndex = StrokeState.BarrelLast;
    }
    // The index may come from an earlier run with a longer barrel; the master then serves as the
    // brush for that stamp.
    ImageRecord* layer = BrushBarrelLayer(run.Brush, v);
    if (!layer || ImageLock(layer)) return 1;
    run.Current = layer;
    run.CurrentLocked = 1;
    return 0;
}

// Stamp i, placed in the mask (paint 0) or painted (paint 1).
static void Stamp(StrokeRun& run, int32_t i, int paint, int32_t dx, int32_t dy, const int32_t* sizes,
                  const int32_t* rotations, const int32_t* flips)
{
    // A stamp whose layer cannot be locked is left out and the stroke goes on.
    if (NextBrush(run, run.Layers ? run.Layers[i] : 0)) return;
    ImageRecord* brush = run.Current;
    ImageRecord* copy = nullptr;
    // A changed copy is made only when flip mode differs from 0x10 or the size or rotation mode is
    // on. If no copy comes back, or it cannot be locked, the unchanged brush is stamped instead.
    if (StrokeFlipMode != 0x10 || StrokeSizeMode != 0 || StrokeRotationMode != 0)
        copy = StrokeTransformBrush(run.Points, brush, sizes, i, rotations, flips);
    if (copy && ImageLock(copy)) {
        StrokeDestroyCopy(copy);
        copy = nullptr;
    }
    ImageRecord* b = copy ? copy : brush;
    int32_t ax = b->Width / 2, ay = b->Height / 2;
    // A layer is anchored on its master's centre, so layers keep their places relative to one
    // another: with a master 100 wide and a layer at OffsetX 30, ax is 50 - 30 = 20.
    if (b->IsLayer) ax = run.MasterCX - b->OffsetX, ay = run.MasterCY - b->OffsetY;
    ax += dx, ay += dy;
    ImageRecord* t = run.Target;
    if (paint) {
        StrokePaint(run.Points, t->Pixels, t->Width, t->Height, b->Pixels, b->Width, b->Height, ax, ay, t->HasAlpha, i,
                    b);
        // Counts painted stamps only; the mask pass leaves it alone.
        StrokeState.StampCounter++;
    } else {
        StrokePlaceAtPoint(run.Points, t->Pixels, t->Width, t->Height, b->Pixels, b->Width, b->Height, ax, ay,
                           t->HasAlpha, i);
    }
    // The copy lives for one stamp, so it is unlocked and destroyed before the next is made. The
    // brush itself stays locked.
    if (copy) {
        ImageUnlock(copy);
        StrokeDestroyCopy(copy);
    }
}

// The coverage mask blurred by a 5 x 5 box; the border rows and columns stay 0.
static void SmoothAbsMask(int32_t w, int32_t h)
{
    // The blur needs a second buffer because each result reads unblurred neighbours. If it cannot
    // be had, the mask stays as it was.
    uint8_t* avg = (uint8_t*)LabelAlloc(w * h, 1, "avgm");
    if (!avg) return;
    memset(avg, 0, (size_t)w * h);
    BeginProgressAbortable("Smoothing Mask", h, 2);
    const uint8_t* m = StrokeState.AbsMask;
    for (int32_t y = 2; y <= h - 3; y++) {
        // A stop leaves the remaining rows at 0 and this partial mask still replaces the old one;
        // FollowOutline tests ProgressStopRequested before it paints.
        if (StepProgress(y)) break;
        for (int32_t x = 1; x <= w - 3; x++) {
            int32_t sum = 0;
            for (int32_t dy = -2; dy <= 2; dy++)
                for (int32_t dx = -2; dx <= 2; dx++) {
                    int32_t xx = x + dx;
                    // Only x = 1 reaches outside, at column -1. The divisor stays 25, so there
                    // full coverage of 255 gives 20 * 255 / 25 = 204.
                    if (xx < 0 || xx >= w) continue;
                    sum += m[(size_t)(y + dy) * w + xx];
                }
            avg[(size_t)y * w + x] = (uint8_t)(sum / 25);
        }
    }
    EndProgress();
    LabelFree(StrokeState.AbsMask);
    StrokeState.AbsMask = avg;
}

// Settings files, scripts and trends may hand any value: the worker's ranges hold.
static void HoldStrokeValues(void)
{
    // Comes before StrokeWorker divides the path length by the interval and before Shift
    // multiplies by the roughness.
    HoldToRange(&StrokeInterval, 1, STROKE_MAX_LENGTH);
    HoldToRange(&StrokeRoughness, 0, STROKE_MAX_LENGTH);
    HoldToRange(&StrokeShadowBlend, 0, 100);
    HoldToRange(&StrokeShadowSoftness, 0, 100);
    HoldToRange(&StrokeShadowOffsetX, -STROKE_MAX_LENGTH, STROKE_MAX_LENGTH);
    HoldToRange(&StrokeShadowOffsetY, -STROKE_MAX_LENGTH, STROKE_MAX_LENGTH);
}

// How many stamps this frame draws: with ghost write a growing share over the time line; a
// time line of one frame draws them all.
static int32_t StampsToDraw(int32_t n)
{
    if (!StrokeGhostWrite) return n;
    int32_t frames = TimeLineModel.FrameCount;
    if (frames <= 1) return n;
    // With 11 frames and 40 stamps, frame index 5 draws 5 / 10 * 40 = 20, index 0 draws none and
    // index 10 draws them all.
    double share = (double)GenerateFrameIndex / (double)(frames - 1) * n;
    if (!(share > 0.0)) return 0;
    return share >= n ? n : (int32_t)share;
}

static void FollowOutline(StrokeRun& run, int32_t n)
{
    // Without its table the barrel is switched off for the run and the chosen brush is used for
    // the stamps.
    if (run.Barrel) {
        run.Layers = BarrelTable(n);
        if (!run.Layers) run.Barrel = 0;
    }
    run.Sizes = RandomTable(n, StrokeSizeReseed, StrokeSizeSeed, STROKE_SEED_SIZE, "sizerands");
    run.Rotations = RandomTable(n, StrokeRotateReseed, StrokeRotateSeed, STROKE_SEED_ROTATE, "rotrands");
    run.Flips = RandomTable(n, StrokeFlipReseed, StrokeFlipSeed, STROKE_SEED_FLIP, "fliprands");
    run.Shifts = ShiftTable(n);
    // The tables and points are made for n stamps and not for this share, so with the reseed flags
    // set a growing stroke keeps its earlier stamps unchanged from frame to frame.
    const int32_t draw = StampsToDraw(n);
    // On a null result the tables made above are released by FreeRun in StrokeWorker.
    run.Points = PointsOnSelectionShape(n, (float)run.Target->Width, (float)run.Target->Height, 0);
    if (!run.Points) return;
    // Stamping the mask moves the barrel on. The index is put back after that pass so that
    // painting pours the same layers at the same points; otherwise the mask would not fit the
    // stroke.
    const int32_t barrelStart = StrokeState.BarrelIndex;
    auto shift = [&run](int32_t i, int k) { return run.Shifts ? run.Shifts[2 * i + k] : 0; };
    int stopped = 0;
    if (StrokeState.AbsMask) {
        BeginProgressAbortable("Building Mask", n, 2);
        for (int32_t i = 0; i < draw && !stopped; i++) {
            if (StepProgress(i)) stopped = 1;
            else Stamp(run, i, 0, shift(i, 0), shift(i, 1), run.Sizes, run.Rotations, run.Flips);
        }
        EndProgress();
        StrokeState.BarrelIndex = barrelStart;
        if (!stopped && StrokeSmoothAbsTransparency) SmoothAbsMask(run.Target->Width, run.Target->Height);
    }
    // A stop while the mask was being built or smoothed ends the run before anything is painted.
    if (stopped || ProgressStopRequested) return;
    // Held once for the whole stroke, since without a barrel the source brush is the same for each
    // stamp; a barrel may change it from one stamp to the next.
    if (!run.Barrel) StrokeHoldShadow(run.Brush);
    BeginProgressAbortable("Stroking", n, 2);
    for (int32_t i = 0; i < draw; i++) {
        if (StepProgress(i)) break;   // the stamps painted so far stay
        Stamp(run, i, 1, shift(i, 0), shift(i, 1), run.Sizes, run.Rotations, run.Flips);
    }
    EndProgress();
    // Reached after a stop as well, because the loop is left with break and not with return.
    StrokeReleaseShadow();
}

// A point-like selection: one stamp at the centre of the region, every choice a fresh draw.
static void SingleStamp(StrokeRun& run)
{
    static ShapePoint centre[1];
    const float w = (float)run.Target->Width, h = (float)run.Target->Height;
    // Turns a pixel position into a range of -1 to 1 across the image: x = 150 in a width of 200
    // gives (0.75 - 0.5) * 2 = 0.5.
    centre[0].X = ((float)(OpRegion.Left + (OpRegion.Right - OpRegion.Left) / 2) / w - 0.5f) * 2.0f;
    centre[0].Y = ((float)(OpRegion.Top + (OpRegion.Bottom - OpRegion.Top) / 2) / h - 0.5f) * 2.0f;
    centre[0].Angle = 0.0f;
    // This path has no mask pass, so an empty mask must not reach the painting.
    if (StrokeState.AbsMask) LabelFree(StrokeState.AbsMask);
    StrokeState.AbsMask = nullptr;
    int32_t v = 0;
    // No RandomSeed comes first here, so this draw and the shifts continue the current sequence,
    // and neither the seed settings nor the saved seeds take part.
    if (run.Barrel && StrokeBarrelRandom) v = BarrelDraw(StrokeState.BarrelLast);
    int32_t dx = 0, dy = 0;
    if (StrokeRoughness > 0) {
        dx = Shift(StrokeRoughness);
        dy = Shift(StrokeRoughness);
    }
    // The static point is lent to Stamp for one call. The old pointer must return before FreeRun,
    // which would otherwise hand static memory to LabelFree.
    ShapePoint* saved = run.Points;
    run.Points = centre;
    int32_t* layers = run.Layers;
    int32_t one[1] = {v};
    // The same loan for the layer index, which lives on the stack; without a barrel it stays null.
    run.Layers = run.Barrel ? one : nullptr;
    Stamp(run, 0, 1, dx, dy, nullptr, nullptr, nullptr);
    run.Layers = layers;
    run.Points = saved;
}

int StrokeWorker(uint8_t*, uint8_t*)
{
    // A missing brush or target is not a failure: the run ends with 0 and changes nothing.
    if (!BrushImage || !StrokeOpImage) return 0;
    StrokeRun run = {};
    run.Target = StrokeOpImage;
    run.Brush = BrushImage;
    if (IsLayered(run.Brush)) {
        const ImageRecord* master = MasterOf(run.Brush);
        run.MasterCX = master->Width / 2, run.MasterCY = master->Height / 2;
    }
    if (StrokeImageBarrel && IsLayered(run.Brush)) {
        run.Barrel = 1;
        StrokeState.BarrelLast = BrushBarrelLayerCount(run.Brush) - 1;
        // With no visible layer the count less one is -1. Index 0 is used instead, for which
        // BrushBarrelLayer returns the master.
        if (StrokeState.BarrelLast < 0) StrokeState.BarrelLast = 0;
        if (!StrokeBarrelRandom && StrokeBarrelZero) StrokeState.BarrelIndex = StrokeBarrelReverse ? StrokeState.BarrelLast : 0;
    }
    const int32_t savedAbs = StrokeAbsTransparency;
    StrokeState.StampCounter = 0;
    // The brush may be neither the action image nor the target. This is tested before the lock, so
    // the early return has nothing to undo.
    if (run.Brush == ActionImage || run.Brush == run.Target) return 0;
    if (ImageLock(run.Brush)) {
        ShowNumberedMessage(70, 0);
        return 1;
    }
    ImageSetOpaque(run.Brush);
    HoldStrokeValues();
    const int32_t w = run.Target->Width, h = run.Target->Height;
    if (StrokeAbsTransparency) {
        // A failed allocation turns the option off for this run and the stroke is painted without
        // a mask; savedAbs restores the setting at the end.
        StrokeState.AbsMask = (uint8_t*)LabelAlloc(w * h, 1, "abstrans");
        if (StrokeState.AbsMask) memset(StrokeState.AbsMask, 0, (size_t)w * h);
        else StrokeAbsTransparency = 0;
    }
    if (StrokeAreaButtonHook) StrokeAreaButtonHook(AreaAutoFill ? 0 : 2);
    // The ten points are thrown away. The call is made for ShapePathLength, which is copied before
    // any further call can change it.
    ShapePoint* probe = PointsOnSelectionShape(10, (float)w, (float)h, 0);
    if (probe) {
        LabelFree(probe);
        const float length = ShapePathLength;
        // Truncated: a length of 250.7 at interval 4 gives 62 stamps and a LastIndex of 61.
        const int32_t n = (int32_t)(length / (float)StrokeInterval);
        StrokeState.LastIndex = n - 1;
        if (length > 1.0f) {
            // A path longer than 1 but shorter than the interval has n = 0 and gets no stamp:
            // length 3 at interval 5 draws nothing.
            if (n >= 1) FollowOutline(run, n);
        } else {
            SingleStamp(run);
        }
    }
    // No return lies between the brush's lock and this point. An early exit added there would have
    // to drop the current layer, unlock the brush, free the run and restore the flag as well.
    DropCurrent(run);
    ImageUnlock(run.Brush);
    FreeRun(run);
    StrokeAbsTransparency = savedAbs;
    return 0;
}

// Row order matters: the numbers in StrokeKeywords are positions in this table counted from 0, as
// 25 in STFADE is StrokeFadeMode. A row inserted or moved here shifts the script arguments after
// it.
static const OpRowSpec StrokeRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {nullptr, &StrokePalette, 17250, 3, 0, 255, -360, 360, 0, "paintpal"},   // "Palette"
    {&StrokeImageBarrel, nullptr, 17334, 0, 0, 1, 0, 1, 0, ""},   // "Image Barrel"
    {&StrokeBarrelReseed, nullptr, 17335, 0, 0, 1, 0, 1, 0, ""},   // "Barrel Random"
    {&StrokeBarrelNoRepeat, nullptr, 17336, 0, 0, 1, 0, 1, 0, ""},   // "No Random"
    {&StrokeBarrelReverse, nullptr, 17337, 0, 0, 1, 0, 1, 0, ""},   // "Barrel Reverse"
    {&StrokeBarrelZero, nullptr, 17338, 0, 0, 1, 0, 1, 0, ""},   // "Barrel Zero"
    {&StrokeBarrelRandom, nullptr, 17339, 0, 0, 1, 0, 1, 0, ""},   // "Barrel Random"
    {&StrokeBarrelSeed, nullptr, 17340, 0, 1, 200, 1, 1000, 0, ""},   // "Barrel Seed"
    {&StrokeShadow, nullptr, 17341, 0, 0, 1, 0, 1, 0, ""},   // "Shadow"
    {&StrokeShadowBlend, nullptr, 17342, 0, 0, 100, 0, 100, 0, ""},   // "Blend"
    {&StrokeShadowSoftness, nullptr, 17343, 0, 0, 100, 0, 100, 0, ""},   // "Shadow Diffusion"
    {&StrokeShadowOffsetX, nullptr, 17344, 0, 0, 100, 0, 1000, 0, ""},   // "Shadow Offset, X"
    {&StrokeShadowOffsetY, nullptr, 17345, 0, 0, 100, 0, 1000, 0, ""},   // "Shadow Offset, Y"
    {&StrokeRotate1, nullptr, 17346, 1, 0, 100, 0, 1000, 0, ""},   // "Rotate Amount 1"
    {&StrokeRotate2, nullptr, 17347, 1, 0, 100, 0, 1000, 0, ""},   // "Rotate Amount 2"
    {&StrokeRotateSeed, nullptr, 17348, 0, 1, 200, 1, 1000, 0, ""},   // "Rotate Seed"
    {&StrokeRotateReseed, nullptr, 17349, 0, 0, 1, 0, 1, 0, ""},   // "Rotate Reseed"
    {&StrokeRotationMode, nullptr, 17350, 0, 0, 5, 0, 5, 0, ""},   // "Brush Rotation"
    {&StrokeSize1, nullptr, 17351, 1, 0, 5, 0, 5, 0, ""},   // "Upsize Value"
    {&StrokeSize2, nullptr, 17352, 1, 0, 5, 0, 5, 0, ""},   // "Downsize Value"
    {&StrokeSizeSeed, nullptr, 17353, 0, 1, 200, 1, 1000, 0, ""},   // "Size Seed"
    {&StrokeSizeReseed, nullptr, 17354, 0, 0, 1, 0, 1, 0, ""},   // "Size Reseed"
    {&StrokeSizeMode, nullptr, 17355, 0, 0, 5, 0, 5, 0, ""},   // "Brush Size Mode"
    {&StrokeFlipSeed, nullptr, 17356, 0, 1, 200, 1, 1000, 0, ""},   // "Brush Flip Seed"
    {&StrokeFlipReseed, nullptr, 17357, 0, 0, 1, 0, 1, 0, ""},   // "Brush Flip Reseed"
    {&StrokeFadeMode, nullptr, 17358, 0, 0, 2, 0, 2, 0, ""},   // "Fade Mode"
    {&StrokePaletteSmooth, nullptr, 17359, 0, 0, 1, 0, 1, 0, ""},   // "Smooth Mode"
    {&StrokePaletteWrap, nullptr, 17360, 0, 0, 1, 0, 1, 0, ""},   // "Wrap"
    {&StrokeAbsTransparency, nullptr, 17361, 0, 0, 1, 0, 1, 0, ""},   // "Transparency Mode"
    {&StrokeHueLock, nullptr, 17362, 0, 0, 1, 0, 1, 0, ""},   // "Hue Lock"
    {&StrokeSmoothAbsTransparency, nullptr, 17363, 0, 0, 1, 0, 1, 0, ""},   // "Smooth Absolute Transparency"
    {&StrokeInterval, nullptr, 17364, 0, 1, 50, 1, 50, 0, ""},   // "Interval"
    {&StrokeRoughness, nullptr, 17365, 0, 0, 50, 0, 50, 0, ""},   // "Roughness"
    {&StrokeDisplacementSeed, nullptr, 17366, 0, 0, 200, 0, 1000, 0, ""},   // "Displacement Seed"
    {&StrokeDisplacementReseed, nullptr, 17367, 0, 0, 1, 0, 1, 0, ""},   // "Zero Displacement"
    {&StrokeGhostWrite, nullptr, 17368, 0, 0, 1, 0, 1, 0, ""},   // "Ghost Write"
};
// Its panel's bars, what the panel shows in its other controls, and what they do.
static const OpCommandRow StrokeCommands[] = {
    PanelPalette(1034, PCK_PALETTE_EDIT, &StrokePalette),
    PanelCheck(1047, 0, &StrokePaletteSmooth, PCF_REFRESH),
    PanelCheck(1067, 0, &StrokePaletteWrap),
    PanelCheck(1068, 0, &StrokeAbsTransparency, PCF_REFRESH),
    PanelCheck(1048, 0, &StrokeSmoothAbsTransparency),
    PanelCheck(1049, 0, &StrokeImageBarrel, PCF_REFRESH),
    PanelCheck(1051, 0, &StrokeBarrelRandom, PCF_REFRESH),
    PanelCheck(1074, 0, &StrokeBarrelReverse),
    PanelCheck(1052, 0, &StrokeBarrelZero),
    PanelCheck(1053, 0, &StrokeGhostWrite),
    PanelCheck(1054, 0, &StrokeDisplacementReseed),
    PanelCheck(1055, 0, &StrokeBarrelReseed),
    PanelCheck(1056, 0, &StrokeBarrelNoRepeat),
    PanelCheck(1069, 0, &StrokeHueLock),
    PanelCheck(1093, 0, &StrokeShadow),
    PanelRadioAlways(1059, 0, 0, &StrokeFadeMode, PCF_REFRESH),
    PanelRadioAlways(1060, 0, 1, &StrokeFadeMode, PCF_REFRESH),
    PanelRadioAlways(1061, 0, 2, &StrokeFadeMode, PCF_REFRESH),
    PanelRadioAlways(1064, 0, 3, &StrokeFadeMode, PCF_REFRESH),
    PanelRadioAlways(1076, 0, 4, &StrokeFadeMode, PCF_REFRESH),
    PanelRadioAlways(1082, 0, 0, &StrokeSizeMode, PCF_REFRESH),
    PanelRadioAlways(1062, 0, 1, &StrokeSizeMode, PCF_REFRESH),
    PanelRadioAlways(1063, 0, 2, &StrokeSizeMode, PCF_REFRESH),
    PanelRadioAlways(1065, 0, 4, &StrokeSizeMode, PCF_REFRESH),
    PanelRadioAlways(1066, 0, 5, &StrokeSizeMode, PCF_REFRESH),
    PanelRadioAlways(1085, 0, 0, &StrokeRotationMode, PCF_REFRESH),
    PanelRadioAlways(1071, 0, 1, &StrokeRotationMode, PCF_REFRESH),
    PanelRadioAlways(1072, 0, 2, &StrokeRotationMode, PCF_REFRESH),
    PanelRadioAlways(1073, 0, 3, &StrokeRotationMode, PCF_REFRESH),
    PanelRadioAlways(1075, 0, 4, &StrokeRotationMode, PCF_REFRESH),
    PanelRadioAlways(1070, 0, 5, &StrokeRotationMode, PCF_REFRESH),
    PanelCheck(1083, 0, &StrokeSizeReseed),
    PanelCheck(1084, 0, &StrokeRotateReseed),
    PanelCheck(1057, 0, &StrokeFlipReseed),
    PanelUnsigned(10102, &StrokeInterval, 1, INT32_MAX),
    PanelUnsigned(10104, &StrokeDisplacementSeed, 0, INT32_MAX),
    PanelUnsigned(10106, &StrokeBarrelSeed, 0, INT32_MAX),
    PanelUnsigned(10108, &StrokeSizeSeed, 0, INT32_MAX, PCF_ON_LEAVE),
    PanelUnsigned(10111, &StrokeRotateSeed, 0, INT32_MAX, PCF_ON_LEAVE),
    PanelUnsigned(10112, &StrokeFlipSeed, 0, INT32_MAX, PCF_ON_LEAVE),
    PanelUnsigned(10116, &StrokeShadowBlend, 0, 100, PCF_ON_LEAVE | PCF_REFRESH),
    PanelUnsigned(10115, &StrokeShadowSoftness, 0, 100, PCF_ON_LEAVE | PCF_REFRESH),
};
// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char StrokePanel[] = R"panel(caption "Brush Stroke"
    combo 1081 "Brush"
    button 6503 "Load"
    button 6504 "Make"
    combo 1050 "Mode"
    group -1 "Palette"
    button 1034 "Edit"
    checkline 1047 1067 "Smooth" "Wrap"
    endgroup
    group -1 "Application Mode"
    checkline 1068 1069 1048 "Abs.Trans." "Hue Lock" "Smoothing"
    endgroup
    group -1 "Positioning"
    edit 10102 "Spacing"
    button 1035 "Guess"
    edit 10105 "Roughness"
    edit 10104 "Seed"
    check 1054 "Reseed"
    endgroup
    group -1 "Timeline"
    check 1053 "Ghostwrite"
    endgroup
    column
    group -1 "Image Barrel"
    checkline 1049 1051 1074 1052 "Pour" "Random" "Reverse" "Zero"
    edit 10106 "Seed"
    checkline 1055 1056 "Reseed" "NoRep"
    endgroup
    group -1 "Fading"
    radioline 1059 1060 1061 1064 1076 "No Fade" "Fade Out" "Fade In" "Fade Peak" "Fade Valley"
    endgroup
    group -1 "Shadow"
    check 1093 "On"
    edit 10115 "Soft"
    edit 10116 "Level"
    edit 10114 "Xo"
    edit 10113 "Yo"
    endgroup
    group -1 "Flipping"
    text -1 "Modes"
    radioline 1086 1087 1089 "None" "H" "RH"
    radioline 1090 1091 1092 "None" "V" "RV"
    edit 10112 "Seed"
    check 1057 "Reseed"
    endgroup
    column
    group -1 "Sizing"
    edit 10103 "Size1"
    edit 10107 "Size2"
    edit 10108 "Seed"
    check 1083 "Reseed"
    text -1 "Method"
    radioline 1082 1063 1065 1066 1062 "None" "Absolute" "Grow" "Shrink" "Random"
    endgroup
    group -1 "Rotation"
    edit 10109 "Rot1"
    edit 10110 "Rot2"
    edit 10111 "Seed"
    check 1084 "Reseed"
    text -1 "Method"
    radioline 1085 1071 1072 1073 1075 1070 "None" "Absolute" "Follow" "CW" "CCW" "Random"
    endgroup
)panel";
// Its script keywords: each argument in order and where it goes.
static const OpKeywordSpec StrokeKeywords[] = {
    // keyword, count, runs, arguments
    {"STROKE", -1, 1, {}},
    {"STPOS", 5, 0, {KwInt(31), KwInt(32), KwInt(33), KwFlag(34), KwFlag(35)}},
    {"STAPP", 3, 0, {KwFlag(28), KwFlag(29), KwFlag(30)}},
    {"STPAL", 2, 0, {KwFlag(26), KwFlag(27)}},
    {"STFADE", 1, 0, {KwInRange(25, 0, 4)}},
    {"STFLIP", 4, 0, {KwInt(23), KwFlag(24), KwSpecial(), KwSpecial()}},
    {"STROTATE", 5, 0, {KwReal(18), KwReal(19), KwInt(20), KwFlag(21), KwInt(22)}},
    {"STSIZING", 5, 0, {KwReal(13), KwReal(14), KwInt(15), KwFlag(16), KwInt(17)}},
    {"STSHADOW", 5, 0, {KwFlag(8), KwInt(9), KwInt(10), KwInt(11), KwInt(12)}},
    {"STBARREL", 7, 0, {KwFlag(1), KwFlag(2), KwFlag(3), KwFlag(4), KwFlag(5), KwFlag(6), KwInt(7)}},
};
// Marked extern because a const at namespace scope is otherwise local to its file.
// StoreStrokeOpImage takes the Setup place ahead of StrokeWorker, which does nothing while
// StrokeOpImage is null.
extern const OpSpec StrokeOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_STROKE, {"StrokeDlg", StrokePanel, nullptr, nullptr, StrokeCommands}, OPF_WHOLE_IMAGE | OPF_NEEDS_BRUSH,
    {StoreStrokeOpImage, nullptr, ApplyWholeImage, StrokeWorker, nullptr, nullptr, nullptr},
    {},
    StrokeRows, StrokeKeywords};
