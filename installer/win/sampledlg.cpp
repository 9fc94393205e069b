// The sample application's dialogs: a number (#102, #104, #105), a window from the list
// (#106, #111), the output render choices (#107), the RAW loader guide (#109), the frame of
// a sequence (#110), and the common open and save dialogs over the file-type table.
#include <windows.h>

#include <commdlg.h>
#include <dlgs.h>

#include <cstdio>
#include <initializer_list>
#include <cstring>

#include "core/text.h"
#include "imagefiles/filesettings.h"
#include "imagefiles/rawfiles.h"
#include "installer/filetypetable.h"
#include "installer/sampleapp.h"
#include "installer/win/instwin.h"
#include "qvsetup_res.h"
#include "services/win/widefiledlg.h"

// Asks the user for the sample application's settings through modal dialogs. An Ask function
// passes a pointer to its data through RunDialog; DialogData keeps that pointer in the dialog's
// user data, and the dialog procedure fills the controls from it and writes the answers back. As
// the dialog is modal, that data can live on the caller's stack. These functions return 1 only
// when the dialog ended with 1, so cancelling and failing to open both read as 0. The open and
// save questions go through FileDialogCall instead.
static INT_PTR RunDialog(int id, DLGPROC procedure, void* data)
{
    return DialogBoxParamA(InstallerInstance, MAKEINTRESOURCEA(id), InstallerMainWindow, procedure, (LPARAM)data);
}

// WM_INITDIALOG brings the pointer in lParam; later messages find it in the user data. Messages
// that arrive earlier, such as WM_SETFONT, get null, so a procedure must look at the message
// before it uses the result.
static void* DialogData(HWND dialog, UINT message, LPARAM lParam)
{
    if (message == WM_INITDIALOG) SetWindowLongPtrA(dialog, GWLP_USERDATA, lParam);
    return (void*)GetWindowLongPtrA(dialog, GWLP_USERDATA);
}

// ---- A number ----

static INT_PTR CALLBACK FloatDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    float* value = (float*)DialogData(dialog, message, lParam);
    if (message == WM_INITDIALOG) {
        char text[64];
        snprintf(text, sizeof text, "%f", (double)*value);
        SetDlgItemTextA(dialog, IDC_SAMPLE_VALUE, text);
        SendDlgItemMessageA(dialog, IDC_SAMPLE_VALUE, EM_LIMITTEXT, 20, 0);
        return TRUE;
    }
    if (message != WM_COMMAND) return FALSE;
    if (LOWORD(wParam) == IDOK) {
        char text[21] = "";
        float v = 0.0f;
        GetDlgItemTextA(dialog, IDC_SAMPLE_VALUE, text, sizeof text);
        // Only a readable number replaces the old one: 2.5x gives 2.5, while an empty or wordy
        // entry keeps the value, and the dialog still ends as OK.
        if (sscanf(text, "%f", &v) == 1) *value = v;
        EndDialog(dialog, 1);
    } else if (LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, 0);
    }
    return TRUE;
}

int AskSampleFloat(int dialogId, float* value)
{
    return RunDialog(dialogId, FloatDlgProc, value) == 1;
}

// ---- A window from the list ----

static INT_PTR CALLBACK PickDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    int32_t* slot = (int32_t*)DialogData(dialog, message, lParam);
    if (message == WM_INITDIALOG) {
        char entry[300];
        for (int32_t i = 0; i < SAMPLE_WINDOW_SLOTS; i++) {
            if (SampleApp.Slots[i].CheckKey != SAMPLE_CHECK_KEY) continue;
            SampleListEntry(entry, sizeof entry, i);
            LRESULT at = SendDlgItemMessageA(dialog, IDC_SAMPLE_LIST, LB_ADDSTRING, 0, (LPARAM)entry);
            // The slot number travels with the entry because unused slots are skipped: with only
            // slots 0 and 3 in use, the list positions are 0 and 1. The position comes from
            // LB_ADDSTRING, as a sorted list may insert anywhere.
            SendDlgItemMessageA(dialog, IDC_SAMPLE_LIST, LB_SETITEMDATA, (WPARAM)at, i);
        }
        SendDlgItemMessageA(dialog, IDC_SAMPLE_LIST, LB_SETCURSEL, 0, 0);
        return TRUE;
    }
    if (message != WM_COMMAND) return FALSE;
    int id = LOWORD(wParam);
    if (id == IDOK || (id == IDC_SAMPLE_LIST && HIWORD(wParam) == LBN_DBLCLK)) {
        LRESULT at = SendDlgItemMessageA(dialog, IDC_SAMPLE_LIST, LB_GETCURSEL, 0, 0);
        // With no selection, as in an empty list, the dialog stays open and slot is not touched.
        if (at == LB_ERR) return TRUE;
        *slot = (int32_t)SendDlgItemMessageA(dialog, IDC_SAMPLE_LIST, LB_GETITEMDATA, (WPARAM)at, 0);
        EndDialog(dialog, 1);
    } else if (id == IDCANCEL) {
        EndDialog(dialog, 0);
    }
    return TRUE;
}

