// The common file dialogs and the folder picker, run wide for every door: a name of any script
// comes back whole and is handed over as the name the 8-bit file calls open as that file.
#include "services/win/widefiledlg.h"

#include <cderr.h>
#include <dlgs.h>
#include <objbase.h>
#include <shlobj.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <cwctype>

#include "core/messages.h"
#include "services/log.h"
#include "services/win/appwin.h"
#include "services/win/widenames.h"

static_assert(DIALOG_MULTI_SIZE + 2 <= DIALOG_PATH_SIZE, "a multiple selection's list and its closing NULs fit");

// The name proposed as the user knows it: a name the program keeps by its short name (alone,
// in folder, or with its own folder) is proposed as the file's own, so that a save elsewhere
// makes the file the user named.
static void ProposeName(FileDialogCall* call, const char* name, const char* folder)
{
    WideFromCodePage(call->Chosen, DIALOG_PATH_SIZE, name);
    if (!strchr(name, '~')) return;
    char path[2 * QV_MAX_PATH];
    int alone = !strchr(name, '\\') && !strchr(name, ':') && folder[0];
    size_t length = strlen(folder);
    snprintf(path, sizeof path, "%s%s%s", alone ? folder : "", alone && folder[length - 1] != '\\' ? "\\" : "", name);
    wchar_t known[MAX_PATH];
    KnownFileName(known, MAX_PATH, path);
    const wchar_t* part = alone ? wcsrchr(known, L'\\') : nullptr;
    if (alone && !part) return;
    const wchar_t* proposed = part ? part + 1 : known;
    if (wcslen(proposed) < DIALOG_PATH_SIZE) wcscpy(call->Chosen, proposed);
}

void FileDialogCallPrepare(FileDialogCall* call, HWND owner, const char* name, const char* folder, const char* title,
                           const char* filter, const char* defaultExtension, int save, int multiple)
{
    memset(call, 0, sizeof *call);
    call->Save = save;
    call->Multiple = multiple;
    ProposeName(call, name ? name : "", folder && folder[0] ? folder : "");
    if (folder && folder[0]) KnownFileName(call->InitialFolder, QV_MAX_PATH, folder);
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
    ofn.Flags = OFN_EXPLORER | (multiple ? OFN_ALLOWMULTISELECT : 0) |
                (save ? OFN_HIDEREADONLY : OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST);
}

// ---- Names typed into the dialog ----
// The dialog makes a typed name whole in a buffer of MAX_PATH characters and finds its folder
// at its last backslash: a longer name runs past the buffer, and "c:name" has no backslash.
// Both are seen to before the dialog reads the name: the first refused with the note of a name
// too long while the dialog stays, the second made whole to the file the system means by it.

static const wchar_t CallProperty[] = L"QvFileDialogCall";
static const wchar_t OwnProcProperty[] = L"QvFileDialogProc";

// 1 when name is a drive letter and ':' with no separator after: the drive's own folder.
static int DriveRelative(const wchar_t* name)
{
    return iswalpha(name[0]) && name[1] == L':' && name[2] != L'\\' && name[2] != L'/';
}

// A drive-relative name in the box (alone, or alone in quotes) made whole: in the dialog's
// folder when that is on the drive, else in the drive's current one.
static void CompleteDriveRelativeName(HWND dialog, int box, const wchar_t* dialogFolder)
{
    enum { N = DIALOG_PATH_SIZE };
    wchar_t typed[N] = L"", folder[N], joined[2 * N], full[2 * N];
    GetDlgItemTextW(dialog, box, typed, N);
    wchar_t* name = typed;
    size_t length = wcslen(typed);
    if (length > 2 && typed[0] == L'"' && wcschr(typed + 1, L'"') == typed + length - 1) {
        typed[length - 1] = 0;
        name++;
    }
    if (!DriveRelative(name)) return;
    int here = dialogFolder[0] && dialogFolder[1] == L':' && towupper(dialogFolder[0]) == towupper(name[0]);
    wcscpy(folder, here ? dialogFolder : L"?:");
    if (!here) folder[0] = name[0];
    // Where the system cannot make it whole, the drive's root: a name the dialog can read.
    size_t folderLength = wcslen(folder);
    int separator = folder[folderLength - 1] != L'\\';
    _snwprintf(joined, 2 * N, L"%ls%ls%ls", folder, separator ? L"\\" : L"", name + 2);
    joined[2 * N - 1] = 0;
    DWORD made = GetFullPathNameW(here ? joined : name, 2 * N, full, nullptr);
    SetDlgItemTextW(dialog, box, made > 0 && made < 2 * N ? full : joined);
}

