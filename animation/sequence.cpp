// Generation: the time line rendered frame by frame and level by level through the execution
// driver, each finished frame written to numbered files, an AVI, MNG or GIF animation and the
// filmstrip, and rolled back through undo unless changes accumulate.
#include "animation/generation.h"
#include "services/generationstate.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "animation/animhooks.h"
#include "animation/animhost.h"
#include "animation/animsettings.h"
#include "animation/areaapply.h"
#include "animation/filmstore.h"
#include "animation/imagecell.h"
#include "animation/runkeep.h"
#include "animation/timeline.h"
#include "areas/areaobject.h"
#include "areas/selection.h"
#include "core/image.h"
#include "core/messages.h"
#include "core/text.h"
#include "display/displaysettings.h"
#include "display/imagelist.h"
#include "display/outline.h"
#include "display/undo.h"
#include "display/viewhost.h"
#include "display/views.h"
#include "imagefiles/avicommon.h"
#include "imagefiles/filesettings.h"
#include "imagefiles/gif.h"
#include "imagefiles/loadcmds.h"
#include "imagefiles/loadimage.h"
#include "imagefiles/mng.h"
#include "imagefiles/saveimage.h"
#include "opframework/applydrivers.h"
#include "opframework/ophost.h"
#include "opframework/opstate.h"
#include "services/chrono.h"
#include "services/filmstate.h"
#include "services/progress.h"
#include "services/settingsrows.h"
#include "services/shellstate.h"


// The animation output of the run in progress.
static int16_t MngStartPending, GifStartPending;
static int32_t GifWidth, GifHeight;
static int32_t GifFramesLeftOut;   // frames of another size than the first, not in the GIF

void SequenceReset(void)
{
    SequenceGenerating = GenerateFrameIndex = GenerateLevel = 0;
    InhibitDisplay = AccumulateChanges = GenerateRequest = NoOperationInFrame = 0;
    CurrentFrameNumber = 0;
    FrameRepeatRequest = GenerationStopFlag = SourceLoadedThisFrame = SheetRunning = SheetPerforming = 0;
    FrameUndoCount = 0;
    TimeLineCurrentFrame = 0;
    MngStartPending = GifStartPending = 0;
    GifWidth = GifHeight = GifFramesLeftOut = 0;
}

// ---- Images of the cells ----

static ImageRecord* ImageOfView(int32_t view)
{
    return view >= 0 && view < ViewCount ? ViewTable[view].Image : nullptr;
}

// "Level(n)": 1 with *level = n - 1 (0..99); -1 when the number is outside 1..100 (after a
// message); 0 for any other name.
static int LevelOfCellName(const char* name, int32_t* level)
{
    if (CompareNoCaseN(name, "Level(", 6) != 0) return 0;
    long n = 0;
    const char* p = name + 6;
    int digits = 0;
    while (*p >= '0' && *p <= '9' && n <= TIMELINE_LEVEL_SLOTS) n = n * 10 + (*p++ - '0'), digits++;
    if (!digits || n < 1 || n > TIMELINE_LEVEL_SLOTS) {
        ShowNumberedMessage2(12, 0, name);
        return -1;
    }
    *level = (int32_t)n - 1;
    return 1;
}

// An open image the cell names that is unchanged (or has no file and the cell's name); one
// chosen from memory for the cell is taken with its unsaved changes.
static ImageRecord* OpenImageOfCell(const ImageCellRecord* cell)
{
    for (int32_t i = 0; i < ImageCount; i++) {
        ImageRecord* image = ImageList[i];
        if (!image || (image->ChangeCount != 0 && !cell->OpenImage)) continue;
        if (image->FileName[0] ? strcmp(image->FileName, cell->FileName) == 0 : strcmp(image->Name, cell->FileName) == 0)
            return image;
    }
    return nullptr;
}

static ImageRecord* LoadCellFile(const ImageCellRecord* cell)
{
    char path[QV_MAX_PATH];
    if (strlen(cell->FileName) >= sizeof path) {
        ShowNumberedMessage2(15, 0, cell->FileName);
        return nullptr;
    }
    snprintf(path, sizeof path, "%.*s", (int)sizeof path - 1, cell->FileName);
    return LoadImageFile(path);
}

