// The install wizard's state and its decisions: folder and group name checks, drive roots
// and free space, the texts its dialogs show, and the order of its steps.
#include "installer/wizard.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "core/text.h"
#include "installer/copyengine.h"
#include "installer/instsys.h"

// Keeps the state the wizard's dialogs share and makes the decisions that need no window.
// WizardReset sets the starting values, FormDefaultFolders derives the folders from the Program
// Files folder, and the validators judge what was typed. For the space step, PrepareSpaceStep
// takes over the counts in CopyState while CheckFreeSpace sums the bytes per drive root in
// DriveRoots, where SpaceLineText finds them. Halt, space and final messages share HaltMessage, so
// a new one replaces the last. WizardNextStep moves on by Direction and lets WizardEnterStep pass
// over the documentation step when the main program is not chosen.
WizardStateRecord WizardState;
// Roots and Bytes belong together by index, up to Count; TargetRoots keeps the root of each
// install target. CheckFreeSpace fills it anew at every call.
DriveRootTable DriveRoots;
// The character last refused by a name check; it has a meaning just after PATHERR_CHARACTER, when
// ReqChangeText prints it.
char InvalidPathChar;

static const char DefaultGroup[] = "Lumivexor7";
static const char ProductFolder[] = "Lumivexo7";

void WizardReset(void)
{
    // Everything not set below starts as zero or an empty string.
    memset(&WizardState, 0, sizeof WizardState);
    memset(&DriveRoots, 0, sizeof DriveRoots);
    WizardState.Direction = 1;
    WizardState.InstallMain = 1;
    WizardState.InstallSibling = 1;
    // Assumed until PrepareWizard has looked at the medium.
    WizardState.SiblingOnMedium = 1;
    WizardState.InstallDocs = 1;
    snprintf(WizardState.GroupName, WIZ_PATH, "%s", DefaultGroup);
    InvalidPathChar = 0;
}

// ---- Names ----

static int IsAcceptedPunctuation(unsigned char c)
{
    // strchr also finds the terminating null of the string, so c = 0 has to be ruled out first.
    // The dot is not in the set.
    return c != 0 && strchr(" !#$%&'()+,-;=@[]^_`{}~", c) != nullptr;
}

static int IsNameCharacter(unsigned char c)
{
    // Bytes from 0x80 up belong to letters of the code page and are accepted before isalnum, whose
    // answer for them would depend on the locale.
    return c >= 0x80 || isalnum(c) || IsAcceptedPunctuation(c);
}

int32_t ValidateInstallPath(const char* path)
{
    size_t length = strlen(path);
    if (length >= WIZ_PATH) return PATHERR_TOO_LONG;
    int previous = -1;
    for (size_t i = 0; i < length; i++) {
        unsigned char c = (unsigned char)path[i];
        if (c >= 0x80) continue;
        if (c == ':') {
            // "C:\x" has its colon at index 1 and passes; "AB:\x" has it at index 2 and is
            // refused.
            if (i != 1) return PATHERR_COLON;
        } else if (c == '\\') {
            // A double backslash is accepted at the very start, as in "\\server\share"; in "C:\\x"
            // the second one is at index 3 and is refused.
            if (previous == '\\' && i != 1) return PATHERR_SEPARATORS;
        } else if (!IsNameCharacter(c)) {
            // Kept for ReqChangeText, which shows the character to the user.
            InvalidPathChar = (char)c;
            return PATHERR_CHARACTER;
        }
        previous = c;
    }
    char root[WIZ_PATH];
    PathRootOf(path, root);
    // EqualNoCase gives 0 for equal. A folder below the root is required: "C:\" is its own root
    // and refused, "C:\Pictures" passes.
    if (length < strlen(root) || EqualNoCase(path, root) == 0) return PATHERR_ROOT;
    return PATHERR_NONE;
}

int32_t ValidateGroupName(const char* name)
{
    if (strlen(name) > 255) return PATHERR_TOO_LONG;
    for (const char* p = name; *p; p++) {
        unsigned char c = (unsigned char)*p;
        // Unlike in a folder path, colon and backslash are accepted at any position.
        if (!IsNameCharacter(c) && c != ':' && c != '\\') {
            InvalidPathChar = (char)c;
            return PATHERR_CHARACTER;
        }
    }
    return PATHERR_NONE;
}

