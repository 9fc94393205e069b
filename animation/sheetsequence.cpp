// The exposure sheet run through the operations: Run Sheet Sequence renders each frame row
// column by column (background, merged actors, areas, operations) into numbered files and the
// film; Perform and Preview apply the current operation to every image cell of the selection.
// The remote "Sheet" command runs one frame into the file it names.
#include "animation/generation.h"
#include "services/generationstate.h"

#include <cstdio>
#include <cstring>

#include "animation/animhooks.h"
#include "animation/animhost.h"
#include "animation/animsettings.h"
#include "animation/areaapply.h"
#include "animation/filmstore.h"
#include "animation/imagecell.h"
#include "animation/runkeep.h"
#include "animation/seqcontrols.h"
#include "animation/sheet.h"
#include "animation/timeline.h"
#include "areas/areaobject.h"
#include "core/image.h"
#include "core/messages.h"
#include "core/text.h"
#include "display/imagelist.h"
#include "display/outline.h"
#include "display/undo.h"
#include "display/views.h"
#include "display/viewtable.h"
#include "imagefiles/avicommon.h"
#include "imagefiles/filesettings.h"
#include "imagefiles/loadcmds.h"
#include "imagefiles/loadimage.h"
#include "imagefiles/saveimage.h"
#include "imagefiles/selectframe.h"
#include "opframework/ophost.h"
#include "opframework/opregistry.h"
#include "opframework/opstate.h"
#include "services/chrono.h"
#include "services/filmstate.h"
#include "services/opids.h"
#include "services/progress.h"
#include "services/shellstate.h"

enum { ENTIRE_AREA_MODE = 9761 };

static ImageRecord* ActiveViewImage(void)
{
    return ActionView >= 0 && ActionView < ViewCount ? ViewTable[ActionView].Image : nullptr;
}

static void ClampActiveView(void)
{
    if (ActionView < 0 || ActionView >= ViewCount) ActionView = 0;
}

void SheetSyncActiveView(void)
{
    for (int32_t i = 0; ActionImage && i < ViewCount; i++)
        if (ViewTable[i].Image == ActionImage) {
            ActionView = i;
            return;
        }
}

// The whole image of the active view as an area, made afresh each time.
static int ApplyEntireArea(void)
{
    AreaObject area;
    memset(&area, 0, sizeof area);
    area.RecordKind = CELL_AREA;
    area.Mode = ENTIRE_AREA_MODE;
    ImageRecord* image = ActiveViewImage();
    if (image) {
        area.Width = image->Width, area.Height = image->Height;
        area.CentreX = image->Width / 2, area.CentreY = image->Height / 2;
        area.Right = image->Width - 1, area.Bottom = image->Height - 1;
        area.TranLevel = 255, area.TranGrow = 100;
    }
    HostWindow window = ActionView < ViewCount ? ViewTable[ActionView].Window : nullptr;
    return ApplyAreaObjectAtFrame(&area, window, ActionView);
}

// The action image fallback, then the current operation run. 0, or 1 to stop.
static int RunCurrentOperation(void)
{
    if (!ActionImage) ActionImage = ActiveViewImage();
    if (!ActionImage || ImageCount == 0) {
        ShowNumberedMessage(87, 0);
        return 1;
    }
    return AnimationHooks.RunCurrentOperation() ? 1 : 0;
}

static void DiscardSource(void)
{
    if (SourceImage && SourceImage != ActionImage) ImageDiscard(SourceImage);
}

static void SwapWithAction(ImageRecord** other)
{
    ImageRecord* kept = ActionImage;
    ActionImage = *other;
    *other = kept;
    SheetSyncActiveView();
}

static int IsKind(int32_t column, int32_t frame, int32_t kind)
{
    return SheetCellKind(column, frame) == kind;
}

// ---- Run Sheet Sequence ----

struct SheetRun {
    int32_t UndoLevelsBefore, CurrentFrame, ChronoStart, Columns;
    int Remote, Stop;
};

