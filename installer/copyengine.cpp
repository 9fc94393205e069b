// The copy engine: the folders a real run creates, the copy list as a table, the helpers
// that count and copy each file, the settings backups, the shortcuts, and the removal of
// the folders a failed run made.
#include "installer/copyengine.h"

#include <cstdio>
#include <cstring>

#include "core/safefile.h"
#include "installer/instsys.h"
#include "installer/pathtemplate.h"

// Walks the copy list either to count files and bytes or to copy them as well, so both runs follow
// one path. CopyRowFiles puts the row's SourceDir and TargetDir into CopyState and calls a helper;
// the helpers lead to HandleFile, which adds up sizes and writes only while CopyWanted is set.
// WizardState supplies the chosen folders and options and must be filled in before a run. A file
// that cannot be copied is noted in Failures and the run goes on, whereas a folder that cannot be
// made ends it before the first copy.
CopyStateRecord CopyState;

// InstallCopyFiles leaves FileCount and ByteCount as it finds them, so a run that is to count from
// zero needs them cleared beforehand.
void CopyEngineReset(void)
{
    memset(&CopyState, 0, sizeof CopyState);
}

// ---- Where things go ----

enum CopyDest { DEST_PROGRAM, DEST_WINDOWS, DEST_SYSTEM, DEST_DATA, DEST_PICTURES, DEST_HELP };
// The two EXPAND and SETTINGS kinds send template files through the path expander; IF_ABSENT
// leaves an existing destination alone. A new value needs its own case in CopyRowFiles, whose
// default treats it as HELP_FOLDER_EXPAND, and if it copies a folder, a place in the folder test
// there too.
enum CopyHelper { HELP_PROGRAM, HELP_SETTINGS, HELP_IF_ABSENT, HELP_FOLDER, HELP_FOLDER_EXPAND };
// Tested by Wanted, whose default answer is yes, so a value added here without a case there would
// always be installed.
enum CopyWhen { WHEN_ALWAYS, WHEN_MAIN, WHEN_SIBLING, WHEN_MAIN_AND_DOCS };

// Dest chooses where a row is written, while Target chooses the byte total it adds to and whether
// an old file is backed up. The two must agree: a row for DEST_WINDOWS without TARGET_WINDOWS
// would overwrite the user's file with no backup.
struct CopyRow {
    const char* Source;      // a file of SourceFolder, or a sub-folder of it ending in '\'
    int32_t Dest;            // CopyDest
    // Copying a row does not create this folder; CreateFolders has to make it first, so a new data
    // sub-folder also belongs in DataSubFolders.
    const char* SubFolder;   // under the destination folder, "" for none
    int32_t Helper;          // CopyHelper
    int32_t Target;          // InstallTarget
    int32_t When;            // CopyWhen
};