void PathRootOf(const char* path, char* root)
{
    char full[WIZ_PATH];
    // A nonzero result means the full path could not be formed; the text is then used as given.
    // root must hold WIZ_PATH bytes.
    if (InstallSys.FullPath(path, full, WIZ_PATH)) snprintf(full, sizeof full, "%s", path);
    size_t length = strlen(full), end = length;
    if (length >= 2 && full[0] == '\\' && full[1] == '\\') {
        // For a network path the root runs through the backslash after the share:
        // "\\server\share\dir" gives "\\server\share\". Without that backslash the whole path is
        // the root.
        const char* share = strchr(full + 2, '\\');
        const char* after = share ? strchr(share + 1, '\\') : nullptr;
        if (after) end = (size_t)(after - full) + 1;
    } else if (length > 2) {
        // "C:\Data\x" has its first backslash at index 2, so end is 3 and the root is "C:\".
        const char* slash = strchr(full + 2, '\\');
        if (slash) end = (size_t)(slash - full) + 1;
    }
    snprintf(root, WIZ_PATH, "%.*s", (int)end, full);
}

// ORDER: PathError
static const char* const PathErrorTexts[] = {
    "",
    "Filename is too long",
    "Colon in position other than after drive letter",
    "Multiple path separators (\\) not at root position",
    "Illegal character in filename",
    "Path to root unacceptable, (too many files)",
};

void ReqChangeText(char* out, int32_t size, int32_t code, const char* label)
{
    // An unknown code gives an empty error text instead of reading beyond the table.
    const char* error = code > PATHERR_NONE && code <= PATHERR_ROOT ? PathErrorTexts[code] : "";
    // This error alone names the character: for "a*b" the message ends in "Illegal character in
    // filename [*]".
    if (code == PATHERR_CHARACTER)
        snprintf(out, (size_t)size,
                 "There is a problem with the name of the...\n\n\t\t\"%s\"\n\nThe error is...\n\n\"%s [%c]\"", label,
                 error, InvalidPathChar);
    else
        snprintf(out, (size_t)size, "There is a problem with the name of the...\n\n\t\t\"%s\"\n\nThe error is...\n\n\"%s\"",
                 label, error);
}

// ---- Free space ----

static int32_t FindRoot(const char* root)
{
    // Compares without regard to case, so "c:\" and "C:\" share one entry.
    for (int32_t i = 0; i < DriveRoots.Count; i++)
        if (EqualNoCase(DriveRoots.Roots[i], root) == 0) return i;
    return -1;
}

int32_t CheckFreeSpace(void)
{
    // Starts from nothing, as the folders may have changed since the last visit to the space step.
    memset(&DriveRoots, 0, sizeof DriveRoots);
    const WizardStateRecord& w = WizardState;
    // ORDER: InstallTarget
    const char* targets[INSTALL_TARGETS] = {w.SystemFolder, w.WindowsFolder, w.ProgramFolder, w.PicturesFolder,
                                            w.InstallDocs && w.InstallMain ? w.HelpFolder : nullptr, w.DataFolder};
    for (int t = 0; t < INSTALL_TARGETS; t++) {
        // A target left out keeps the empty root from the memset and adds no entry.
        if (targets[t]) PathRootOf(targets[t], DriveRoots.TargetRoots[t]);
        const char* root = DriveRoots.TargetRoots[t];
        // Targets on the same drive share one entry, so their bytes are added up before being
        // compared with the free space.
        if (root[0] && FindRoot(root) < 0 && DriveRoots.Count < DRIVE_ROOT_SLOTS)
            snprintf(DriveRoots.Roots[DriveRoots.Count++], WIZ_PATH, "%s", root);
    }
    for (int t = 0; t < INSTALL_TARGETS; t++) {
        int32_t entry = FindRoot(DriveRoots.TargetRoots[t]);
        // Bytes of a target without an entry, such as an unused help folder, are added to entry 0
        // and so still count.
        DriveRoots.Bytes[entry < 0 ? 0 : entry] += CopyState.TargetBytes[t];
    }
    for (int32_t i = 0; i < DriveRoots.Count; i++) {
        int64_t free = InstallSys.FreeBytes(DriveRoots.Roots[i]);
        // Asks for 30 per cent more than the files take: 1,000,000 bytes need 1,300,000 free.
        // Multiplying before dividing keeps the fraction in whole numbers.
        if (free < DriveRoots.Bytes[i] * 13 / 10) return 1;
    }
    return 0;
}

