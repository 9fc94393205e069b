// The install wizard: the system checks before its first dialog, the eight steps as modal
// dialogs owned by the main window, and the halt, finish and name-problem dialogs. What
// each dialog decides is in installer/wizard.cpp; these procedures move it to and from the
// controls.
#include <windows.h>

#include <shellapi.h>
#include <shlobj.h>

#include <cstdio>

#include "installer/copyengine.h"
#include "installer/sampleapp.h"
#include "installer/wizard.h"
#include "installer/win/instwin.h"
#include "qvsetup_res.h"
#include "services/win/widefiledlg.h"
#include "services/win/widenames.h"

// Runs the installation from the system checks to the final message. RunInstallWizard shows one
// modal dialog per step, and the dialog procedures report through the shared WizardState: Continue
// says whether to go on and Direction which way. WizardNextStep then chooses the following step,
// until the copy step is reached or the user leaves. Procedures fill their controls from
// WizardState when they open and store entries there, so choices survive moving between the
// dialogs. Whatever the outcome, the main window is sent the exit command at the end.
enum { SPACE_LINES = 6 };

void RunWizardDialog(DLGPROC procedure, const char* templateName)
{
    // Cleared first, so a dialog that ends without EndStep, or cannot be created, reads as leaving
    // the wizard.
    WizardState.Continue = 0;
    DialogBoxParamA(InstallerInstance, templateName, InstallerMainWindow, procedure, 0);
}

// Next and Back end the dialog for the step machine; Exit and closing leave Continue at 0.
static void EndStep(HWND dialog, int id)
{
    WizardState.Continue = 1;
    // An id other than Back counts as forward, so callers test the id before they come here.
    WizardState.Direction = id == IDC_WIZ_BACK ? -1 : 1;
    EndDialog(dialog, 1);
}

static int IsStepButton(int id)
{
    return id == IDC_WIZ_NEXT || id == IDC_WIZ_BACK;
}

static void EnableItem(HWND dialog, int id, int on)
{
    EnableWindow(GetDlgItem(dialog, id), on ? TRUE : FALSE);
}

static int Checked(HWND dialog, int id)
{
    return IsDlgButtonChecked(dialog, id) == BST_CHECKED;
}

static void ReadEdit(HWND dialog, int id, char* out)
{
    // out must hold WIZ_PATH bytes; longer input is cut to fit, its terminating null included.
    GetDlgItemTextA(dialog, id, out, WIZ_PATH);
}

// ---- Texts ----

static INT_PTR CALLBACK TextDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        // The array lives on the caller's stack, which is valid because the dialog is modal and
        // the caller waits for it.
        const char* const* texts = (const char* const*)lParam;
        // Text i sits at index i * 2 and its control id right after it. A null text ends the list,
        // an empty string does not.
        for (int i = 0; texts[i * 2]; i++) SetDlgItemTextA(dialog, (int)(intptr_t)texts[i * 2 + 1], texts[i * 2]);
        return TRUE;
    }
    // IDCANCEL also comes from Esc and from closing the window.
    if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        EndDialog(dialog, 1);
        return TRUE;
    }
    return FALSE;
}

// pairs: text, control id (as a pointer), ..., null.
static void ShowTexts(const char* templateName, const char* const* pairs)
{
    DialogBoxParamA(InstallerInstance, templateName, InstallerMainWindow, TextDlgProc, (LPARAM)pairs);
}

void ShowHaltDialog(void)
{
    // Both texts must have been filled before, by SetHaltTexts or by PrepareFinalMessage.
    const char* pairs[] = {WizardState.HaltMessage, (const char*)(intptr_t)IDC_WIZ_HALT_MESSAGE,
                           WizardState.HaltSuggestion, (const char*)(intptr_t)IDC_WIZ_HALT_SUGGESTION, nullptr};
    ShowTexts("HALTDLG", pairs);
}