// In the order the files are copied.
static const CopyRow CopyList[] = {
    // Source                 Dest           SubFolder        Helper              Target           When
    {"qv.exe",                DEST_PROGRAM,  "",              HELP_PROGRAM,       TARGET_PROGRAM,  WHEN_MAIN},
    {"qvavird.exe",           DEST_PROGRAM,  "",              HELP_PROGRAM,       TARGET_PROGRAM,  WHEN_MAIN},
    {"twistel.exe",           DEST_PROGRAM,  "",              HELP_PROGRAM,       TARGET_PROGRAM,  WHEN_SIBLING},
    {"eztw32.dll",            DEST_PROGRAM,  "",              HELP_PROGRAM,       TARGET_PROGRAM,  WHEN_MAIN},
    {"qvldjpeg.dll",          DEST_PROGRAM,  "",              HELP_PROGRAM,       TARGET_PROGRAM,  WHEN_ALWAYS},
    {"qvldtiff.dll",          DEST_PROGRAM,  "",              HELP_PROGRAM,       TARGET_PROGRAM,  WHEN_ALWAYS},
    {"qvpal.dll",             DEST_PROGRAM,  "",              HELP_PROGRAM,       TARGET_PROGRAM,  WHEN_ALWAYS},
    {"qvsvjpeg.dll",          DEST_PROGRAM,  "",              HELP_PROGRAM,       TARGET_PROGRAM,  WHEN_ALWAYS},
    {"twistelsample.avi",     DEST_PROGRAM,  "",              HELP_PROGRAM,       TARGET_PROGRAM,  WHEN_SIBLING},
    {"colorset.ini",          DEST_WINDOWS,  "",              HELP_PROGRAM,       TARGET_WINDOWS,  WHEN_ALWAYS},
    {"lumqv.ini",             DEST_WINDOWS,  "",              HELP_SETTINGS,      TARGET_WINDOWS,  WHEN_ALWAYS},
    {"twistel.ini",           DEST_WINDOWS,  "",              HELP_SETTINGS,      TARGET_WINDOWS,  WHEN_ALWAYS},
    {"msvcp50.dll",           DEST_SYSTEM,   "",              HELP_IF_ABSENT,     TARGET_SYSTEM,   WHEN_ALWAYS},
    {"msvcrt.dll",            DEST_SYSTEM,   "",              HELP_IF_ABSENT,     TARGET_SYSTEM,   WHEN_ALWAYS},
    {"msvcrt40.dll",          DEST_SYSTEM,   "",              HELP_IF_ABSENT,     TARGET_SYSTEM,   WHEN_ALWAYS},
    {"data\\",                DEST_DATA,     "",              HELP_FOLDER_EXPAND, TARGET_DATA,     WHEN_ALWAYS},
    {"data\\land_pals\\",     DEST_DATA,     "land_pals",     HELP_FOLDER,        TARGET_DATA,     WHEN_ALWAYS},
    {"data\\tex_pals\\",      DEST_DATA,     "tex_pals",      HELP_FOLDER,        TARGET_DATA,     WHEN_ALWAYS},
    {"data\\convos\\",        DEST_DATA,     "convos",        HELP_FOLDER,        TARGET_DATA,     WHEN_ALWAYS},
    {"data\\plugins\\",       DEST_DATA,     "plugins",       HELP_FOLDER,        TARGET_DATA,     WHEN_ALWAYS},
    {"data\\scripts\\",       DEST_DATA,     "scripts",       HELP_FOLDER,        TARGET_DATA,     WHEN_ALWAYS},
    {"data\\transitions\\",   DEST_DATA,     "transitions",   HELP_FOLDER,        TARGET_DATA,     WHEN_ALWAYS},
    {"data\\psys\\",          DEST_DATA,     "psys",          HELP_FOLDER_EXPAND, TARGET_DATA,     WHEN_ALWAYS},
    {"data\\psys\\pals\\",    DEST_DATA,     "psys\\pals",    HELP_FOLDER,        TARGET_DATA,     WHEN_ALWAYS},
    {"images\\",              DEST_PICTURES, "",              HELP_FOLDER,        TARGET_PICTURES, WHEN_ALWAYS},
    {"html_docs\\",           DEST_HELP,     "",              HELP_FOLDER,        TARGET_HELP,     WHEN_MAIN_AND_DOCS},
    {"html_docs\\anims\\",    DEST_HELP,     "anims",         HELP_FOLDER,        TARGET_HELP,     WHEN_MAIN_AND_DOCS},
    {"html_docs\\pics\\",     DEST_HELP,     "pics",          HELP_FOLDER,        TARGET_HELP,     WHEN_MAIN_AND_DOCS},
};

// The data folder's sub-folders, in the order they are created.
static const char* const DataSubFolders[] = {"land_pals", "tex_pals", "plugins", "scripts", "convos",
                                             "transitions", "psys", "psys\\pals"};
// Sizes the removal order in RemoveCreatedFolders as well. A new name needs its index added there,
// because missing entries of that table become 0 and the new folder would be left behind.
enum { DATA_SUBFOLDERS = sizeof DataSubFolders / sizeof DataSubFolders[0] };