// The new image takes the old one's place in the image list and in every view that showed
// it; the old image goes.
static void ReplaceImage(ImageRecord* old, ImageRecord* image)
{
    int32_t at = ImageListIndexOf(old);
    if (at >= 0) ImageList[at] = image;
    for (int32_t i = 0; i < ViewCount; i++) {
        if (ViewTable[i].Image != old) continue;
        ViewEntry& e = ViewTable[i];
        e.Image = image;
        e.NeedsRender = 1;
        e.Zoomed = 0;
        e.X0 = e.Y0 = 0;
        e.X1 = image->Width - 1;
        e.Y1 = image->Height - 1;
        ViewHost.Invalidate(e.Window, 0);
        ViewHost.Update(e.Window);
    }
    ViewUpdateTitles(image);
    OpStateReplaceImage(old, image);
    SelectionReplaceImage(old, image);
    UserRunOpened(image);
    UndoDropImage(old);
    if (at >= 0) ImageDestroy(old);
}

// The image in a view of its own. 0, or 1 when it could not be shown (it is destroyed).
static int OpenInOwnView(ImageRecord* image)
{
    if (ImageAddAndView(image, 1)) {
        ImageDestroy(image);
        return 1;
    }
    UserRunOpened(image);
    return 0;
}

static int IsOpenImage(const ImageRecord* image)
{
    return image && ImageListIndexOf(image) >= 0;
}

// The source and brush loaders: one image slot per role.
static int LoadRoleImage(ImageCellRecord* cell, ImageRecord** role)
{
    if (!cell) return 1;
    int32_t level = 0;
    int named = LevelOfCellName(cell->FileName, &level);
    if (named < 0) return 1;
    if (named) {
        *role = TimeLineLevelResult(level);
        return 0;
    }
    if (!cell->Video) {
        ImageRecord* open = OpenImageOfCell(cell);
        if (open) {
            *role = open;
            return 0;
        }
    }
    ImageRecord* image = LoadCellFile(cell);
    if (!image) return 1;
    ImageRecord* present = *role;
    // Only a picture the run opened for the role gives way to the next: the user's stay.
    if (!UserRunOwns(present) || present == ImageOfView(ActionView) || !IsOpenImage(present) ||
        TimeLineIsNeededLevelResult(present)) {
        if (OpenInOwnView(image)) return 1;
        *role = image;
        return 0;
    }
    ReplaceImage(present, image);
    *role = image;
    return 0;
}

int TimeLineLoadSourceImage(void* cell)
{
    return LoadRoleImage((ImageCellRecord*)cell, &SourceImage);
}

int TimeLineLoadBrushImage(void* cell)
{
    return LoadRoleImage((ImageCellRecord*)cell, &BrushImage);
}

static int32_t FirstViewOf(const ImageRecord* image)
{
    for (int32_t i = 0; i < ViewCount; i++)
        if (ViewTable[i].Image == image) return i;
    return 0;
}

int TimeLineLoadActionImage(void* record)
{
    ImageCellRecord* cell = (ImageCellRecord*)record;
    if (!cell) return 1;
    int32_t level = 0;
    int named = LevelOfCellName(cell->FileName, &level);
    if (named < 0) return 1;
    if (named) {
        ActionImage = TimeLineLevelResult(level);
        return 0;
    }
    if (!SheetRunning && !cell->Video) {
        ImageRecord* open = OpenImageOfCell(cell);
        if (open) {
            ActionImage = open;
            ActionView = FirstViewOf(open);
            return 0;
        }
    }
    ImageRecord* image = LoadCellFile(cell);
    if (!image) return 1;
    ImageRecord* shown = ImageOfView(ActionView);
    int newView = 0;
    if (!SheetPerforming || ImageCount == 0)
        newView = (SheetRunning && GenerateLevel != 0) || !shown || TimeLineIsNeededLevelResult(ActionImage) ||
                  (shown == SourceImage && ImageCount > 1) ||
                  ((ActionImage == SourceImage || !ActionImage) && SourceLoadedThisFrame);
    if (!newView) {
        int way = UserRunMayReplace(shown);
        if (way == 1) {
            ImageDestroy(image);
            return 1;
        }
        newView = way == 2;
    }
    if (newView) {
        if (OpenInOwnView(image)) return 1;
        ActionView = FirstViewOf(image);
        ActionImage = image;
        return 0;
    }
    ReplaceImage(shown, image);
    ActionImage = image;
    return 0;
}