static void ShowAllDone(void)
{
    const char* pairs[] = {WizardState.HaltMessage, (const char*)(intptr_t)IDC_WIZ_DONE_MESSAGE, nullptr};
    ShowTexts("ALLDONE", pairs);
}

static void ShowReqChange(int32_t code, const char* label)
{
    char text[600];
    // Must run right after the failed check, because the text may include the character that check
    // left in InvalidPathChar.
    ReqChangeText(text, sizeof text, code, label);
    const char* pairs[] = {text, (const char*)(intptr_t)IDC_WIZ_REQ_TEXT, nullptr};
    ShowTexts("REQCHANGE", pairs);
}

// ---- IDIALOG1 Welcome ----

static INT_PTR CALLBACK WelcomeDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_INITDIALOG) return TRUE;
    if (message != WM_COMMAND) return FALSE;
    int id = LOWORD(wParam);
    // The first step has nothing before it, so Next is the one button that ends it through
    // EndStep.
    if (id == IDC_WIZ_NEXT) EndStep(dialog, id);
    if (id == IDC_WIZ_EXIT) EndDialog(dialog, 0);
    return TRUE;
}

// ---- IDIALOG2 Choose Components ----

static void ComponentsNext(HWND dialog)
{
    // Next needs at least one of the two programs ticked.
    EnableItem(dialog, IDC_WIZ_NEXT, Checked(dialog, IDC_WIZ_MAIN) || Checked(dialog, IDC_WIZ_SIBLING));
}

// A sibling whose files are not on the medium is not offered: its box stays off and says so.
static void ComponentsShow(HWND dialog)
{
    CheckDlgButton(dialog, IDC_WIZ_MAIN, WizardState.InstallMain ? BST_CHECKED : BST_UNCHECKED);
    // The sibling is offered together with the main program, and then only if its files are there.
    int main = WizardState.InstallMain != 0, sibling = main && WizardState.SiblingOnMedium;
    SetDlgItemTextA(dialog, IDC_WIZ_SIBLING, SiblingBoxText());
    EnableItem(dialog, IDC_WIZ_SIBLING, sibling);
    // The box is cleared when the sibling is not offered, but InstallSibling keeps its value:
    // unticking and ticking the main program again brings the earlier choice back.
    CheckDlgButton(dialog, IDC_WIZ_SIBLING, sibling && WizardState.InstallSibling ? BST_CHECKED : BST_UNCHECKED);
    // The documentation follows the main program whenever this runs, so returning to this step
    // resets a choice made in the later documentation dialog.
    WizardState.InstallDocs = main;
    ComponentsNext(dialog);
}

static INT_PTR CALLBACK ComponentsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_INITDIALOG) {
        ComponentsShow(dialog);
        return TRUE;
    }
    if (message != WM_COMMAND) return FALSE;
    int id = LOWORD(wParam);
    switch (id) {
    case IDC_WIZ_MAIN:
        WizardState.InstallMain = Checked(dialog, IDC_WIZ_MAIN);
        // The whole dialog is shown anew, since the main program decides whether the sibling box
        // is enabled.
        ComponentsShow(dialog);
        break;
    case IDC_WIZ_SIBLING:
        WizardState.InstallSibling = Checked(dialog, IDC_WIZ_SIBLING);
        ComponentsNext(dialog);
        break;
    case IDC_WIZ_DEFAULTS:
        WizardState.InstallMain = 1;
        // The default is both programs, less a sibling that is not on the medium.
        WizardState.InstallSibling = WizardState.SiblingOnMedium;
        CheckDlgButton(dialog, IDC_WIZ_MAIN, BST_CHECKED);
        CheckDlgButton(dialog, IDC_WIZ_SIBLING, WizardState.InstallSibling ? BST_CHECKED : BST_UNCHECKED);
        EnableItem(dialog, IDC_WIZ_SIBLING, WizardState.SiblingOnMedium);
        EnableItem(dialog, IDC_WIZ_NEXT, 1);
        break;
    case IDC_WIZ_NEXT:
    case IDC_WIZ_BACK:
        WizardState.InstallMain = Checked(dialog, IDC_WIZ_MAIN);
        // A sibling box that is not offered reads as unticked, so here the kept choice turns into
        // a definite no.
        WizardState.InstallSibling = Checked(dialog, IDC_WIZ_SIBLING);
        EndStep(dialog, id);
        break;
    case IDC_WIZ_EXIT: EndDialog(dialog, 0); break;
    }
    return TRUE;
}

