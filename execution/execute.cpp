// The execution driver: the one road by which an operation is applied to a view's image. It
// prepares the run state, masks, calls the operation's Setup, ApplyDriver and Finish once per
// splatter pass, then counts the change, refreshes the views of the image and feeds the
// filmstrip. Results: 0 applied, 1 not applied, 2 refused by the operation's setup.
#include "execution/execute.h"

#include <cstdio>
#include <cstring>
#include <utility>

#include "core/image.h"
#include "core/memory.h"
#include "core/messages.h"
#include "core/transfer.h"
#include "display/outline.h"
#include "display/viewtable.h"
#include "display/viewhost.h"
#include "display/viewmap.h"
#include "display/views.h"
#include "display/zoom.h"
#include "execution/settingsfile.h"
#include "imagefiles/filehooks.h"
#include "animation/animhooks.h"
#include "animation/filmstore.h"
#include "animation/generation.h"
#include "areas/areahooks.h"
#include "areas/colorkey.h"
#include "areas/selection.h"
#include "areas/splatter.h"
#include "areas/tracker.h"
#include "opframework/applydrivers.h"
#include "opframework/geometry.h"
#include "opframework/opregion.h"
#include "opframework/ophost.h"
#include "opframework/opstate.h"
#include "opframework/savedimages.h"
#include "services/chrono.h"
#include "services/log.h"
#include "services/opids.h"
#include "services/progress.h"
#include "services/selectionstate.h"
#include "services/generationstate.h"
#include "display/displaysettings.h"
#include "opframework/runsettings.h"
#include "services/shellstate.h"

int32_t RegionPreset;
int32_t AppliedOpCount;
int32_t SampleOnExecute;

static int32_t StepRunAllowed;    // the next run is a step of the run under way

enum {
    LAYER_MODE_WARP = 16,
    VIEW_KIND_ALPHA = 1
};

// What a run keeps between its steps.
struct ExecuteRun {
    HostWindow Window;
    int32_t View;
    const char* Name;           // the operation's name for the log and the chronograph
    int32_t ChronoStart;
    int Splatter;               // passes are splatter blobs
    int OverallWasRunning;      // an overall progress ran before: it is not ours to drive
    int32_t SavedSplatter;      // Make Area's switch, restored at the end
    OpHeldImage* Image;         // the view's image when the run started (null once closed)
    int NothingDrawn;           // no area was drawn when the run began
    int AreaOutside;            // the area's box lies beyond the picture
    // The second images the pass locked, null once a step closed one (the role itself then
    // names another open image): only these are unlocked. Valid during the pass.
    OpHeldImage *SourceLocked, *BrushLocked;
    int WholeImage;
    OpDriverFn Driver;
};

static ImageRecord* ImageOfView(int32_t view)
{
    return ViewTable && view >= 0 && view < ViewCount ? ViewTable[view].Image : nullptr;
}

int ViewImageIsWarpLayer(int32_t viewIndex)
{
    const ImageRecord* image = ImageOfView(viewIndex);
    return image && image->IsLayer && image->TransferMode == LAYER_MODE_WARP ? 1 : 0;
}

// A step of the run (a setup, a worker, a script step) may have closed the view's image or
// views before it: the run goes on only while its window still shows that image.
static int StillShown(ExecuteRun& run)
{
    ImageRecord* image = run.Image->Image;
    if (!image) return 0;
    if (ImageOfView(run.View) == image && ViewTable[run.View].Window == run.Window) return 1;
    int32_t found = ViewIndexFromWindow(run.Window);
    if (found < 0 || ViewTable[found].Image != image) return 0;
    run.View = found;
    return 1;
}

static void Invalidate(HostWindow window)
{
    if (window) ViewHost.Invalidate(window, 0);
}

