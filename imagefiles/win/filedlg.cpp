// The common open and save dialogs of the program: ImageFileDialog with the save-options
// panel on saves and the thumbnail preview on opens (keeping SaveType in step with the chosen
// file type), FileDialog for every other kind of file, and the save-options panel itself.
#include <windows.h>
#include <cderr.h>
#include <commdlg.h>
#include <dlgs.h>

#include <cstdio>
#include <cstring>

#include "core/labelalloc.h"
#include "core/messages.h"
#include "imagefiles/filesettings.h"
#include "imagefiles/filetypes.h"
#include "imagefiles/selectframe.h"
#include "imagefiles/thumbcache.h"
#include "imagefiles/win/filedlg.h"
#include "qv_res.h"
#include "services/log.h"
#include "services/settings.h"
#include "services/win/appwin.h"
#include "services/win/dlgkit.h"
#include "services/win/framehooks.h"
#include "services/win/msgdlg.h"
#include "services/win/widenames.h"

static_assert(SCROLLSTEP_LINE_LESS == SB_LINELEFT && SCROLLSTEP_PAGE_MORE == SB_PAGERIGHT &&
                  SCROLLSTEP_THUMB_POSITION == SB_THUMBPOSITION && SCROLLSTEP_THUMB_TRACK == SB_THUMBTRACK,
              "the portable scroll codes are the platform's");

int32_t FocusedControlId(HWND dialog)
{
    HWND focus = GetFocus();
    return focus && IsChild(dialog, focus) ? GetDlgCtrlID(focus) : 0;
}

// ---- The dialogs ----

// What one dialog call is set up with. The dialogs run wide, so that a name of any script
// comes back whole; what the program gets is the name its 8-bit file calls open as that file
// (CodePageFileName). The dialog writes into Chosen, not into the caller's path: a typed name
// may come back longer than the program's paths, and a multiple selection needs the room.
struct FileDialogCall {
    OPENFILENAMEW Ofn;
    wchar_t InitialFolder[QV_MAX_PATH];
    wchar_t Title[QV_MAX_PATH];
    wchar_t Filter[FILTER_BUFFER_SIZE];
    wchar_t DefaultExtension[8];
    wchar_t Chosen[DIALOG_PATH_SIZE];
    char Taken[DIALOG_PATH_SIZE];       // the choice as the program's names
    int Save, Multiple;
};

static_assert(DIALOG_MULTI_SIZE + 2 <= DIALOG_PATH_SIZE, "a multiple selection's list and its closing NULs fit");

static void PrepareCall(FileDialogCall* call, char* path, const char* folder, const char* name, const char* extension,
                        const char* title, const char* filter, int multiple)
{
    memset(call, 0, sizeof *call);
    call->Save = IsSaveDialogTitle(title);
    call->Multiple = multiple;
    char initial[QV_MAX_PATH], start[QV_MAX_PATH];
    DialogInitialFileText(initial, name, extension);
    snprintf(path, QV_MAX_PATH, "%s", initial);
    WideFromCodePage(call->Chosen, DIALOG_PATH_SIZE, initial);
    if (FileDialogStartFolder(start, sizeof start, folder)) WideFromCodePage(call->InitialFolder, QV_MAX_PATH, start);
    WideFromCodePage(call->Title, QV_MAX_PATH, title ? title : "");
    // The filter is a list of texts closed by an empty one: converted with its closing NULs.
    int length = filter ? FilterListLength(filter) + 2 : 0;
    if (length > 2 && length <= FILTER_BUFFER_SIZE &&
        !MultiByteToWideChar(CP_ACP, 0, filter, length, call->Filter, FILTER_BUFFER_SIZE))
        call->Filter[0] = call->Filter[1] = 0;
    OPENFILENAMEW& ofn = call->Ofn;
    ofn.lStructSize = sizeof ofn;
    // Opened from a modal dialog (Save Settings of the separations), it belongs to that dialog:
    // owned by the frame, closing it would enable and activate the frame under the dialog.
    ofn.hwndOwner = ModalOwner();
    ofn.hInstance = AppInstance ? AppInstance : GetModuleHandleA(nullptr);
    ofn.lpstrFilter = call->Filter[0] ? call->Filter : nullptr;
    ofn.lpstrFile = call->Chosen;
    ofn.nMaxFile = multiple ? DIALOG_MULTI_SIZE : DIALOG_PATH_SIZE;
    ofn.lpstrInitialDir = call->InitialFolder[0] ? call->InitialFolder : nullptr;
    ofn.lpstrTitle = title ? call->Title : nullptr;
    ofn.Flags = OFN_EXPLORER | (multiple ? OFN_ALLOWMULTISELECT : 0);
    if (call->Save) {
        if (SaveDefaultExtension) {
            WideFromCodePage(call->DefaultExtension, 8, SaveDefaultExtension);
            ofn.lpstrDefExt = call->DefaultExtension;
        }
        ofn.Flags |= OFN_HIDEREADONLY;
        if (PreferenceTable[PREF_SAVE_FILE_EXISTS].Value) ofn.Flags |= OFN_OVERWRITEPROMPT;
    }
}

