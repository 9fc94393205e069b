// The load and save commands behind the File menu: they ask through the image file dialog
// and then load into views or save through the save front end, keeping the dialogs' folders,
// the recent files, the thumbnail cache and the image's own names in step.
#include "imagefiles/loadcmds.h"

#include <cstdio>
#include <cstring>

#include "core/image.h"
#include "core/messages.h"
#include "core/text.h"
#include "display/displayhooks.h"
#include "display/views.h"
#include "imagefiles/filehooks.h"
#include "imagefiles/filesettings.h"
#include "imagefiles/filetypes.h"
#include "imagefiles/filmstrip.h"
#include "imagefiles/loadimage.h"
#include "imagefiles/saveimage.h"
#include "imagefiles/smallfiles.h"
#include "imagefiles/thumbcache.h"
#include "opframework/opstate.h"
#include "services/chrono.h"
#include "services/filmstate.h"
#include "services/log.h"
#include "services/recent.h"
#include "services/settings.h"
#include "services/settingsrows.h"
#include "services/shellmsg.h"
#include "services/shellstate.h"

char LoadDialogName[QV_MAX_PATH];
char LoadDialogExtn[QV_MAX_PATH];
int16_t SequencePathIsRemote;
char SequencePath[QV_MAX_PATH];
int32_t SequenceCounter;
int16_t SaveAsInSavePath;

void LoadCommandsReset(void)
{
    SaveAsInSavePath = 0;
    LoadDialogName[0] = LoadDialogExtn[0] = 0;
    SequencePathIsRemote = 0;
    SequencePath[0] = 0;
    SequenceCounter = 0;
}

// ---- Loading ----

// Loads one file into a new view; the operations' size fields take its size. Null when the
// file gave no image or the image could not be shown (it is then destroyed). opened
// (QV_MAX_PATH) receives the path the file was read from, which the path repair may have
// changed: the recent files name that one.
static ImageRecord* LoadIntoView(const char* path, char* opened)
{
    // A path cut to fit would name another file.
    size_t length = strlen(path);
    if (length >= QV_MAX_PATH) {
        ShowNumberedMessage2(6, 0, path);
        return nullptr;
    }
    memcpy(opened, path, length + 1);
    // One timing for the load and the view's first showing: the chronograph shows the load.
    int32_t chronoStart = ChronoBegin("Load Image");
    ImageRecord* image = LoadImageFileUntimed(opened);
    int shown = image && ImageAddAndView(image, 1) == 0;
    ChronoEnd(chronoStart, "Load Image");
    if (!shown) {
        if (image) ImageDestroy(image);
        return nullptr;
    }
    DisplayHooks.ImageSizeTaken(image->Width, image->Height);
    LoadCommandsRefreshPanel(LOAD_AS_IMAGE);
    return image;
}

// Length of the index-th full path of a dialog result, before any copy cuts it.
static size_t ChosenPathLength(const char* result, int32_t n, int32_t index)
{
    size_t length = strlen(result);
    if (n == 1) return length;
    const char* name = result + length + 1;
    for (int32_t k = 0; k < index && *name; k++) name += strlen(name) + 1;
    return length + (length && result[length - 1] == '\\' ? 0 : 1) + strlen(name);
}

int32_t LoadChosenFiles(const char* result)
{
    int32_t n = CountSelectedFiles(result), shown = 0;
    for (int32_t i = 0; i < n; i++) {
        char path[QV_MAX_PATH];
        if (n == 1)
            snprintf(path, sizeof path, "%s", result);
        else if (GetSelectedFilePath(path, result, i) != i)
            break;
        // The copy would be another file's name.
        if (ChosenPathLength(result, n, i) >= sizeof path) {
            ShowNumberedMessage2(6, 0, path);
            continue;
        }
        LogPrintf("This is ifull: %s\n", path);
        char opened[QV_MAX_PATH];
        if (LoadIntoView(path, opened)) {
            shown++;
            if (n == 1) RecentFilesAdd(opened);
        }
        if (i == 0) SplitPath(ImagePath, LoadDialogName, LoadDialogExtn, path);
    }
    return shown;
}