int TimeLineNextFrameNeedsUndo(int32_t frame)
{
    int32_t last = TimeLineModel.FrameCount - 1;
    int32_t g = frame < last ? frame + 1 : frame;
    int32_t levels = TimeLineLevelCount();
    for (int32_t level = 0; level < levels; level++) {
        if (TimeLineResolveCell(level, g, TRACK_ACTION)) return 0;
        if (TimeLineResolveCell(level, g, TRACK_OP)) return 1;
    }
    return 1;
}

// ---- The selection at another image size ----

static int32_t SelectionScaled(int32_t v, int32_t to, int32_t from)
{
    int64_t r = (int64_t)v * to / (from ? from : 1);
    return (int32_t)(r < 0 ? 0 : r > to - 1 ? to - 1 : r);
}

// The box, centre and radii of a selection made at the mask's size, scaled to w x h.
static void ScaleSelectionBox(int32_t w, int32_t h)
{
    int32_t W = MaskWidth, H = MaskHeight;
    SelectionBox[0] = SelectionScaled(SelectionBox[0], w, W);
    SelectionBox[2] = SelectionScaled(SelectionBox[2], w, W);
    SelectionCentre[0] = SelectionScaled(SelectionCentre[0], w, W);
    SelectionRadii[0] = SelectionScaled(SelectionRadii[0], w, W);
    SelectionBox[1] = SelectionScaled(SelectionBox[1], h, H);
    SelectionBox[3] = SelectionScaled(SelectionBox[3], h, H);
    SelectionCentre[1] = SelectionScaled(SelectionCentre[1], h, H);
    SelectionRadii[1] = SelectionScaled(SelectionRadii[1], h, H);
}

static int32_t ClampTo(int32_t v, int32_t hi)
{
    return v < 0 ? 0 : v > hi ? hi : v;
}

static void FitSelectionToActionImage(void)
{
    if (!ActionImage) return;
    int32_t w = ActionImage->Width, h = ActionImage->Height;
    if (MaskWidth > 0 && MaskHeight > 0 && (MaskWidth != w || MaskHeight != h)) {
        ScaleSelectionBox(w, h);
        RescaleSelectionMask(w, h);
        return;
    }
    SelectionBox[0] = ClampTo(SelectionBox[0], w - 1);
    SelectionBox[2] = ClampTo(SelectionBox[2], w - 1);
    SelectionBox[1] = ClampTo(SelectionBox[1], h - 1);
    SelectionBox[3] = ClampTo(SelectionBox[3], h - 1);
}

// ---- Writing the finished frame ----

// out: QV_MAX_PATH. 0, or 1 when the name does not fit (after message 26).
static int OutputFileName(char* out)
{
    size_t n = strlen(OutPath);
    char work[4 * SETTINGS_LONG_TEXT];
    snprintf(work, sizeof work, "%s%s%s.%s", OutPath, n == 0 || OutPath[n - 1] == '\\' ? "" : "\\", OutName, OutExtn);
    if (strlen(work) >= QV_MAX_PATH) {
        ShowNumberedMessage2(26, 0, work);
        return 1;
    }
    snprintf(out, QV_MAX_PATH, "%.*s", QV_MAX_PATH - 1, work);
    return 0;
}

static int32_t RangeFrames(void)
{
    return TimeLineModel.LastFrame - TimeLineModel.FirstFrame + 1;
}