// The end of the passes: splatter ends, the overall progress it opened ends, Make Area's
// switch comes back. Every return from inside a pass goes through here.
static void EndPasses(ExecuteRun& run)
{
    if (run.Splatter) {
        SplatterEnd(run.View);
        if (!run.OverallWasRunning) EndOverallProgress();
        run.Splatter = 0;
    }
    if (CurrentOpId == OP_MAKE_AREA) SplatterOption = run.SavedSplatter;
}

// A run that began with no area drawn leaves none: the mask it ends with (the drivers' own,
// or one an operation resized with the image) stands for none while it selects every pixel.
static void KeepWholeMask(const ExecuteRun& run)
{
    if (run.NothingDrawn && SelectionMaskHandle) WholeMaskHandle = SelectionMaskHandle;
}

static int Leave(ExecuteRun& run, int result, int invalidate)
{
    if (invalidate) Invalidate(run.Window);
    EndPasses(run);
    KeepWholeMask(run);
    OperationRunning = 0;
    return result;
}

static void LogRun(const ExecuteRun& run)
{
    if (!LogFile) return;
    if (SequenceGenerating)
        LogPrintf("Operation : %.100s Frame: %ld Level: %ld\n", run.Name, (long)GenerateFrameIndex + 1,
                  (long)GenerateLevel + 1);
    else
        LogPrintf("Operation : %.100s\n", run.Name);
    char title[151] = "";
    OpHost.WindowTitle(run.Window, title, sizeof title);
    LogPrintf("On : %.150s\n", title);
}

// Nothing selected: the whole image is the selection, its box, centre and radii.
void SelectWholeImage(const ImageRecord* image)
{
    SelectionBox[0] = 0;
    SelectionBox[1] = 0;
    SelectionBox[2] = image->Width - 1;
    SelectionBox[3] = image->Height - 1;
    SelectionCentre[0] = SelectionRadii[0] = image->Width / 2;
    SelectionCentre[1] = SelectionRadii[1] = image->Height / 2;
    for (int i = 0; i < 4; i++) MaskReach[i] = 0;
}

static int32_t Clamp(int32_t v, int32_t lo, int32_t hi)
{
    return v < lo ? lo : v > hi ? hi : v;
}

// The mask's bytes, locked for a look; *locked says whether this call locked them.
static const uint8_t* LookAtMask(int* locked)
{
    *locked = 0;
    if (!SelectionMaskHandle || MaskWidth < 1 || MaskHeight < 1) return nullptr;
    if (SelectionMask) return SelectionMask;
    const uint8_t* bytes = (const uint8_t*)MemLock(SelectionMaskHandle);
    *locked = bytes != nullptr;
    return bytes;
}

static void EndLookAtMask(int locked)
{
    if (locked) MemUnlock(SelectionMaskHandle);
}

// The drivers that skip every pixel outside the area: under them an area without a pixel of
// the region changes nothing. The others hand the mask to workers that may draw beyond it (a
// generator, Lightning along a drawn line, Extend), or only measure; of those, the operations
// marked OPF_KEEPS_TO_AREA change nothing while no pixel is selected.
static int KeepsToItsArea(OpDriverFn driver)
{
    return driver == ApplyPerPixel || driver == ApplyColorFunction || driver == ApplyColorFunctionAt ||
           driver == ApplyPerPixelAt || driver == ApplyGeometry;
}

// The mask is zero all over the rectangle (inclusive). A mask drawn on another picture keeps
// its pixels where they were drawn: beyond its edges nothing is selected.
static int MaskEmptyIn(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    int locked;
    const uint8_t* mask = LookAtMask(&locked);
    if (!mask) return 0;
    if (left < 0) left = 0;
    if (top < 0) top = 0;
    if (right > MaskWidth - 1) right = MaskWidth - 1;
    if (bottom > MaskHeight - 1) bottom = MaskHeight - 1;
    int empty = 1;
    for (int32_t y = top; empty && y <= bottom; y++) {
        const uint8_t* row = mask + (size_t)y * (size_t)MaskWidth;
        for (int32_t x = left; x <= right; x++)
            if (row[x]) {
                empty = 0;
                break;
            }
    }
    EndLookAtMask(locked);
    return empty;
}

