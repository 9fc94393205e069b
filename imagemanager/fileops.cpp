// File operations of the image manager. Each image's thumbnail (the cache folder's name.jpg)
// goes where the image goes. Copies are written to a temporary file beside the destination and
// put in place only when complete; a move deletes its source only after that, and never when
// the destination is the source itself under another spelling. Deletes ask first.
#include "imagemanager/fileops.h"

#include <cstdio>
#include <cstring>

#include "core/host.h"
#include "core/image.h"
#include "core/messages.h"
#include "core/numeric.h"
#include "core/safefile.h"
#include "imagefiles/filesettings.h"
#include "imagefiles/loadcmds.h"
#include "imagefiles/loadimage.h"
#include "imagefiles/thumbcache.h"
#include "imagemanager/entries.h"
#include "imagemanager/filesystem.h"
#include "imagemanager/managersettings.h"
#include "services/progress.h"

// Opens, renames, moves, copies, deletes and cuts images, treating each thumbnail along with its
// image, and shows a command's failures in one message at its end. A command points Report at a
// FileReport of its own, does its work, sets Report back to null and calls ReportShow; the helpers
// return a FileFailure, which ReportAdd turns into a line of text. Moving and deleting several
// images act on the entries that ThumbTakeSelection marked as Taken. A finished entry is marked
// Removed but stays in the list, so the walk over the nodes is not disturbed.
char RenameBuffer[QV_MAX_PATH];
// Nonzero makes the copy a move: the source is removed once its copy is complete.
int32_t MoveMode;
int32_t MoveCheckSkip;
// Nonzero ends the questions about existing files; AskMoveCheck stores the opposite in MoveCheckOn
// and IMmovecheck.
int32_t MoveCheckNoMore;
char MoveCheckName[QV_MAX_PATH];

enum { COPY_BLOCK = 65536, REPORT_LINES = 12, REPORT_SIZE = 2048, QUESTION_NAMES = 8, QUESTION_SIZE = 2048 };

// ORDER: FileFailure, FailureTexts
enum FileFailure {
    FAIL_NONE, FAIL_EMPTY, FAIL_READ, FAIL_WRITE, FAIL_SOURCE_KEPT, FAIL_CACHE_FOLDER, FAIL_THUMB_READ,
    FAIL_THUMB_WRITE, FAIL_TOO_LONG, FAIL_BAD_NAME, FAIL_EXISTS, FAIL_RENAME, FAIL_THUMB_RENAME,
    FAIL_ROLLBACK, FAIL_DELETE, FAIL_THUMB_DELETE, FAIL_OVERWRITE, FAIL_THUMB_OVERWRITE, FAIL_LOAD,
    FAIL_CLIPBOARD, FAIL_COUNT
};
static const char* const FailureTexts[] = {
    "",
    "is empty and was left where it is",
    "could not be read completely and was left where it is",
    "could not be written to the destination and was left where it is",
    "was copied, but the original could not be deleted",
    "was copied, but the destination's thumbnail folder could not be made",
    "was copied, but its thumbnail could not be read",
    "was copied, but its thumbnail could not be written",
    "has a path too long for the destination and was left where it is",
    "cannot take that name: a file name may not hold a folder",
    "cannot take that name: a file of that name exists",
    "could not be renamed",
    "was not renamed: its thumbnail could not be renamed",
    "was renamed, but neither its thumbnail nor the image could be renamed back",
    "could not be deleted",
    "was deleted, but its thumbnail could not be",
    "could not be overwritten, so it was not deleted",
    "was destroyed, but its thumbnail could not be overwritten and was kept",
    "could not be loaded",
    "was not put on the clipboard, so it was not deleted",
};
// Only the number is checked here. ReportAdd uses the failure's value as the index, so the order
// of the texts has to be kept by hand.
static_assert(sizeof FailureTexts / sizeof FailureTexts[0] == FAIL_COUNT, "one text per failure");

// The failures of one command, shown together at its end.
struct FileReport {
    int32_t Failed;
    char Text[REPORT_SIZE];
};

// It points at a local of the running command, so it must be null again before that command
// returns.
static FileReport* Report;          // the running command's report, or null
static FileFailure LastFailure;     // why MoveOrCopyWithThumbnail failed last

