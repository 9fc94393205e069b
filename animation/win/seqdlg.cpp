// The Sequence Controls dialog ("SEQBOX"): frame count and range, and where and how generation
// writes its frames. The save settings are its working copy of the sequence settings, so the
// save-options logic fills the depth list and the compression and quality controls.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "animation/seqcontrols.h"
#include "core/messages.h"
#include "core/text.h"
#include "services/win/msgdlg.h"
#include "imagefiles/filetypes.h"
#include "imagefiles/loadcmds.h"
#include "imagefiles/loadimage.h"
#include "imagefiles/selectframe.h"
#include "imagefiles/win/filedlg.h"
#include "qv_res.h"
#include "animation/animsettings.h"
#include "imagefiles/filesettings.h"
#include "services/filmstate.h"
#include "services/settingsrows.h"
#include "animation/win/animwin.h"
#include "services/win/appwin.h"
#include "services/win/dlgkit.h"

// Runs the modal dialog that edits the sequence settings directly in the shared variables.
// SequenceControlsDialog brackets it with SeqControlsBegin and SeqControlsEnd, telling the latter
// whether the user cancelled. SeqInit fills the controls, SeqCommand handles the buttons and
// lists, and SeqOk reads the fields back and checks them before closing. Text fields have no
// handler of their own: SeqCommand compares the focus with SeqLastFocus at each command and lets
// LeftControl apply the field just left.
static int SeqCancelled;        // the dialog was left by Cancel or its close box
static int32_t SeqLastFocus;    // the control that had the focus at the last command

// An empty or non-numeric field reads as 0, and reading stops at the first character that is not a
// digit, so "12abc" gives 12. A minus sign is accepted: "-1" wraps round and becomes -1 again when
// the caller casts to int32_t.
static uint32_t ReadUnsigned(HWND dialog, int id)
{
    char text[32];
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return (uint32_t)strtoul(text, nullptr, 10);
}

// Counter: four digits at least.
static void ShowUnsigned(HWND dialog, int id, uint32_t value, int counter)
{
    char text[32];
    // As a counter 7 shows as 0007, while 12345 keeps its five digits.
    if (counter)
        snprintf(text, sizeof text, "%04lu", (unsigned long)value);
    else
        snprintf(text, sizeof text, "%lu", (unsigned long)value);
    SetDlgItemTextA(dialog, id, text);
}

// The buffer must hold SEQ_FIELD_MAX + 1 bytes, OutExtn included; longer text is cut to fit.
static void ReadField(HWND dialog, int id, char* out)
{
    GetDlgItemTextA(dialog, id, out, SEQ_FIELD_MAX + 1);
}

static void ShowQualityValue(HWND dialog)
{
    // The range is set without redrawing, since setting the position next redraws the bar once.
    SetScrollRange(GetDlgItem(dialog, IDC_SAVEOPT_QUALITY), SB_CTL, 0, 100, FALSE);
    SetScrollPos(GetDlgItem(dialog, IDC_SAVEOPT_QUALITY), SB_CTL, JPEGQuality, TRUE);
    SetDialogItemLong(dialog, IDC_SEQ_QUALITY_VALUE, JPEGQuality);
}

// The type list shows SaveType and the options follow it.
static void ShowType(HWND dialog)
{
    SendDlgItemMessageA(dialog, IDC_SEQ_TYPE, CB_SETCURSEL, (WPARAM)SeqEntryOfType(SaveType), 0);
    SaveOptionsUpdate(dialog);
    ShowQualityValue(dialog);
}

static void ShowOutputName(HWND dialog)
{
    char text[QV_MAX_PATH + SETTINGS_LONG_TEXT];
    SeqOutputText(text, sizeof text);
    SetDlgItemTextA(dialog, IDC_SEQ_OUTPUT, text);
    SetDlgItemTextA(dialog, IDC_SEQ_EXTENSION, OutExtn);
}