// The run would change nothing: its area lies beyond the picture; or no pixel of the region is
// selected for a driver that keeps to it; or none of the picture for a marked operation, whose
// setup may move the region and whose worker may reach past it from any selected pixel.
static int AreaChangesNothing(const OperationDescriptor* d, const ImageRecord* image, int areaOutside)
{
    int keepsToRegion = KeepsToItsArea(d->Run.ApplyDriver);
    if (!keepsToRegion && !d->KeepsToArea) return 0;
    if (areaOutside) return 1;
    // The region meets the picture, and a mask known whole selects every pixel of it.
    if (MaskKnownWhole(image)) return 0;
    if (keepsToRegion) return MaskEmptyIn(OpRegion.Left, OpRegion.Top, OpRegion.Right, OpRegion.Bottom);
    return MaskEmptyIn(0, 0, image->Width - 1, image->Height - 1);
}

// 1 when the box (inclusive, either corner first) has no pixel in the image.
static int BoxMissesImage(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const ImageRecord* image)
{
    if (x1 < x0) std::swap(x0, x1);
    if (y1 < y0) std::swap(y0, y1);
    return x1 < 0 || y1 < 0 || x0 > image->Width - 1 || y0 > image->Height - 1;
}

// The selection's box in order, widened by how far its mask reaches past it (a feathered
// edge), each side kept to the 32-bit range.
static void ReachedBox(int32_t* box)
{
    const int32_t* b = SelectionBox;
    int64_t left = b[0] < b[2] ? b[0] : b[2], right = b[0] < b[2] ? b[2] : b[0];
    int64_t top = b[1] < b[3] ? b[1] : b[3], bottom = b[1] < b[3] ? b[3] : b[1];
    const int64_t sides[4] = {left - MaskReach[0], top - MaskReach[1], right + MaskReach[2], bottom + MaskReach[3]};
    for (int i = 0; i < 4; i++)
        box[i] = (int32_t)(sides[i] < INT32_MIN ? INT32_MIN : sides[i] > INT32_MAX ? INT32_MAX : sides[i]);
}

// OpRegion from the selection's box and the reach of its mask, or as a script placed it, kept
// to the image. 1 when the box lay wholly beyond the image (an area drawn on a larger
// picture): the area holds none of its pixels, though the region kept to the image is a pixel
// of its edge.
static int RegionFromSelection(const ImageRecord* image)
{
    int32_t box[4];
    ReachedBox(box);
    int outside = RegionPreset ? BoxMissesImage(OpRegion.Left, OpRegion.Top, OpRegion.Right, OpRegion.Bottom, image)
                               : BoxMissesImage(box[0], box[1], box[2], box[3], image);
    if (!RegionPreset) {
        OpRegion.Left = Clamp(box[0], 0, image->Width - 1);
        OpRegion.Right = Clamp(box[2], 0, image->Width - 1);
        OpRegion.Top = Clamp(box[1], 0, image->Height - 1);
        OpRegion.Bottom = Clamp(box[3], 0, image->Height - 1);
    }
    RegionPreset = 0;
    if (OpRegion.Right < OpRegion.Left) {
        int32_t t = OpRegion.Left;
        OpRegion.Left = OpRegion.Right;
        OpRegion.Right = t;
    }
    if (OpRegion.Bottom < OpRegion.Top) {
        int32_t t = OpRegion.Top;
        OpRegion.Top = OpRegion.Bottom;
        OpRegion.Bottom = t;
    }
    return outside;
}

// Locks the run's second image (the action image when none was chosen) and copies its fields.
static int TakeSecondImage(ImageRecord** image, int32_t* width, int32_t* height, uint8_t** pixels, uint32_t** rows,
                           OpHeldImage* locked)
{
    if (!*image) *image = ActionImage;
    locked->Image = nullptr;
    if (!*image) return 1;
    if (!(*image)->Pixels) {
        if (ImageLock(*image)) return 1;
        locked->Image = *image;
    }
    *width = (*image)->Width;
    *height = (*image)->Height;
    *pixels = (*image)->Pixels;
    *rows = (*image)->RowOffsets;
    return 0;
}