// ---- IDIALOG4 Large Component Query ----

static INT_PTR CALLBACK DocsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_INITDIALOG) {
        CheckDlgButton(dialog, IDC_WIZ_DOCS, WizardState.InstallDocs ? BST_CHECKED : BST_UNCHECKED);
        return TRUE;
    }
    if (message != WM_COMMAND) return FALSE;
    int id = LOWORD(wParam);
    if (id == IDC_WIZ_DEFAULTS) {
        CheckDlgButton(dialog, IDC_WIZ_DOCS, BST_CHECKED);
        WizardState.InstallDocs = 1;
    } else if (IsStepButton(id)) {
        // Stored for Back as well as Next, though ComponentsShow sets the value again when that
        // step reopens.
        WizardState.InstallDocs = Checked(dialog, IDC_WIZ_DOCS);
        EndStep(dialog, id);
    } else if (id == IDC_WIZ_EXIT) {
        EndDialog(dialog, 0);
    }
    return TRUE;
}

// ---- IDIALOG3 Install Locations ----

struct LocationRow {
    int Edit, Browse;
    // Points into WizardState at a buffer of WIZ_PATH bytes, so writing through a row changes the
    // state directly.
    char* Folder;
    const char* Default;
    const char* BrowseTitle;
    // The name by which the problem dialog refers to the folder.
    const char* Label;
};

static void LocationRows(LocationRow* rows)
{
    // rows must have room for four entries. Their order matters: LocationsCheck knows the help
    // folder by its index 2.
    WizardStateRecord& w = WizardState;
    rows[0] = {IDC_WIZ_PROGRAM, IDC_WIZ_BROWSE_PROGRAM, w.ProgramFolder, w.DefaultProgramFolder,
               "Browse for Main Application Folder", "Lumivexor folder"};
    rows[1] = {IDC_WIZ_PICTURES, IDC_WIZ_BROWSE_PICTURES, w.PicturesFolder, w.DefaultPicturesFolder,
               "Browse for Images Folder", "Pictures folder"};
    rows[2] = {IDC_WIZ_HELP, IDC_WIZ_BROWSE_HELP, w.HelpFolder, w.DefaultHelpFolder, "Browse for Help Folder",
               "Help folder"};
    rows[3] = {IDC_WIZ_DATA, IDC_WIZ_BROWSE_DATA, w.DataFolder, w.DefaultDataFolder, "Browse for Data Folder",
               "Data folder"};
}

static void LocationsShow(HWND dialog)
{
    LocationRow rows[4];
    LocationRows(rows);
    for (const LocationRow& r : rows) SetDlgItemTextA(dialog, r.Edit, r.Folder);
}

static int LocationsCheck(void)
{
    LocationRow rows[4];
    LocationRows(rows);
    int ok = 1;
    // Goes on after a bad folder, so the user gets one problem dialog for each: two bad folders,
    // two dialogs.
    for (int i = 0; i < 4; i++) {
        // Without the documentation HelpFolder holds a note such as "(accessed from CDROM)"
        // instead of a path, and there is nothing to check.
        if (i == 2 && !WizardState.InstallDocs) continue;
        int32_t code = ValidateInstallPath(rows[i].Folder);
        if (code == PATHERR_NONE) continue;
        ShowReqChange(code, rows[i].Label);
        ok = 0;
    }
    return ok;
}