// The length of a name (length characters) made whole in a folder of folderLength, with the
// extension (added characters) the dialog gives a name typed without one.
static size_t WholeLength(const wchar_t* name, size_t length, size_t folderLength, size_t added)
{
    size_t part = length;
    while (part > 0 && name[part - 1] != L'\\' && name[part - 1] != L'/' && name[part - 1] != L'.') part--;
    if (part > 0 && name[part - 1] == L'.') added = 0;
    if ((name[0] == L'\\' && name[1] == L'\\') || (length > 1 && name[1] == L':')) return length + added;
    if (name[0] == L'\\' || name[0] == L'/') return 2 + length + added;
    return folderLength + 1 + length + added;
}

// 1 when the last part of the name (length characters) is one of the system's devices, which
// no file can be: CON, PRN, AUX, NUL, COM1 to COM9 and LPT1 to LPT9, whatever extension,
// trailing dots and blanks and letter case it is typed with.
static int NamesDevice(const wchar_t* name, size_t length)
{
    static const wchar_t* const Devices[] = {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"};
    size_t start = length;
    while (start > 0 && name[start - 1] != L'\\' && name[start - 1] != L'/' && name[start - 1] != L':') start--;
    size_t end = start;
    while (end < length && name[end] != L'.') end++;
    while (end > start && name[end - 1] == L' ') end--;
    wchar_t part[8] = L"";
    if (end - start >= 8) return 0;
    for (size_t i = start; i < end; i++) part[i - start] = (wchar_t)towupper(name[i]);
    for (const wchar_t* device : Devices)
        if (wcscmp(part, device) == 0) return 1;
    return wcslen(part) == 4 && (wcsncmp(part, L"COM", 3) == 0 || wcsncmp(part, L"LPT", 3) == 0) && part[3] >= L'1' &&
           part[3] <= L'9';
}

enum { TYPED_FIT = 0, TYPED_TOO_LONG = FNERR_BUFFERTOOSMALL, TYPED_DEVICE = FNERR_INVALIDFILENAME };

static int TypedNameState(const wchar_t* name, size_t length, size_t folderLength, size_t added)
{
    if (NamesDevice(name, length)) return TYPED_DEVICE;
    return WholeLength(name, length, folderLength, added) < MAX_PATH ? TYPED_FIT : TYPED_TOO_LONG;
}

// TYPED_FIT when each name of the text (one, or a list of names in quotes) fits the dialog's
// buffer whole, with the extension (added characters) that it may add, and names a file; else
// why the first that does not is refused.
static int TypedNamesState(const wchar_t* text, size_t folderLength, size_t added)
{
    text += wcsspn(text, L" ");
    if (text[0] != L'"') return TypedNameState(text, wcslen(text), folderLength, added);
    for (const wchar_t* at = text; (at = wcschr(at, L'"')) != nullptr;) {
        const wchar_t* end = wcschr(++at, L'"');
        size_t length = end ? (size_t)(end - at) : wcslen(at);
        int state = TypedNameState(at, length, folderLength, added);
        if (state != TYPED_FIT) return state;
        if (!end) break;
        at = end + 1;
    }
    return TYPED_FIT;
}

// 1 when the dialog may read its name box, which then holds no drive-relative name.
static int TakeTypedName(HWND dialog)
{
    enum { N = DIALOG_PATH_SIZE };
    FileDialogCall* call = (FileDialogCall*)GetPropW(dialog, CallProperty);
    int box = GetDlgItem(dialog, cmb13) ? cmb13 : edt1;
    wchar_t folder[N] = L"", text[N] = L"";
    LRESULT got = SendMessageW(dialog, CDM_GETFOLDERPATH, N, (LPARAM)folder);
    if (got <= 1 || got > N) folder[0] = 0;
    CompleteDriveRelativeName(dialog, box, folder);
    GetDlgItemTextW(dialog, box, text, N);
    if (call) memcpy(call->Typed, text, sizeof text);
    size_t added = call && call->Ofn.lpstrDefExt ? 1 + wcslen(call->Ofn.lpstrDefExt) : 0;
    int state = TypedNamesState(text, wcslen(folder), added);
    if (state == TYPED_FIT) return 1;
    ReportCommonDialogError(state);
    return 0;
}

static LRESULT CALLBACK TypedNameDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    WNDPROC own = (WNDPROC)GetPropW(dialog, OwnProcProperty);
    if (message == WM_COMMAND && LOWORD(wParam) == IDOK && !TakeTypedName(dialog)) return 0;
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(dialog, GWLP_WNDPROC, (LONG_PTR)own);
        RemovePropW(dialog, OwnProcProperty);
        RemovePropW(dialog, CallProperty);
    }
    return CallWindowProcW(own, dialog, message, wParam, lParam);
}