static void ReleaseSecondImages(ExecuteRun& run)
{
    for (OpHeldImage* locked : {run.SourceLocked, run.BrushLocked}) {
        ImageRecord* image = locked->Image;
        if (image && image != ActionImage && image->Pixels) ImageUnlock(image);
        locked->Image = nullptr;
    }
}

// One application of the operation. Sets *result; non-zero when the run
// must end at once with that result (already cleaned up).
static int RunPass(ExecuteRun& run, int* result, int* early)
{
    RunOp.Prepare = nullptr;
    RunOp.Finish = nullptr;
    GenerationCount = 0;
    OpHeldImage sourceLocked(nullptr), brushLocked(nullptr);
    run.SourceLocked = &sourceLocked;
    run.BrushLocked = &brushLocked;
    if (NoOperationInFrame) {
        RegionPreset = 0;
        KeySampleRequest = 0;
        *early = 1;
        return Leave(run, 0, 0);
    }
    const OperationDescriptor* d = OpDescriptorById(CurrentOpId);
    if (!d) {
        *early = 1;
        return Leave(run, 1, 1);
    }
    ImageRecord* image = ImageOfView(run.View);
    // Decided before Setup: a setup that takes a hold its Finish gives back (Melt) must not
    // run when neither the driver nor Finish will.
    if (ViewImageIsWarpLayer(run.View) && !d->MapCapable) {
        *result = 1;
        return 0;
    }
    // An area without a pixel would change nothing but still leave an undo level.
    if (!run.Splatter && image && AreaChangesNothing(d, image, run.AreaOutside)) {
        *early = 1;
        return Leave(run, RefuseUnchanged(), 1);
    }
    if (d->Run.MapCoords) GeometryInsertAlpha = 0;
    // A row may run otherwise than it stands (Histogram maps colours unless it gathers).
    OpRunSlots slots = d->Run;
    int refused = d->RunInstead ? d->RunInstead(&slots) : -1;
    if (refused == -1) refused = d->Run.Setup ? d->Run.Setup(image, run.View) : 0;
    if (refused) {
        *early = 1;
        return Leave(run, 2, StillShown(run));
    }
    if (!StillShown(run)) {
        *early = 1;
        return Leave(run, 1, 0);
    }
    RunOp = slots;
    RunMapCapable = d->MapCapable;
    run.Driver = RunOp.ApplyDriver;
    run.WholeImage = d->WholeImage;
    *result = 1;
    ActionImage = ImageOfView(run.View);
    OpResultImage = ActionImage;
    OpMadeNewImage = 0;
    if (d->NeedsSource &&
        TakeSecondImage(&SourceImage, &SourceWidth, &SourceHeight, &SourcePixels, &SourceRows, run.SourceLocked)) {
        ShowNumberedMessage(60, 0);
        return 0;
    }
    if (d->NeedsBrush &&
        TakeSecondImage(&BrushImage, &BrushWidth, &BrushHeight, &BrushPixels, &BrushRows, run.BrushLocked)) {
        ShowNumberedMessage(60, 0);
        ReleaseSecondImages(run);
        return 0;
    }
    *result = RunOp.ApplyDriver ? RunOp.ApplyDriver(run.Window, run.View) : 1;
    if (!StillShown(run)) {
        ReleaseSecondImages(run);
        *early = 1;
        return Leave(run, 1, 0);
    }
    if (RunOp.Finish) {
        if (!ActionImage || ImageLock(ActionImage)) {
            ShowNumberedMessage(60, 0);
            ReleaseSecondImages(run);
            *early = 1;
            return Leave(run, 1, 0);
        }
        RunOp.Finish(ActionImage, run.View);
        ImageUnlock(ActionImage);
    }
    ReleaseSecondImages(run);
    return 0;
}