// 0 written; 1 a writer failed (its animation file closed).
static int WriteFinishedFrame(ImageRecord* image, int32_t frame)
{
    int32_t changes = image->ChangeCount;
    int rc = 0;
    int last = frame == TimeLineModel.LastFrame - 1;
    // The animation writers count frames from the start of the range, not of the time line.
    int32_t position = frame - (TimeLineModel.FirstFrame - 1);
    if (SeqType == FILETYPE_MNG) {
        if (MngStartPending) {
            rc = OutputFileName(SequencePath);
            if (rc == 0)
                rc = MngOpen(RangeFrames(), image->Width, image->Height, SequencePath, AnimFileDelay, AnimFileLooping, 0)
                         ? 1
                         : 0;
            MngStartPending = 0;
        }
        if (rc == 0) {
            MngSetFrameSize(image->Width, image->Height);
            rc = MngWriteFrame(image, position, 0) ? 1 : 0;
        }
        if (rc || last) MngClose();
    } else if (SeqType == FILETYPE_GIFANIM) {
        if (GifStartPending) {
            rc = OutputFileName(SequencePath);
            if (rc == 0)
                rc = GifAnimOpen(RangeFrames(), image->Width, image->Height, SequencePath, AnimFileDelay, AnimFileLooping);
            GifWidth = image->Width, GifHeight = image->Height;
            GifStartPending = 0;
        }
        if (rc == 0 && image->Width == GifWidth && image->Height == GifHeight)
            rc = GifAnimWriteFrame(image, position) ? 1 : 0;
        else if (rc == 0)
            GifFramesLeftOut++;
        if (rc || last) rc = GifAnimClose() || rc ? 1 : 0;
    } else {
        rc = SaveSequenceFrame(image);
    }
    image->ChangeCount = changes;
    if (rc == 0 && FrameRepeatRequest && UndoStack) {
        SaveFrameOffset++;
        ImageRecord* copy = UndoStack[0];
        if (copy) {
            int32_t kept = copy->ChangeCount;
            rc = SaveSequenceFrame(copy);
            copy->ChangeCount = kept;
        }
        FrameRepeatRequest = 0;
    }
    if (rc) RequestProgressAbort();
    return rc;
}

// ---- The run ----

struct GenerationRun {
    int32_t CurrentFrame, UndoLevelsBefore, Levels;
    int32_t ChronoStart;
    TimeLineCursorRecord Cursor;   // the user's, shown again after the run
    int Stop;
};

void SequenceRefreshActionView(void)
{
    // The whole client area: a zoomed view shows the image over more rows than it has.
    if (!ImageOfView(ActionView)) return;
    int32_t cw = 0, ch = 0;
    ViewHost.ClientSize(ViewTable[ActionView].Window, &cw, &ch);
    ViewRefreshRegion(ActionView, 0, 0, cw, ch);
}

void SequencePrepareActionImage(void)
{
    if (!ActionImage) ActionImage = ImageOfView(ActionView);
    if (ActionImage && SelectionNeverMasked) {
        if (MaskWidth > 0 && MaskHeight > 0) ScaleSelectionBox(ActionImage->Width, ActionImage->Height);
        if (EnsureSelectionMask(ActionImage->Width, ActionImage->Height) == 0) ReleaseSelectionMask();
    }
}

// The first output file, named for the picture the run will take, exists: 1 when the user
// declined to replace it.
static int DeclinedReplace(const ImageRecord* action)
{
    if (!SaveResult) return 0;
    char path[QV_MAX_PATH];
    MakePath(OutPath, OutName, OutExtn, path);
    int32_t number = TimeLineModel.FirstFrame + SequenceCounter + SaveFrameOffset - 1;
    MakeSequenceFileName(path, number, action, SeqType);
    if (!FileExists(path)) return 0;
    return AskNumberedReplace(91, 0, path) ? 0 : 1;
}

