// The common file dialogs and the folder picker, run wide for every door: a name of any script
// comes back whole and is handed over as the name the 8-bit file calls open as that file.
#include "services/win/widefiledlg.h"

#include <cderr.h>
#include <objbase.h>
#include <shlobj.h>

#include <cstring>

#include "core/messages.h"
#include "services/log.h"
#include "services/win/appwin.h"
#include "services/win/widenames.h"

static_assert(DIALOG_MULTI_SIZE + 2 <= DIALOG_PATH_SIZE, "a multiple selection's list and its closing NULs fit");

void FileDialogCallPrepare(FileDialogCall* call, HWND owner, const char* name, const char* folder, const char* title,
                           const char* filter, const char* defaultExtension, int save, int multiple)
{
    memset(call, 0, sizeof *call);
    call->Save = save;
    call->Multiple = multiple;
    WideFromCodePage(call->Chosen, DIALOG_PATH_SIZE, name ? name : "");
    if (folder && folder[0]) WideFromCodePage(call->InitialFolder, QV_MAX_PATH, folder);
    WideFromCodePage(call->Title, QV_MAX_PATH, title ? title : "");
    // The filter is a list of texts closed by an empty one: converted with its closing NULs.
    int length = filter ? FilterListLength(filter) + 2 : 0;
    if (length > 2 && length <= FILE_DIALOG_FILTER_SIZE &&
        !MultiByteToWideChar(CP_ACP, 0, filter, length, call->Filter, FILE_DIALOG_FILTER_SIZE))
        call->Filter[0] = call->Filter[1] = 0;
    if (defaultExtension) WideFromCodePage(call->DefaultExtension, 8, defaultExtension);
    OPENFILENAMEW& ofn = call->Ofn;
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    ofn.hInstance = AppInstance ? AppInstance : GetModuleHandleA(nullptr);
    ofn.lpstrFilter = call->Filter[0] ? call->Filter : nullptr;
    ofn.lpstrFile = call->Chosen;
    ofn.nMaxFile = multiple ? DIALOG_MULTI_SIZE : DIALOG_PATH_SIZE;
    ofn.lpstrInitialDir = call->InitialFolder[0] ? call->InitialFolder : nullptr;
    ofn.lpstrTitle = title ? call->Title : nullptr;
    ofn.lpstrDefExt = call->DefaultExtension[0] ? call->DefaultExtension : nullptr;
    ofn.Flags = OFN_EXPLORER | (multiple ? OFN_ALLOWMULTISELECT : 0) | (save ? OFN_HIDEREADONLY : 0);
}

// A multiple selection as the program's list: the folder, then each file's name in it, each
// closed by a NUL and the list by one more. A file (or the folder) that has no name the
// program can open is named in message 71 and left out. 0 made (at least one file); 1 none;
// FNERR_BUFFERTOOSMALL when the names do not fit.
static int TakeSelectedFiles(FileDialogCall* call)
{
    const wchar_t* folder = call->Chosen;
    char* out = call->Taken;
    if (CodePageFileName(out, QV_MAX_PATH, folder)) {
        CodePageTextForMessage(out, QV_MAX_PATH, folder);
        ShowNumberedMessage2(71, 0, out);
        return 1;
    }
    size_t used = strlen(out) + 1, folderLength = used - 1;
    int files = 0;
    for (const wchar_t* name = folder + wcslen(folder) + 1; *name; name += wcslen(name) + 1) {
        char file[QV_MAX_PATH];
        wchar_t full[DIALOG_PATH_SIZE];
        if (CodePageNameInFolder(file, full, DIALOG_PATH_SIZE, folder, name, out, folderLength)) {
            char shown[QV_MAX_PATH];
            CodePageTextForMessage(shown, sizeof shown, full);
            ShowNumberedMessage2(71, 0, shown);
            continue;
        }
        size_t length = strlen(file);
        if (used + length + 2 > DIALOG_MULTI_SIZE + 2) return FNERR_BUFFERTOOSMALL;
        memcpy(out + used, file, length + 1);
        used += length + 1;
        files++;
    }
    out[used] = 0;
    return files ? 0 : 1;
}

// A saved name that ends in the default extension takes it in the case given: the dialog may
// add it in its own.
static void KeepExtensionCase(FileDialogCall* call)
{
    size_t length = wcslen(call->Chosen), added = wcslen(call->DefaultExtension);
    wchar_t* end = call->Chosen + length - added;
    if (added && length > added && end[-1] == L'.' && _wcsicmp(end, call->DefaultExtension) == 0)
        memcpy(end, call->DefaultExtension, added * sizeof(wchar_t));
}