static void SeqInit(HWND dialog)
{
    // With 0 here the first command has no earlier control to apply, because LeftControl acts only
    // on two known ids.
    SeqLastFocus = 0;
    ShowUnsigned(dialog, IDC_SEQ_TOTAL, (uint32_t)TimeLineModel.FrameCount, 0);
    ShowUnsigned(dialog, IDC_SEQ_BEGIN, (uint32_t)TimeLineModel.FirstFrame, 0);
    ShowUnsigned(dialog, IDC_SEQ_FINISH, (uint32_t)TimeLineModel.LastFrame, 0);
    CheckDlgButton(dialog, IDC_SEQ_SAVE, SaveResult ? BST_CHECKED : BST_UNCHECKED);
    ShowOutputName(dialog);
    ShowUnsigned(dialog, IDC_SEQ_COUNTER, (uint32_t)SequenceCounter, 1);
    char list[FILTER_BUFFER_SIZE];
    FilterListOf(list, sizeof list, STR_SEQUENCE_FILTERS, FILTER_BUFFER_SIZE);
    // Descriptions and patterns alternate; the list shows the descriptions.
    int32_t k = 0;
    // The list ends at an empty string. For the entries "A", "*.a", "B", "*.b" the counter k runs
    // 0 to 3, and only A and B are added.
    for (const char* entry = list; *entry; entry += strlen(entry) + 1, k++)
        if (k % 2 == 0) SendDlgItemMessageA(dialog, IDC_SEQ_TYPE, CB_ADDSTRING, 0, (LPARAM)entry);
    // The type list must be filled before ShowType, which selects an entry in it.
    SaveType = SeqOpeningType(SaveType);
    ShowType(dialog);
}

static void TypeChosen(HWND dialog)
{
    int32_t type = SeqTypeOfEntry((int32_t)SendDlgItemMessageA(dialog, IDC_SEQ_TYPE, CB_GETCURSEL, 0, 0));
    // This runs for any notification from the list, not just a changed selection, so an unchanged
    // type stops here and does not reset the user's depth. No selection arrives as -1.
    if (type < 0 || type == SaveType) return;
    SaveType = type;
    int32_t depth = SeqDefaultDepth(type);
    // A negative default means the type has none to impose, so the present depth stays.
    if (depth >= 0) SaveDepth = depth;
    SaveOptionsUpdate(dialog);
    ShowQualityValue(dialog);
    FileTypeShortName(OutExtn, type);
    SetDlgItemTextA(dialog, IDC_SEQ_EXTENSION, OutExtn);
}

// What has been typed is taken over before the file name is asked for. The name fields are
// rewritten only when AskOutputFileName returns 0, but the type and its options are shown again
// either way.
static void Specify(HWND dialog)
{
    char text[SEQ_FIELD_MAX + 1], extension[SEQ_FIELD_MAX + 1];
    ReadField(dialog, IDC_SEQ_OUTPUT, text);
    ReadField(dialog, IDC_SEQ_EXTENSION, extension);
    SeqTakeOutputName(text, extension);
    if (AskOutputFileName() == 0) ShowOutputName(dialog);
    ShowType(dialog);
}

// What leaving the control that had the focus does.
static void LeftControl(HWND dialog, int32_t id)
{
    if (id == IDC_SEQ_TOTAL) {
        TimeLineModel.FrameCount = (int32_t)ReadUnsigned(dialog, IDC_SEQ_TOTAL);
        int32_t& current = TimeLineModel.CurrentFrame;
        // The lower bound comes last so that it wins. With the current frame at 25, a total of 10
        // gives 10, and a total of 0 gives first 0 and then 1.
        if (current > TimeLineModel.FrameCount) current = TimeLineModel.FrameCount;
        if (current < 1) current = 1;
    } else if (id == IDC_SEQ_EXTENSION) {
        ReadField(dialog, IDC_SEQ_EXTENSION, OutExtn);
        if (SeqApplyExtension(OutExtn, &SaveType, &SaveDepth)) ShowType(dialog);
    }
}

