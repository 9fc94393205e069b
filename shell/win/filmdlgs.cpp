// "Animation (File) Frame Rate": the film's frame rate in milliseconds, frames per second and
// jiffies.
#include <windows.h>

#include "animation/filmstore.h"
#include "animation/win/animwin.h"
#include "services/win/msgdlg.h"
#include "imagefiles/win/filedlg.h"
#include "qv_res.h"
#include "shell/filmdialogs.h"
#include "animation/animsettings.h"
#include "services/filmstate.h"
#include "services/shellmsg.h"
#include "animation/animwindows.h"
#include "shell/win/shellwin.h"

// ---- Animation (File) Frame Rate ----

static FrameRateShown RateShown;   // the three values the dialog shows

// The one place that writes the fields: the given milliseconds become all three values at once, so
// the fields agree. AnimMillis takes the rate here already, before the OK button.
static void ShowRate(HWND dialog, int32_t millis)
{
    RateShown = FrameRateFromMillis(millis);
    AnimMillis = RateShown.Millis;
    SetDialogItemLong(dialog, IDC_RATE_MILLIS, RateShown.Millis);
    SetDialogItemLong(dialog, IDC_RATE_FPS, RateShown.PerSecond);
    SetDialogItemLong(dialog, IDC_RATE_JIFFIES, RateShown.Jiffies);
}

// Reads the field as a signed number. No success flag is asked for, so callers cannot tell an
// unreadable field from a typed value.
static int32_t FieldValue(HWND dialog, int id)
{
    return DlgItemGetInt(dialog, id, nullptr, 1);
}

// Enter takes the field it was pressed in and moves on to the next.
static void TakeRateField(HWND dialog)
{
    // The focus alone tells which value was edited. With the focus on none of the three fields
    // nothing is taken and the focus stays.
    int32_t focus = FocusedControlId(dialog);
    int next = IDC_RATE_MILLIS;
    switch (focus) {
    case IDC_RATE_MILLIS:
        ShowRate(dialog, FieldValue(dialog, IDC_RATE_MILLIS));
        next = IDC_RATE_FPS;
        break;
    case IDC_RATE_FPS:
        // ShowRate takes milliseconds only, so the other two units are converted before the call.
        ShowRate(dialog, FrameRateMillisFromPerSecond(FieldValue(dialog, IDC_RATE_FPS)));
        next = IDC_RATE_JIFFIES;
        break;
    case IDC_RATE_JIFFIES:
        ShowRate(dialog, FrameRateMillisFromJiffies(FieldValue(dialog, IDC_RATE_JIFFIES)));
        next = IDC_RATE_MILLIS;
        break;
    default: return;
    }
    SetFocus(GetDlgItem(dialog, next));
}

// Enter may not have been pressed after the last edit, so the current field texts go in beside the
// values last shown.
static void RateOk(HWND dialog)
{
    AnimMillis = FrameRateMillisOnOk(&RateShown, FieldValue(dialog, IDC_RATE_MILLIS), FieldValue(dialog, IDC_RATE_FPS),
                                     FieldValue(dialog, IDC_RATE_JIFFIES));
    if (FilmWindow) FilmStripDrawCounters();
    EndDialog(dialog, 1);
}

// Every message first rebuilds RateShown from AnimMillis, so the handlers below start from the
// rate in force. The dialog ends with 1 from RateOk and 0 when closed or cancelled.
INT_PTR CALLBACK FrameRateDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    RateShown = FrameRateFromMillis(AnimMillis);
    AnimMillis = RateShown.Millis;
    switch (message) {
    case WM_INITDIALOG: ShowRate(dialog, AnimMillis); return TRUE;
    case WM_CLOSE: EndDialog(dialog, 0); return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        // Enter arrives as IDOK and only takes a field; the button that closes the dialog has its
        // own id, IDC_RATE_OK.
        case IDOK: TakeRateField(dialog); return TRUE;
        case IDC_RATE_OK: RateOk(dialog); return TRUE;
        case IDC_CANCEL_BUTTON:
        case IDCANCEL: EndDialog(dialog, 0); return TRUE;
        case IDC_HELP_BUTTON: ShowHelpTopic("Animation Speed Controls"); return TRUE;
        }
        break;
    }
    return FALSE;
}
