// The install wizard's state and its decisions on plain values: the folder and group name
// checks with their messages, drive roots and the free-space check, the texts of the
// confirmation, space and final dialogs, and the order of the steps. The dialogs that show
// them are Win32 (installer/win/wizarddlg.cpp).
#pragma once
#include <cstdint>

enum {
    WIZ_PATH = 260,          // every folder and name buffer
    WIZ_MESSAGE = 1024,      // HaltMessage: also the texts of SPACEDLG and ALLDONE
    WIZ_SUGGESTION = 512,
    DRIVE_ROOT_SLOTS = 6,    // the distinct roots of the free-space check
    INSTALL_TARGETS = 6      // System, Windows, program, pictures, help, data
};

// The targets of the copy, as TargetBytes and the free-space check number them.
enum InstallTarget {
    TARGET_SYSTEM = 0, TARGET_WINDOWS, TARGET_PROGRAM, TARGET_PICTURES, TARGET_HELP, TARGET_DATA
};

// The wizard's steps; the copy is the last.
enum InstallStep {
    STEP_WELCOME = 0, STEP_COMPONENTS, STEP_DOCS, STEP_LOCATIONS, STEP_GROUP, STEP_CONFIRM, STEP_SPACE,
    STEP_COPY, STEP_COUNT
};

struct WizardStateRecord {
    int32_t Direction;        // +1 after Next, -1 after Back
    int32_t Continue;         // 0 after a dialog means Exit
    int32_t InstallMain;      // "Q/v"
    int32_t InstallSibling;   // "Twistel"
    int32_t SiblingOnMedium;  // the sibling program's files are on the medium: it can be offered
    int32_t InstallDocs;      // the HTML documentation is copied
    int32_t EnoughSpace;      // the last free-space check passed
    int32_t UserAborted;      // the user confirmed "Abort Installation"
    char WindowsFolder[WIZ_PATH];
    char SystemFolder[WIZ_PATH];
    char SourceFolder[WIZ_PATH];        // current folder, '\', "nt9895\"
    char ProgramsFolder[WIZ_PATH];      // the Start menu's programs folder
    char ProgramFilesFolder[WIZ_PATH];
    char DefaultProgramFolder[WIZ_PATH];
    char DefaultPicturesFolder[WIZ_PATH];
    char DefaultHelpFolder[WIZ_PATH];
    char DefaultDataFolder[WIZ_PATH];
    char ProgramFolder[WIZ_PATH];
    char PicturesFolder[WIZ_PATH];
    char HelpFolder[WIZ_PATH];
    char DataFolder[WIZ_PATH];
    char GroupName[WIZ_PATH];
    char HaltMessage[WIZ_MESSAGE];
    char HaltSuggestion[WIZ_SUGGESTION];
    int32_t FileTotal;        // what the last dry run counted
    int64_t ByteTotal;
};
extern WizardStateRecord WizardState;

struct DriveRootTable {
    char Roots[DRIVE_ROOT_SLOTS][WIZ_PATH];     // in order of first appearance
    int32_t Count;
    int64_t Bytes[DRIVE_ROOT_SLOTS];            // to be written there
    char TargetRoots[INSTALL_TARGETS][WIZ_PATH];// the root of each target, "" when unused
};
extern DriveRootTable DriveRoots;

// ValidateInstallPath's codes.
enum PathError {
    PATHERR_NONE = 0, PATHERR_TOO_LONG, PATHERR_COLON, PATHERR_SEPARATORS, PATHERR_CHARACTER, PATHERR_ROOT
};
// The character that made the last check return PATHERR_CHARACTER.
extern char InvalidPathChar;

int32_t ValidateInstallPath(const char* path);
int32_t ValidateGroupName(const char* name);
// root: WIZ_PATH. The drive or server-and-share root of the path, with its '\'.
void PathRootOf(const char* path, char* root);
// REQCHANGE's text for an error code and a label.
void ReqChangeText(char* out, int32_t size, int32_t code, const char* label);

// Every target's root and the bytes the dry run counted there; 0 when every drive has room
// for 30 % more than it gets, 1 otherwise.
int32_t CheckFreeSpace(void);
// SPACEDLG's line for table entry index: the root and its bytes, or "--".
void SpaceLineText(char* out, int32_t size, int32_t index);
// Step 6 after the dry run: the counts taken over, the check run, HaltMessage and
// EnoughSpace set.
void PrepareSpaceStep(void);

// The reasons the wizard halts before its dialogs, with HALTDLG's two texts.
enum HaltReason { HALT_SYSTEM = 0, HALT_ALLOCATOR, HALT_NO_MEDIUM, HALT_FOLDERS, HALT_ABORTED, HALT_COUNT };
void SetHaltTexts(int32_t reason);
// 1 for a platform and major version the program runs on (not Win32s, 4 and later).
int SystemSupported(uint32_t platformId, uint32_t majorVersion);
// SourceFolder from the current folder.
void SetSourceFolder(const char* currentFolder);
// The four default folders under ProgramFilesFolder, copied into the current ones, and the
// default group name.
void FormDefaultFolders(void);
// IDIALOG3 opening: the help folder as the documentation choice has it; 1 when its edit
// and browse button are enabled.
int LocationsPrepareHelpFolder(void);
// Whether the sibling program is on the medium; without it the sibling is not installed.
void TakeSiblingOnMedium(int onMedium);
// IDIALOG2's sibling box: its text, which says when the medium lacks the program.
const char* SiblingBoxText(void);
// INSTALLINFO's statics 1014, 1016, 1017 and 1015.
const char* ConfirmHelpText(void);
const char* ConfirmMainText(void);
const char* ConfirmSiblingText(void);
void ConfirmGroupText(char* out, int32_t size);
// ALLDONE's text (what was really copied), or, when anything failed, HALTDLG's texts naming
// it; 1 when the install is complete.
int PrepareFinalMessage(void);

// The step shown after step once its dialog ended, by Direction and the choices; step 2
// without Q/v is passed over (and InstallDocs cleared). A dialog-less pass is followed
// through, so the result is always a step with a dialog or STEP_COPY.
int32_t WizardNextStep(int32_t step);
// The first step to show from step on (passing over step 2 without Q/v).
int32_t WizardEnterStep(int32_t step);

void WizardReset(void);