// Reads the fields again instead of relying on LeftControl, since pressing Enter can leave the
// focus in a field whose text has not been applied yet.
static void SeqOk(HWND dialog)
{
    TimeLineModel.FrameCount = (int32_t)ReadUnsigned(dialog, IDC_SEQ_TOTAL);
    TimeLineModel.FirstFrame = (int32_t)ReadUnsigned(dialog, IDC_SEQ_BEGIN);
    TimeLineModel.LastFrame = (int32_t)ReadUnsigned(dialog, IDC_SEQ_FINISH);
    SaveResult = IsDlgButtonChecked(dialog, IDC_SEQ_SAVE) == BST_CHECKED;
    char text[SEQ_FIELD_MAX + 1], extension[SEQ_FIELD_MAX + 1];
    ReadField(dialog, IDC_SEQ_OUTPUT, text);
    ReadField(dialog, IDC_SEQ_EXTENSION, extension);
    SequenceCounter = (int32_t)ReadUnsigned(dialog, IDC_SEQ_COUNTER);
    SeqTakeOutputName(text, extension);
    SeqApplyExtension(OutExtn, &SaveType, &SaveDepth);
    // A non-zero result is the number of the message to show. The dialog then stays open for
    // correction, with the values just read already in the shared settings.
    int32_t message = SeqCheckFrames();
    if (message) {
        ShowNumberedMessage(message, 0);
        return;
    }
    EndDialog(dialog, 0);
}

// The frame count is put back here because LeftControl and SeqOk change it while the dialog is
// open. SeqCancelled lets SeqControlsEnd deal with the rest.
static void SeqCancel(HWND dialog)
{
    SeqCancelled = 1;
    TimeLineModel.FrameCount = SeqControlsFrameCountBefore();
    EndDialog(dialog, 0);
}

static void SeqCommand(HWND dialog, int id, int code)
{
    int32_t focus = FocusedControlId(dialog);
    if (focus != SeqLastFocus) {
        int32_t left = SeqLastFocus;
        // Updated before LeftControl runs, so that a command raised by its changes to the controls
        // does not apply the same field a second time.
        SeqLastFocus = focus;
        LeftControl(dialog, left);
    }
    switch (id) {
    case IDC_SEQ_TYPE: TypeChosen(dialog); return;
    case IDC_SAVEOPT_DEPTH:
        if (code == CBN_SELCHANGE) {
            // The list holds only the depths on offer, so its index has to be translated into a
            // depth; a negative answer leaves SaveDepth alone.
            int32_t chosen = OfferedDepthAt((int32_t)SendDlgItemMessageA(dialog, id, CB_GETCURSEL, 0, 0));
            if (chosen >= 0) SaveDepth = chosen;
        }
        return;
    case IDC_SAVEOPT_COMPRESS: SaveCompress = IsDlgButtonChecked(dialog, id) == BST_CHECKED; return;
    case IDC_SEQ_SPECIFY: Specify(dialog); return;
    case IDC_HELP_BUTTON: HelpForWindowTitle(dialog); return;
    case IDC_CANCEL_BUTTON:
    // The dialog manager sends IDCANCEL for the Esc key, so Esc, the Cancel button and the close
    // box all end in SeqCancel.
    case IDCANCEL: SeqCancel(dialog); return;
    case IDOK: SeqOk(dialog); return;
    }
}

static INT_PTR CALLBACK SeqDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: SeqInit(dialog); return TRUE;
    case WM_COMMAND: SeqCommand(dialog, LOWORD(wParam), HIWORD(wParam)); return TRUE;
    case WM_HSCROLL:
        // The low word is the scroll action and the high word the thumb position. The sending bar
        // in lParam is not examined, so horizontal scrolling in this dialog is taken to mean
        // quality.
        JPEGQuality = ScrollStepValue(LOWORD(wParam), HIWORD(wParam), JPEGQuality, 0, 100);
        ShowQualityValue(dialog);
        return TRUE;
    case WM_CLOSE: SeqCancel(dialog); return TRUE;
    }
    (void)lParam;
    return FALSE;
}

void SequenceControlsDialog(void)
{
    // The flag outlives the dialog, so a Cancel from an earlier run must be cleared before this
    // one.
    SeqCancelled = 0;
    SeqControlsBegin();
    DialogBoxParamA(AppInstance ? AppInstance : GetModuleHandleA(nullptr), "SEQBOX", FrameWindow, SeqDlgProc, 0);
    SeqControlsEnd(SeqCancelled);
}
