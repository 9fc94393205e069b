// The small modal dialogs of the views: the question before the last view of a changed image
// closes ("AskSave") or before a project is saved ("AskSaveit"), the warning before a layered
// image goes ("CATCHLASTLAYER"), and the choice of the views that show the alpha channel
// ("VAlphaDlg"). They answer through the views' globals.
#include "display/win/drawwin.h"

#include <cstdio>
#include <cstring>

#include "core/image.h"
#include "core/text.h"
#include "display/viewdialogs.h"
#include "display/viewtable.h"
#include "qv_res.h"
#include "services/win/appwin.h"
#include "services/win/widenames.h"

enum { VIEW_TITLE_SIZE = 201 };   // list lines keep up to 200 characters of a view's title

static INT_PTR EndWith(HWND dialog, int16_t answer)
{
    AskSaveResult = answer;
    EndDialog(dialog, 1);
    return TRUE;
}

static INT_PTR AskSaveCommand(HWND dialog, int id)
{
    switch (id) {
    case IDC_ASKSAVE_YES: return EndWith(dialog, 1);
    case IDC_ASKSAVE_NO: return EndWith(dialog, 0);
    case IDC_ASKSAVE_CANCEL:
    case IDCANCEL: return EndWith(dialog, -1);
    default: return FALSE;
    }
}

INT_PTR CALLBACK AskSaveDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    char text[400];
    switch (message) {
    case WM_INITDIALOG:
        AskSaveQuestionText(AskSaveImage, text, sizeof text);
        SendKnownName(GetDlgItem(dialog, IDC_ASKSAVE_TEXT), WM_SETTEXT, 0, text, AskSaveImage);
        return TRUE;
    case WM_COMMAND: return AskSaveCommand(dialog, LOWORD(wParam));
    case WM_CLOSE: return EndWith(dialog, -1);
    default: return FALSE;
    }
}

// Closing the window leaves KeepLoaded as the caller set it (0: the layers go).
INT_PTR CALLBACK CatchLastLayerDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG: return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) != IDC_CATCH_KEEP && LOWORD(wParam) != IDC_CATCH_DESTROY) return FALSE;
        KeepLoaded = LOWORD(wParam) == IDC_CATCH_KEEP;
        EndDialog(dialog, 1);
        return TRUE;
    case WM_CLOSE: EndDialog(dialog, 1); return TRUE;
    default: return FALSE;
    }
}

// "AskSaveit": whether a changed image is saved before a project is.
INT_PTR CALLBACK AskSaveChangesDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG: {
        char lead[80] = "", line[400];
        LoadStringA(AppInstance, IDS_CHANGE_OCCURRED, lead, sizeof lead);
        snprintf(line, sizeof line, "%s  %s", lead, AskSaveImage ? AskSaveImage->Name : "");
        SendKnownName(GetDlgItem(dialog, IDC_ASKSAVEIT_TEXT), WM_SETTEXT, 0, line, AskSaveImage);
        return TRUE;
    }
    case WM_CLOSE:
        AskSaveResult = -1;
        EndDialog(dialog, 0);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_ASKSAVEIT_SAVE:
            AskSaveResult = 1;
            EndDialog(dialog, 1);
            return TRUE;
        case IDC_ASKSAVEIT_CANCEL:
        case IDCANCEL:
            AskSaveResult = -1;
            EndDialog(dialog, 0);
            return TRUE;
        }
        break;
    }
    return FALSE;
}

// ---- "VAlphaDlg" ----

static void ShowAlphaState(HWND dialog, int32_t view)
{
    CheckDlgButton(dialog, IDC_VALPHA_CHECK, view >= 0 && view < ViewCount && ViewTable[view].ViewKind == 1);
}

enum { VALPHA_LINE_SIZE = VIEW_TITLE_SIZE + QV_MAX_PATH + 16 };