// The link is placed in the program group and points to TargetName inside the Dest folder. When is
// judged as for the copy list, so it should match the row that installs the target.
struct LinkRow {
    const char* LinkName;
    int32_t Dest;            // CopyDest of the target
    const char* TargetName;
    const char* Description;
    int32_t When;
};
static const LinkRow Links[] = {
    {"Qv_7.lnk",      DEST_PROGRAM, "qv.exe",      "Shortcut to qv.exe",      WHEN_MAIN},
    {"R7 Manual.lnk", DEST_HELP,    "f_toc.html",  "Shortcut to f_toc.html",  WHEN_MAIN_AND_DOCS},
    {"Twistel_7.lnk", DEST_PROGRAM, "twistel.exe", "Shortcut to twistel.exe", WHEN_SIBLING},
};

// The manual needs both choices: documents ticked without the main program install nothing.
static int Wanted(int32_t when)
{
    const WizardStateRecord& w = WizardState;
    switch (when) {
    case WHEN_MAIN: return w.InstallMain != 0;
    case WHEN_SIBLING: return w.InstallSibling != 0;
    case WHEN_MAIN_AND_DOCS: return w.InstallMain && w.InstallDocs;
    default: return 1;
    }
}

// Returns a pointer into WizardState, not a copy, so a later change to the wizard's folders shows
// through it.
static const char* DestFolder(int32_t dest)
{
    const WizardStateRecord& w = WizardState;
    switch (dest) {
    case DEST_PROGRAM: return w.ProgramFolder;
    case DEST_WINDOWS: return w.WindowsFolder;
    case DEST_SYSTEM: return w.SystemFolder;
    case DEST_DATA: return w.DataFolder;
    case DEST_PICTURES: return w.PicturesFolder;
    default: return w.HelpFolder;
    }
}

// A path that does not fit becomes empty, so that nothing is done under a shortened name:
// every copy to it fails and is reported.
static void PutPath(char* out, const char* text)
{
    int n = snprintf(out, WIZ_PATH, "%s", text);
    // snprintf returns the length the full text needs without its terminator, so a result equal to
    // WIZ_PATH has already lost its last character.
    if (n < 0 || n >= WIZ_PATH) out[0] = 0;
}

static void JoinPath(char* out, const char* folder, const char* name)
{
    size_t n = strlen(folder);
    const char* separator = n && folder[n - 1] == '\\' ? "" : "\\";
    int written = snprintf(out, WIZ_PATH, "%s%s%s", folder, separator, name);
    if (written < 0 || written >= WIZ_PATH) out[0] = 0;
}

// out ends in '\'.
static void FolderWithSeparator(char* out, const char* folder, const char* sub)
{
    // A buffer of its own, because JoinPath cannot read from the string it is writing.
    char joined[WIZ_PATH];
    if (sub[0])
        JoinPath(joined, folder, sub);
    else
        PutPath(joined, folder);
    JoinPath(out, joined, "");
}

static void RecordFailure(const char* what, const char* name)
{
    // Counted even when the text below no longer fits, so FailureCount can exceed the number of
    // lines listed.
    CopyState.FailureCount++;
    size_t used = strlen(CopyState.Failures);
    char line[WIZ_PATH + 40];
    int n = snprintf(line, sizeof line, "  %s %s\n", what, name);
    // A line is added whole or not at all. The strict comparison keeps a byte for the terminator,
    // which is copied along: 100 bytes used and a line of 30 need 131.
    if (n > 0 && used + (size_t)n < sizeof CopyState.Failures) memcpy(CopyState.Failures + used, line, (size_t)n + 1);
}

// Copies the wizard's folders into the texts the expander inserts, so it has to run after the
// folders are settled and before any template is copied; InstallCopyFiles calls it at each start.
void SetTemplatePaths(void)
{
    const WizardStateRecord& w = WizardState;
    CopyStateRecord& s = CopyState;
    PutPath(s.ImagesPathText, w.PicturesFolder);
    PutPath(s.DataPathText, w.DataFolder);
    // Empty unless the manual is being installed, so templates are not given a help folder that
    // this run does not fill.
    PutPath(s.HelpPathText, w.InstallDocs && w.InstallMain ? w.HelpFolder : "");
    PutPath(s.DataPathBars, w.DataFolder);
    // A second form of the data path with each space turned into a bar: C:\My Data becomes
    // C:\My|Data.
    for (char* p = s.DataPathBars; *p; p++)
        if (*p == ' ') *p = '|';
}