// An actor merged onto the composition over the whole image. 0, or 1 to stop.
static int MergeActor(ImageCellRecord* cell, int32_t frame)
{
    VideoFrame = cell->StartFrame;
    if (TimeLineLoadSourceImage(cell)) return 1;
    SheetSyncActiveView();
    if (ApplyEntireArea()) return 1;
    OpSettingsRecord merge;
    memset(&merge, 0, sizeof merge);
    merge.Kind = CELL_OP;
    merge.OpId = OP_MERGE;
    ApplyOpSettingsRecord(&merge, frame);
    if (RunCurrentOperation()) return 1;
    DiscardSource();
    return 0;
}

static int RunOperationCell(const SheetRun& run, OpSettingsRecord* op, int32_t column, int32_t frame)
{
    int source = OpNeedsSource((int32_t)op->OpId);
    if (source && !run.Remote) SwapWithAction(&SourceImage);
    if (!(column > 0 && IsKind(column - 1, frame, CELL_AREA)) && ApplyEntireArea()) return 1;
    ApplyOpSettingsRecord(op, frame);
    if (RunCurrentOperation()) return 1;
    if (source) DiscardSource();
    return 0;
}

// One cell of the frame row. 0, or 1 to stop.
static int RunSheetCell(const SheetRun& run, int32_t column, int32_t frame)
{
    void* cell = SheetCellAt(column, frame);
    int32_t kind = SheetCellKind(column, frame);
    SheetSyncActiveView();
    if (kind == CELL_IMAGE) {
        ImageCellRecord* image = (ImageCellRecord*)cell;
        if (column == 0) {
            VideoFrame = image->StartFrame;
            return TimeLineLoadActionImage(image) ? 1 : 0;
        }
        // An actor that the next column works on becomes the action image; others are merged.
        if (IsKind(column + 1, frame, CELL_OP) || IsKind(column + 1, frame, CELL_AREA)) {
            SourceImage = ActiveViewImage();
            ActionImage = nullptr;
            VideoFrame = image->StartFrame;
            return TimeLineLoadActionImage(image) ? 1 : 0;
        }
        return MergeActor(image, frame);
    }
    if (kind == CELL_AREA) {
        HostWindow window = ActionView < ViewCount ? ViewTable[ActionView].Window : nullptr;
        return ApplyAreaObjectAtFrame((AreaObject*)cell, window, ActionView) ? 1 : 0;
    }
    if (kind == CELL_OP) return RunOperationCell(run, (OpSettingsRecord*)cell, column, frame);
    return 0;
}

static void StoreInFilm(int32_t frame)
{
    ImageRecord* image = ActiveViewImage();
    if (!image || !OpHost.FilmStripOpen() || !FilmFrames) return;
    FilmCurrentFrame = frame;
    if (StoreFilmFrame(image, FilmFrames, frame)) return;
    FilmDirtyFrame = frame;
    FilmNeedsRender = 1;
    OpHost.FilmStripChanged();
}

// The frame and column in work, where the operations, the loaders and the writers look.
static void SetFrameInWork(int32_t frame)
{
    TimeLineModel.CurrentFrame = frame;
    TimeLineCursor.Frame = frame;
    GenerateFrameIndex = CurrentFrameNumber = frame;
    TimeLineCurrentFrame = (uint32_t)frame;
}

static void SetColumnInWork(int32_t column)
{
    TimeLineCursor.Level = column;
    GenerateLevel = column;   // a later column's image opens a view of its own
}

