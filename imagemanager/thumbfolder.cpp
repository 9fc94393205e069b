// Filling the thumbnail cache from the manager: "Thumbnail this Directory" makes the missing
// thumbnails of the folder shown, "Re-Thumb" remakes those of the selected entries (turned as
// asked). Both go through the thumbnail maker with fast thumbnails forced on, at the size the
// manager makes thumbnails, with progress that pumps no messages while an image loads. A
// folder of thousands of pictures takes minutes: between two of them the title tells how far
// the run is and the user may stop it, keeping what was made.
#include "imagemanager/thumbfolder.h"

#include <cstdio>
#include <cstring>

#include "core/text.h"
#include "imagefiles/filesettings.h"
#include "imagefiles/thumbcache.h"
#include "imagemanager/entries.h"
#include "imagemanager/filesystem.h"
#include "services/progress.h"

// ORDER: compared without regard to case
static const char* const ExcludedExtensions[] = {
    ".exe", ".com", ".bat", ".lvs", ".lvp", ".tpr", ".tpt", ".qvp", ".asf",
    ".ish", ".ini", ".hlp", ".html", ".txt", ".tml", ".l3d", ".vbs",
};
static_assert(sizeof ExcludedExtensions / sizeof ExcludedExtensions[0] == 17, "17 excluded extensions");

int ThumbnailAllowed(const char* fileName)
{
    const char* dot = strrchr(fileName, '.');
    if (!dot) return 1;
    for (const char* extension : ExcludedExtensions)
        if (EqualNoCase(dot, extension) == 0) return 0;
    return 1;
}

// The settings the maker is called with, and the user's values to put back after it.
struct MakerSettings {
    int32_t FastThumbs, ThumbOLan, ThumbX, ThumbY;
};

static MakerSettings ForceMakerSettings(const ImageManagerState* state)
{
    MakerSettings saved = {FastThumbs, ThumbOLan, ThumbX, ThumbY};
    FastThumbs = ThumbOLan = 1;
    ThumbX = state->ThumbWidth, ThumbY = state->ThumbHeight;
    return saved;
}

static void RestoreMakerSettings(const MakerSettings& saved)
{
    FastThumbs = saved.FastThumbs, ThumbOLan = saved.ThumbOLan, ThumbX = saved.ThumbX, ThumbY = saved.ThumbY;
}

// Makes the thumbnail of folder + name; the folder without its trailing separator, except a
// drive root. Nothing when either does not fit the maker's buffers.
static void MakeOne(const ImageManagerState* state, const char* folder, size_t folderLength, const char* name)
{
    if (folderLength >= sizeof LastFileFolder || strlen(name) >= sizeof LastFileName) return;
    snprintf(LastFileFolder, sizeof LastFileFolder, "%.*s", (int)folderLength, folder);
    snprintf(LastFileName, sizeof LastFileName, "%s", name);
    MakerSettings saved = ForceMakerSettings(state);
    MakeThumbnail(nullptr);
    RestoreMakerSettings(saved);
}

// ---- Thumbnail this Directory ----

struct FolderPass {
    ImageManagerState* State;
    int32_t Counting;
    int32_t Count;
    int32_t Total;   // what the counting pass found
};

// 1 when the user asked to stop after the thumbnails made so far.
static int ShowFolderProgress(FolderPass* pass)
{
    char title[IM_TITLE_SIZE];
    ImageManagerProgressTitle(pass->State, pass->Count - 1, pass->Total, title);
    if (ImageManagerHook.SetTitle) ImageManagerHook.SetTitle(pass->State, title);
    if (ImageManagerHook.LetUserStop) ImageManagerHook.LetUserStop(pass->State);
    // The overall step does not stop while its report sits in the minimised frame's title;
    // the manager's own Stop still does.
    return StepOverallProgress(pass->Count) || ProgressStopRequested ? 1 : 0;
}

// A file of the folder that needs a thumbnail: allowed, neither thumbnail nor marker yet.
static int NeedsThumbnail(const char* folder, const char* name)
{
    if (!ThumbnailAllowed(name)) return 0;
    char thumb[QV_MAX_PATH], marker[QV_MAX_PATH];
    if (ThumbCacheFile(thumb, folder, name, ".jpg") || ThumbCacheFile(marker, folder, name, ".bad")) return 0;
    ImageFileFacts facts;
    return ImageFiles.Facts(thumb, &facts) != 0 && ImageFiles.Facts(marker, &facts) != 0;
}

static int VisitFolderFile(const char* name, int32_t isFolder, void* user)
{
    FolderPass* pass = (FolderPass*)user;
    const char* folder = pass->State->FolderPath;
    // Subfolders (the cache among them) are no images: the maker would only leave markers.
    if (isFolder || !NeedsThumbnail(folder, name)) return 0;
    pass->Count++;
    if (pass->Counting) return 0;
    if (ShowFolderProgress(pass)) return 1;
    MakeOne(pass->State, folder, ImagePathFolderLength(folder), name);
    return 0;
}

void ThumbnailFolder(ImageManagerState* state)
{
    int32_t thumbing = Thumbing, quiet = ProgressQuiet;
    Thumbing = ProgressQuiet = 1;
    char cache[QV_MAX_PATH];
    const char* folder = state->FolderPath;
    ImageFileFacts facts;
    int ready = folder[0] && ThumbCacheFolder(cache, folder) == 0;
    if (ready && (ImageFiles.Facts(cache, &facts) != 0 || !facts.IsFolder)) ready = ImageFiles.MakeFolder(cache) == 0;
    if (ready) {
        FolderPass pass = {state, 1, 0, 0};
        ImageFiles.List(folder, VisitFolderFile, &pass);
        BeginOverallProgress("Thumb Folder", pass.Count);
        pass.Total = pass.Count;
        pass.Counting = 0, pass.Count = 0;
        ImageFiles.List(folder, VisitFolderFile, &pass);
        EndOverallProgress();
    }
    ProgressQuiet = quiet;
    Thumbing = thumbing;
}

// ---- Re-Thumb ----

void ReThumbSelected(ImageManagerState* state)
{
    BeginOverallProgress("Re-Thumb", ThumbSelectedCount(state));
    int32_t step = 0;
    for (ListNode* node = state->Entries ? state->Entries->First : nullptr; node; node = node->ln_succ) {
        ThumbEntry* entry = EntryOf(node);
        if (entry->Removed || entry->Selected != 1) continue;
        StepOverallProgress(++step);
        int32_t quiet = ProgressQuiet;
        ProgressQuiet = 1;
        MakeOne(state, entry->ImagePath, ImagePathFolderLength(entry->ImagePath),
                entry->ImagePath + ImagePathNameStart(entry->ImagePath));
        ProgressQuiet = quiet;
    }
    EndOverallProgress();
}
