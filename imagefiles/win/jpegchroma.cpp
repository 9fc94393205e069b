// The dialog "JPEGCHROMASS": the JPEG quality above which the JPEG module keeps the colour
// at full resolution (no chroma subsampling), set with a scroll bar or typed; Cancel puts
// the value from before the dialog back.
#include <windows.h>

#include "core/numeric.h"
#include "services/win/msgdlg.h"
#include "imagefiles/selectframe.h"
#include "qv_res.h"
#include "imagefiles/filesettings.h"
#include "imagefiles/win/filedlg.h"
#include "services/win/dlgkit.h"

static int32_t ChromaBefore;   // JPEGChromaSS when the dialog opened

static void ShowChroma(HWND dialog)
{
    SetScrollPos(GetDlgItem(dialog, IDC_CHROMA_SCROLL), SB_CTL, JPEGChromaSS, TRUE);
    SetDialogItemLong(dialog, IDC_CHROMA_EDIT, JPEGChromaSS);
}

static void ChromaCommand(HWND dialog, int id, int code)
{
    switch (id) {
    case IDC_CHROMA_EDIT:
        if (code != EN_KILLFOCUS) return;
        JPEGChromaSS = ClampInt(DlgItemGetInt(dialog, id, nullptr, 0), 0, 100);
        ShowChroma(dialog);
        return;
    case IDOK:
        JPEGChromaSS = ClampInt(DlgItemGetInt(dialog, IDC_CHROMA_EDIT, nullptr, 0), 0, 100);
        EndDialog(dialog, 1);
        return;
    case IDC_CANCEL_BUTTON:
    case IDCANCEL:
        JPEGChromaSS = ChromaBefore;
        EndDialog(dialog, 0);
        return;
    }
}

static void ChromaScroll(HWND dialog, int code, int32_t thumb)
{
    // Dragging the thumb only shows the value; the setting follows when it is let go.
    if (code == SB_THUMBTRACK) {
        SetDialogItemLong(dialog, IDC_CHROMA_EDIT, ClampInt(thumb, 0, 100));
        return;
    }
    JPEGChromaSS = ScrollStepValue(code, thumb, JPEGChromaSS, 0, 100);
    ShowChroma(dialog);
}

INT_PTR CALLBACK JpegChromaDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        ChromaBefore = JPEGChromaSS;
        SetScrollRange(GetDlgItem(dialog, IDC_CHROMA_SCROLL), SB_CTL, 0, 100, FALSE);
        ShowChroma(dialog);
        return TRUE;
    case WM_COMMAND: ChromaCommand(dialog, LOWORD(wParam), HIWORD(wParam)); return TRUE;
    case WM_HSCROLL: ChromaScroll(dialog, LOWORD(wParam), HIWORD(wParam)); return TRUE;
    case WM_CLOSE:
        JPEGChromaSS = ChromaBefore;
        EndDialog(dialog, 0);
        return TRUE;
    }
    return FALSE;
}