// ---- Copying one file ----

static int PutToSafeFile(const char* bytes, uint32_t count, void* context)
{
    // The expander's output function; context is the SafeFile that CopyFileExpandPaths opened.
    return SafeFileWrite((SafeFile*)context, bytes, count);
}

// Returns 0 on success and 1 on failure. A source that is not a template by its name is copied as
// it is.
int32_t CopyFileExpandPaths(const char* source, const char* destination)
{
    if (!IsTemplateName(source)) return InstallSys.CopyPlain(source, destination) ? 1 : 0;
    FILE* in = fopen(source, "rb");
    SafeFile out;
    // The output is opened only once the source is, so this branch has at most the source to
    // close. The plain copy it falls back on carries the text over unexpanded.
    if (!in || SafeFileOpen(&out, destination)) {
        if (in) fclose(in);
        return InstallSys.CopyPlain(source, destination) ? 1 : 0;
    }
    const TemplatePaths paths = {CopyState.ImagesPathText, CopyState.DataPathText, CopyState.HelpPathText,
                                 CopyState.DataPathBars};
    // One expander serves the whole file, so its state carries over from each 4096-byte chunk to
    // the next.
    TemplateExpander expander = {TPL_TEXT, &paths, PutToSafeFile, &out};
    uint8_t chunk[4096];
    size_t got;
    int rc = 0;
    while (rc == 0 && (got = fread(chunk, 1, sizeof chunk, in)) > 0) rc = ExpandTemplateChunk(&expander, chunk, (uint32_t)got);
    // fread returns 0 at the end of the file and on an error alike; without this check a file read
    // only in part would be committed as complete.
    if (ferror(in)) rc = 1;
    fclose(in);
    if (rc) {
        SafeFileAbort(&out);
        return 1;
    }
    return SafeFileCommit(&out) ? 1 : 0;
}

// The user's file in the Windows folder is kept beside the new one as name.bak.
static int KeepBackup(const char* destination, const char* name)
{
    // With no file there, nothing needs keeping and the copy may go ahead. A return of 1 makes
    // WriteOne leave the user's file untouched.
    if (InstallSys.PathKindOf(destination) != PATHKIND_FILE) return 0;
    // The longest destination has WIZ_PATH - 1 characters; .bak and the terminator take five more
    // bytes, which the extra eight cover.
    char backup[WIZ_PATH + 8];
    snprintf(backup, sizeof backup, "%s.bak", destination);
    if (InstallSys.CopyPlain(destination, backup) == 0) return 0;
    RecordFailure("could not keep a backup of", name);
    return 1;
}

// Step 3 of every helper: the copy itself, checked.
static void WriteOne(const char* source, const char* name, int64_t size, int32_t target, int expand)
{
    char destination[WIZ_PATH];
    JoinPath(destination, CopyState.TargetDir, name);
    // The backup has to come before the copy, which replaces the file being kept.
    if (target == TARGET_WINDOWS && KeepBackup(destination, name)) return;
    int32_t rc = expand ? CopyFileExpandPaths(source, destination) : InstallSys.CopyPlain(source, destination);
    if (rc) {
        RecordFailure("could not copy", name);
        return;
    }
    InstallSys.SetNormalAttributes(destination);
    CopyState.CopiedFiles++;
    // This is the size of the source, even where expanding the paths made the written file longer
    // or shorter.
    CopyState.CopiedBytes += size;
}