static void RunSheetFrame(SheetRun& run, int32_t frame)
{
    SetFrameInWork(frame);
    for (int32_t column = run.Remote ? 1 : 0; column < run.Columns && !run.Stop; column++) {
        SetColumnInWork(column);
        SheetSetCursorCell(frame, column);
        if (StepOverallProgress(frame + 1 - TimeLineModel.FirstFrame)) run.Stop = 1;
        if (RunSheetCell(run, column, frame)) run.Stop = 1;
        SheetSyncActiveView();
    }
    ImageRecord* image = ActiveViewImage();
    if (!run.Stop && (SaveResult || run.Remote) && SequencePath[0] && image) {
        int32_t changes = image->ChangeCount;
        int rc = SaveSequenceFrame(image);
        image->ChangeCount = changes;
        if (rc) {
            RequestProgressAbort();
            run.Stop = 1;
        }
    }
    if (!run.Stop) StoreInFilm(frame);
    TimeLineFreeLevelResults();
}

// The output name; 1 when the first file exists and the user declined to replace it.
static int NameOutput(const SheetRun& run)
{
    if (run.Remote) {
        char argument[REMOTE_FIELD_SIZE];
        DdeGetLastArgument(argument);
        snprintf(SequencePath, sizeof SequencePath, "%s", argument);
        return 0;
    }
    SequencePath[0] = 0;
    if (!SaveResult) return 0;
    MakePath(OutPath, OutName, OutExtn, SequencePath);
    char first[QV_MAX_PATH];
    snprintf(first, sizeof first, "%s", SequencePath);
    MakeSequenceFileName(first, TimeLineModel.FirstFrame + SequenceCounter - 1, ActionImage, SeqType);
    return FileExists(first) && !AskNumberedReplace(91, 0, first);
}

// The run once the user's state is kept.
static void GenerateSheetSequence(void)
{
    SheetRun run = {};
    run.Remote = RemoteCommandRunning != 0;
    run.ChronoStart = ChronoBegin("Sequence");
    if (HideOp) AnimHost.OpPanelHide();
    ClampActiveView();
    run.Columns = SheetUsedColumns();
    if (run.Columns == 0 && !AskNumberedProceed(82, 0)) {
        OperationRunning = 0;
        SequenceGenerating = 0;
        return;
    }
    run.UndoLevelsBefore = UndoLevels;
    run.CurrentFrame = TimeLineModel.CurrentFrame;
    OperationRunning = 1;
    SequenceGenerating = 1;
    BeginOverallProgress("Sequence", TimeLineModel.LastFrame - TimeLineModel.FirstFrame + 1);
    SheetRunning = 1;
    int avi = SeqType == FILETYPE_AVI && SaveResult;
    if (avi) AviSequenceBegin();
    SequencePrepareActionImage();
    int16_t remotePath = SequencePathIsRemote;
    SequencePathIsRemote = (int16_t)run.Remote;
    run.Stop = NameOutput(run);
    for (int32_t frame = TimeLineModel.FirstFrame - 1; frame < TimeLineModel.LastFrame && !run.Stop; frame++)
        RunSheetFrame(run, frame);
    if (avi) AviSequenceEnd();
    SequencePathIsRemote = remotePath;
    if (ActiveViewImage()) SequenceRefreshActionView();
    EndOverallProgress();
    SheetRunning = 0;
    OperationRunning = 0;
    SequenceGenerating = 0;
    TimeLineModel.CurrentFrame = run.CurrentFrame;
    UndoSetLevels(UndoLevels, run.UndoLevelsBefore);
    ChronoEnd(run.ChronoStart, "Sequence");
}

void SheetGenerateSequence(void)
{
    UserRunKeep keep;
    UserRunBegin(&keep);
    GenerateSheetSequence();
    UserRunEnd(&keep);
}

int SheetRemotePrepare(const char* sheetFile, const char* outName, int render)
{
    if (!FileExists(sheetFile)) {
        ShowNumberedMessage2(15, 0, sheetFile);
        return 1;
    }
    int32_t dot = render ? ExtensionOffset(outName) : 0;
    if (!dot) return 0;   // no extension: the type's own is added
    if (SeqTypeOfExtension(outName + dot, -1) < 0) {
        ShowNumberedMessage2(103, 0, outName);
        return 1;
    }
    SeqApplyExtension(outName + dot, &SeqType, &SeqDepth);
    return 0;
}