static void UsePanel(FileDialogCall* call, int templateId, LPOFNHOOKPROC hook, int32_t kind)
{
    call->Ofn.Flags |= OFN_ENABLETEMPLATE | OFN_ENABLEHOOK | OFN_SHOWHELP;
    call->Ofn.lpTemplateName = MAKEINTRESOURCEW(templateId);
    call->Ofn.lpfnHook = hook;
    HookKind = kind;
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

// The choice as the program's names into Taken. 0 made; 1 after the message naming a file
// that has none (71 opening, 84 saving); FNERR_BUFFERTOOSMALL for a name the code page
// carries only longer than the program's paths.
static int TakeChoice(FileDialogCall* call)
{
    const OPENFILENAMEW& ofn = call->Ofn;
    int list = call->Multiple && ofn.nFileOffset > 0 && call->Chosen[ofn.nFileOffset - 1] == 0;
    if (list) return TakeSelectedFiles(call);
    if (CodePageFileName(call->Taken, QV_MAX_PATH, call->Chosen) == 0) {
        if (call->Multiple) call->Taken[strlen(call->Taken) + 1] = 0;
        return 0;
    }
    if (ExactCodePageText(call->Taken, sizeof call->Taken, call->Chosen) == 0) return FNERR_BUFFERTOOSMALL;
    CodePageTextForMessage(call->Taken, QV_MAX_PATH, call->Chosen);
    ShowNumberedMessage2(call->Save ? 84 : 71, 0, call->Taken);
    return 1;
}

// Runs the dialog; 0 chosen. A failure with an error code is reported (saves, and a name
// longer than the program's paths) and logged.
static int RunCall(FileDialogCall* call)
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

// The caller's copy of the choice: a single path, which fits QV_MAX_PATH, or the list of a
// multiple selection with the NULs that close it.
static void HandOver(const FileDialogCall* call, char* path)
{
    memcpy(path, call->Taken, call->Multiple ? DIALOG_MULTI_SIZE + 2 : strlen(call->Taken) + 1);
}

int ImageFileDialog(char* path, char* folder, char* name, char* extension, const char* title, const char* filter,
                    int multiple, int withOptions, int32_t)
{
    char* buffer = (char*)LabelAlloc(1, FILTER_BUFFER_SIZE, "filt_str");
    if (!buffer) {
        AddImporterFilters = 0;
        SaveDefaultExtension = nullptr;
        return 1;
    }
    FrameHooks.ClosePanelBeforeDialog();
    LastFileFolder[0] = LastFileName[0] = 0;
    int save = IsSaveDialogTitle(title);
    if (save && !KeepOwnExtension) FormatSaveExtension(extension);
    int rc = BuildDialogFilter(buffer, FILTER_BUFFER_SIZE, filter);
    FileDialogCall call;
    PrepareCall(&call, path, folder, name, extension, title, buffer, multiple);
    // With save options the list is the save list, whatever the title; the preview only opens.
    if (withOptions) {
        UsePanel(&call, IDD_SAVE_OPTIONS, SaveOptionsHookProc, HOOK_SAVE_OPTIONS);
        call.Ofn.nFilterIndex = (DWORD)SaveFormatToFilterIndex(SaveType);
    } else if (!save) {
        UsePanel(&call, IDD_OPEN_PREVIEW, OpenDialogPreviewHookProc, HOOK_OPEN_PREVIEW);
        call.Ofn.nFilterIndex = PreferenceTable[PREF_LOAD_TYPE_ALL].Value ? 0 : (DWORD)(SaveType + 2);
    }
    if (rc == 0) rc = RunCall(&call);
    if (rc == 0) HandOver(&call, path);
    if (rc == 0 && withOptions) TakeChosenSaveFormat(path, FilterIndexToSaveFormat((int32_t)call.Ofn.nFilterIndex));
    else if (rc == 0 && !save) SaveType = (int32_t)call.Ofn.nFilterIndex - 2;
    if (rc == 0 && !multiple) SplitPath(folder, name, extension, path);
    LabelFree(buffer);
    AddImporterFilters = 0;
    SaveDefaultExtension = nullptr;
    HookKind = HOOK_NONE;
    return rc;
}

int FileDialog(char* path, char* folder, char* name, char* extension, const char* title, const char* filter,
               int multiple, int32_t)
{
    FileDialogCall call;
    PrepareCall(&call, path, folder, name, extension, title, filter, multiple);
    int rc = RunCall(&call);
    if (rc == 0) HandOver(&call, path);
    SaveDefaultExtension = nullptr;
    if (rc == 0 && !multiple) SplitPath(folder, name, extension, path);
    return rc;
}

// ---- Save options ----

static HWND FileNameControl(HWND dialog)
{
    HWND control = GetDlgItem(dialog, cmb13);
    return control ? control : GetDlgItem(dialog, edt1);
}

// The edit box of the file name: the combo box's own (the combo box may sit in a
// ComboBoxEx32), or the plain one.
static HWND FileNameEdit(HWND dialog)
{
    HWND control = FileNameControl(dialog);
    if (!control) return nullptr;
    HWND inner = FindWindowExA(control, nullptr, "ComboBox", nullptr);
    HWND edit = FindWindowExA(inner ? inner : control, nullptr, "Edit", nullptr);
    return edit ? edit : control;
}

// The typed name takes the new type's extension (a save dialog's panel only). The proposed
// name (selected: proposed) is selected again after, and so is one that was, so that typing
// replaces it rather than going in front of it. The name is read wide and changed in UTF-8,
// which keeps every character of it whole.
static void RetypeFileName(HWND panel, int proposed)
{
    HWND dialog = GetParent(panel);
    if (HookKind != HOOK_SAVE_OPTIONS || !dialog) return;
    wchar_t typed[QV_MAX_PATH] = L"";
    if (SendMessageW(dialog, CDM_GETSPEC, QV_MAX_PATH, (LPARAM)typed) > QV_MAX_PATH || !typed[0]) return;
    char name[QV_MAX_PATH - 8], forced[QV_MAX_PATH], extension[5];
    if (!WideCharToMultiByte(CP_UTF8, 0, typed, -1, name, sizeof name, nullptr, nullptr)) return;
    snprintf(forced, sizeof forced, "%s", name);
    FormatSaveExtension(extension);
    ForceFileExtension(forced, extension);
    wchar_t retyped[QV_MAX_PATH];
    HWND edit = FileNameEdit(dialog);
    if (!edit || strcmp(forced, name) == 0 || !MultiByteToWideChar(CP_UTF8, 0, forced, -1, retyped, QV_MAX_PATH))
        return;
    DWORD first = 0, last = 0;
    SendMessageW(edit, EM_GETSEL, (WPARAM)&first, (LPARAM)&last);
    int whole = first == 0 && last > 0 && (int)last >= GetWindowTextLengthW(edit);
    SetWindowTextW(edit, retyped);
    if (whole || proposed) SendMessageW(edit, EM_SETSEL, 0, -1);
}

static void ShowQuality(HWND panel)
{
    SetScrollRange(GetDlgItem(panel, IDC_SAVEOPT_QUALITY), SB_CTL, 0, 100, FALSE);
    SetScrollPos(GetDlgItem(panel, IDC_SAVEOPT_QUALITY), SB_CTL, JPEGQuality, TRUE);
    char text[16];
    snprintf(text, sizeof text, "%ld", (long)JPEGQuality);
    SetDlgItemTextA(panel, IDC_SAVEOPT_QUALITY_VALUE, text);
}

// The depth list, the compression box and the JPEG quality controls of SaveType.
static void ShowSaveOptions(HWND panel)
{
    HWND depths = GetDlgItem(panel, IDC_SAVEOPT_DEPTH);
    SendMessageA(depths, CB_RESETCONTENT, 0, 0);
    SetDepthAllowed(SaveType);
    for (int32_t code = 0; code < SAVEDEPTH_COUNT; code++)
        if (DepthAllowed[code])
            SendMessageA(depths, CB_ADDSTRING, 0, (LPARAM)FileTypeText(STR_DEPTH_LABEL_FIRST + code));
    int32_t chosen = ChooseOfferedDepth(SaveDepth);
    if (chosen >= 0) {
        SaveDepth = chosen;
        SendMessageA(depths, CB_SETCURSEL, (WPARAM)OfferedDepthPosition(chosen), 0);
    }
    SaveCompress = CompressForSaveType(SaveType, SaveCompress);
    CheckDlgButton(panel, IDC_SAVEOPT_COMPRESS, SaveCompress ? BST_CHECKED : BST_UNCHECKED);
    EnableWindow(GetDlgItem(panel, IDC_SAVEOPT_COMPRESS), CompressChoosable(SaveType));
    BOOL jpeg = JpegQualityApplies(SaveType) ? TRUE : FALSE;
    static const int QualityControls[] = {IDC_SAVEOPT_QUALITY_LABEL, IDC_SAVEOPT_QUALITY, IDC_SAVEOPT_QUALITY_MIN,
                                          IDC_SAVEOPT_QUALITY_MAX, IDC_SAVEOPT_QUALITY_VALUE};
    for (int id : QualityControls) EnableWindow(GetDlgItem(panel, id), jpeg);
    if (jpeg) ShowQuality(panel);
}

void SaveOptionsUpdate(HWND panel)
{
    RetypeFileName(panel, 0);
    ShowSaveOptions(panel);
}

static void SaveOptionsNotify(HWND panel, const OFNOTIFYW* notice)
{
    if (notice->hdr.code == CDN_HELP) {
        HelpForWindowTitle(GetParent(panel));
    } else if (notice->hdr.code == CDN_TYPECHANGE) {
        int32_t type = FilterIndexToSaveFormat((int32_t)notice->lpOFN->nFilterIndex);
        if (type == SaveType) return;
        SaveType = type;
        SaveOptionsUpdate(panel);
    }
}

static void SaveOptionsCommand(HWND panel, int id, int code)
{
    if (id == IDC_SAVEOPT_DEPTH && code == CBN_SELCHANGE) {
        int32_t chosen = OfferedDepthAt((int32_t)SendDlgItemMessageA(panel, id, CB_GETCURSEL, 0, 0));
        if (chosen >= 0) SaveDepth = chosen;
    } else if (id == IDC_SAVEOPT_COMPRESS && code == BN_CLICKED) {
        SaveCompress = IsDlgButtonChecked(panel, id) == BST_CHECKED ? 1 : 0;
    }
}

UINT_PTR CALLBACK SaveOptionsHookProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        SaveCompress = CompressForSaveType(SaveType, SaveCompress);
        ShowQuality(panel);
        RetypeFileName(panel, 1);
        ShowSaveOptions(panel);
        // FALSE: the dialog keeps the keyboard in its file name, where a typed name belongs.
        return FALSE;
    case WM_NOTIFY: SaveOptionsNotify(panel, (const OFNOTIFYW*)lParam); return 0;
    case WM_COMMAND: SaveOptionsCommand(panel, LOWORD(wParam), HIWORD(wParam)); return 0;
    case WM_HSCROLL:
        JPEGQuality = ScrollStepValue(LOWORD(wParam), HIWORD(wParam), JPEGQuality, 0, 100);
        ShowQuality(panel);
        return 0;
    }
    return 0;
}