static void ReportAdd(const char* name, FileFailure failure)
{
    // Stored before the test, so that the reason is known even when no report is running.
    LastFailure = failure;
    if (!Report || failure == FAIL_NONE) return;
    size_t used = strlen(Report->Text);
    // With 15 failures the first 12 get a line each and Failed ends at 15, so ReportShow adds
    // "...and 3 more."
    if (Report->Failed < REPORT_LINES)
        snprintf(Report->Text + used, sizeof Report->Text - used, "\n%s %s.", name, FailureTexts[failure]);
    Report->Failed++;
}

static void ReportShow(const FileReport* report, const char* caption)
{
    if (report->Failed == 0) return;
    char text[REPORT_SIZE + 64];
    int n = snprintf(text, sizeof text, "%s", report->Text);
    if (report->Failed > REPORT_LINES && n > 0 && n < (int)sizeof text)
        snprintf(text + n, sizeof text - n, "\n...and %d more.", (int)(report->Failed - REPORT_LINES));
    // The first line break only separates the lines the report gathered.
    Host.MessageBox(text[0] == '\n' ? text + 1 : text, caption, HOSTICON_ERROR);
}

// ---- Questions ----

// The question goes to the manager's windows, which take no input until it is answered.
static int AskUser(ImageManagerState* state, const char* text, const char* caption)
{
    return ImageManagerHook.Ask ? ImageManagerHook.Ask(state, text, caption) : Host.AskYesNo(text, caption);
}

static void Append(char* out, size_t size, size_t* used, const char* text)
{
    int n = snprintf(out + *used, size - *used, "%s", text);
    // snprintf returns the full length even when it cut the text, so used is held at size - 1 at
    // most. With size 10, used 7 and 5 characters to add, only 2 fit and used becomes 9; later
    // calls then add nothing.
    if (n > 0) *used += (size_t)n < size - *used ? (size_t)n : size - *used - 1;
}

// The taken entries' names, one a line; past the first few, how many more there are.
static void TakenNames(const ImageManagerState* state, int32_t count, char* out, size_t size)
{
    size_t used = 0;
    int32_t listed = 0;
    out[0] = 0;
    for (ListNode* node = state->Entries ? state->Entries->First : nullptr; node; node = node->ln_succ) {
        ThumbEntry* entry = EntryOf(node);
        // Once the names are full the rest are skipped, while count still covers them: 11 taken
        // entries give 8 names and a line for 3 more.
        if (entry->Removed || !entry->Taken || listed == QUESTION_NAMES) continue;
        if (listed++) Append(out, size, &used, "\n");
        Append(out, size, &used, entry->Name);
    }
    if (count > listed) {
        char more[64];
        StringTableCompose(more, sizeof more, STR_ASK_MORE_NAMES, count - listed, "");
        Append(out, size, &used, "\n");
        Append(out, size, &used, more);
    }
}

// ---- Paths ----

// out: IM_TEXT_SIZE. folder + separator (unless it ends in one) + name + suffix; 1 when too long.
static int JoinPath(char* out, const char* folder, size_t folderLength, const char* name, const char* suffix)
{
    // No separator goes after an empty folder or after a colon: "D:" and "cat.png" give
    // "D:cat.png", while "D:\out" gives "D:\out\cat.png".
    int needs = folderLength && !ImageIsSeparator(folder[folderLength - 1]) && folder[folderLength - 1] != ':';
    int n = snprintf(out, IM_TEXT_SIZE, "%.*s%s%s%s", (int)folderLength, folder, needs ? (IM_SEPARATOR == '/' ? "/" : "\\") : "",
                     name, suffix);
    return n < 0 || n >= IM_TEXT_SIZE;
}

static int PathExists(const char* path)
{
    ImageFileFacts facts;
    return ImageFiles.Facts(path, &facts) == 0;
}

static int IsFolder(const char* path)
{
    ImageFileFacts facts;
    return ImageFiles.Facts(path, &facts) == 0 && facts.IsFolder;
}

// Texts equal without regard to case and to a trailing separator.
static int SameFolderText(const char* a, const char* b)
{
    size_t la = strlen(a), lb = strlen(b);
    while (la > 1 && ImageIsSeparator(a[la - 1])) la--;
    while (lb > 1 && ImageIsSeparator(b[lb - 1])) lb--;
    return la == lb && CompareNoCaseN(a, b, (int32_t)la) == 0;
}

// ---- Open ----

void OpenSelectedImages(ImageManagerState* state)
{
    for (ListNode* node = state->Entries ? state->Entries->First : nullptr; node; node = node->ln_succ) {
        ThumbEntry* entry = EntryOf(node);
        if (entry->Removed || !entry->Selected) continue;
        int32_t quiet = ProgressQuiet;
        ProgressQuiet = 1;
        OpenAnyFile(entry->ImagePath);
        ProgressQuiet = quiet;
    }
}