// ---- Perform and Preview ----

// The current operation on the image cell (column, frame); *worked set when it is one. 0, or
// 1 to stop.
static int PerformCell(int32_t column, int32_t frame, int* worked)
{
    if (SheetCellKind(column, frame) != CELL_IMAGE) return 0;
    *worked = 1;
    if (TimeLineLoadActionImage(SheetCellAt(column, frame))) return 1;
    if (ImageCount == 1) {
        ActionImage = ImageList[0];
        ActionView = 0;
    }
    int source = OpNeedsSource(CurrentOpId);
    if (source) SwapWithAction(&SourceImage);
    if (OpNeedsBrush(CurrentOpId)) SwapWithAction(&BrushImage);
    if (ApplyEntireArea() || RunCurrentOperation()) return 1;
    if (source) DiscardSource();
    return 0;
}

// Perform's save of the row's image: 0 go on, 1 stop. *all: Yes to All was answered.
static int ResaveRow(int* all)
{
    if (!ActionImage) return 0;
    if (!*all) {
        int answer = ConfirmOverwrite(ActionImage->FileName);
        if (answer == 4) return 1;
        if (answer == 3) return 0;
        *all = answer == 2;
    }
    if (ResaveImageInOwnFormat(ActionImage) == 0) return 0;
    RequestProgressAbort();
    return 1;
}

// Perform or Preview once the user's state is kept.
static void PerformFrames(int perform, int32_t a0, int32_t f0, int32_t a1, int32_t f1)
{
    int32_t used = SheetUsedColumns();
    if (a1 > (used > 1 ? used : 1) - 1) a1 = (used > 1 ? used : 1) - 1;
    if (a0 > a1) a0 = a1;
    if (used == 0 && !AskNumberedProceed(82, 0)) {
        OperationRunning = 0;
        SequenceGenerating = 0;
        return;
    }
    const char* title = perform ? "Perform" : "Preview";
    int32_t chrono = ChronoBegin(title);
    ClampActiveView();
    int32_t currentFrame = TimeLineModel.CurrentFrame;
    OperationRunning = 1;
    SequenceGenerating = 1;
    SheetPerforming = 1;
    BeginOverallProgress(title, (a1 - a0 + 1) * (f1 - f0 + 1));
    SheetRunning = 1;
    int32_t step = 0;
    int stop = 0, all = 0;
    for (int32_t frame = f0; frame <= f1 && !stop; frame++) {
        SetFrameInWork(frame);
        int worked = 0;
        for (int32_t column = a0; column <= a1 && !stop; column++) {
            SetColumnInWork(column);
            SheetSetCursorCell(frame, column);
            if (StepOverallProgress(step++)) stop = 1;
            if (PerformCell(column, frame, &worked)) stop = 1;
            SheetSyncActiveView();
        }
        // A row of no image cell worked no picture: the action image is still the user's,
        // and its file is not the sheet's to write.
        if (perform && !stop && worked && ResaveRow(&all)) stop = 1;
        if (!stop) StoreInFilm(frame);
        TimeLineFreeLevelResults();
    }
    if (ActiveViewImage()) SequenceRefreshActionView();
    EndOverallProgress();
    SheetRunning = 0;
    TimeLineModel.CurrentFrame = currentFrame;
    OperationRunning = 0;
    SequenceGenerating = 0;
    ChronoEnd(chrono, title);
    SheetSetSelection(a0, f0, a1, f1);
    SheetPerforming = 0;
}

int SheetPerformFrame(int perform, int32_t a0, int32_t f0, int32_t a1, int32_t f1)
{
    UserRunKeep keep;
    UserRunBegin(&keep);
    PerformFrames(perform, a0, f0, a1, f1);
    UserRunEnd(&keep);
    return 0;
}