// Step 4: the file counted, progress and the question after a Stop. 1 when the user
// chose to abort just now.
static int CountAndStep(int32_t mode)
{
    // Goes up for a file whose copy failed too, so the progress bar keeps pace with the list.
    CopyState.FileCount++;
    if (mode == COPYMODE_COUNT || !InstallSys.ProgressValueAbortable(CopyState.FileCount)) return 0;
    WizardState.UserAborted = 0;
    if (!InstallSys.AskAbortInstall()) return 0;
    WizardState.UserAborted = 1;
    // After an abort the rest of the list is still walked, but only counted: nothing more is
    // written, and with the mode switched no further progress is shown and no question asked. The
    // cleared CopyWanted also keeps InstallCopyFiles from making shortcuts.
    CopyState.CopyWanted = 0;
    CopyState.CopyMode = COPYMODE_COUNT;
    return 1;
}

// The steps every helper shares. Returns 1 for a missing source, 2 after an abort, else 0.
static int32_t HandleFile(const char* name, int64_t size, int32_t mode, int32_t target, int expand)
{
    char source[WIZ_PATH];
    JoinPath(source, CopyState.SourceDir, name);
    // A negative size means the caller knows only the name, as the single-file helpers do; the
    // file is then looked up and measured. A folder listing passes sizes it already has.
    if (size < 0) {
        if (InstallSys.PathKindOf(source) != PATHKIND_FILE) return 1;
        size = InstallSys.FileSize(source);
        if (size < 0) size = 0;
    }
    // Added whether or not the file is copied, so a counting run and a copying run arrive at the
    // same totals. A missing source has returned before this and counts nowhere.
    CopyState.ByteCount += size;
    CopyState.TargetBytes[target] += size;
    if (CopyState.CopyWanted) WriteOne(source, name, size, target, expand);
    return CountAndStep(mode) ? 2 : 0;
}

int32_t CopyProgramFile(const char* name, int32_t mode, int32_t target)
{
    // An abort, 2, is turned into 0, because the file itself was found; only a missing source
    // gives 1. CopyRowFiles ignores that 1, so a file absent from the source is not reported as a
    // failure.
    return HandleFile(name, -1, mode, target, 0) == 1 ? 1 : 0;
}

int32_t CopySettingsFile(const char* name, int32_t mode, int32_t target)
{
    return HandleFile(name, -1, mode, target, 1) == 1 ? 1 : 0;
}

int32_t CopyFileIfAbsent(const char* name, int32_t mode, int32_t target)
{
    char destination[WIZ_PATH];
    JoinPath(destination, CopyState.TargetDir, name);
    // Anything already under that name, a folder included, keeps the file from being counted as
    // well as copied. The totals therefore depend on what the destination holds at the time.
    if (InstallSys.PathKindOf(destination) != PATHKIND_NONE) return 0;
    return HandleFile(name, -1, mode, target, 0) == 1 ? 1 : 0;
}

// What CopyListedFile needs to know about the row, carried through the context pointer of
// ListFiles.
struct FolderCopy {
    int32_t Target;
    int Expand;
};

static int CopyListedFile(const char* name, int64_t size, void* context)
{
    const FolderCopy* f = (const FolderCopy*)context;
    // The mode is read afresh for each file, since CountAndStep may have changed it at the one
    // before. Only an abort gives 1; a missing file or a failed copy gives 0.
    return HandleFile(name, size, CopyState.CopyMode, f->Target, f->Expand) == 2;
}

static int32_t CopyFolder(int32_t target, int expand)
{
    FolderCopy f = {target, expand};
    return InstallSys.ListFiles(CopyState.SourceDir, CopyListedFile, &f) ? 1 : 0;
}

// The mode argument goes unused here and in the next function, because CopyListedFile takes it
// from CopyState.
int32_t CopyFolderFiles(int32_t, int32_t target) { return CopyFolder(target, 0); }
int32_t CopyFolderFilesExpandPaths(int32_t, int32_t target) { return CopyFolder(target, 1); }

// ---- Folders ----

