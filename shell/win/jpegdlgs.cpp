// "JPEGQuality", the quality JPEG files are saved with, and "MethodDlg", the working method.
// Cancel and the close box of the quality dialog keep the quality it had.
#include <windows.h>

#include "core/numeric.h"
#include "display/win/viewwin.h"
#include "services/win/msgdlg.h"
#include "imagefiles/selectframe.h"
#include "qv_res.h"
#include "display/displaysettings.h"
#include "imagefiles/filesettings.h"
#include "shell/win/shellwin.h"

// Both dialogs here work on a global setting, JPEGQuality or WorkMethod, but commit it
// differently. The quality dialog holds the working number in its scroll bar and edit field, which
// ShowQuality sets together, and stores it only through IDC_JPEGQ_OK. The method dialog writes
// WorkMethod at each radio click, so its Cancel has to put back the value saved in MethodBefore
// when the dialog opened.
static void ShowQuality(HWND dialog, int32_t quality)
{
    SetScrollPos(GetDlgItem(dialog, IDC_JPEGQ_SCROLL), SB_CTL, quality, TRUE);
    SetDialogItemLong(dialog, IDC_JPEGQ_EDIT, quality);
}

// The clamp keeps the number inside the scroll bar's range: 250 typed gives 100.
static int32_t TypedQuality(HWND dialog)
{
    return ClampInt(DlgItemGetInt(dialog, IDC_JPEGQ_EDIT, nullptr, 1), 0, 100);
}

INT_PTR CALLBACK JpegQualityDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        JPEGQuality = ClampInt(JPEGQuality, 0, 100);
        SetScrollRange(GetDlgItem(dialog, IDC_JPEGQ_SCROLL), SB_CTL, 0, 100, FALSE);
        ShowQuality(dialog, JPEGQuality);
        return TRUE;
    case WM_HSCROLL: {
        int code = LOWORD(wParam);
        // Nothing moves during a drag. The SB_THUMBPOSITION sent on release carries the final
        // position in the high word, and ScrollStepValue gets it from there.
        if (code == SB_THUMBTRACK) return TRUE;
        int32_t value = GetScrollPos(GetDlgItem(dialog, IDC_JPEGQ_SCROLL), SB_CTL);
        ShowQuality(dialog, ScrollStepValue(code, HIWORD(wParam), value, 0, 100));
        return TRUE;
    }
    case WM_CLOSE: EndDialog(dialog, 0); return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        // IDOK only brings field and bar to the clamped number and leaves the dialog open; the
        // button that stores has its own id.
        case IDOK: ShowQuality(dialog, TypedQuality(dialog)); return TRUE;
        // A number typed past either end is stored at that end, the quality a save can use.
        case IDC_JPEGQ_OK:
            JPEGQuality = TypedQuality(dialog);
            EndDialog(dialog, 1);
            return TRUE;
        case IDCANCEL: EndDialog(dialog, 0); return TRUE;
        }
        break;
    }
    return FALSE;
}

static int16_t MethodBefore;   // WorkMethod when the dialog opened

INT_PTR CALLBACK WorkMethodDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        MethodBefore = WorkMethod;
        CheckRadioButton(dialog, IDC_METHOD_IMMEDIATE, IDC_METHOD_DRAW_FIRST,
                         WorkMethod == 0 ? IDC_METHOD_IMMEDIATE : IDC_METHOD_DRAW_FIRST);
        return TRUE;
    case WM_CLOSE: EndDialog(dialog, 0); return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_METHOD_IMMEDIATE: WorkMethod = 0; return TRUE;
        case IDC_METHOD_DRAW_FIRST: WorkMethod = 1; return TRUE;
        case IDOK:
            // The radio clicks changed only WorkMethod, so the views are redrawn once, when the
            // choice is confirmed.
            RedrawAllViews();
            EndDialog(dialog, 1);
            return TRUE;
        case IDC_CANCEL_BUTTON:
        case IDCANCEL:
            WorkMethod = MethodBefore;
            EndDialog(dialog, 0);
            return TRUE;
        case IDC_HELP_BUTTON: HelpForWindowTitle(dialog); return TRUE;
        }
        break;
    }
    return FALSE;
}
