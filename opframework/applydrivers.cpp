// The shared apply drivers. Each follows one frame: lock the image, make sure a mask exists,
// open an abortable progress report, capture undo, walk the region calling the worker in the
// driver's form, and close everything, putting the image back from this run's capture when the
// worker failed or the user stopped. The region's rows go through RunBands: in bands on several
// threads for a worker that may run so, else row by row.
#include "opframework/applydrivers.h"

#include <cstdio>
#include <cstring>

#include "core/image.h"
#include "core/memory.h"
#include "core/messages.h"
#include "core/rowkernels.h"
#include "core/threadslot.h"
#include "core/transfer.h"
#include "display/undo.h"
#include "display/undorows.h"
#include "opframework/bands.h"
#include "opframework/lookuptables.h"
#include "opframework/opregion.h"
#include "opframework/opstate.h"
#include "display/views.h"
#include "display/viewtable.h"
#include "opframework/savedimages.h"
#include "services/progress.h"
#include "services/selectionstate.h"
#include "services/generationstate.h"

int32_t GenerationCount;
int32_t CurrentGeneration;

enum { LAYER_MODE_WARP = 16 };

// ---- The selection mask ----

int EnsureSelectionMask(int32_t width, int32_t height)
{
    if (width < 1 || height < 1) return 1;
    if (SelectionMaskHandle && (MaskWidth != width || MaskHeight != height)) {
        MemFreeVirtual(SelectionMaskHandle);   // unlocks it first
        SelectionMaskHandle = 0;
        SelectionMask = nullptr;
    }
    if (!SelectionMaskHandle) {
        uint64_t bytes = (uint64_t)width * (uint64_t)height;
        SelectionMaskHandle = bytes <= 0xFFFFFFF0u ? MemAllocVirtual((uint32_t)bytes, "Mask") : 0;
        if (!SelectionMaskHandle) {
            ShowNumberedMessage(59, 0);
            return 1;
        }
        MaskWidth = width;
        MaskHeight = height;
        SelectionState.Owner = nullptr;   // drawn on no picture
        SelectionState.OwnerClosed = 0;
        SelectionMask = (uint8_t*)MemLock(SelectionMaskHandle);
        if (!SelectionMask) return 1;
        memset(SelectionMask, 255, (size_t)bytes);   // no selection: everything is selected
        return 0;
    }
    if (!SelectionMask) SelectionMask = (uint8_t*)MemLock(SelectionMaskHandle);
    return SelectionMask ? 0 : 1;
}

void ReleaseSelectionMask(void)
{
    if (SelectionMaskHandle && SelectionMask) MemUnlock(SelectionMaskHandle);
    SelectionMask = nullptr;
}

// ---- The common frame ----

struct DriverRun {
    ImageRecord* Image;
    int32_t Left, Top, Right, Bottom;   // OpRegion clamped to the image; empty when Right < Left
    ImageRecord* Capture;               // this run's undo level, null when none was made
    int ProgressOpen;
    OpHeldImage Held{nullptr};          // Image, null once a worker closed it
};

static ImageRecord* ImageOfView(int32_t viewIndex)
{
    if (!ViewTable || viewIndex < 0 || viewIndex >= ViewCount) return nullptr;
    return ViewTable[viewIndex].Image;
}

static int IsWarpLayer(const ImageRecord* image)
{
    return image && image->IsLayer && image->TransferMode == LAYER_MODE_WARP;
}