// Every view of the image shows the change.
static void RefreshViews(const ExecuteRun& run, ImageRecord* image)
{
    if (SequenceGenerating && InhibitDisplay) return;
    for (int32_t i = 0; i < ViewCount; i++) {
        ViewEntry& v = ViewTable[i];
        if (v.Image != image) continue;
        int32_t w = 0, h = 0;
        ViewHost.ClientSize(v.Window, &w, &h);
        int32_t x0 = ViewImageToWindowX(OpRegion.Left - 1, i), y0 = ViewImageToWindowY(OpRegion.Top - 1, i);
        int32_t x1 = ViewImageToWindowX(OpRegion.Right + 1, i), y1 = ViewImageToWindowY(OpRegion.Bottom + 1, i);
        if ((x0 < 0 && x1 < 0) || (x0 > w && x1 > w) || (y0 < 0 && y1 < 0) || (y0 > h && y1 > h)) continue;
        uint32_t state = ViewHost.WindowState(v.Window);
        int fixed = (state & (VIEWWIN_ICONIC | VIEWWIN_MAXIMISED)) != 0;
        if (OpResizedImage && (KeepAspect || fixed)) {
            ViewFitWindowToImage(v.Window);
            if (fixed || CurrentOpResizesInPlace()) {
                v.NeedsRender = 1;
                Invalidate(v.Window);
            }
            continue;
        }
        x0 = Clamp(x0, 0, w - 1);
        x1 = Clamp(x1, 0, w - 1);
        y0 = Clamp(y0, 0, h - 1);
        y1 = Clamp(y1, 0, h - 1);
        if ((SequenceGenerating && GenerateLevel == 0) || run.WholeImage) x0 = 0, y0 = 0, x1 = w - 1, y1 = h - 1;
        ViewRefreshRegion(i, x0, y0 < y1 ? y0 : y1, x1, y0 < y1 ? y1 : y0);
        if (OutlineWindow == v.Window) {
            if (WorkMethod == 0) OutlineWindow = nullptr;
            else DrawSelectionOutline(v.Window, i, AreaToolMode);
        }
    }
}

// The filmstrip takes the result.
static void FeedFilmstrip(void)
{
    if (SequenceGenerating || !OpHost.FilmStripOpen() || !OpResultImage) return;
    if (FilmStripTakeResult(OpResultImage) == 0) OpHost.FilmStripChanged();
}

static int RunOnImage(HostWindow window, int32_t viewIndex, ImageRecord* image);

static int RunOnce(HostWindow window, int32_t viewIndex)
{
    // Running an operation ends any half-drawn shape or open Edit Area edit.
    TrackerAbandonShape();
    // The view.
    if (!ViewTable || ViewCount <= 0) {
        ShowNumberedMessage2(11, 1, "To apply the effect.");
        return 1;
    }
    if (!window) {
        if (viewIndex < 0 || viewIndex >= ViewCount) viewIndex = 0;
        window = ViewTable[viewIndex].Window;
    } else if (viewIndex < 0 || viewIndex >= ViewCount || ViewTable[viewIndex].Window != window) {
        int32_t found = ViewIndexFromWindow(window);
        viewIndex = found >= 0 ? found : 0;
    }
    ExecuteLastWindow = window;
    ExecuteLastView = viewIndex;
    ImageRecord* image = ImageOfView(viewIndex);
    if (!image) {
        ShowNumberedMessage2(11, 1, "To apply the effect.");
        return 1;
    }
    // An area drawn on another picture is neither used nor destroyed by a run on this one.
    SelectionAside aside;
    int asideTaken = SelectionSetAsideFrom(&aside, image);
    int result = RunOnImage(window, viewIndex, image);
    if (asideTaken) SelectionPutBack(&aside);
    return result;
}