// The open dialog over the open list with the importers' types. result: DIALOG_PATH_SIZE at
// least. 0 chosen, 1 cancelled.
static int AskImageToLoad(char* result, const char* title, int multiple)
{
    char filter[FILTER_BUFFER_SIZE];
    FilterListOf(filter, sizeof filter, STR_OPEN_FILTERS, OPEN_FILTER_MAX);
    memset(result, 0, DIALOG_PATH_SIZE + 2);
    MakePath(ImagePath, LoadDialogName, LoadDialogExtn, result);
    AddImporterFilters = 1;
    return ImageFileDialog(result, ImagePath, LoadDialogName, LoadDialogExtn, title, filter, multiple, 0, 0);
}

int LoadImageCommand(void)
{
    static char result[LOAD_RESULT_SIZE];
    if (AskImageToLoad(result, "Load Image", 1)) return 1;
    LoadChosenFiles(result);
    return 0;
}

// Load Source and Load Brush: one file, which the operations then take as that image.
static int LoadOperationImage(const char* title, int32_t purpose)
{
    char path[DIALOG_PATH_SIZE + 2];
    if (AskImageToLoad(path, title, 0)) return 1;
    char opened[QV_MAX_PATH];
    ImageRecord* image = LoadIntoView(path, opened);
    if (!image) return 0;
    RecentFilesAdd(opened);
    if (purpose == LOAD_AS_SOURCE)
        SourceImage = image;
    else
        BrushImage = image;
    LoadCommandsRefreshPanel(purpose);
    return 0;
}

int LoadSourceImage(void)
{
    return LoadOperationImage("Load Source Image", LOAD_AS_SOURCE);
}

int LoadBrushImage(void)
{
    return LoadOperationImage("Load Brush Image", LOAD_AS_BRUSH);
}

// ---- Open Any File ----

enum { OPEN_PROBE_BYTES = 20 };

int OpenAnyFile(const char* path)
{
    FILE* f = path ? fopen(path, "rb") : nullptr;
    if (!f) {
        ShowNumberedMessage2(71, 0, path ? path : "");
        return 1;
    }
    char head[OPEN_PROBE_BYTES] = {};
    size_t got = fread(head, 1, sizeof head, f);
    fclose(f);
    // A film replaces the film's frames and a project the operations' settings and pictures,
    // which a run under way holds and reads: they wait for its end. A picture opens at once.
    int film = got >= 4 && memcmp(head, "TFLM", 4) == 0, project = got >= 6 && memcmp(head, "ZAVIVE", 6) == 0;
    if ((film || project) && (OperationRunning || ViewOperationBusy)) {
        ShowBusyMessage();
        return 1;
    }
    if (film) {
        if (ReadFilmStripFile(path) == 0) RecentFilesAdd(path);
        return 0;
    }
    if (project) {
        if (ImageFileHooks.OpenProject(path) == 0) {
            RecentFilesAdd(path);
            ProjectChanged = 0;
        }
        return 0;
    }
    char opened[QV_MAX_PATH];
    if (LoadIntoView(path, opened)) RecentFilesAdd(opened);
    return 0;
}

// ---- Saving ----

int SaveAsKeepsNames(const ImageRecord* image)
{
    if (CompareNoCaseN(image->Name, "NEW_", 4) == 0) return 0;
    if (SaveDepthToBits(SaveDepthCodeFromSetting(SaveDepth)) != image->BitsPerPixel) return 0;
    if (!image->FileName[0]) return 0;
    return strcmp(image->Name, SaveName) == 0 || !PreferenceTable[PREF_SAVE_AS_RENAME].Value;
}

// The image takes the names and the format it was saved under.
static void RenameAfterSave(ImageRecord* image, const char* path)
{
    if (SaveName[0]) {
        char name[2 * SETTINGS_LONG_TEXT];
        snprintf(name, sizeof name, "%s%s%s", SaveName, SaveExtn[0] ? "." : "", SaveExtn);
        snprintf(image->Name, sizeof image->Name, "%.*s", (int)sizeof image->Name - 1, name);
    }
    // A path cut to fit would name another file: the image is then left without one.
    if (path[0] && strlen(path) >= sizeof image->FileName)
        image->FileName[0] = 0;
    else if (path[0])
        snprintf(image->FileName, sizeof image->FileName, "%s", path);
    image->BitsPerPixel = (uint16_t)SaveDepthToBits(SaveDepthCodeFromSetting(SaveDepth));
    image->FileType = (uint16_t)SaveType;
    ImageSetFormatName(image, SaveType);
    ViewUpdateTitles(image);
}