static_assert(offsetof(FileDialogCall, Ofn) == 0, "the dialog's record is the call's first field");

// The hook of every dialog: it sees the OK button and Return before the dialog does, and hands
// every message to the door's own hook.
static UINT_PTR CALLBACK TypedNameHook(HWND hook, UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND dialog = GetParent(hook);
    if (message == WM_INITDIALOG && dialog && !GetPropW(dialog, OwnProcProperty) && lParam &&
        ((const OPENFILENAMEW*)lParam)->lpfnHook == TypedNameHook) {
        SetPropW(dialog, CallProperty, (HANDLE)lParam);
        SetPropW(dialog, OwnProcProperty, (HANDLE)GetWindowLongPtrW(dialog, GWLP_WNDPROC));
        SetWindowLongPtrW(dialog, GWLP_WNDPROC, (LONG_PTR)TypedNameDialogProc);
    }
    const FileDialogCall* call = dialog ? (const FileDialogCall*)GetPropW(dialog, CallProperty) : nullptr;
    return call && call->DoorHook ? call->DoorHook(hook, message, wParam, lParam) : 0;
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

// A saved name that ends in the default extension takes it in the default's case where the
// dialog added it (in its own); typed with it, the name keeps the case typed.
static void KeepExtensionCase(FileDialogCall* call)
{
    size_t length = wcslen(call->Chosen), added = wcslen(call->DefaultExtension);
    wchar_t* end = call->Chosen + length - added;
    if (!added || length <= added || end[-1] != L'.' || _wcsicmp(end, call->DefaultExtension) != 0) return;
    size_t typed = wcslen(call->Typed);
    while (typed > 0 && (call->Typed[typed - 1] == L'"' || call->Typed[typed - 1] == L' ' || call->Typed[typed - 1] == L'.'))
        typed--;
    const wchar_t* typedEnd = call->Typed + typed - added;
    if (typed > added && typedEnd[-1] == L'.' && _wcsnicmp(typedEnd, call->DefaultExtension, added) == 0) return;
    memcpy(end, call->DefaultExtension, added * sizeof(wchar_t));
}

// The last part of a single name loses the dots and blanks it ends in, as the system's file
// names do: a save's extension then goes after the name the user sees.
static void DropTrailingDots(wchar_t* name)
{
    size_t length = wcslen(name), start = length;
    while (start > 0 && name[start - 1] != L'\\' && name[start - 1] != L'/' && name[start - 1] != L':') start--;
    size_t end = length;
    while (end > start && (name[end - 1] == L'.' || name[end - 1] == L' ')) end--;
    // "." and ".." name folders, and a name of nothing but dots and blanks stays as typed.
    if (end > start) name[end] = 0;
}

// The choice as the program's names into Taken. 0 made; 1 after the message naming a file
// that has none (71 opening, 84 saving); FNERR_BUFFERTOOSMALL for a name the code page
// carries only longer than the program's paths.
static int TakeChoice(FileDialogCall* call)
{
    const OPENFILENAMEW& ofn = call->Ofn;
    int list = call->Multiple && ofn.nFileOffset > 0 && call->Chosen[ofn.nFileOffset - 1] == 0;
    if (list) return TakeSelectedFiles(call);
    DropTrailingDots(call->Chosen);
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
    DWORD hooked = ofn.Flags & OFN_ENABLEHOOK;
    call->DoorHook = hooked ? ofn.lpfnHook : nullptr;
    ofn.lpfnHook = TypedNameHook;
    ofn.Flags = (ofn.Flags & ~(DWORD)OFN_OVERWRITEPROMPT) | OFN_ENABLEHOOK;
    int rc;
    do
        rc = RunOnce(call);
    while (rc == 0 && ask && ReplaceRefused(call));
    if (ask) ofn.Flags |= OFN_OVERWRITEPROMPT;
    ofn.lpfnHook = call->DoorHook;
    if (!hooked) ofn.Flags &= ~(DWORD)OFN_ENABLEHOOK;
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
