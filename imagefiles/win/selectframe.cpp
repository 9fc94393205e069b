// The dialog "Select Video Frame" (template "SelFrame"): the frame of an animation file to
// load, chosen by frame number, by time or with the scroll bar. The choice is kept in
// VideoFrameAnswer, so the next file starts at the frame chosen last.
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "core/numeric.h"
#include "services/win/msgdlg.h"
#include "imagefiles/selectframe.h"
#include "imagefiles/win/filedlg.h"
#include "qv_res.h"
#include "services/filmstate.h"
#include "services/generationstate.h"
#include "services/shellmsg.h"
#include "services/win/appwin.h"
#include "services/win/dlgkit.h"
#include "services/win/framehooks.h"

void SelectFrameGatherFacts(SelectFrameFacts* facts)
{
    facts->Generating = SequenceGenerating != 0;
    facts->CellVideoFrame = facts->Generating ? VideoFrame : 0;
    facts->TimeLineOpen = TimeLineShown != 0;
    facts->CtrlDown = IsCtrlDown();
    facts->TimeLineFrame = TimeLineModel.CurrentFrame;
}

// The dialog is modal over the frame; without one (nothing shown yet) the choice stands.
int32_t SelectFrameRunDialog(void)
{
    if (!FrameWindow) return SelectFrameRememberedAnswer();
    INT_PTR shown = RunModalDialog(SelFrameDlgProc, "SelFrame");
    FrameHooks.ForgetPressAfterDialog();
    return shown == -1 ? -1 : VideoFrameAnswer;
}

// The texts last put into the two fields: a field left as it was shown is not read back,
// since a rounded time can read back as the frame before.
static char ShownNumber[32];
static char ShownTime[32];

// The frame number, its time and (unless the thumb is being dragged) the scroll box.
static void ShowSelFrame(HWND dialog, int moveBox)
{
    SelectFrameNumberText(ShownNumber, sizeof ShownNumber, VideoFrameAnswer);
    SetDlgItemTextA(dialog, IDC_SELFRAME_NUMBER, ShownNumber);
    SelectFrameTimeText(ShownTime, sizeof ShownTime, VideoFrameAnswer * VideoFrameSecondsAsked);
    SetDlgItemTextA(dialog, IDC_SELFRAME_TIME, ShownTime);
    if (moveBox) SetScrollPos(GetDlgItem(dialog, IDC_SELFRAME_SCROLL), SB_CTL, VideoFrameAnswer, TRUE);
}

static void InitFrameDialog(HWND dialog)
{
    VideoFrameAnswer = ClampInt(VideoFrameAnswer, 0, VideoFrameCountAsked - 1);
    SetDlgItemTextA(dialog, IDC_SELFRAME_NAME, VideoFrameFileName ? VideoFrameFileName : "");
    SetScrollRange(GetDlgItem(dialog, IDC_SELFRAME_SCROLL), SB_CTL, 0, VideoFrameCountAsked - 1, FALSE);
    char text[64];
    snprintf(text, sizeof text, "%ld", (long)VideoFrameCountAsked);
    SetDlgItemTextA(dialog, IDC_SELFRAME_COUNT, text);
    SelectFrameTimeText(text, sizeof text, VideoFrameCountAsked * VideoFrameSecondsAsked);
    SetDlgItemTextA(dialog, IDC_SELFRAME_TOTAL, text);
    ShowSelFrame(dialog, 1);
    VideoFrameFocusId = FocusedControlId(dialog);
}

// A field the focus has left is taken in as it stands; its value is not clamped.
static void TakeField(HWND dialog, int32_t id)
{
    if (id != IDC_SELFRAME_NUMBER && id != IDC_SELFRAME_TIME) return;
    char text[32] = "";
    GetDlgItemTextA(dialog, id, text, sizeof text);
    if (strcmp(text, id == IDC_SELFRAME_NUMBER ? ShownNumber : ShownTime) == 0) return;
    int32_t index = id == IDC_SELFRAME_NUMBER ? DlgItemGetInt(dialog, id, nullptr, 0) - 1
                                               : SelectFrameIndexOfTime(text, VideoFrameSecondsAsked);
    if (index == VideoFrameAnswer) return;
    VideoFrameAnswer = index;
    ShowSelFrame(dialog, 1);
}

static void SelFrameCommand(HWND dialog, int id)
{
    // Focus that left the dialog (it is closing) takes nothing.
    int32_t focus = FocusedControlId(dialog);
    if (focus != 0 && focus != VideoFrameFocusId) {
        TakeField(dialog, VideoFrameFocusId);
        VideoFrameFocusId = focus;
    }
    switch (id) {
    case IDOK:
        // Enter in a field takes what was typed there, as leaving it would.
        TakeField(dialog, focus);
        EndDialog(dialog, 1);
        break;
    case IDC_CANCEL_BUTTON:
        VideoFrameAnswer = -1;
        EndDialog(dialog, 0);
        break;
    case IDC_HELP_BUTTON: HelpForWindowTitle(dialog); break;
    }
}

static void SelFrameScroll(HWND dialog, int code, int32_t thumb)
{
    VideoFrameAnswer = ScrollStepValue(code, thumb, VideoFrameAnswer, 0, VideoFrameCountAsked - 1);
    ShowSelFrame(dialog, code != SB_THUMBTRACK);
}

INT_PTR CALLBACK SelFrameDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG: InitFrameDialog(dialog); return TRUE;
    case WM_COMMAND: SelFrameCommand(dialog, LOWORD(wParam)); return TRUE;
    case WM_HSCROLL: SelFrameScroll(dialog, LOWORD(wParam), HIWORD(wParam)); return TRUE;
    case WM_CLOSE:
        VideoFrameAnswer = -1;
        EndDialog(dialog, 0);
        return TRUE;
    }
    return FALSE;
}