static INT_PTR CALLBACK LocationsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    LocationRow rows[4];
    // Rebuilt for each message; the rows are just pointers and ids, and the folders themselves
    // stay in WizardState.
    LocationRows(rows);
    if (message == WM_INITDIALOG) {
        // Must come before LocationsShow, since it may replace the text of the help folder. Its
        // result says whether that folder can be edited.
        int help = LocationsPrepareHelpFolder();
        EnableItem(dialog, IDC_WIZ_HELP, help);
        EnableItem(dialog, IDC_WIZ_BROWSE_HELP, help);
        LocationsShow(dialog);
        return TRUE;
    }
    if (message != WM_COMMAND) return FALSE;
    int id = LOWORD(wParam);
    // An id that is no Browse button matches no row and falls through to the tests below. A chosen
    // folder goes into the state first and then into its field.
    for (const LocationRow& r : rows)
        if (id == r.Browse && BrowseForFolderName(dialog, r.BrowseTitle, BIF_RETURNONLYFSDIRS, r.Folder))
            SetDlgItemTextA(dialog, r.Edit, r.Folder);
    if (id == IDC_WIZ_DEFAULTS) {
        for (const LocationRow& r : rows) snprintf(r.Folder, WIZ_PATH, "%s", r.Default);
        LocationsShow(dialog);
    } else if (IsStepButton(id)) {
        // A typed folder the code page has no name for keeps a '?', which the check refuses.
        for (const LocationRow& r : rows) DialogItemFileName(dialog, r.Edit, r.Folder, WIZ_PATH);
        // Back skips the check, but what was typed has been stored by then. If the check fails on
        // Next, the dialog stays open for correction.
        if (id == IDC_WIZ_BACK || LocationsCheck()) EndStep(dialog, id);
    } else if (id == IDC_WIZ_EXIT) {
        EndDialog(dialog, 0);
    }
    return TRUE;
}

// ---- IDIALOG5 Program Group Selection ----

static void ListGroups(HWND dialog)
{
    // The four extra bytes leave room for the backslash, the star and the null after a folder name
    // of full length.
    char pattern[WIZ_PATH + 4];
    snprintf(pattern, sizeof pattern, "%s\\*", WizardState.ProgramsFolder);
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA(pattern, &found);
    // Without a readable Programs folder the list stays empty and a name can still be typed.
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        // The test of the first character drops "." and "..", and with them other folders whose
        // names begin with a dot.
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && found.cFileName[0] != '.')
            SendDlgItemMessageA(dialog, IDC_WIZ_GROUP_LIST, CB_ADDSTRING, 0, (LPARAM)found.cFileName);
    } while (FindNextFileA(find, &found));
    FindClose(find);
}

static INT_PTR CALLBACK GroupDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_INITDIALOG) {
        SetDlgItemTextA(dialog, IDC_WIZ_GROUP, WizardState.GroupName);
        ListGroups(dialog);
        return TRUE;
    }
    if (message != WM_COMMAND) return FALSE;
    int id = LOWORD(wParam);
    if (id == IDC_WIZ_GROUP_LIST && HIWORD(wParam) == CBN_SELCHANGE) {
        LRESULT at = SendDlgItemMessageA(dialog, IDC_WIZ_GROUP_LIST, CB_GETCURSEL, 0, 0);
        char text[WIZ_PATH];
        // CB_GETLBTEXT takes no buffer size, so the length is asked first; WIZ_PATH - 1 characters
        // still fit with their null. An error from the length query is negative and passes that
        // test, but then the text query fails as well.
        if (at != CB_ERR &&
            SendDlgItemMessageA(dialog, IDC_WIZ_GROUP_LIST, CB_GETLBTEXTLEN, (WPARAM)at, 0) < WIZ_PATH &&
            SendDlgItemMessageA(dialog, IDC_WIZ_GROUP_LIST, CB_GETLBTEXT, (WPARAM)at, (LPARAM)text) != CB_ERR) {
            snprintf(WizardState.GroupName, WIZ_PATH, "%s", text);
            SetDlgItemTextA(dialog, IDC_WIZ_GROUP, text);
        }
    } else if (id == IDC_WIZ_DEFAULTS) {
        snprintf(WizardState.GroupName, WIZ_PATH, "Lumivexor7");
        SetDlgItemTextA(dialog, IDC_WIZ_GROUP, WizardState.GroupName);
        // Takes the selection off the list, which would otherwise go on showing a group that
        // differs from the field.
        SendDlgItemMessageA(dialog, IDC_WIZ_GROUP_LIST, CB_SETCURSEL, (WPARAM)-1, 0);
    } else if (id == IDC_WIZ_NEXT) {
        // Written to the state before the check, so a refused name stays there while the dialog
        // remains open.
        ReadEdit(dialog, IDC_WIZ_GROUP, WizardState.GroupName);
        int32_t code = ValidateGroupName(WizardState.GroupName);
        if (code == PATHERR_NONE)
            EndStep(dialog, id);
        else
            ShowReqChange(code, "Lumivexor group");
    } else if (id == IDC_WIZ_BACK) {
        // Back does not read the field, so text typed since the last Next or list choice is not
        // kept.
        EndStep(dialog, id);
    } else if (id == IDC_WIZ_EXIT) {
        EndDialog(dialog, 0);
    }
    return TRUE;
}