// The image locked and a mask of its size. 0, or 1 after the message with the driver's letter.
static int BeginRun(DriverRun& run, int32_t viewIndex, const char* letter)
{
    run.Capture = nullptr;
    run.ProgressOpen = 0;
    run.Image = run.Held.Image = ImageOfView(viewIndex);
    if (!run.Image || ImageLock(run.Image)) {
        ShowNumberedMessage(60, 0);
        return 1;
    }
    if (EnsureSelectionMask(run.Image->Width, run.Image->Height)) {
        ShowNumberedMessage2(62, 1, letter);
        ImageUnlock(run.Image);
        return 1;
    }
    // A setup or a script may have moved the region; the drivers never leave the image.
    run.Left = OpRegion.Left < 0 ? 0 : OpRegion.Left;
    run.Top = OpRegion.Top < 0 ? 0 : OpRegion.Top;
    run.Right = OpRegion.Right > run.Image->Width - 1 ? run.Image->Width - 1 : OpRegion.Right;
    run.Bottom = OpRegion.Bottom > run.Image->Height - 1 ? run.Image->Height - 1 : OpRegion.Bottom;
    return 0;
}

// Progress over the region's rows, titled with the operation's name.
static void OpenProgress(DriverRun& run)
{
    char title[101];
    snprintf(title, sizeof title, "%s", StringTableText(CurrentOpId) ? StringTableText(CurrentOpId) : "");
    int32_t rows = run.Bottom - run.Top + 1;
    BeginProgressAbortable(title, rows > 0 ? rows : 1, 2);
    run.ProgressOpen = 1;
}

// The capture. Every driver captures, whatever the undo levels: workers of the per-pixel
// drivers read the unchanged region from the copy, and a stop needs it to roll back. A driver
// whose level is not kept at undo levels 0 drops it again at the end.
static int Capture(DriverRun& run, int whole, int unfilled = 0)
{
    UndoDropRedo(run.Image);
    UndoCopyPixels = nullptr;   // a failed capture publishes no copy
    UndoCopyRows = nullptr;
    const int32_t x0 = whole ? 0 : run.Left, y0 = whole ? 0 : run.Top;
    const int32_t x1 = whole ? run.Image->Width - 1 : run.Right, y1 = whole ? run.Image->Height - 1 : run.Bottom;
    int rc = unfilled ? CaptureUndoUnfilled(x0, y0, x1, y1, run.Image) : CaptureUndo(x0, y0, x1, y1, run.Image);
    run.Capture = rc ? nullptr : CurrentUndoCapture;
    return rc;
}

// The capture of a row loop whose worker reads nothing but the pixel it changes: each row goes
// into the level just before it changes (UndoFillCaptureThrough), so the region is read once
// instead of being copied first. A failed capture lets the operation run without undo.
static void CaptureInPass(DriverRun& run)
{
    if (run.Right < run.Left || run.Bottom < run.Top)
        Capture(run, 0);
    else
        Capture(run, 0, 1);
}

// A worker that put its result into a new image drops the capture it left unchanged.
static int IsUndoLevel(const ImageRecord* level)
{
    for (int32_t i = 0; UndoStack && i < UndoStackSlots; i++)
        if (UndoStack[i] == level) return 1;
    return 0;
}

// Closes the run; on failure puts the image back from this run's capture. 0 or 1 (also when
// the worker closed the image: its levels went with it).
static int EndRun(DriverRun& run, int failed, int dropAtZeroLevels)
{
    if (run.ProgressOpen) EndProgress();
    ReleaseSelectionMask();
    if (!run.Held.Image) return 1;
    UndoCompleteCapture();   // the rows a stop left unsaved still hold their pixels
    if (run.Capture && !IsUndoLevel(run.Capture)) run.Capture = nullptr;
    if (run.Capture) {
        if (failed && CurrentUndoCapture == run.Capture) {
            UndoRevertCurrentCapture(run.Image);   // destroys the level
        } else {
            ImageUnlock(run.Capture);
            if (dropAtZeroLevels && UndoLevels == 0) UndoDropNewest(run.Image);
        }
    }
    ImageUnlock(run.Image);
    return failed ? 1 : 0;
}

static inline uint8_t MaskAt(const ImageRecord* image, int32_t x, int32_t y)
{
    return SelectionMask[(size_t)image->RowOffsets[y] + (size_t)x];
}

