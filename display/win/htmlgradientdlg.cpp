// The modeless "HTML Text Gradient" dialog: the text and the two options, the palette editor
// on the gradient's palette, and the coloured HTML put on the clipboard as plain text.
#include <windows.h>

#include <cstring>

#include "display/htmlgradient.h"
#include "display/win/htmlgradientwin.h"
#include "display/win/palettelib.h"
#include "qv_res.h"
#include "services/globaltables.h"
#include "services/win/appwin.h"

HWND GradientTextDialog;

void BuildHtmlTextGradient(void)
{
    const PaletteRecord* pal = HtmlGradientPalette;
    if (!pal || pal->Count <= 1) return;
    if (HtmlGradientCountUnits(HtmlGradientText) == 0) return;
    size_t size = HtmlGradientOutputSize(HtmlGradientText);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    if (!block) return;
    char* out = (char*)GlobalLock(block);
    int rc = out ? HtmlGradientBuild(HtmlGradientText, pal, out, size) : 1;
    if (out) GlobalUnlock(block);
    if (rc || !OpenClipboardWaiting(FrameWindow)) {
        GlobalFree(block);
        return;
    }
    EmptyClipboard();
    // The clipboard owns the block once it took it.
    if (!SetClipboardData(CF_TEXT, block)) GlobalFree(block);
    CloseClipboard();
}

static void EndGradientDialog(HWND dialog)
{
    if (GradientTextDialog == dialog) GradientTextDialog = nullptr;
    DestroyWindow(dialog);
}

static void OnInit(HWND dialog)
{
    CheckDlgButton(dialog, IDC_TGRAD_HUMAN, HtmlHumanReadable ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, IDC_TGRAD_WHITESPACE, HtmlIgnoreWhitespace ? BST_CHECKED : BST_UNCHECKED);
    SendDlgItemMessageA(dialog, IDC_TGRAD_TEXT, EM_LIMITTEXT, HTML_GRADIENT_TEXT_SIZE - 1, 0);
    SetDlgItemTextA(dialog, IDC_TGRAD_TEXT, HtmlGradientText);
}

static void OnCopy(HWND dialog)
{
    GetDlgItemTextA(dialog, IDC_TGRAD_TEXT, HtmlGradientText, HTML_GRADIENT_TEXT_SIZE);
    EndGradientDialog(dialog);
    BuildHtmlTextGradient();
}

// The editor is a window inside the frame, and this dialog, the frame's own, always stands over
// it: the dialog steps aside, to the editor's right, below it or to its left, where it fits.
static void MoveClearOfEditor(HWND dialog)
{
    HWND editor = PaletteEditorWindow ? GetParent((HWND)PaletteEditorWindow) : nullptr;
    RECT e, d, both, screen;
    if (!editor || !GetWindowRect(editor, &e) || !GetWindowRect(dialog, &d) || !IntersectRect(&both, &e, &d)) return;
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &screen, 0);
    int32_t w = d.right - d.left, h = d.bottom - d.top, x = d.left, y = d.top;
    if (e.right + w <= screen.right)
        x = e.right;
    else if (e.bottom + h <= screen.bottom)
        y = e.bottom;
    else if (e.left - w >= screen.left)
        x = e.left - w;
    SetWindowPos(dialog, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

static void OnSetPalette(HWND dialog)
{
    if (HtmlGradientPalette && PaletteLibOpen(HtmlGradientPalette) == 0) MoveClearOfEditor(dialog);
    ActiveModelessDialog = 0;
}

static void OnActivate(HWND dialog, WPARAM wParam)
{
    int active = LOWORD(wParam) != WA_INACTIVE;
    ActiveModelessDialog = (int16_t)active;
    GradientTextDialog = active ? dialog : nullptr;
}

static INT_PTR OnCommand(HWND dialog, int id)
{
    switch (id) {
    case IDOK: OnCopy(dialog); return TRUE;
    case IDCANCEL: EndGradientDialog(dialog); return TRUE;
    case IDC_TGRAD_PALETTE: OnSetPalette(dialog); return TRUE;
    case IDC_TGRAD_HUMAN: HtmlHumanReadable = IsDlgButtonChecked(dialog, id) == BST_CHECKED; return TRUE;
    case IDC_TGRAD_WHITESPACE: HtmlIgnoreWhitespace = IsDlgButtonChecked(dialog, id) == BST_CHECKED; return TRUE;
    }
    return FALSE;
}

INT_PTR CALLBACK HtmlTextGradientDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG: OnInit(dialog); return TRUE;
    case WM_COMMAND: return OnCommand(dialog, LOWORD(wParam));
    case WM_ACTIVATE: OnActivate(dialog, wParam); return FALSE;
    case WM_CLOSE: EndGradientDialog(dialog); return TRUE;
    }
    return FALSE;
}

HWND OpenHtmlTextGradient(void)
{
    return CreateDialogParamA(AppInstance, "IDD_TGRAD", FrameWindow, HtmlTextGradientDlgProc, 0);
}