// ---- INSTALLINFO and SPACEDLG ----

static INT_PTR CALLBACK ConfirmDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_INITDIALOG) {
        const WizardStateRecord& w = WizardState;
        SetDlgItemTextA(dialog, IDC_WIZ_PROGRAM, w.ProgramFolder);
        SetDlgItemTextA(dialog, IDC_WIZ_PICTURES, w.PicturesFolder);
        // Shows the note instead of a path when the documentation is not installed.
        SetDlgItemTextA(dialog, IDC_WIZ_HELP, w.HelpFolder);
        SetDlgItemTextA(dialog, IDC_WIZ_DATA, w.DataFolder);
        SetDlgItemTextA(dialog, IDC_WIZ_INFO_HELP, ConfirmHelpText());
        SetDlgItemTextA(dialog, IDC_WIZ_INFO_MAIN, ConfirmMainText());
        SetDlgItemTextA(dialog, IDC_WIZ_INFO_SIBLING, ConfirmSiblingText());
        // The fixed words of the sentence take 40 characters, so 64 extra bytes are enough for a
        // group name of full length.
        char group[WIZ_PATH + 64];
        ConfirmGroupText(group, sizeof group);
        SetDlgItemTextA(dialog, IDC_WIZ_INFO_GROUP, group);
        return TRUE;
    }
    if (message != WM_COMMAND) return FALSE;
    int id = LOWORD(wParam);
    if (IsStepButton(id)) EndStep(dialog, id);
    if (id == IDC_WIZ_EXIT) EndDialog(dialog, 0);
    return TRUE;
}

static INT_PTR CALLBACK SpaceDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_INITDIALOG) {
        // HaltMessage also carries the verdict on the space; PrepareSpaceStep must have filled it
        // before this dialog opens.
        SetDlgItemTextA(dialog, IDC_WIZ_SPACE_TEXT, WizardState.HaltMessage);
        char line[WIZ_PATH + 80];
        for (int i = 0; i < SPACE_LINES; i++) {
            SpaceLineText(line, sizeof line, i);
            // The line controls need consecutive ids from IDC_WIZ_SPACE_LINE0 on. Lines beyond the
            // number of drive roots show "--".
            SetDlgItemTextA(dialog, IDC_WIZ_SPACE_LINE0 + i, line);
        }
        EnableItem(dialog, IDC_WIZ_NEXT, WizardState.EnoughSpace);
        // The focus on the button that goes on: taken by the first button, "< Back", it
        // would make that the one Enter presses.
        SetFocus(GetDlgItem(dialog, WizardState.EnoughSpace ? IDC_WIZ_NEXT : IDC_WIZ_BACK));
        // FALSE tells the dialog manager that the focus has been set; TRUE would let it move the
        // focus to its own choice.
        return FALSE;
    }
    if (message != WM_COMMAND) return FALSE;
    int id = LOWORD(wParam);
    // Backs up the disabled button: a Next command that arrives without enough space leaves the
    // dialog open.
    if (id == IDC_WIZ_NEXT && !WizardState.EnoughSpace) return TRUE;
    if (IsStepButton(id)) EndStep(dialog, id);
    if (id == IDC_WIZ_EXIT) EndDialog(dialog, 0);
    return TRUE;
}