int SaveImageAsChosen(ImageRecord* image, char* path)
{
    if (SaveImageFile(image, path)) return 1;
    // The thumbnail refreshed is the one of the file just written.
    ThumbSetLastFile(path);
    MakeThumbnail(nullptr);
    RecentFilesAdd(path);
    if (SaveDepth == SAVEDEPTH_ALPHA && !image->HasAlpha) SaveDepth = SAVEDEPTH_24;
    if (!SaveAsKeepsNames(image)) RenameAfterSave(image, path);
    return 0;
}

// The folder Save Image As starts in (QV_MAX_PATH): the picture's own, else the folder of
// the last save, else that of the last load; a recent folder chosen for the save comes first.
static void ProposeSaveFolder(const ImageRecord* image, char* folder)
{
    folder[0] = 0;
    if (image->FileName[0] && !SaveAsInSavePath) DirectoryOfPath(folder, image->FileName);
    SaveAsInSavePath = 0;
    // A last-save folder too long for a path is no folder to start in.
    if (!folder[0]) CopyText(folder, SavePath[0] && strlen(SavePath) < QV_MAX_PATH ? SavePath : ImagePath, QV_MAX_PATH);
}

// The dialog and the save; 1 when the dialog was cancelled.
static int AskAndSave(ImageRecord* image, char* folder)
{
    if (image->Name[0]) snprintf(SaveName, sizeof SaveName, "%s", image->Name);
    char path[DIALOG_PATH_SIZE], filter[FILTER_BUFFER_SIZE];
    // The picture's own file, wherever the dialog starts: its name is the one proposed.
    if (image->Name[0] && image->FileName[0])
        snprintf(path, sizeof path, "%s", image->FileName);
    else
        MakePath(folder, SaveName, SaveExtn, path);
    FilterListOf(filter, sizeof filter, STR_SAVE_FILTERS, FILTER_BUFFER_SIZE);
    if (ImageFileDialog(path, folder, SaveName, SaveExtn, "Save Image As...", filter, 0, 1, 0)) return 1;
    snprintf(SavePath, sizeof SavePath, "%s", folder);
    SaveImageAsChosen(image, path);
    return 0;
}

int SaveImageAsDialog(ImageRecord* image, char* folder)
{
    AskAndSave(image, folder);
    return 0;
}

int SaveImageAsCommand(ImageRecord* image)
{
    if (!image) return 0;
    char folder[QV_MAX_PATH];
    const SaveSettingsRecord kept = CurrentSaveSettings;
    ProposeSaveFolder(image, folder);
    ProposeSaveFormat(image->FileName[0] ? image->FileType : -1, image->BitsPerPixel, image->HasAlpha);
    // A cancelled dialog leaves the settings of the last save for the next: neither what was
    // proposed nor what was changed in the dialog stays.
    if (AskAndSave(image, folder)) CurrentSaveSettings = kept;
    return 0;
}

int SaveSequenceFrame(ImageRecord* image)
{
    if (!SequencePathIsRemote) {
        MakePath(OutPath, OutName, OutExtn, SequencePath);
        int32_t number = TimeLineModel.CurrentFrame + SequenceCounter + SaveFrameOffset;
        MakeSequenceFileName(SequencePath, number, ActionImage, SeqType);
    }
    char path[QV_MAX_PATH];
    snprintf(path, sizeof path, "%s", SequencePath);
    const SaveSettingsRecord kept = CurrentSaveSettings;
    CurrentSaveSettings = SequenceSaveSettings;
    int rc = SaveImageFile(image, path);
    CurrentSaveSettings = kept;
    return rc ? 1 : 0;
}

int AskOutputFileName(void)
{
    char path[DIALOG_PATH_SIZE], filter[FILTER_BUFFER_SIZE];
    MakePath(OutPath, OutName, OutExtn, path);
    FilterListOf(filter, sizeof filter, STR_SAVE_FILTERS, FILTER_BUFFER_SIZE);
    return ImageFileDialog(path, OutPath, OutName, OutExtn, "Specify Output File", filter, 0, 1, 0) ? 1 : 0;
}
