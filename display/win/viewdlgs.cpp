// The small modal dialogs of the views: the question before the last view of a changed image
// closes ("AskSave") or before a project is saved ("AskSaveit"), the warning before a layered
// image goes ("CATCHLASTLAYER"), and the choice of the views that show the alpha channel
// ("VAlphaDlg"). They answer through the views' globals.
#include "display/win/drawwin.h"

#include <cstdio>

#include "core/image.h"
#include "display/viewdialogs.h"
#include "display/viewtable.h"
#include "qv_res.h"
#include "services/win/appwin.h"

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
        SetDlgItemTextA(dialog, IDC_ASKSAVE_TEXT, text);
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
        SetDlgItemTextA(dialog, IDC_ASKSAVEIT_TEXT, line);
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

static void FillViewList(HWND dialog)
{
    DisplayAlphaViewSelection = 0;
    for (int32_t i = 0; i < ViewCount; i++) {
        char title[VIEW_TITLE_SIZE] = "";
        GetWindowTextA(ViewTable[i].Window, title, sizeof title);
        SendDlgItemMessageA(dialog, IDC_VALPHA_LIST, LB_ADDSTRING, 0, (LPARAM)title);
    }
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