static int Prepare(GenerationRun& run)
{
    SaveFrameOffset = 0;
    FrameRepeatRequest = 0;
    run.CurrentFrame = TimeLineModel.CurrentFrame;
    run.Cursor = TimeLineCursor;
    run.UndoLevelsBefore = UndoLevels;
    run.ChronoStart = ChronoBegin("Sequence");
    if (HideOp) AnimHost.OpPanelHide();
    if (ActionView < 0 || ActionView >= ViewCount) ActionView = 0;
    run.Levels = TimeLineLevelCount();
    if (run.Levels == 0 && !AskNumberedProceed(82, 0)) return 1;
    // The counts go to 0 so the run's own changes are not offered for saving; what the user had
    // changed before stays counted (put back when the run ends).
    for (int32_t i = 0; i < ImageCount; i++) {
        if (!ImageList[i]) continue;
        ImageList[i]->ChangeCount = 0;
        UndoDropImage(ImageList[i]);
    }
    OperationRunning = 1;
    SequenceGenerating = 1;
    BeginOverallProgress("Sequence", RangeFrames());
    if (SaveResult) {
        if (SeqType == FILETYPE_AVI) AviSequenceBegin();
        MngStartPending = SeqType == FILETYPE_MNG;
        GifStartPending = SeqType == FILETYPE_GIFANIM;
    }
    GifFramesLeftOut = 0;
    SequencePrepareActionImage();
    return 0;
}

static void ShowCursor(int32_t track)
{
    TimeLineCursor.Track = track;
    AnimHost.TimeLineRedraw();
}

// Levels on the undo stack that hold a state before an operation (not undone). A new level
// may take the address of one just dropped, so levels are counted, not compared.
static int32_t LiveUndoLevels(void)
{
    int32_t n = 0;
    for (int32_t i = 0; UndoStack && i < UndoStackSlots; i++) n += UndoStack[i] && !UndoStack[i]->Undone;
    return n;
}

// One level of one frame; sets run.Stop.
static void RunLevel(GenerationRun& run, int32_t frame, int32_t level, int* wholeImage)
{
    GenerateLevel = level;
    TimeLineCursor.Level = level;
    ShowCursor(TRACK_SOURCE);
    if (StepOverallProgress(frame + 1 - TimeLineModel.FirstFrame) || GenerationStopFlag) {
        GenerationStopFlag = 0;
        run.Stop = 1;
        return;
    }
    // Each lookup sets the clip frame of its own cell: look a cell up just before it is loaded.
    void* source = TimeLineResolveCell(level, frame, TRACK_SOURCE);
    if (source && TimeLineLoadSourceImage(source)) {
        run.Stop = 1;
        return;
    }
    if (source) SourceLoadedThisFrame = 1;
    void* brush = TimeLineResolveCell(level, frame, TRACK_BRUSH);
    if (brush && TimeLineLoadBrushImage(brush)) {
        run.Stop = 1;
        return;
    }
    if (source || brush) ShowCursor(TRACK_ACTION);
    void* action = TimeLineResolveCell(level, frame, TRACK_ACTION);
    if (action) {
        ShowCursor(TRACK_AREA);
        if (TimeLineLoadActionImage(action)) {
            run.Stop = 1;
            return;
        }
    }
    OpSettingsRecord* op = (OpSettingsRecord*)TimeLineResolveCell(level, frame, TRACK_OP);
    if (op) SetCurrentApplyOperation((int32_t)op->OpId);
    if (!ActionImage) ActionImage = ImageOfView(ActionView) ? ImageOfView(ActionView) : ImageCount ? ImageList[0] : nullptr;
    AreaObject* area = (AreaObject*)TimeLineResolveCell(level, frame, TRACK_AREA);
    if (area) {
        ShowCursor(TRACK_OP);
        HostWindow window = ActionView < ViewCount ? ViewTable[ActionView].Window : nullptr;
        if (ApplyAreaObjectAtFrame(area, window, ActionView)) {
            run.Stop = 1;
            return;
        }
        *wholeImage = 0;
    } else {
        if (!ActionImage) ActionImage = ImageOfView(ActionView);
        FitSelectionToActionImage();
    }
    if (*wholeImage) SelectEntireImage(ActionView);
    // Interpolated records live in a scratch record that the area step may not touch: resolve again.
    op = (OpSettingsRecord*)TimeLineResolveCell(level, frame, TRACK_OP);
    if (!op) {
        NoOperationInFrame = 1;
    } else {
        NoOperationInFrame = 0;
        ApplyOpSettingsRecord(op, frame);
        if (!ActionImage) ActionImage = ImageOfView(ActionView);
        if (!ActionImage || ImageCount == 0) {
            ShowNumberedMessage(87, 0);
            run.Stop = 1;
            return;
        }
        int32_t levels = LiveUndoLevels();
        AnimationHooks.RunCurrentOperation();
        if (LiveUndoLevels() > levels) FrameUndoCount += LiveUndoLevels() - levels;
        if (ProgressStopRequested || GenerationStopFlag) {
            GenerationStopFlag = 0;
            run.Stop = 1;
            return;
        }
    }
    TimeLineKeepLevelResult(ActionImage);
}