int AskSamplePick(int dialogId, int32_t* slot)
{
    return RunDialog(dialogId, PickDlgProc, slot) == 1;
}

// ---- #107 Output Render Choices ----

struct RenderChoice {
    // Row is a row of the file-type table, not a position in the type list; Choice is an index
    // into that row's depth list. Quality is a working copy, so a cancelled dialog leaves
    // JpegQuality alone.
    int32_t Row, Choice, Quality;
};

static int32_t SelectedRow(HWND dialog)
{
    LRESULT at = SendDlgItemMessageA(dialog, IDC_SAMPLE_TYPE, CB_GETCURSEL, 0, 0);
    // Position k in the list stands for FileTypeSavableRow(k), as InitRender added them, so the
    // list must keep that order. -1 means no selection.
    return at == CB_ERR ? -1 : FileTypeSavableRow((int32_t)at);
}

static void ShowQuality(HWND dialog, int32_t row, int32_t quality)
{
    char text[24];
    snprintf(text, sizeof text, "%d", (int)quality);
    SetDlgItemTextA(dialog, IDC_SAMPLE_QUALITY_TEXT, FileTypeHasQuality(row) ? text : "[Disabled]");
}

// The depth list and the options of the row now chosen.
static void ShowRow(HWND dialog, RenderChoice* c, int32_t choice)
{
    int32_t row = SelectedRow(dialog);
    SendDlgItemMessageA(dialog, IDC_SAMPLE_DEPTH, CB_RESETCONTENT, 0, 0);
    for (int32_t k = 0; k <= FileTypeLastDepthIndex(row); k++)
        SendDlgItemMessageA(dialog, IDC_SAMPLE_DEPTH, CB_ADDSTRING, 0, (LPARAM)FileTypeDepthText(row, k));
    // A negative choice falls back to the first depth; one beyond the list clears the selection,
    // and OK then counts as cancelled.
    SendDlgItemMessageA(dialog, IDC_SAMPLE_DEPTH, CB_SETCURSEL, (WPARAM)(choice >= 0 ? choice : 0), 0);
    EnableWindow(GetDlgItem(dialog, IDC_SAMPLE_QUALITY), FileTypeHasQuality(row));
    EnableWindow(GetDlgItem(dialog, IDC_SAMPLE_COMPRESS), FileTypeHasCompression(row));
    EnableWindow(GetDlgItem(dialog, IDC_SAMPLE_INTERLACE), FileTypeHasInterlace(row));
    ShowQuality(dialog, row, c->Quality);
}

// Turns a scroll request into a new quality. A scroll bar control does not move its own thumb, so
// the position has to be set here or the thumb would spring back.
static void QualityScroll(HWND dialog, RenderChoice* c, WPARAM wParam)
{
    int32_t q = c->Quality;
    switch (LOWORD(wParam)) {
    case SB_LINELEFT: q -= 1; break;
    case SB_LINERIGHT: q += 1; break;
    case SB_PAGELEFT: q -= 10; break;
    case SB_PAGERIGHT: q += 10; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: q = (int16_t)HIWORD(wParam); break;
    default: return;
    }
    // Steps may leave the range: 95 and a page right make 105, which becomes 100.
    c->Quality = q < 0 ? 0 : q > 100 ? 100 : q;
    SetScrollPos(GetDlgItem(dialog, IDC_SAMPLE_QUALITY), SB_CTL, c->Quality, TRUE);
    ShowQuality(dialog, SelectedRow(dialog), c->Quality);
}