static int RunOnImage(HostWindow window, int32_t viewIndex, ImageRecord* image)
{
    ExecuteRun run = {};
    run.Window = window;
    run.View = viewIndex;
    OpHeldImage held(image);
    run.Image = &held;
    run.Name = StringTableText(CurrentOpId) ? StringTableText(CurrentOpId) : "";
    // Timing, the log and the alpha mode.
    // Timed whether or not the chronograph is open: opening it shows the last timing.
    run.ChronoStart = ChronoBegin(run.Name);
    OpResizedImage = 0;
    AreaRectOutlineForget();
    LogRun(run);
    OpAlphaMode = ModAlpha == 0 ? 0 : ModAlpha == 1 ? 1 : ViewTable[viewIndex].ViewKind == VIEW_KIND_ALPHA;
    AlphaEditActive = OpAlphaMode;
    if (OpAlphaMode && !image->HasAlpha) image->HasAlpha = 1;
    // Splatter runs one pass per blob.
    OperationRunning = 1;
    run.OverallWasRunning = IsOverallProgressActive();
    run.SavedSplatter = SplatterOption;
    if (CurrentOpId == OP_MAKE_AREA) SplatterOption = 0;
    int32_t passes = 1;
    if (SplatterOption) {
        passes = SplatterNumber > 0 ? SplatterNumber : 1;
        run.Splatter = 1;
        SplatterBegin(viewIndex);
        if (!run.OverallWasRunning) BeginOverallProgress("Splatter", passes);
    }
    int result = 1;
    for (int32_t pass = 0; pass < passes; pass++) {
        if (!StillShown(run)) return Leave(run, 1, 0);
        viewIndex = run.View;
        if (run.Splatter) {
            if (!run.OverallWasRunning && StepOverallProgress(pass)) break;
            SplatterBlob(viewIndex, pass);
        }
        if (!SequenceGenerating && WorkMethod == 0 && ApplySelectionMask(window, viewIndex)) return Leave(run, 1, 1);
        ActionImage = ImageOfView(viewIndex);
        if (!ActionImage) return Leave(run, 1, 1);
        // With no area drawn the operation works on the whole picture, whatever box start-up,
        // an earlier picture or an operation's own setup left behind.
        int nothingDrawn = NothingSelected(ActionImage);
        if (pass == 0) run.NothingDrawn = nothingDrawn;
        if (!run.Splatter && (!RegionPreset || WorkMethod != 0) && nothingDrawn) SelectWholeImage(ActionImage);
        run.AreaOutside = RegionFromSelection(ActionImage);
        if (KeySampleRequest || SampleOnExecute) {
            SampleColoursForRun();
            ChronoEnd(run.ChronoStart, run.Name);
            KeySampleRequest = 0;
            SampleOnExecute = 0;
            return Leave(run, 0, 1);
        }
        if (GenerateRequest) {
            ActionView = viewIndex;
            GenerateRequest = 0;
            TimeLineGenerate();
            return Leave(run, 0, 0);
        }
        int early = 0;
        int r = RunPass(run, &result, &early);
        if (early) return r;
    }
    EndPasses(run);
    ChronoEnd(run.ChronoStart, run.Name);
    ImageRecord* shown = StillShown(run) ? ImageOfView(run.View) : nullptr;
    if (!shown) {
        result = 1;
    } else if (run.Driver == ApplyAnalysis || OpMadeNewImage || result != 0) {
        Invalidate(window);
    } else {
        shown->ChangeCount++;
        RefreshViews(run, shown);
        FeedFilmstrip();
    }
    KeepWholeMask(run);
    // Make Area hands the op bar back to the operation it interrupted.
    OperationRunning = 0;
    // Once only: a later Make Area chosen from the menus stays current.
    if (CurrentOpId == OP_MAKE_AREA && OpBeforeMakeArea) {
        CurrentOpId = OpBeforeMakeArea;
        OpBeforeMakeArea = 0;
        WorkMethod = SavedWorkMethod;
        OpHost.OperationChanged(OP_MAKE_AREA, CurrentOpId);
    }
    if (held.Image && held.Image->IsLayer) ViewsMarkLayerMasterDirty(held.Image);
    return result;
}