static void RollBackFrame(void)
{
    // Each undo moves the image's level out of the newest slots: take the owners first.
    std::vector<ImageRecord*> owners;
    for (int32_t i = 0; UndoStack && i < FrameUndoCount && i < UndoStackSlots; i++)
        if (UndoStack[i] && UndoStack[i]->Origin) owners.push_back(UndoStack[i]->Origin);
    for (ImageRecord* owner : owners) UndoImage(owner);
}

static void RunFrame(GenerationRun& run, int32_t frame)
{
    int wholeImage = 1;
    TimeLineCursor.Frame = frame;
    TimeLineModel.CurrentFrame = frame;
    GenerateFrameIndex = CurrentFrameNumber = frame;
    TimeLineCurrentFrame = (uint32_t)frame;
    int needs = TimeLineNextFrameNeedsUndo(frame);
    if (needs && UndoLevels < run.Levels) UndoSetLevels(UndoLevels, run.Levels);
    if (!needs && UndoLevels > run.UndoLevelsBefore) UndoSetLevels(UndoLevels, run.UndoLevelsBefore);
    SourceLoadedThisFrame = 0;
    FrameUndoCount = 0;
    for (int32_t level = 0; level < run.Levels && !run.Stop; level++) RunLevel(run, frame, level, &wholeImage);
    ImageRecord* finished = ImageOfView(ActionView);
    if (!run.Stop && SaveResult && finished && WriteFinishedFrame(finished, frame)) run.Stop = 1;
    if (!run.Stop && finished && OpHost.FilmStripOpen() && FilmFrames &&
        StoreFilmFrame(finished, FilmFrames, frame) == 0) {
        FilmDirtyFrame = FilmCurrentFrame = frame;
        FilmNeedsRender = 1;
        OpHost.FilmStripChanged();
    }
    if (!AccumulateChanges) RollBackFrame();
    TimeLineFreeLevelResults();
}

static void Finish(GenerationRun& run)
{
    if (SaveResult) {
        if (SeqType == FILETYPE_AVI) AviSequenceEnd();
        if (SeqType == FILETYPE_MNG && MngWriter.Open) MngClose();
        if (SeqType == FILETYPE_GIFANIM && GifAnim.Open) GifAnimClose();
    }
    SequenceRefreshActionView();
    EndOverallProgress();
    TimeLineModel.CurrentFrame = run.CurrentFrame;
    TimeLineCursor = run.Cursor;
    AnimHost.TimeLineRedraw();
    OperationRunning = 0;
    SequenceGenerating = 0;
    NoOperationInFrame = 0;
    if (UndoLevels != run.UndoLevelsBefore) UndoSetLevels(UndoLevels, run.UndoLevelsBefore);
    ChronoEnd(run.ChronoStart, "Sequence");
    if (GifFramesLeftOut) {
        char note[120];
        snprintf(note, sizeof note, "%ld frame(s) of another size than the first were left out of the GIF animation.",
                 (long)GifFramesLeftOut);
        ShowQuotedNote(note);
    }
    SaveFrameOffset = 0;
    FrameRepeatRequest = 0;
}

int TimeLineGenerate(void)
{
    if (DeclinedReplace(ImageOfView(UserActiveView()))) return 1;
    UserRunKeep keep;
    UserRunBegin(&keep);
    GenerationRun run = {};
    if (Prepare(run)) {
        OperationRunning = 0;
        SequenceGenerating = 0;
    } else {
        for (int32_t frame = TimeLineModel.FirstFrame - 1; frame < TimeLineModel.LastFrame && !run.Stop; frame++)
            RunFrame(run, frame);
        Finish(run);
    }
    UserRunEnd(&keep);
    return 0;
}