void SpaceLineText(char* out, int32_t size, int32_t index)
{
    // The dialog has a fixed number of lines, so unused ones are filled too.
    if (index < 0 || index >= DriveRoots.Count) {
        snprintf(out, (size_t)size, "--");
        return;
    }
    char bytes[QV_NUMBER_SIZE];
    FormatThousands(bytes, DriveRoots.Bytes[index]);
    snprintf(out, (size_t)size, "Space used on \"%s\" will be %s bytes", DriveRoots.Roots[index], bytes);
}

void PrepareSpaceStep(void)
{
    // The totals are moved out and the counters set to zero, so that the real copy starts counting
    // from nothing. CheckFreeSpace uses TargetBytes, which is left as it is.
    WizardState.FileTotal = CopyState.FileCount;
    WizardState.ByteTotal = CopyState.ByteCount;
    CopyState.FileCount = 0;
    CopyState.ByteCount = 0;
    int32_t rc = CheckFreeSpace();
    snprintf(WizardState.HaltMessage, WIZ_MESSAGE, "%s",
             rc == 0 ? "Using the locations you selected, there is enough free space to install."
                     : "Using the locations you selected, there is not enough space available.\n\n"
                       "Reassign compenents or make more space available.");
    // The space dialog enables Next by this flag.
    WizardState.EnoughSpace = rc == 0;
}

// ---- Halts and start ----

struct HaltTexts {
    const char* Message;
    const char* Suggestion;
};
// ORDER: HaltReason
static const HaltTexts Halts[HALT_COUNT] = {
    {"This version of Lumivexor requires Windows XP, 2000, NT 4, 95, or 98.\n\nInstallation terminated.",
     "Upgrade your operating system."},
    {"Memory allocation problem", "Reboot, system appears to be corrupt"},
    {"Cannot locate install data on source media",
     "Contact Technical Support, install data appears to be corrupt."},
    {"The Install Wizard was unable to create all of the directories required.\n\nInstallation terminated.",
     "You may have used a file's name, or you may not have write permission in one or more locations."},
    {"User aborted the install process.\n\nInstallation terminated.\n\nLumivexor may be unstable or dangerous to run.",
     "Please re-run the installer at a later time."},
};

void SetHaltTexts(int32_t reason)
{
    // A reason outside the table leaves the earlier texts standing.
    if (reason < 0 || reason >= HALT_COUNT) return;
    snprintf(WizardState.HaltMessage, WIZ_MESSAGE, "%s", Halts[reason].Message);
    snprintf(WizardState.HaltSuggestion, WIZ_SUGGESTION, "%s", Halts[reason].Suggestion);
}

int SystemSupported(uint32_t platformId, uint32_t majorVersion)
{
    // Platform 0 is Win32s. Windows 95 and NT 4 both report major version 4, so NT 3.51 is
    // refused.
    return platformId != 0 && majorVersion >= 4;
}

void SetSourceFolder(const char* currentFolder)
{
    size_t n = strlen(currentFolder);
    // A drive root already ends in a backslash: "D:\" gives "D:\nt9895\" and "D:\cd" gives
    // "D:\cd\nt9895\".
    const char* separator = n && currentFolder[n - 1] == '\\' ? "" : "\\";
    snprintf(WizardState.SourceFolder, WIZ_PATH, "%s%snt9895\\", currentFolder, separator);
}

void FormDefaultFolders(void)
{
    WizardStateRecord& w = WizardState;
    // Cutting at 200 characters bounds the result at 210, so the limit of 240 below cuts nothing
    // and the subfolder names have room.
    snprintf(w.DefaultProgramFolder, WIZ_PATH, "%.200s\\%s", w.ProgramFilesFolder, ProductFolder);
    snprintf(w.DefaultPicturesFolder, WIZ_PATH, "%.240s\\Images", w.DefaultProgramFolder);
    snprintf(w.DefaultHelpFolder, WIZ_PATH, "%.240s\\Html_docs", w.DefaultProgramFolder);
    snprintf(w.DefaultDataFolder, WIZ_PATH, "%.240s\\Data", w.DefaultProgramFolder);
    // The chosen folders start as copies of the defaults. Whole buffers are copied, so both sides
    // must be WIZ_PATH bytes long.
    memcpy(w.ProgramFolder, w.DefaultProgramFolder, WIZ_PATH);
    memcpy(w.PicturesFolder, w.DefaultPicturesFolder, WIZ_PATH);
    memcpy(w.HelpFolder, w.DefaultHelpFolder, WIZ_PATH);
    memcpy(w.DataFolder, w.DefaultDataFolder, WIZ_PATH);
    snprintf(w.GroupName, WIZ_PATH, "%s", DefaultGroup);
}