// ---- Rename ----

static FileFailure RenameBoth(ThumbEntry* entry, const char* newName)
{
    if (!ThumbPlainFileName(newName)) return FAIL_BAD_NAME;
    // The thumbnail's name is the whole image name plus ".jpg": renaming cat.png to dog.png takes
    // cat.png.jpg to dog.png.jpg. Both paths are built before a file is touched, so a name that is
    // too long changes nothing.
    char image[IM_TEXT_SIZE], thumb[IM_TEXT_SIZE];
    if (strlen(newName) >= sizeof entry->Name ||
        JoinPath(image, entry->ImagePath, ImagePathNameStart(entry->ImagePath), newName, "") ||
        JoinPath(thumb, entry->ThumbPath, ImagePathNameStart(entry->ThumbPath), newName, ".jpg"))
        return FAIL_TOO_LONG;
    // A target that is the same file is let through, so a change of case alone, Cat.png to
    // cat.png, works where the file system ignores case.
    if (PathExists(image) && !ImageFiles.SameFile(entry->ImagePath, image)) return FAIL_EXISTS;
    if (ImageFiles.Rename(entry->ImagePath, image) != 0) return FAIL_RENAME;
    FileFailure failure = FAIL_NONE;
    // A thumbnail that is already gone has nothing to rename; one that stays put takes the image back.
    if (PathExists(entry->ThumbPath) && ImageFiles.Rename(entry->ThumbPath, thumb) != 0) {
        if (ImageFiles.Rename(image, entry->ImagePath) == 0) return FAIL_THUMB_RENAME;
        // The image keeps its new name here, so the entry takes that name below, while ThumbPath
        // stays with the old one, where the thumbnail still is.
        failure = FAIL_ROLLBACK;
    } else {
        snprintf(entry->ThumbPath, sizeof entry->ThumbPath, "%s", thumb);
    }
    snprintf(entry->ImagePath, sizeof entry->ImagePath, "%s", image);
    snprintf(entry->Name, sizeof entry->Name, "%s", newName);
    entry->NameLength = (uint32_t)strlen(entry->Name);
    return failure;
}

int RenameThumbEntryTo(ImageManagerState*, ThumbEntry* entry, const char* newName)
{
    if (!entry || entry->Removed || strcmp(entry->Name, newName) == 0) return 0;
    FileReport report = {};
    Report = &report;
    char name[IM_TEXT_SIZE];
    // After a failed rollback the entry already has the new name, so the old one is kept here for
    // the report.
    snprintf(name, sizeof name, "%s", entry->Name);
    ReportAdd(name, RenameBoth(entry, newName));
    Report = nullptr;
    ReportShow(&report, "Rename Single Image");
    return report.Failed ? 1 : 0;
}

// ---- Move and copy ----

// What a copy reports when its source cannot be read, its target cannot be created, or the
// target could not be written completely.
struct CopyFailures {
    FileFailure Read, Create, Write;
};
static const CopyFailures ImageCopy = {FAIL_READ, FAIL_WRITE, FAIL_WRITE};
// A thumbnail that cannot be created in the destination is only not copied.
static const CopyFailures ThumbCopy = {FAIL_THUMB_READ, FAIL_NONE, FAIL_THUMB_WRITE};

// Copies the file into target through a temporary file; a short read refuses.
static FileFailure CopyFileWhole(const char* source, const char* target, const CopyFailures& failures)
{
    ImageFileFacts facts;
    if (ImageFiles.Facts(source, &facts) != 0 || facts.IsFolder) return failures.Read;
    uint64_t length = ((uint64_t)facts.SizeHigh << 32) | facts.SizeLow, copied = 0;
    FILE* in = fopen(source, "rb");
    if (!in) return failures.Read;
    SafeFile out;
    if (SafeFileOpen(&out, target)) {
        fclose(in);
        return failures.Create;
    }
    // One block shared by all calls, so two copies must not run at once.
    static uint8_t block[COPY_BLOCK];
    size_t n;
    int writeFailed = 0;
    while (!writeFailed && (n = fread(block, 1, sizeof block, in)) > 0) {
        copied += n;
        writeFailed = SafeFileWrite(&out, block, (uint32_t)n);
    }
    // fread also returns 0 at an early end without an error, so the byte count decides: of 100000
    // bytes the loop gets 65536 and then 34464, and a stop after the first block is a read
    // failure.
    int readFailed = !writeFailed && (ferror(in) || copied != length);
    fclose(in);
    if (readFailed || writeFailed) {
        SafeFileAbort(&out);
        return readFailed ? failures.Read : failures.Write;
    }
    // A failed commit counts as a write failure, so a move does not get as far as removing the
    // source.
    return SafeFileCommit(&out) ? failures.Write : FAIL_NONE;
}

