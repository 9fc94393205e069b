// The dialog "Raw Image Load" (RAWDLG): the starting byte, size and channel layout of a raw
// file. It edits the raw load settings, proposes a size for each layout from the file's
// length, and the reader takes its answers.
#include <windows.h>

#include <cstdio>

#include "core/text.h"
#include "services/win/msgdlg.h"
#include "imagefiles/rawfiles.h"
#include "imagefiles/win/filedlg.h"
#include "qv_res.h"
#include "services/win/dlgkit.h"

// ORDER: RawLayout
static const int LayoutButtons[] = {IDC_RAW_GREY, IDC_RAW_INTERLEAVED, IDC_RAW_BLOCKS, IDC_RAW_FILES};

static int32_t RawFocusId;   // the control that last had the focus

int RunRawDialog(void)
{
    INT_PTR shown = RunModalDialog(RawDlgProc, "RAWDLG");
    return shown == 1 ? 1 : 0;
}

static void ShowSize(HWND dialog)
{
    SetDialogItemLong(dialog, IDC_RAW_WIDTH, RawLoad.Width);
    SetDialogItemLong(dialog, IDC_RAW_HEIGHT, RawLoad.Height);
}

static void InitRawDialog(HWND dialog)
{
    char text[QV_NUMBER_SIZE];
    SetDlgItemTextA(dialog, IDC_RAW_NAME, RawLoad.FileName);
    FormatThousands(text, RawLoad.FileLength);
    SetDlgItemTextA(dialog, IDC_RAW_LENGTH, text);
    snprintf(text, sizeof text, "%lld", (long long)RawLoad.StartByte);
    SetDlgItemTextA(dialog, IDC_RAW_START, text);
    SetDlgItemTextA(dialog, IDC_RAW_GREEN, ".grn");
    SetDlgItemTextA(dialog, IDC_RAW_BLUE, ".blu");
    if (RawLoad.Layout < RAW_LAYOUT_GREY || RawLoad.Layout > RAW_LAYOUT_FILES) RawLoad.Layout = RAW_LAYOUT_GREY;
    CheckRadioButton(dialog, IDC_RAW_GREY, IDC_RAW_FILES, LayoutButtons[RawLoad.Layout]);
    RawGuessSize();
    ShowSize(dialog);
    RawFocusId = FocusedControlId(dialog);
}

// The edit the focus has left goes into the settings.
static void TakeEdit(HWND dialog, int32_t id)
{
    if (id == IDC_RAW_START) RawLoad.StartByte = DlgItemGetInt(dialog, id, nullptr, 0);
    if (id == IDC_RAW_WIDTH) RawLoad.Width = DlgItemGetInt(dialog, id, nullptr, 0);
    if (id == IDC_RAW_HEIGHT) RawLoad.Height = DlgItemGetInt(dialog, id, nullptr, 0);
}

static void ChooseLayout(HWND dialog, int32_t layout)
{
    RawLoad.Layout = layout;
    RawGuessSize();
    ShowSize(dialog);
}

static void RawCommand(HWND dialog, int id, int code)
{
    // Focus that left the dialog (it is closing) takes nothing.
    int32_t focus = FocusedControlId(dialog);
    if (focus != 0 && focus != RawFocusId) {
        TakeEdit(dialog, RawFocusId);
        RawFocusId = focus;
    }
    for (int32_t layout = 0; layout < 4; layout++)
        if (id == LayoutButtons[layout] && code == BN_CLICKED) ChooseLayout(dialog, layout);
    switch (id) {
    case IDOK:
        // Enter in a field presses OK with the focus still there: every field is taken as
        // it stands, so what was just typed is used.
        TakeEdit(dialog, IDC_RAW_START);
        TakeEdit(dialog, IDC_RAW_WIDTH);
        TakeEdit(dialog, IDC_RAW_HEIGHT);
        RawLoad.DialogResult = 1;
        EndDialog(dialog, 1);
        break;
    case IDC_CANCEL_BUTTON:
        RawLoad.DialogResult = 0;
        EndDialog(dialog, 0);
        break;
    case IDC_HELP_BUTTON: HelpForWindowTitle(dialog); break;
    }
}

INT_PTR CALLBACK RawDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG: InitRawDialog(dialog); return TRUE;
    case WM_COMMAND: RawCommand(dialog, LOWORD(wParam), HIWORD(wParam)); return TRUE;
    case WM_CLOSE:
        RawLoad.DialogResult = 0;
        EndDialog(dialog, 0);
        return TRUE;
    }
    return FALSE;
}