// ---- USERHALT ----

static INT_PTR CALLBACK UserHaltDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_INITDIALOG) return TRUE;
    if (message != WM_COMMAND) return FALSE;
    int id = LOWORD(wParam);
    if (id == IDC_WIZ_ABORT) WizardState.UserAborted = 1;
    if (id == IDC_WIZ_ABORT || id == IDC_WIZ_CONTINUE) EndDialog(dialog, id);
    return TRUE;
}

int AskAbortInstall(void)
{
    // The answer travels in this flag, not in the dialog's result. Cleared first, it reads as "go
    // on" if the dialog cannot be shown.
    WizardState.UserAborted = 0;
    DialogBoxParamA(InstallerInstance, "USERHALT", InstallerMainWindow, UserHaltDlgProc, 0);
    return WizardState.UserAborted;
}

// ---- The run ----

int ReadProgramFilesDir(HKEY root, char* out, const char* subkey, const char* value)
{
    HKEY key;
    if (RegOpenKeyExA(root, subkey, 0, KEY_READ, &key) != ERROR_SUCCESS) return 1;
    // One byte less than the buffer, kept for the null added below. out must therefore hold
    // WIZ_PATH bytes.
    DWORD type = 0, size = WIZ_PATH - 1;
    LONG rc = RegQueryValueExA(key, value, nullptr, &type, (LPBYTE)out, &size);
    RegCloseKey(key);
    // A REG_EXPAND_SZ value is refused too, as its text may contain variables still to be
    // expanded.
    if (rc != ERROR_SUCCESS || type != REG_SZ) return 1;
    // A registry string may be stored without its null, so one is set after the bytes that were
    // read.
    out[size < WIZ_PATH ? size : WIZ_PATH - 1] = 0;
    return 0;
}

static void Halt(int32_t reason)
{
    // The texts have to be in WizardState before the dialog reads them.
    SetHaltTexts(reason);
    ShowHaltDialog();
}

// 0 when the system, the shell and the medium allow the wizard to run.
static int PrepareWizard(void)
{
    WizardStateRecord& w = WizardState;
    OSVERSIONINFOA version = {};
    // GetVersionExA fails unless the structure gives its own size.
    version.dwOSVersionInfoSize = sizeof version;
    if (!GetVersionExA(&version) || !SystemSupported(version.dwPlatformId, version.dwMajorVersion)) {
        Halt(HALT_SYSTEM);
        return 1;
    }
    IMalloc* shellMalloc = nullptr;
    // The shell's allocator is needed to free the item list below. From here on, each way out has
    // to release it.
    if (SHGetMalloc(&shellMalloc) != S_OK || !shellMalloc) {
        Halt(HALT_ALLOCATOR);
        return 1;
    }
    GetWindowsDirectoryA(w.WindowsFolder, WIZ_PATH);
    GetSystemDirectoryA(w.SystemFolder, WIZ_PATH);
    char current[WIZ_PATH] = "";
    // The 16 bytes held back leave room for the subfolder that SetSourceFolder appends.
    GetCurrentDirectoryA(WIZ_PATH - 16, current);
    SetSourceFolder(current);
    char program[WIZ_PATH + 8];
    // SourceFolder ends in a backslash, so the file name follows directly.
    snprintf(program, sizeof program, "%sqv.exe", w.SourceFolder);
    DWORD attributes = GetFileAttributesA(program);
    // qv.exe stands for the whole medium: without it the wizard halts. A folder of that name does
    // not count.
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        shellMalloc->Release();
        Halt(HALT_NO_MEDIUM);
        return 1;
    }
    snprintf(program, sizeof program, "%stwistel.exe", w.SourceFolder);
    attributes = GetFileAttributesA(program);
    // A missing twistel.exe is no reason to halt; it just withdraws the sibling from the choices.
    TakeSiblingOnMedium(attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY));
    if (ReadProgramFilesDir(HKEY_LOCAL_MACHINE, w.ProgramFilesFolder, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion",
                            "ProgramFilesDir"))
        snprintf(w.ProgramFilesFolder, WIZ_PATH, "c:");
    LPITEMIDLIST list = nullptr;
    int found = SHGetSpecialFolderLocation(nullptr, CSIDL_PROGRAMS, &list) == S_OK && list &&
                SHGetPathFromIDListA(list, w.ProgramsFolder);
    // The list has to be freed before the allocator is released.
    if (list) shellMalloc->Free(list);
    shellMalloc->Release();
    if (!found) return 1;
    // Builds on ProgramFilesFolder, so it must come after the registry query or its fallback. With
    // the fallback "c:" the program folder becomes "c:\Lumivexo7".
    FormDefaultFolders();
    return 0;
}