static inline uint32_t PixelWord(const uint8_t* p)
{
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

static inline void StoreWord(uint8_t* p, uint32_t v)
{
    p[0] = (uint8_t)v;
    p[1] = (uint8_t)(v >> 8);
    p[2] = (uint8_t)(v >> 16);
    p[3] = (uint8_t)(v >> 24);
}

// The worker of the run in the form the driver calls, or null when the slot holds another form.
static const OpWorkerSlot* WorkerOfForm(int32_t form, int useMap)
{
    const OpWorkerSlot& slot = useMap ? RunOp.MapWorker : RunOp.Worker;
    return slot.Form == form ? &slot : nullptr;
}

// What a run's row functions are given.
struct RowWork {
    const DriverRun* Run;
    const OpWorkerSlot* Worker;
    int32_t Form;   // OPW_PIXEL_AT, or OPW_COLOR / OPW_COLOR_AT / OPW_PIXEL for their drivers
    int Warp;       // map pixels of a warp layer: replaced whole, no mask
};

// The worker called at every selected pixel of the rows with its position.
static void SelectedPixelsAt(void* context, int32_t, int32_t top, int32_t bottom)
{
    const RowWork& w = *(const RowWork*)context;
    const DriverRun& run = *w.Run;
    for (int32_t y = top; y <= bottom; y++)
        for (int32_t x = run.Left; x <= run.Right; x++) {
            uint8_t m = MaskAt(run.Image, x, y);
            if (m) w.Worker->PixelAt(ImagePixel(run.Image, x, y), x, y, m);
        }
}

static void FillCaptureThrough(void*, int32_t bottom)
{
    UndoFillCaptureThrough(bottom);
}

// May this run go in bands? Not when the operation's source image is the image it changes:
// its worker reads pixels that other bands are changing.
static int32_t RunSlots(const DriverRun& run)
{
    if (SourcePixels && SourcePixels == run.Image->Pixels) return 1;
    return THREAD_SLOTS;
}

// Rows of a failed wave put back from the run's capture, to be worked again.
static int PutRowsBack(void* context, int32_t top, int32_t bottom)
{
    const RowWork& w = *(const RowWork*)context;
    return UndoPutRowsBack(w.Run->Image, top, bottom);
}

// The run's rows through RunBands (context: its RowWork). Non-zero when the user stopped or a
// band failed.
static int WorkRows(const DriverRun& run, BandWorkFn work, void* context, BandWaveFn beforeWave, int32_t slots)
{
    BandJob job;
    job.Work = work;
    job.BeforeWave = beforeWave;
    job.Restore = PutRowsBack;
    job.Context = context;
    job.Top = run.Top;
    job.Bottom = run.Bottom;
    job.ProgressBase = run.Top;
    job.Slots = slots;
    return RunBands(job);
}

// ---- The drivers ----

static int WholeImageRun(int32_t viewIndex, int analysis)
{
    const OpWorkerSlot* worker = WorkerOfForm(OPW_WHOLE, 0);
    if (!worker) return 1;
    DriverRun run;
    if (BeginRun(run, viewIndex, analysis ? "F" : "E")) return 1;
    OpenProgress(run);
    // A worker that builds its result apart leaves the image as it was until the result takes
    // its buffers: the capture is completed then (taking the old buffers) or at the end. One
    // that changes only the region its setup set has that region captured.
    if (analysis) {
        UndoImagePixels = run.Image->Pixels;
        UndoImageRows = run.Image->RowOffsets;
        UndoImageWidth = run.Image->Width;
        UndoImageHeight = run.Image->Height;
    } else if (Capture(run, !OpChangesRegionOnly(CurrentOpId), OpBuildsOwnResult(CurrentOpId))) {
        return EndRun(run, 1, 0);
    }
    int failed = worker->Whole(run.Image->Pixels, SelectionMask) != 0;
    return EndRun(run, failed, 0);
}

int RefuseUnchanged(void)
{
    if (!SequenceGenerating) ShowNumberedMessage(65, 0);
    return 2;
}

int RefuseNoChange(int32_t viewIndex, int repaint)
{
    if (repaint && ViewTable && viewIndex >= 0 && viewIndex < ViewCount && ViewTable[viewIndex].Window)
        ViewInvalidate(ViewTable[viewIndex].Window);
    return RefuseUnchanged();
}

int ApplyWholeImage(HostWindow, int32_t viewIndex)
{
    return WholeImageRun(viewIndex, 0);
}

int ApplyAnalysis(HostWindow, int32_t viewIndex)
{
    return WholeImageRun(viewIndex, 1);
}

static void PerPixelRows(void* context, int32_t, int32_t top, int32_t bottom)
{
    const RowWork& w = *(const RowWork*)context;
    const DriverRun& run = *w.Run;
    for (int32_t y = top; y <= bottom; y++) {
        if (w.Worker->Pixel == LookupTablePixel) {
            // The table operations take a row at a time: the same result as pixel by pixel.
            LookupTableSpan(ImagePixel(run.Image, run.Left, y), &SelectionMask[run.Image->RowOffsets[y] + run.Left],
                            run.Right - run.Left + 1);
            continue;
        }
        for (int32_t x = run.Left; x <= run.Right; x++) {
            uint8_t m = MaskAt(run.Image, x, y);
            if (m) w.Worker->Pixel(ImagePixel(run.Image, x, y), m);
        }
    }
}

int ApplyPerPixel(HostWindow, int32_t viewIndex)
{
    const OpWorkerSlot* worker = WorkerOfForm(OPW_PIXEL, 0);
    if (!worker) return 1;
    DriverRun run;
    if (BeginRun(run, viewIndex, "A")) return 1;
    OpenProgress(run);
    CaptureInPass(run);
    // The table's combine keeps alpha: set here once, not by each band.
    const int32_t keptAlpha = CombineKeepsAlpha;
    if (worker->Pixel == LookupTablePixel) CombineKeepsAlpha = 1;
    RowWork work = {&run, worker, OPW_PIXEL, 0};
    int failed = WorkRows(run, PerPixelRows, &work, FillCaptureThrough, RunSlots(run));
    CombineKeepsAlpha = keptAlpha;
    return EndRun(run, failed, 1);
}

// The blend of a colour function's answer into the pixel at mask value m.
static inline uint32_t BlendColor(uint32_t old, uint32_t fresh, uint32_t m)
{
    uint32_t keep = 255 - m;
    if (OpAlphaMode) {
        uint32_t v = ((fresh & 0xFF) + ((fresh >> 8) & 0xFF) + ((fresh >> 16) & 0xFF)) / 3;
        uint32_t a = (v * m + (old >> 24) * keep) / 255;
        return (old & 0x00FFFFFFu) | a << 24;
    }
    uint32_t r = ((fresh & 0xFF) * m + (old & 0xFF) * keep) / 255;
    uint32_t g = (((fresh >> 8) & 0xFF) * m + ((old >> 8) & 0xFF) * keep) / 255;
    uint32_t b = (((fresh >> 16) & 0xFF) * m + ((old >> 16) & 0xFF) * keep) / 255;
    return r | g << 8 | b << 16 | (old & 0xFF000000u);
}

// What the worker is given: the pixel, or under the alpha mode its alpha in every channel.
static inline uint32_t ColorInput(uint32_t old)
{
    if (!OpAlphaMode) return old;
    uint32_t a = old >> 24;
    return a | a << 8 | a << 16 | a << 24;
}

// How many of the first count mask values are 255.
static int32_t FullySelectedRun(const uint8_t* mask, int32_t count)
{
    return (int32_t)ByteRunLength(mask, (size_t)count, 255);
}

// One row of a colour function from x0 on: the answers blended into the selected pixels.
// Runs of fully selected pixels go to the function's row form when it has one: at mask 255
// outside the alpha mode the blend keeps the answer's colour and the old alpha, as it does.
static void ColorRow(const OpWorkerSlot* worker, int withPosition, uint8_t* row, const uint8_t* mask, int32_t x0,
                     int32_t count, int32_t y)
{
    const bool alpha = OpAlphaMode != 0;
    const OpColorRowFn rowForm = withPosition || alpha ? nullptr : worker->Row;
    for (int32_t i = 0; i < count; i++) {
        uint32_t m = mask[i];
        if (!m) continue;
        uint8_t* p = row + (size_t)i * 4;
        if (m == 255 && rowForm) {
            int32_t run = FullySelectedRun(mask + i, count - i);
            rowForm(p, run);
            i += run - 1;
            continue;
        }
        uint32_t old = PixelWord(p);
        uint32_t fresh = withPosition ? worker->ColorAt(ColorInput(old), x0 + i, y) : worker->Color(ColorInput(old));
        // At full mask the blend gives the answer's colour exactly.
        StoreWord(p, m == 255 && !alpha ? (fresh & 0x00FFFFFFu) | (old & 0xFF000000u) : BlendColor(old, fresh, m));
    }
}

static void ColorRows(void* context, int32_t, int32_t top, int32_t bottom)
{
    const RowWork& w = *(const RowWork*)context;
    const DriverRun& run = *w.Run;
    const int32_t count = run.Right - run.Left + 1;
    for (int32_t y = top; y <= bottom && count > 0; y++) {
        uint8_t* row = ImagePixel(run.Image, run.Left, y);
        if (w.Warp) {
            // A map pixel is replaced whole: the mask and the blend do not apply to positions.
            for (int32_t i = 0; i < count; i++)
                StoreWord(row + (size_t)i * 4, w.Worker->Color(PixelWord(row + (size_t)i * 4)));
            continue;
        }
        // The next row's mask asked for ahead: a row's few lines would each wait on memory.
        if (y < run.Bottom) {
            const uint8_t* next = &SelectionMask[(size_t)run.Image->RowOffsets[y + 1] + (size_t)run.Left];
            for (int32_t i = 0; i < count; i += 64) __builtin_prefetch(next + i);
        }
        ColorRow(w.Worker, w.Form == OPW_COLOR_AT, row,
                 &SelectionMask[(size_t)run.Image->RowOffsets[y] + (size_t)run.Left], run.Left, count, y);
    }
}

static int ColorFunctionRun(int32_t viewIndex, int withPosition)
{
    DriverRun run;
    if (BeginRun(run, viewIndex, "A")) return 1;
    int warp = !withPosition && IsWarpLayer(run.Image) && RunMapCapable;
    const OpWorkerSlot* worker = WorkerOfForm(withPosition ? OPW_COLOR_AT : OPW_COLOR, warp);
    if (!worker) return EndRun(run, 1, 0);
    OpenProgress(run);
    // A worker with the position may read neighbours from the copy: it is taken whole first.
    if (withPosition)
        Capture(run, 0);
    else
        CaptureInPass(run);
    RowWork work = {&run, worker, withPosition ? OPW_COLOR_AT : OPW_COLOR, warp};
    // The map workers of warp layers keep to one thread.
    int failed = WorkRows(run, ColorRows, &work, FillCaptureThrough, warp ? 1 : RunSlots(run));
    return EndRun(run, failed, 1);
}

int ApplyColorFunction(HostWindow, int32_t viewIndex)
{
    return ColorFunctionRun(viewIndex, 0);
}

int ApplyColorFunctionAt(HostWindow, int32_t viewIndex)
{
    return ColorFunctionRun(viewIndex, 1);
}

int ApplyPerPixelAt(HostWindow, int32_t viewIndex)
{
    const OpWorkerSlot* worker = WorkerOfForm(OPW_PIXEL_AT, 0);
    if (!worker) return 1;
    DriverRun run;
    if (BeginRun(run, viewIndex, "B")) return 1;
    OpenProgress(run);
    Capture(run, OpChangesWholeImage(CurrentOpId));
    RowWork work = {&run, worker, OPW_PIXEL_AT, 0};
    int failed = WorkRows(run, SelectedPixelsAt, &work, nullptr, RunSlots(run));
    return EndRun(run, failed, 1);
}

uint8_t* GenerationMask;

// Every pixel of the rows, selected or not, in the worker's row form when it has one.
static void GenerationRows(void* context, int32_t, int32_t top, int32_t bottom)
{
    const RowWork& w = *(const RowWork*)context;
    const DriverRun& run = *w.Run;
    for (int32_t y = top; y <= bottom; y++) {
        if (w.Worker->RowAt && run.Right >= run.Left) {
            w.Worker->RowAt(ImagePixel(run.Image, run.Left, y), run.Left, y,
                            &SelectionMask[(size_t)run.Image->RowOffsets[y] + (size_t)run.Left],
                            run.Right - run.Left + 1);
            continue;
        }
        for (int32_t x = run.Left; x <= run.Right; x++)
            w.Worker->PixelAt(ImagePixel(run.Image, x, y), x, y, MaskAt(run.Image, x, y));
    }
}

int ApplyGenerations(HostWindow, int32_t viewIndex)
{
    const OpWorkerSlot* worker = WorkerOfForm(OPW_PIXEL_AT, 0);
    if (!worker) return 1;
    DriverRun run;
    if (BeginRun(run, viewIndex, "C")) return 1;
    if (RunOp.Prepare) RunOp.Prepare();
    OpenProgress(run);
    if (Capture(run, 0)) return EndRun(run, 1, 0);
    int32_t generations = GenerationCount > 0 ? GenerationCount : 1;
    size_t maskBytes = (size_t)run.Image->Width * (size_t)run.Image->Height;
    uint8_t* saved = nullptr;
    if (generations > 1) {
        saved = (uint8_t*)MemAlloc((uint32_t)(maskBytes + 16), "msk2");
        if (!saved) {
            ShowNumberedMessage2(22, 1, "for Generations");
            return EndRun(run, 1, 0);
        }
        memcpy(saved, SelectionMask, maskBytes);
    }
    GenerationMask = saved;
    RowWork work = {&run, worker, OPW_PIXEL_AT, 0};
    // Generations after the first read what the first wrote, in the mask as in the image:
    // such runs keep to one thread.
    const int32_t slots = generations > 1 ? 1 : RunSlots(run);
    int failed = 0;
    for (int32_t g = 0; g < generations && !failed; g++) {
        CurrentGeneration = g;
        failed = WorkRows(run, GenerationRows, &work, nullptr, slots);
        // A worker may use the mask as scratch space within a generation.
        if (saved && !failed) memcpy(SelectionMask, saved, maskBytes);
    }
    GenerationMask = nullptr;
    if (saved) MemFree(saved);
    return EndRun(run, failed, 0);
}

int ApplyGeometry(HostWindow, int32_t viewIndex)
{
    DriverRun run;
    if (BeginRun(run, viewIndex, "D")) return 1;
    const OpWorkerSlot* worker = WorkerOfForm(OPW_PIXEL_AT, IsWarpLayer(run.Image) && RunMapCapable);
    if (!worker) return EndRun(run, 1, 0);
    OpenProgress(run);
    if (Capture(run, 0)) return EndRun(run, 1, 0);
    RowWork work = {&run, worker, OPW_PIXEL_AT, 0};
    // The map workers of warp layers keep to one thread.
    const int32_t slots = IsWarpLayer(run.Image) && RunMapCapable ? 1 : RunSlots(run);
    int failed = WorkRows(run, SelectedPixelsAt, &work, nullptr, slots);
    return EndRun(run, failed, 0);
}