// The choice as the program's names into Taken. 0 made; 1 after the message naming a file
// that has none (71 opening, 84 saving); FNERR_BUFFERTOOSMALL for a name the code page
// carries only longer than the program's paths.
static int TakeChoice(FileDialogCall* call)
{
    const OPENFILENAMEW& ofn = call->Ofn;
    int list = call->Multiple && ofn.nFileOffset > 0 && call->Chosen[ofn.nFileOffset - 1] == 0;
    if (list) return TakeSelectedFiles(call);
    if (call->Save && call->ExtensionCase) KeepExtensionCase(call);
    int none = CodePageFileName(call->Taken, QV_MAX_PATH, call->Chosen);
    if (none && call->Save) {
        if (call->FinishNewName) call->FinishNewName(call);
        none = CodePageNameToSave(call->Taken, QV_MAX_PATH, call->Chosen);
    }
    if (!none) {
        if (call->Multiple) call->Taken[strlen(call->Taken) + 1] = 0;
        return 0;
    }
    if (ExactCodePageText(call->Taken, sizeof call->Taken, call->Chosen) == 0) return FNERR_BUFFERTOOSMALL;
    CodePageTextForMessage(call->Taken, QV_MAX_PATH, call->Chosen);
    ShowNumberedMessage2(call->Save ? 84 : 71, 0, call->Taken);
    return 1;
}

// 1 when the chosen file exists and the user will not have it replaced. Asked once the dialog
// has closed, owned as the dialog was: asked from within the dialog, its closing and then the
// dialog's own left the keyboard with no window under a window manager.
static int ReplaceRefused(const FileDialogCall* call)
{
    DWORD attributes = GetFileAttributesW(call->Chosen);
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return 0;
    const wchar_t* title = call->Ofn.lpstrTitle ? call->Ofn.lpstrTitle : L"Save As";
    wchar_t question[128] = L"";
    MultiByteToWideChar(CP_ACP, 0, StringTableText(STR_ASK_REPLACE), -1, question, 128);
    return MessageBoxW(call->Ofn.hwndOwner, question, title, MB_YESNO | MB_ICONEXCLAMATION) != IDYES;
}

// One showing of the dialog: 0 a name was chosen and taken.
static int RunOnce(FileDialogCall* call)
{
    OPENFILENAMEW& ofn = call->Ofn;
    BOOL chosen = call->Save ? GetSaveFileNameW(&ofn) : GetOpenFileNameW(&ofn);
    DWORD code = chosen ? 0 : CommDlgExtendedError();
    if (chosen) {
        // The program's paths hold QV_MAX_PATH bytes: a longer choice is refused as the dialog
        // refuses a name longer than its own buffer, rather than cut into another name.
        int taken = TakeChoice(call);
        if (taken == 0) return 0;
        if (taken != FNERR_BUFFERTOOSMALL) return 1;
        code = FNERR_BUFFERTOOSMALL;
    }
    if (!code) return 1;
    if (call->Save || code == FNERR_BUFFERTOOSMALL) ReportCommonDialogError((int32_t)code);
    char name[QV_MAX_PATH], folder[QV_MAX_PATH], title[QV_MAX_PATH];
    CodePageTextForMessage(name, sizeof name, call->Chosen);
    CodePageTextForMessage(folder, sizeof folder, call->InitialFolder);
    CodePageTextForMessage(title, sizeof title, call->Title);
    if (call->Save)
        LogPrintf("Open File Error %ld\n    Name:\"%s\"\n    Path:\"%s\"\n    Title:\"%s\"    Name at: %d\n", (long)code,
                  name, folder, title, (int)ofn.nFileOffset);
    else
        LogPrintf("Open File Error %ld \"%s\"\n", (long)code, name);
    return 1;
}

int FileDialogCallRun(FileDialogCall* call)
{
    // The question whether to replace a file is the program's, after the dialog; No opens the
    // dialog again on the name chosen, as the dialog's own question goes back to it.
    OPENFILENAMEW& ofn = call->Ofn;
    int ask = call->Save && (ofn.Flags & OFN_OVERWRITEPROMPT);
    ofn.Flags &= ~(DWORD)OFN_OVERWRITEPROMPT;
    int rc;
    do
        rc = RunOnce(call);
    while (rc == 0 && ask && ReplaceRefused(call));
    if (ask) ofn.Flags |= OFN_OVERWRITEPROMPT;
    return rc;
}

int FileDialogCallChoose(FileDialogCall* call, char* path, size_t size)
{
    if (FileDialogCallRun(call)) return 1;
    size_t length = strlen(call->Taken);
    // Refused as the dialog refuses a name longer than its buffer.
    if (length >= size) {
        ReportCommonDialogError(FNERR_BUFFERTOOSMALL);
        return 1;
    }
    memcpy(path, call->Taken, length + 1);
    return 0;
}

int BrowseForFolderName(HWND owner, const char* title, unsigned flags, char* out)
{
    wchar_t display[MAX_PATH], caption[QV_MAX_PATH], chosen[MAX_PATH];
    WideFromCodePage(caption, QV_MAX_PATH, title ? title : "");
    BROWSEINFOW info = {};
    info.hwndOwner = owner;
    info.pszDisplayName = display;
    info.lpszTitle = caption;
    info.ulFlags = flags;
    LPITEMIDLIST list = SHBrowseForFolderW(&info);
    if (!list) return 0;
    // A folder the shell cannot name as a path is no choice.
    int named = SHGetPathFromIDListW(list, chosen);
    CoTaskMemFree(list);
    if (!named) return 0;
    char name[QV_MAX_PATH];
    if (CodePageFileName(name, sizeof name, chosen)) {
        CodePageTextForMessage(name, sizeof name, chosen);
        ShowNumberedMessage2(71, 0, name);
        return 0;
    }
    memcpy(out, name, strlen(name) + 1);
    return 1;
}