int AskMoveCheck(ImageManagerState* state, const char* fileName)
{
    // A name the dialog's buffer cannot hold is not asked about: nothing is moved.
    size_t length = strlen(fileName);
    if (length >= sizeof MoveCheckName) return 1;
    memcpy(MoveCheckName, fileName, length + 1);
    // Without the dialog nothing is replaced.
    MoveCheckSkip = 1;
    // Loaded from the setting before the dialog and stored back after it, so the choice holds for
    // the files that follow.
    MoveCheckNoMore = IMmovecheck == 0;
    if (ImageManagerHook.MoveCheckDialog) ImageManagerHook.MoveCheckDialog(state);
    state->MoveCheckOn = MoveCheckNoMore ? 0 : 1;
    IMmovecheck = (int32_t)state->MoveCheckOn;
    return MoveCheckSkip ? 1 : 0;
}

// The name to give the copy: asked again while it names an existing file. 1 when the file is to
// be left alone (the user said so, or gave a name that is no plain file name).
static int ChooseTargetName(ImageManagerState* state, ThumbEntry* entry, const char* folder, char* name)
{
    snprintf(name, IM_TEXT_SIZE, "%s", entry->Name);
    // With MoveCheckOn clear, the entry's own name is used without a question. AskMoveCheck can
    // clear it during the loop, and the name just given is then taken as it is.
    while (state->MoveCheckOn) {
        char target[IM_TEXT_SIZE];
        // A path that is too long ends the loop as well; the caller builds the same path again and
        // reports FAIL_TOO_LONG.
        if (JoinPath(target, folder, strlen(folder), name, "") || !PathExists(target)) return 0;
        if (AskMoveCheck(state, name)) return 1;
        // Giving the same name back means that the existing file is to be replaced.
        if (EqualNoCase(MoveCheckName, name) == 0) return 0;
        if (!ThumbPlainFileName(MoveCheckName)) {
            ReportAdd(entry->Name, FAIL_BAD_NAME);
            return 1;
        }
        snprintf(name, IM_TEXT_SIZE, "%s", MoveCheckName);
    }
    return 0;
}

static int Fail(ThumbEntry* entry, FileFailure failure)
{
    ReportAdd(entry->Name, failure);
    return 1;
}

// Takes one entry through a fixed order: name, paths, tests of the source, image copy, removal of
// the source in a move, cache folder, thumbnail copy, and last the old thumbnail and the entry's
// marks. Returns 1 when a failure was reported, 0 when the work was done or the user left the file
// alone.
int MoveOrCopyWithThumbnail(ImageManagerState* state, ThumbEntry* entry, const char* folder)
{
    LastFailure = FAIL_NONE;
    char name[IM_TEXT_SIZE], image[IM_TEXT_SIZE], cache[IM_TEXT_SIZE], thumb[IM_TEXT_SIZE];
    // ChooseTargetName returns 1 for a refusal and for a bad name alike; only the bad name has set
    // LastFailure.
    if (ChooseTargetName(state, entry, folder, name)) return LastFailure != FAIL_NONE;
    size_t folderLength = strlen(folder);
    if (JoinPath(image, folder, folderLength, name, "") || JoinPath(cache, folder, folderLength, ThumbFolderName, "") ||
        JoinPath(thumb, cache, strlen(cache), name, ".jpg"))
        return Fail(entry, FAIL_TOO_LONG);
    ImageFileFacts facts;
    if (ImageFiles.Facts(entry->ImagePath, &facts) != 0 || facts.IsFolder) return Fail(entry, FAIL_READ);
    if (facts.SizeLow == 0 && facts.SizeHigh == 0) return Fail(entry, FAIL_EMPTY);
    // The same file under another spelling of its folder: copying it onto itself does nothing.
    if (PathExists(image) && ImageFiles.SameFile(entry->ImagePath, image)) return 0;
    FileFailure failure = CopyFileWhole(entry->ImagePath, image, ImageCopy);
    if (failure != FAIL_NONE) return Fail(entry, failure);
    int failed = 0;
    // The image's copy is complete, so its thumbnail is still brought over; failed then keeps the
    // entry in the list, because the original is there too.
    if (MoveMode && ImageFiles.Remove(entry->ImagePath) != 0) failed = Fail(entry, FAIL_SOURCE_KEPT);
    if (!IsFolder(cache) && ImageFiles.MakeFolder(cache) != 0) return Fail(entry, FAIL_CACHE_FOLDER);
    if (!PathExists(entry->ThumbPath)) return Fail(entry, FAIL_THUMB_READ);
    failure = CopyFileWhole(entry->ThumbPath, thumb, ThumbCopy);
    if (failure != FAIL_NONE) return Fail(entry, failure);
    if (failed || !MoveMode) return failed;
    ImageFiles.Remove(entry->ThumbPath);
    entry->Removed = 1;
    entry->Selected = 0;
    state->EntryCount--;
    return 0;
}