// 0 when the folder exists or was made (recorded in slot unless it is negative).
static int EnsureFolder(const char* path, int32_t slot)
{
    // A file already bearing the folder's name counts as failure, as no folder can be made there.
    int kind = InstallSys.PathKindOf(path);
    if (kind == PATHKIND_FILE) return 1;
    if (kind == PATHKIND_NONE && InstallSys.MakeFolder(path)) return 1;
    // The difference matters later: RemoveCreatedFolders takes away only folders marked
    // FOLDER_MADE, so one the user already had stays.
    if (slot >= 0) CopyState.FolderCreated[slot] = kind == PATHKIND_FOLDER ? FOLDER_EXISTED : FOLDER_MADE;
    return 0;
}

// Creation, removal and the shortcuts all take the group's path from here, so they agree on it.
static void GroupFolder(char* out)
{
    JoinPath(out, WizardState.ProgramsFolder, WizardState.GroupName);
}

// Returns 1 at the first folder that cannot be had and leaves the earlier ones standing; the
// caller undoes them with RemoveCreatedFolders. Parents come before their sub-folders.
static int CreateFolders(void)
{
    const WizardStateRecord& w = WizardState;
    char path[WIZ_PATH];
    if (EnsureFolder(w.ProgramFolder, FOLDER_PROGRAM) || EnsureFolder(w.PicturesFolder, FOLDER_PICTURES)) return 1;
    if (w.InstallMain && w.InstallDocs) {
        if (EnsureFolder(w.HelpFolder, FOLDER_HELP)) return 1;
        JoinPath(path, w.HelpFolder, "pics");
        if (EnsureFolder(path, FOLDER_HELP_PICS)) return 1;
        JoinPath(path, w.HelpFolder, "anims");
        if (EnsureFolder(path, FOLDER_HELP_ANIMS)) return 1;
    }
    if (EnsureFolder(w.DataFolder, FOLDER_DATA)) return 1;
    for (const char* sub : DataSubFolders) {
        // Counted before the attempt, so it also covers the name that fails: trouble with the
        // third leaves 3.
        CopyState.DataFoldersNamed++;
        JoinPath(path, w.DataFolder, sub);
        // No slot is kept for these, as their removal depends on whether the data folder itself
        // was made.
        if (EnsureFolder(path, -1)) return 1;
    }
    GroupFolder(path);
    return EnsureFolder(path, FOLDER_GROUP);
}

static void RemoveIfMade(int32_t slot, const char* path)
{
    if (CopyState.FolderCreated[slot] == FOLDER_MADE) InstallSys.RemoveFolder(path);
}

// Rebuilds the paths from WizardState, so the wizard's folders must still be those of the run
// being undone. Sub-folders go before the folders that hold them.
void RemoveCreatedFolders(void)
{
    const WizardStateRecord& w = WizardState;
    char path[WIZ_PATH];
    JoinPath(path, w.HelpFolder, "pics");
    RemoveIfMade(FOLDER_HELP_PICS, path);
    JoinPath(path, w.HelpFolder, "anims");
    RemoveIfMade(FOLDER_HELP_ANIMS, path);
    RemoveIfMade(FOLDER_PICTURES, w.PicturesFolder);
    RemoveIfMade(FOLDER_HELP, w.HelpFolder);
    // If this run made the data folder, its sub-folders are this run's too; if the folder was
    // there before, they may be the user's and are left.
    if (CopyState.FolderCreated[FOLDER_DATA] == FOLDER_MADE) {
        // Deepest first: psys\pals before psys.
        static const int order[DATA_SUBFOLDERS] = {0, 1, 2, 3, 4, 5, 7, 6};
        for (int i : order) {
            // Skips names CreateFolders never reached: with a count of 3 only indexes 0, 1 and 2
            // are tried.
            if (i >= CopyState.DataFoldersNamed) continue;
            JoinPath(path, w.DataFolder, DataSubFolders[i]);
            InstallSys.RemoveFolder(path);
        }
        InstallSys.RemoveFolder(w.DataFolder);
    }
    RemoveIfMade(FOLDER_PROGRAM, w.ProgramFolder);
    GroupFolder(path);
    RemoveIfMade(FOLDER_GROUP, path);
}

// ---- Shortcuts ----