static void InitRender(HWND dialog, RenderChoice* c)
{
    for (int32_t k = 0; FileTypeSavableRow(k) >= 0; k++)
        SendDlgItemMessageA(dialog, IDC_SAMPLE_TYPE, CB_ADDSTRING, 0, (LPARAM)FileTypeFilterName(FileTypeSavableRow(k)));
    // A row without a position in the list selects the first type, and below the first depth as
    // well, since the old choice belongs to another row.
    int32_t position = FileTypeSavablePosition(c->Row);
    SendDlgItemMessageA(dialog, IDC_SAMPLE_TYPE, CB_SETCURSEL, (WPARAM)(position >= 0 ? position : 0), 0);
    HWND bar = GetDlgItem(dialog, IDC_SAMPLE_QUALITY);
    SetScrollRange(bar, SB_CTL, 0, 100, FALSE);
    SetScrollPos(bar, SB_CTL, c->Quality, TRUE);
    CheckDlgButton(dialog, IDC_SAMPLE_COMPRESS, SaveCompress ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, IDC_SAMPLE_INTERLACE, SaveInterlace ? BST_CHECKED : BST_UNCHECKED);
    ShowRow(dialog, c, position >= 0 ? c->Choice : 0);
}

// OK: the options that apply to the row, and the row and depth.
static void TakeRender(HWND dialog, RenderChoice* c)
{
    int32_t row = SelectedRow(dialog);
    // Options that the row lacks keep their settings, so choosing such a type does not disturb
    // them for the others.
    if (FileTypeHasQuality(row)) JpegQuality = c->Quality;
    if (FileTypeHasCompression(row)) SaveCompress = IsDlgButtonChecked(dialog, IDC_SAMPLE_COMPRESS) == BST_CHECKED;
    if (FileTypeHasInterlace(row)) SaveInterlace = IsDlgButtonChecked(dialog, IDC_SAMPLE_INTERLACE) == BST_CHECKED;
    c->Row = row;
    c->Choice = (int32_t)SendDlgItemMessageA(dialog, IDC_SAMPLE_DEPTH, CB_GETCURSEL, 0, 0);
}

static INT_PTR CALLBACK RenderDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    RenderChoice* c = (RenderChoice*)DialogData(dialog, message, lParam);
    switch (message) {
    case WM_INITDIALOG: InitRender(dialog, c); return TRUE;
    case WM_HSCROLL: QualityScroll(dialog, c, wParam); return TRUE;
    case WM_COMMAND:
        // A depth index has no meaning in another type's list, so a new type starts at its first
        // depth.
        if (LOWORD(wParam) == IDC_SAMPLE_TYPE && HIWORD(wParam) == CBN_SELCHANGE) ShowRow(dialog, c, 0);
        if (LOWORD(wParam) == IDOK) {
            TakeRender(dialog, c);
            // OK without a type or depth ends as 0, so AskSampleRender leaves row and choice
            // unchanged.
            EndDialog(dialog, c->Row >= 0 && c->Choice >= 0 ? 1 : 0);
        }
        if (LOWORD(wParam) == IDCANCEL) EndDialog(dialog, 0);
        return TRUE;
    }
    return FALSE;
}

int AskSampleRender(int32_t* row, int32_t* choice)
{
    RenderChoice c = {*row, *choice, JpegQuality};
    if (RunDialog(IDD_SAMPLE_RENDER, RenderDlgProc, &c) != 1) return 0;
    *row = c.Row;
    *choice = c.Choice;
    return 1;
}

// ---- #109 RAW Image Loader Guide ----

struct RawAnswer {
    // Type is the position in the list of channel captions; GuessRaw treats 0 to 3 as single
    // planes and 4 as interleaved.
    int32_t Width, Height, Type;
};