// out: VALPHA_LINE_SIZE. The view's title; at depth 1 with the file it shows, at depth 2 with
// its place in the list as well. Wide, as the title and the file's own name may be.
static void AlphaViewLine(int32_t view, int depth, wchar_t* out)
{
    wchar_t title[VIEW_TITLE_SIZE] = L"", file[MAX_PATH] = L"";
    GetWindowTextW(ViewTable[view].Window, title, VIEW_TITLE_SIZE);
    const ImageRecord* image = ViewTable[view].Image;
    if (image && image->FileName[0]) KnownFileName(file, MAX_PATH, image->FileName);
    if (depth == 0) _snwprintf(out, VALPHA_LINE_SIZE, L"%ls", title);
    if (depth == 1) _snwprintf(out, VALPHA_LINE_SIZE, L"%ls  (%ls)", title, file);
    if (depth == 2 && file[0]) _snwprintf(out, VALPHA_LINE_SIZE, L"%ls  (%d: %ls)", title, (int)view + 1, file);
    if (depth == 2 && !file[0]) _snwprintf(out, VALPHA_LINE_SIZE, L"%ls  (%d)", title, (int)view + 1);
    out[VALPHA_LINE_SIZE - 1] = 0;
}

static int LineElsewhere(int32_t view, int depth, const wchar_t* line)
{
    wchar_t other[VALPHA_LINE_SIZE];
    for (int32_t i = 0; i < ViewCount; i++) {
        AlphaViewLine(i, depth, other);
        if (i != view && wcscmp(other, line) == 0) return 1;
    }
    return 0;
}

// The larger of widest and the line's width in pixels as the list draws it, with a margin.
static int32_t WidestLine(HWND list, const wchar_t* line, int32_t widest)
{
    HDC dc = GetDC(list);
    HGDIOBJ old = SelectObject(dc, (HFONT)SendMessageA(list, WM_GETFONT, 0, 0));
    SIZE size = {};
    GetTextExtentPoint32W(dc, line, (int)wcslen(line), &size);
    SelectObject(dc, old);
    ReleaseDC(list, dc);
    return size.cx + 8 > widest ? size.cx + 8 : widest;
}

// Each view's line tells which it is: where two pictures share a name, the file it came from
// follows the title, and where they share that too, its place in the list.
static void FillViewList(HWND dialog)
{
    DisplayAlphaViewSelection = 0;
    HWND list = GetDlgItem(dialog, IDC_VALPHA_LIST);
    int32_t widest = 0;
    for (int32_t i = 0; i < ViewCount; i++) {
        wchar_t line[VALPHA_LINE_SIZE];
        int depth = 0;
        AlphaViewLine(i, depth, line);
        while (depth < 2 && LineElsewhere(i, depth, line)) AlphaViewLine(i, ++depth, line);
        SendMessageW(list, LB_ADDSTRING, 0, (LPARAM)line);
        widest = WidestLine(list, line, widest);
    }
    // A file's path runs past the list's edge: it scrolls sideways to show it whole.
    SendMessageA(list, LB_SETHORIZONTALEXTENT, (WPARAM)widest, 0);
    ShowAlphaState(dialog, 0);
    SendDlgItemMessageA(dialog, IDC_VALPHA_LIST, LB_SETCURSEL, 0, 0);
}

// The selected line when it names a view, else -1.
static int32_t SelectedView(HWND dialog)
{
    int32_t line = (int32_t)SendDlgItemMessageA(dialog, IDC_VALPHA_LIST, LB_GETCURSEL, 0, 0);
    return line >= 0 && line < ViewCount ? line : -1;
}

static INT_PTR AlphaViewCommand(HWND dialog, int id, int code)
{
    int32_t view = SelectedView(dialog);
    switch (id) {
    case IDC_VALPHA_LIST:
        if (view < 0) return TRUE;
        DisplayAlphaViewSelection = view;
        ShowAlphaState(dialog, view);
        return TRUE;
    case IDC_VALPHA_CHECK:
        if (code != BN_CLICKED || view < 0) return TRUE;
        DisplayAlphaViewSelection = view;
        DisplayAlphaViewSet(view, IsDlgButtonChecked(dialog, IDC_VALPHA_CHECK) == BST_CHECKED);
        return TRUE;
    case IDOK:
    case IDCANCEL: EndDialog(dialog, 1); return TRUE;
    default: return FALSE;
    }
}

INT_PTR CALLBACK DisplayAlphaViewDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG: FillViewList(dialog); return TRUE;
    case WM_COMMAND: return AlphaViewCommand(dialog, LOWORD(wParam), HIWORD(wParam));
    case WM_CLOSE: EndDialog(dialog, 1); return TRUE;
    default: return FALSE;
    }
}