static void MakeShortcuts(void)
{
    // Failing to start is noted as one failure for the whole group, and the files already copied
    // stay installed.
    if (InstallSys.LinksBegin() != 0) {
        RecordFailure("could not make the shortcuts in", WizardState.GroupName);
        return;
    }
    char group[WIZ_PATH], target[WIZ_PATH], link[WIZ_PATH];
    GroupFolder(group);
    for (const LinkRow& row : Links) {
        if (!Wanted(row.When)) continue;
        JoinPath(target, DestFolder(row.Dest), row.TargetName);
        // A program that was not on the medium gets no shortcut that leads nowhere.
        if (InstallSys.PathKindOf(target) != PATHKIND_FILE) continue;
        JoinPath(link, group, row.LinkName);
        if (InstallSys.MakeShortcut(target, link, row.Description) != 0) RecordFailure("could not make the shortcut", row.LinkName);
    }
    InstallSys.LinksEnd();
}

// ---- The run ----

static void CopyRowFiles(const CopyRow& row)
{
    // Read again for every row, so a row after an abort sees the counting mode.
    int32_t mode = CopyState.CopyMode;
    int folder = row.Helper == HELP_FOLDER || row.Helper == HELP_FOLDER_EXPAND;
    if (folder)
        JoinPath(CopyState.SourceDir, WizardState.SourceFolder, row.Source);
    else
        PutPath(CopyState.SourceDir, WizardState.SourceFolder);
    // Both directories must be in CopyState before the switch, because the helpers take no paths
    // and read them from there.
    FolderWithSeparator(CopyState.TargetDir, DestFolder(row.Dest), row.SubFolder);
    switch (row.Helper) {
    case HELP_PROGRAM: CopyProgramFile(row.Source, mode, row.Target); break;
    case HELP_SETTINGS: CopySettingsFile(row.Source, mode, row.Target); break;
    case HELP_IF_ABSENT: CopyFileIfAbsent(row.Source, mode, row.Target); break;
    case HELP_FOLDER: CopyFolderFiles(mode, row.Target); break;
    default: CopyFolderFilesExpandPaths(mode, row.Target); break;
    }
}

int32_t InstallCopyFiles(int32_t mode)
{
    CopyStateRecord& s = CopyState;
    memset(s.TargetBytes, 0, sizeof s.TargetBytes);
    // Clears the marks of an earlier run, so RemoveCreatedFolders acts on this one's alone. A
    // counting run clears them too.
    memset(s.FolderCreated, 0, sizeof s.FolderCreated);
    s.DataFoldersNamed = 0;
    s.CopyMode = mode;
    s.CopyWanted = 0;
    s.CopiedFiles = 0;
    s.CopiedBytes = 0;
    s.FailureCount = 0;
    s.Failures[0] = 0;
    SetTemplatePaths();
    // Only this mode creates folders and writes. A mode that is neither this nor COPYMODE_COUNT
    // goes through the list with progress shown but changes nothing on disk.
    if (mode == COPYMODE_COPY) {
        s.CopyWanted = 1;
        if (CreateFolders()) {
            RemoveCreatedFolders();
            SetHaltTexts(HALT_FOLDERS);
            InstallSys.ShowHalt();
            InstallSys.ProgressClose();
            return COPY_NO_FOLDERS;
        }
    }
    // The bar runs up to FileTotal, which must therefore be known before a run that shows
    // progress.
    if (mode != COPYMODE_COUNT) InstallSys.ProgressOpenStoppable("Copying Files", WizardState.FileTotal);
    for (const CopyRow& row : CopyList)
        if (Wanted(row.When)) CopyRowFiles(row);
    if (s.CopyWanted) MakeShortcuts();
    // Tests the argument, not s.CopyMode: an abort changes the latter, and the progress window
    // would then stay open.
    if (mode != COPYMODE_COUNT) InstallSys.ProgressClose();
    // Also the answer after an abort or failed copies; the caller learns of those from UserAborted
    // and FailureCount.
    return COPY_DONE;
}