static INT_PTR CALLBACK RawDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    RawAnswer* a = (RawAnswer*)DialogData(dialog, message, lParam);
    if (message == WM_INITDIALOG) {
        SetDlgItemInt(dialog, IDC_SAMPLE_RAW_X, (UINT)a->Width, FALSE);
        SetDlgItemInt(dialog, IDC_SAMPLE_RAW_Y, (UINT)a->Height, FALSE);
        for (int32_t i = 0; RawChannelCaption(i); i++)
            SendDlgItemMessageA(dialog, IDC_SAMPLE_RAW_TYPE, CB_ADDSTRING, 0, (LPARAM)RawChannelCaption(i));
        SendDlgItemMessageA(dialog, IDC_SAMPLE_RAW_TYPE, CB_SETCURSEL, (WPARAM)a->Type, 0);
        return TRUE;
    }
    if (message != WM_COMMAND) return FALSE;
    int id = LOWORD(wParam);
    if (id == IDC_SAMPLE_RAW_SWAP) {
        UINT x = GetDlgItemInt(dialog, IDC_SAMPLE_RAW_X, nullptr, FALSE);
        UINT y = GetDlgItemInt(dialog, IDC_SAMPLE_RAW_Y, nullptr, FALSE);
        SetDlgItemInt(dialog, IDC_SAMPLE_RAW_X, y, FALSE);
        SetDlgItemInt(dialog, IDC_SAMPLE_RAW_Y, x, FALSE);
    } else if (id == IDOK) {
        a->Width = (int32_t)GetDlgItemInt(dialog, IDC_SAMPLE_RAW_X, nullptr, FALSE);
        a->Height = (int32_t)GetDlgItemInt(dialog, IDC_SAMPLE_RAW_Y, nullptr, FALSE);
        a->Type = (int32_t)SendDlgItemMessageA(dialog, IDC_SAMPLE_RAW_TYPE, CB_GETCURSEL, 0, 0);
        // Empty or non-numeric fields read as 0, and 3000000000 turns negative in 32 bits; both
        // end the dialog as if cancelled.
        EndDialog(dialog, a->Width > 0 && a->Height > 0 && a->Type >= 0 ? 1 : 0);
    } else if (id == IDCANCEL) {
        EndDialog(dialog, 0);
    }
    return TRUE;
}

// The type a file's extension suggests, and the size its length suggests for it.
static void GuessRaw(const char* path, RawAnswer* a)
{
    // The index becomes Type, so the order must match the caption list: a file ending in .grn gets
    // 2. Any other extension, or none, keeps 4.
    static const char* const planes[] = {"gry", "red", "grn", "blu"};
    const char* extension = path + ExtensionOffset(path);
    a->Type = 4;
    for (int32_t i = 0; i < 4; i++)
        if (ExtensionOffset(path) > 0 && EqualNoCase(extension, planes[i]) == 0) a->Type = i;
    WIN32_FILE_ATTRIBUTE_DATA data;
    // RawGuessSize takes no arguments: length, start and layout are put into RawLoad first, and
    // the size is read back from it. A length that cannot be read counts as 0. RawLoad keeps these
    // values even if the dialog is cancelled.
    RawLoad.FileLength = GetFileAttributesExA(path, GetFileExInfoStandard, &data)
                             ? (int64_t)data.nFileSizeHigh << 32 | data.nFileSizeLow
                             : 0;
    RawLoad.StartByte = 0;
    RawLoad.Layout = a->Type == 4 ? RAW_LAYOUT_INTERLEAVED : RAW_LAYOUT_GREY;
    RawGuessSize();
    a->Width = RawLoad.Width;
    a->Height = RawLoad.Height;
}

int AskSampleRaw(const char* path, int32_t* width, int32_t* height, int32_t* type)
{
    RawAnswer a = {};
    GuessRaw(path, &a);
    if (RunDialog(IDD_SAMPLE_RAW, RawDlgProc, &a) != 1) return 0;
    *width = a.Width;
    *height = a.Height;
    *type = a.Type;
    return 1;
}

// ---- #110 Extract Image from Sequence ----

struct FrameAnswer {
    int32_t Count, Frame;
};

static void ShowFrame(HWND dialog, const FrameAnswer* f)
{
    SetScrollPos(GetDlgItem(dialog, IDC_SAMPLE_FRAME_BAR), SB_CTL, f->Frame, TRUE);
    SetDlgItemInt(dialog, IDC_SAMPLE_FRAME_NOW, (UINT)f->Frame, FALSE);
}