void MoveOrCopySelected(ImageManagerState* state, const char* destination)
{
    // Marks and acts in one go. A command that asks first can take the selection, ask, and then
    // call MoveOrCopyTaken, so that a selection changed during the question has no effect.
    ThumbTakeSelection(state);
    MoveOrCopyTaken(state, destination);
}

void MoveOrCopyTaken(ImageManagerState* state, const char* destination)
{
    ThumbEntry* current = state->CurrentEntry;
    if (!current || !destination || !destination[0]) return;
    char start[IM_TEXT_SIZE];
    snprintf(start, sizeof start, "%.*s", (int)ImagePathNameStart(current->ImagePath), current->ImagePath);
    // Text alone is compared here; another spelling of the same folder passes and is caught file
    // by file with SameFile.
    if (!SameFolderText(start, destination)) {
        FileReport report = {};
        Report = &report;
        for (ListNode* node = state->Entries ? state->Entries->First : nullptr; node; node = node->ln_succ) {
            ThumbEntry* entry = EntryOf(node);
            if (!entry->Removed && entry->Taken) MoveOrCopyWithThumbnail(state, entry, destination);
        }
        Report = nullptr;
        ReportShow(&report, MoveMode ? "Move Selected Image(s)" : "Copy Selected Image(s)");
    }
    // Cleared even when the folders match or files failed, so a caller cannot rely on CurrentEntry
    // after this.
    state->CurrentEntry = nullptr;
    if (MoveMode) ImageManagerSetTitle(state);
}

// ---- Delete and destroy ----

int OverwriteFileRandom(const char* path)
{
    ImageFileFacts facts;
    if (ImageFiles.Facts(path, &facts) != 0 || facts.IsFolder) return 1;
    // "r+b" opens the file without emptying it, so the random bytes go over the present ones from
    // the start.
    FILE* f = fopen(path, "r+b");
    if (!f) return 1;
    uint64_t left = ((uint64_t)facts.SizeHigh << 32) | facts.SizeLow;
    static uint8_t block[COPY_BLOCK];
    int rc = 0;
    while (left > 0 && rc == 0) {
        size_t n = left < sizeof block ? (size_t)left : sizeof block;
        for (size_t i = 0; i < n; i++) block[i] = (uint8_t)RandomNext();
        if (fwrite(block, 1, n, f) != n) rc = 2;
        left -= n;
    }
    // Buffered bytes may fail only here or in fclose, so both results count; 2 stands for a write
    // failure, 1 for a file that was never opened.
    if (fflush(f) != 0) rc = 2;
    if (fclose(f) != 0) rc = 2;
    return rc;
}

// Deletes (or destroys) one file; 0 when it is gone, else the failure.
static FileFailure RemoveFile(const char* path, int destroy, FileFailure overwriteFailure, FileFailure deleteFailure)
{
    // A file that is already gone counts as done, so an entry with no thumbnail raises no failure.
    if (!PathExists(path)) return FAIL_NONE;
    if (destroy && OverwriteFileRandom(path) != 0) return overwriteFailure;
    // Remove can fail because the file has vanished meanwhile; only one that still exists is a
    // failure.
    if (ImageFiles.Remove(path) != 0 && PathExists(path)) return deleteFailure;
    return FAIL_NONE;
}