// A run comes in while none is under way, or as a step of the one that is. A key, a menu or a
// DDE command that a progress step of a run dispatches comes in as neither: the run it would
// start frees what the first one still works with.
static int AdmitRun(void)
{
    int step = StepRunAllowed;
    StepRunAllowed = 0;
    return step ? 0 : RefuseWhileRunning();
}

int ExecuteOperation(HostWindow window, int32_t viewIndex)
{
    if (AdmitRun()) return 1;
    OpRunDepth++;
    int result = RunOnce(window, viewIndex);
    OpRunDepth--;
    return result;
}

int RunOperationOnView(HostWindow window, int32_t viewIndex)
{
    if (AdmitRun()) return 1;
    // A step's run hands the views back to the run it is part of.
    int32_t applying = OperationApplying, busy = ViewOperationBusy;
    OperationApplying = 1;
    ViewOperationBusy = 1;
    StepRunAllowed = 1;   // let in above: the driver takes it as the run under way
    int result = ExecuteOperation(window, viewIndex);
    ViewOperationBusy = busy;
    OperationApplying = applying;
    return result;
}

int RunOperationStep(HostWindow window, int32_t viewIndex)
{
    StepRunAllowed = 1;
    int result = RunOperationOnView(window, viewIndex);
    StepRunAllowed = 0;
    return result;
}

static int32_t ViewOfImage(const ImageRecord* image)
{
    for (int32_t i = 0; image && i < ViewCount; i++)
        if (ViewTable[i].Image == image) return i;
    return -1;
}

int ExecuteCurrentOperation(void)
{
    if (ActionView < 0 || ActionView >= ViewCount) ActionView = 0;
    switch (CurrentOpId) {
    case OP_SWAP_ACTION_AND_SOURCE: {
        ImageRecord* old = ImageOfView(ActionView);
        int32_t view = ViewOfImage(SourceImage);
        ActionView = view >= 0 ? view : 0;
        ActionImage = ImageOfView(ActionView);
        SourceImage = old;
        return 0;
    }
    case OP_REMOVE_OTHER_IMAGES: {
        ActionImage = ImageOfView(ActionView);
        for (int32_t i = ViewCount - 1; i >= 0; i--) {
            ImageRecord* shown = ViewTable[i].Image;
            if (shown == SourceImage || shown == ActionImage) continue;
            if (shown) shown->ChangeCount = 0;   // no save question
            ViewClose(ViewTable[i].Window);
            if (i < ViewCount && ViewTable[i].Image == shown) return 0;   // the view would not close
        }
        int32_t view = ViewOfImage(ActionImage);
        ActionView = view >= 0 ? view : 0;
        return 0;
    }
    case OP_CLONE_ACTION_AS_SOURCE: {
        ImageRecord* clone = ActionImage ? ImageClone(ActionImage, 1) : nullptr;
        ImageMarkUnsaved(clone);
        if (clone) SourceImage = clone;
        return 0;
    }
    default:
        break;
    }
    FillOrGeneratorOp = IsFillOrGeneratorOp();
    HostWindow window = ActionView < ViewCount ? ViewTable[ActionView].Window : nullptr;
    int result = RunOperationStep(window, ActionView);
    OperationRunning = 1;   // the sequence is still running
    if (RunOp.ApplyDriver != ApplyAnalysis && result == 0 && CurrentOpId != OP_CLIP && CurrentOpId != OP_CLIP_ALPHA &&
        CurrentOpId != OP_SAMPLE && CurrentOpId != OP_MAKE_AREA)
        AppliedOpCount++;
    return 0;
}

void ExecutionReset(void)
{
    RegionPreset = AppliedOpCount = SampleOnExecute = 0;
    StepRunAllowed = 0;
}

void ExecutionHooksInstall(void)
{
    AreaHooks.RunOperation = RunOperationOnView;
    AnimationHooks.RunCurrentOperation = ExecuteCurrentOperation;
    ImageFileHooks.OpenProject = LoadSettingsFile;
}