// ---- Dialog texts ----

static const char HelpNotUsed[] = "(not used, part of QV)";
// Both notes stand in HelpFolder in place of a path and are recognised there by their exact text.
static const char HelpFromCd[] = "(accessed from CDROM)";

int LocationsPrepareHelpFolder(void)
{
    WizardStateRecord& w = WizardState;
    if (!w.InstallDocs) {
        snprintf(w.HelpFolder, WIZ_PATH, "%s", w.InstallMain ? HelpFromCd : HelpNotUsed);
        return 0;
    }
    // When the documentation is chosen again, a note gives way to the default folder, while a path
    // the user has entered is kept. The result 1 lets the dialog enable the field.
    if (strcmp(w.HelpFolder, HelpNotUsed) == 0 || strcmp(w.HelpFolder, HelpFromCd) == 0)
        memcpy(w.HelpFolder, w.DefaultHelpFolder, WIZ_PATH);
    return 1;
}

void TakeSiblingOnMedium(int onMedium)
{
    WizardState.SiblingOnMedium = onMedium != 0;
    // A missing sibling also loses its tick; a present one leaves the choice as it was.
    if (!onMedium) WizardState.InstallSibling = 0;
}

const char* SiblingBoxText(void)
{
    return WizardState.SiblingOnMedium ? "Twistel" : "Twistel (not on this medium)";
}

const char* ConfirmHelpText(void)
{
    // Comes first because the help belongs to the main program, whatever InstallDocs says.
    if (!WizardState.InstallMain) return "QV Help not required";
    return WizardState.InstallDocs ? "Help will be installed in your computer" : "Help will be used directly from the CDROM";
}

const char* ConfirmMainText(void)
{
    return WizardState.InstallMain ? "QV will be installed in your computer" : "QV will not be installed";
}

const char* ConfirmSiblingText(void)
{
    return WizardState.InstallSibling ? "Twistel will be installed in your computer" : "Twistel will not be installed";
}

void ConfirmGroupText(char* out, int32_t size)
{
    snprintf(out, (size_t)size, "Shortcuts will be placed in the \"%s\" Group", WizardState.GroupName);
}

int PrepareFinalMessage(void)
{
    WizardStateRecord& w = WizardState;
    // 1 means no item failed. HaltSuggestion is not filled then, as the ALLDONE dialog shows the
    // message alone.
    if (CopyState.FailureCount == 0) {
        // Bytes are written as the space dialog writes them, with ',' every three digits.
        char bytes[QV_NUMBER_SIZE];
        FormatThousands(bytes, CopyState.CopiedBytes);
        snprintf(w.HaltMessage, WIZ_MESSAGE, "Install Complete\n\n\t%d files copied\n\n\t%s bytes copied",
                 (int)CopyState.CopiedFiles, bytes);
        return 1;
    }
    // snprintf cuts the text at WIZ_MESSAGE if the list of failures is long.
    snprintf(w.HaltMessage, WIZ_MESSAGE,
             "The Install Wizard could not put everything in place.\n\n%d files copied, %d items failed:\n%s\n"
             "Installation incomplete.",
             (int)CopyState.CopiedFiles, (int)CopyState.FailureCount, CopyState.Failures);
    snprintf(w.HaltSuggestion, WIZ_SUGGESTION, "%s",
             "Make sure the folders can be written and have room, then run the installer again.");
    return 0;
}

// ---- Steps ----

int32_t WizardEnterStep(int32_t step)
{
    // Going back from the first step stays on it.
    if (step < STEP_WELCOME) return STEP_WELCOME;
    // Without the main program there is no documentation to ask about, so the choice is cleared
    // and the step passed over.
    if (step == STEP_DOCS && !WizardState.InstallMain) {
        WizardState.InstallDocs = 0;
        return STEP_LOCATIONS;
    }
    return step;
}

int32_t WizardNextStep(int32_t step)
{
    // Going back needs its own rule: the step before is the documentation step, from which
    // WizardEnterStep would lead forward to the locations again, and Back would never get past
    // them.
    if (step == STEP_LOCATIONS && WizardState.Direction < 0 && !WizardState.InstallMain) return STEP_COMPONENTS;
    // A Direction of 0 counts as forward.
    return WizardEnterStep(step + (WizardState.Direction < 0 ? -1 : 1));
}