static INT_PTR CALLBACK FrameDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    FrameAnswer* f = (FrameAnswer*)DialogData(dialog, message, lParam);
    switch (message) {
    case WM_INITDIALOG:
        SetScrollRange(GetDlgItem(dialog, IDC_SAMPLE_FRAME_BAR), SB_CTL, 0, f->Count - 1, FALSE);
        SetDlgItemInt(dialog, IDC_SAMPLE_FRAME_LAST, (UINT)(f->Count - 1), FALSE);
        ShowFrame(dialog, f);
        return TRUE;
    case WM_HSCROLL: {
        int32_t v = f->Frame;
        switch (LOWORD(wParam)) {
        case SB_LINELEFT: v -= 1; break;
        case SB_LINERIGHT: v += 1; break;
        case SB_PAGELEFT: v -= 10; break;
        case SB_PAGERIGHT: v += 10; break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK: v = (int16_t)HIWORD(wParam); break;
        default: return TRUE;
        }
        f->Frame = v < 0 ? 0 : v > f->Count - 1 ? f->Count - 1 : v;
        ShowFrame(dialog, f);
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) EndDialog(dialog, 1);
        if (LOWORD(wParam) == IDCANCEL) EndDialog(dialog, 0);
        return TRUE;
    }
    return FALSE;
}

int AskSampleFrame(int32_t frameCount, int32_t* frame)
{
    // Without a frame there is no valid range, so the dialog is not opened and frame stays as it
    // was.
    if (frameCount < 1) return 0;
    FrameAnswer f = {frameCount, 0};
    if (RunDialog(IDD_SAMPLE_FRAME, FrameDlgProc, &f) != 1) return 0;
    *frame = f.Frame;
    return 1;
}

// ---- The common file dialogs ----

int AskOpenImage(char* path)
{
    path[0] = 0;
    FileDialogCall call;
    FileDialogCallPrepare(&call, InstallerMainWindow, "", nullptr, "Open Image", SampleApp.OpenFilter, "png", 0, 0);
    // Filter indexes start at 1, so this picks the entry after the first FILE_TYPE_ROWS ones.
    call.Ofn.nFilterIndex = (DWORD)FILE_TYPE_ROWS + 1;   // "All Images"
    call.Ofn.Flags |= OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
    return FileDialogCallChoose(&call, path, MAX_PATH) == 0;
}

// The file-type list and its label stay out of the way: the type was chosen in #107.
static UINT_PTR CALLBACK SaveHook(HWND hook, UINT message, WPARAM, LPARAM lParam)
{
    // The notification says that the dialog has finished arranging its controls; hiding them
    // earlier could be undone. The hook gets its own child window, hence GetParent for the dialog
    // that holds the controls.
    if (message == WM_NOTIFY && ((NMHDR*)lParam)->code == CDN_INITDONE) {
        HWND dialog = GetParent(hook);
        for (int id : {cmb1, stc2}) {
            EnableWindow(GetDlgItem(dialog, id), FALSE);
            ShowWindow(GetDlgItem(dialog, id), SW_HIDE);
        }
    }
    return 0;
}

int AskSaveImage(char* path, const char* title, int32_t row)
{
    char filter[128];
    const char* extension = FileTypeExtension(row) ? FileTypeExtension(row) : "";
    // %c with 0 puts a NUL inside the text and counts it: a name PNG and an extension png give
    // PNG, NUL, *.png with n at 9, the pair of name and pattern that a filter consists of.
    int n = snprintf(filter, sizeof filter - 2, "%s%c*.%s", FileTypeFilterName(row) ? FileTypeFilterName(row) : "", 0,
                     extension);
    filter[n + 1] = 0;
    filter[n + 2] = 0;
    FileDialogCall call;
    FileDialogCallPrepare(&call, InstallerMainWindow, path, nullptr, title, filter, extension, 1, 0);
    call.Ofn.Flags |= OFN_ENABLEHOOK | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST;
    call.Ofn.lpfnHook = SaveHook;
    return FileDialogCallChoose(&call, path, MAX_PATH) == 0;
}