// A row is found by using the step number as index, so the step must be below STEP_COPY. The
// numbers in the template names do not follow the steps: IDIALOG4 comes before IDIALOG3.
struct StepDialog {
    DLGPROC Procedure;
    const char* Template;
};
// ORDER: InstallStep up to STEP_SPACE
static const StepDialog StepDialogs[STEP_COPY] = {
    {WelcomeDlgProc, "IDIALOG1"},  {ComponentsDlgProc, "IDIALOG2"}, {DocsDlgProc, "IDIALOG4"},
    {LocationsDlgProc, "IDIALOG3"}, {GroupDlgProc, "IDIALOG5"},     {ConfirmDlgProc, "INSTALLINFO"},
    {SpaceDlgProc, "SPACEDLG"},
};

// The copy and what follows it.
static void FinishInstall(void)
{
    // With a result other than COPY_DONE no final message is shown from here.
    if (InstallCopyFiles(COPYMODE_COPY) != COPY_DONE) return;
    // Twice WIZ_PATH holds two names of full length with the backslash and the null.
    char group[WIZ_PATH * 2];
    snprintf(group, sizeof group, "%s\\%s", WizardState.ProgramsFolder, WizardState.GroupName);
    // Opens the new group's folder in a minimised window that does not take the focus.
    ShellExecuteA(nullptr, "explore", group, nullptr, nullptr, SW_SHOWMINNOACTIVE);
    ShowWindow(InstallerMainWindow, SW_SHOW);
    // Tested before PrepareFinalMessage, which would describe the run by its failure count alone.
    // That function returns 1 for a complete copy; otherwise it has filled both texts of the halt
    // dialog.
    if (WizardState.UserAborted)
        Halt(HALT_ABORTED);
    else if (PrepareFinalMessage())
        ShowAllDone();
    else
        ShowHaltDialog();
}

void RunInstallWizard(void)
{
    if (PrepareWizard() == 0) {
        int32_t step = STEP_WELCOME;
        while (step < STEP_COPY) {
            if (step == STEP_SPACE) {
                // A counting run goes before the space dialog each time it is reached, so folders
                // changed after a Back are taken into account. PrepareSpaceStep reads the counts
                // and must follow it.
                InstallCopyFiles(COPYMODE_COUNT);
                PrepareSpaceStep();
            }
            RunWizardDialog(StepDialogs[step].Procedure, StepDialogs[step].Template);
            if (!WizardState.Continue) break;
            step = WizardNextStep(step);
        }
        // Leaving a dialog breaks the loop with step still below STEP_COPY, so nothing is copied
        // then.
        if (step == STEP_COPY) FinishInstall();
    }
    SendMessageA(InstallerMainWindow, WM_COMMAND, CMD_INSTALL_EXIT, 0);
}