static void RemoveSelected(ImageManagerState* state, int destroy)
{
    // What is asked about is taken now, and exactly that is done after the answer.
    int32_t count = ThumbTakeSelection(state);
    if (count == 0) return;
    static char names[QUESTION_SIZE], question[QUESTION_SIZE];
    TakenNames(state, count, names, sizeof names);
    int32_t textId = destroy ? (count == 1 ? STR_ASK_DESTROY_ONE : STR_ASK_DESTROY_MANY)
                             : (count == 1 ? STR_ASK_DELETE_ONE : STR_ASK_DELETE_MANY);
    StringTableCompose(question, sizeof question, textId, count, names);
    const char* caption = destroy ? "Destroy Selected Image(s)" : "Delete Selected Image(s)";
    if (AskUser(state, question, caption) != 1) return;
    FileReport report = {};
    Report = &report;
    for (ListNode* node = state->Entries ? state->Entries->First : nullptr; node; node = node->ln_succ) {
        ThumbEntry* entry = EntryOf(node);
        if (entry->Removed || !entry->Taken) continue;
        FileFailure failure = RemoveFile(entry->ImagePath, destroy, FAIL_OVERWRITE, FAIL_DELETE);
        if (failure != FAIL_NONE) {
            ReportAdd(entry->Name, failure);
            // The image is still there, so its thumbnail and its place in the list stay too.
            continue;
        }
        entry->Removed = 1;
        entry->Selected = 0;
        state->EntryCount--;
        // The entry is already marked by now, since a thumbnail left behind does not bring the
        // image back; FAIL_NONE adds no line.
        ReportAdd(entry->Name, RemoveFile(entry->ThumbPath, destroy, FAIL_THUMB_OVERWRITE, FAIL_THUMB_DELETE));
    }
    Report = nullptr;
    state->CurrentEntry = nullptr;
    ImageManagerSetTitle(state);
    ReportShow(&report, caption);
}

void DeleteSelectedImages(ImageManagerState* state)
{
    RemoveSelected(state, 0);
}

void DestroySelectedImages(ImageManagerState* state)
{
    RemoveSelected(state, 1);
}

// ---- Single images ----

ImageRecord* ImageManagerLoadQuiet(const char* path)
{
    char buffer[QV_MAX_PATH];
    if (strlen(path) >= sizeof buffer) return nullptr;
    snprintf(buffer, sizeof buffer, "%s", path);
    int32_t quiet = ProgressQuiet, thumbing = Thumbing;
    ProgressQuiet = Thumbing = 1;
    ImageRecord* image = LoadImageFile(buffer);
    // Both flags go back to their earlier values and not to 0, so a caller that was already quiet
    // stays so. The image now belongs to the caller, who destroys it.
    ProgressQuiet = quiet, Thumbing = thumbing;
    return image;
}

int CutSingleImage(ImageManagerState* state, ThumbEntry* entry, int (*toClipboard)(ImageRecord* image))
{
    if (!entry || entry->Removed) return 1;
    char question[QUESTION_SIZE];
    StringTableCompose(question, sizeof question, STR_ASK_CUT, 1, entry->Name);
    if (AskUser(state, question, "Cut Single Image to clipboard") != 1) return 1;
    FileReport report = {};
    Report = &report;
    ImageRecord* image = ImageManagerLoadQuiet(entry->ImagePath);
    FileFailure failure = FAIL_LOAD;
    if (image) {
        failure = toClipboard(image) == 0 ? FAIL_NONE : FAIL_CLIPBOARD;
        // Destroyed whatever toClipboard returned, so that function must not keep the pointer.
        ImageDestroy(image);
    }
    // The file goes only after toClipboard has succeeded. Nothing is overwritten with destroy at
    // 0, so the first of the two failures is not used.
    if (failure == FAIL_NONE) failure = RemoveFile(entry->ImagePath, 0, FAIL_DELETE, FAIL_DELETE);
    ReportAdd(entry->Name, failure);
    if (failure == FAIL_NONE) {
        ReportAdd(entry->Name, RemoveFile(entry->ThumbPath, 0, FAIL_THUMB_DELETE, FAIL_THUMB_DELETE));
        entry->Removed = 1;
        entry->Selected = 0;
        state->CurrentEntry = nullptr;
        state->EntryCount--;
        ImageManagerSetTitle(state);
    }
    Report = nullptr;
    ReportShow(&report, "Cut Single Image to clipboard");
    // A thumbnail that could not be deleted is reported but does not change the result, because
    // the image itself is gone.
    return failure == FAIL_NONE ? 0 : 1;
}

// Puts the shared state back to its start values; it must not run during a command, whose later
// failures would then miss the report.
void ImageFileOpsReset(void)
{
    RenameBuffer[0] = MoveCheckName[0] = 0;
    MoveMode = MoveCheckSkip = MoveCheckNoMore = 0;
    Report = nullptr;
    LastFailure = FAIL_NONE;
}
