// The common open and save dialogs of the program: ImageFileDialog with the save-options
// panel on saves and the thumbnail preview on opens (keeping SaveType in step with the chosen
// file type), FileDialog for every other kind of file, and the save-options panel itself.
#include <windows.h>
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
#include "services/settings.h"
#include "services/win/appwin.h"
#include "services/win/dlgkit.h"
#include "services/win/framehooks.h"
#include "services/win/msgdlg.h"
#include "services/win/widefiledlg.h"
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

static_assert((int)FILTER_BUFFER_SIZE <= (int)FILE_DIALOG_FILTER_SIZE, "an image dialog's filter list fits the call's");

// The call of an image or file dialog: the proposed name from name and extension (into path
// as well), the folder it starts in, the overwrite question as the preferences ask and, on a
// save, SaveDefaultExtension in its letter case. It belongs to the dialog that opened it, if
// one did (Save Settings of the separations): owned by the frame, closing it would enable and
// activate the frame under the dialog.
static void PrepareCall(FileDialogCall* call, char* path, const char* folder, const char* name, const char* extension,
                        const char* title, const char* filter, int multiple)
{
    int save = IsSaveDialogTitle(title);
    char initial[QV_MAX_PATH], start[QV_MAX_PATH];
    DialogInitialFileText(initial, name, extension);
    snprintf(path, QV_MAX_PATH, "%s", initial);
    FileDialogCallPrepare(call, ModalOwner(), initial, FileDialogStartFolder(start, sizeof start, folder), title,
                          filter, save ? SaveDefaultExtension : nullptr, save, multiple);
    if (save && PreferenceTable[PREF_SAVE_FILE_EXISTS].Value) call->Ofn.Flags |= OFN_OVERWRITEPROMPT;
    call->ExtensionCase = save && SaveDefaultExtension;
}

static void UsePanel(FileDialogCall* call, int templateId, LPOFNHOOKPROC hook, int32_t kind)
{
    call->Ofn.Flags |= OFN_ENABLETEMPLATE | OFN_ENABLEHOOK | OFN_SHOWHELP;
    call->Ofn.lpTemplateName = MAKEINTRESOURCEW(templateId);
    call->Ofn.lpfnHook = hook;
    HookKind = kind;
}

// A new image file's name: the extension its save adds, for the type the name or the list
// chose. The name as a message shows it has the extension, where it decides.
static void AddSaveExtension(FileDialogCall* call)
{
    char shown[DIALOG_PATH_SIZE];
    wchar_t added[8];
    CodePageTextForMessage(shown, sizeof shown, call->Chosen);
    int32_t type = SaveFormatOfTypedName(shown, FilterIndexToSaveFormat((int32_t)call->Ofn.nFilterIndex));
    WideFromCodePage(added, 8, SaveExtensionToAdd(shown, type));
    if (wcslen(call->Chosen) + wcslen(added) < DIALOG_PATH_SIZE) wcscat(call->Chosen, added);
}

// The caller's copy of the choice: a single path, which fits QV_MAX_PATH, or the list of a
// multiple selection with the NULs that close it.
static void HandOver(const FileDialogCall* call, char* path)
{
    memcpy(path, call->Taken, call->Multiple ? DIALOG_MULTI_SIZE + 2 : strlen(call->Taken) + 1);
}

// A picture the program keeps by its short name (the code page has no letters for its own) is
// proposed under its own name, with the extension the save gives it. The own file is looked
// for where the caller says it lies, which a save into another folder needs, else in folder.
static void ProposeOwnName(FileDialogCall* call, const char* ownFile, const char* folder, const char* name,
                           const char* ownExtension)
{
    char file[QV_MAX_PATH + 16];
    if (!strchr(name, '~') || !folder[0] || strlen(folder) + strlen(name) + strlen(ownExtension) + 2 >= QV_MAX_PATH)
        return;
    wchar_t known[MAX_PATH];
    KnownFileName(known, MAX_PATH, strchr(ownFile, '~') ? ownFile : "");
    // The name may hold the picture's own extension (a view's name does), or take it.
    if (!known[0] || wcschr(known, L'~')) {
        snprintf(file, sizeof file, "%s%s%s", folder, folder[strlen(folder) - 1] == '\\' ? "" : "\\", name);
        KnownFileName(known, MAX_PATH, file);
    }
    if (wcschr(known, L'~')) {
        MakePath(folder, name, ownExtension, file);
        KnownFileName(known, MAX_PATH, file);
    }
    wchar_t* own = wcsrchr(known, L'\\');
    wchar_t* ownEnd = own ? wcsrchr(own, L'.') : nullptr;
    const wchar_t* added = wcsrchr(call->Chosen, L'.');
    if (!own || wcschr(own, L'~')) return;
    if (ownEnd) *ownEnd = 0;
    if (wcslen(own + 1) + (added ? wcslen(added) : 0) < DIALOG_PATH_SIZE)
        _snwprintf(call->Chosen, DIALOG_PATH_SIZE, L"%ls%ls", own + 1, added ? added : L"");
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
    char ownExtension[QV_MAX_PATH];
    snprintf(ownExtension, sizeof ownExtension, "%s", extension);
    if (save && !KeepOwnExtension) FormatSaveExtension(extension);
    int rc = BuildDialogFilter(buffer, FILTER_BUFFER_SIZE, filter);
    char ownFile[QV_MAX_PATH];
    snprintf(ownFile, sizeof ownFile, "%s", save ? path : "");
    FileDialogCall call;
    PrepareCall(&call, path, folder, name, extension, title, buffer, multiple);
    if (save) ProposeOwnName(&call, ownFile, folder, name, ownExtension);
    // With save options the list is the save list, whatever the title, and the file one to be
    // written; the preview only opens.
    if (withOptions) {
        call.Ofn.Flags &= ~(DWORD)OFN_FILEMUSTEXIST;
        UsePanel(&call, IDD_SAVE_OPTIONS, SaveOptionsHookProc, HOOK_SAVE_OPTIONS);
        call.Ofn.nFilterIndex = (DWORD)SaveFormatToFilterIndex(SaveType);
        call.FinishNewName = AddSaveExtension;
    } else if (!save) {
        UsePanel(&call, IDD_OPEN_PREVIEW, OpenDialogPreviewHookProc, HOOK_OPEN_PREVIEW);
        call.Ofn.nFilterIndex = PreferenceTable[PREF_LOAD_TYPE_ALL].Value ? 0 : (DWORD)(SaveType + 2);
    }
    if (rc == 0) rc = FileDialogCallRun(&call);
    if (rc == 0) HandOver(&call, path);
    if (rc == 0 && withOptions) {
        // The type the name says as typed: an 8-bit short name may have its extension cut.
        char typed[DIALOG_PATH_SIZE];
        CodePageTextForMessage(typed, sizeof typed, call.Chosen);
        TakeChosenSaveFormat(typed, FilterIndexToSaveFormat((int32_t)call.Ofn.nFilterIndex));
    } else if (rc == 0 && !save) {
        SaveType = (int32_t)call.Ofn.nFilterIndex - 2;
    }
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
    int rc = FileDialogCallRun(&call);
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
