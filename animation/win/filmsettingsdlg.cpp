// The filmstrip's two dialogs, "Filmstrip Settings" (frame size, playback and update mode) and
// "Eject Film Strip", and the frame menu's marks of the film's update mode. The filmstrip opens
// the dialogs and acts on what they leave.
#include <windows.h>

#include "animation/animsettings.h"
#include "animation/animwindows.h"
#include "animation/filmplay.h"
#include "animation/filmstore.h"
#include "animation/win/animwin.h"
#include "qv_res.h"
#include "services/filmstate.h"
#include "services/shellmsg.h"
#include "services/win/appwin.h"
#include "services/win/dlgkit.h"
#include "services/win/msgdlg.h"

// Marks or clears one item of the frame window's menu. Without a frame window there is no menu, so
// nothing happens.
static void SetMenuCheck(int32_t id, int checked)
{
    if (FrameWindow) CheckMenuItem(GetMenu(FrameWindow), (UINT)id, MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
}

// The three marks behave as a radio group over FilmScrolling: 0 or a negative value marks 3027, 1
// marks 3025 and 2 marks 3029. The item ids don't follow the order of the values.
int MenuCheckFilmUpdateMode(void)
{
    SetMenuCheck(3027, FilmScrolling <= 0);
    SetMenuCheck(3025, FilmScrolling == 1);
    SetMenuCheck(3029, FilmScrolling == 2);
    return 0;
}

// ---- Filmstrip Settings ----

static int32_t OpenerWidth, OpenerHeight;       // the size the opener keeps for Cancel and close
// Playback state as it was when the dialog opened. The dialog changes the live variables at each
// click, so Cancel needs these copies to undo them.
static int32_t PongBefore, ReverseBefore;
static int16_t ScrollingBefore;

// Fills both fields from the store, so digits typed but not yet confirmed with OK are overwritten.
static void ShowFilmSize(HWND dialog)
{
    SetDialogItemLong(dialog, IDC_FILM_X, FilmStore.FrameWidth);
    SetDialogItemLong(dialog, IDC_FILM_Y, FilmStore.FrameHeight);
}

static void ShowPlayMarks(void)
{
    SetMenuCheck(904, FilmPong != 0);
    SetMenuCheck(905, FilmReverse != 0);
    MenuCheckFilmUpdateMode();
}

// The filmstrip window made taller or shorter so its frames show at the film's own height.
static void FilmWindowOneToOne(void)
{
    if (!FilmWindow) return;
    // An iconic window's rectangle is not that of the open window, so it is restored before it is
    // measured.
    if (IsIconic(FilmWindow)) ShowWindow(FilmWindow, SW_SHOWNOACTIVATE);
    RECT r;
    GetWindowRect(FilmWindow, &r);
    int32_t height = FilmWindowHeightFor(r.bottom - r.top, FilmStore.FrameHeight, FilmDisplayFrameHeight());
    // Only the height changes: position, stacking order and activation stay as they are. The
    // filmstrip's own size handling then asks for frames drawn at the new height.
    SetWindowPos(FilmWindow, nullptr, 0, 0, r.right - r.left, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Everything but the typed size takes effect at once on the shared film state. The two fields are
// read only on OK, and Cancel has to put back each value by hand.
static void FilmSettingsCommand(HWND dialog, int id)
{
    switch (id) {
    case IDC_FILM_PONG:
        FilmPong = IsDlgButtonChecked(dialog, id) == BST_CHECKED;
        ShowPlayMarks();
        return;
    case IDC_FILM_REVERSE:
        FilmReverse = IsDlgButtonChecked(dialog, id) == BST_CHECKED;
        ShowPlayMarks();
        return;
    case IDC_FILM_SCROLL:
    case IDC_FILM_CURRENT:
    case IDC_FILM_NO_UPDATE:
        // Relies on the three radio ids being consecutive in the order scroll, current, no update,
        // which gives the modes 0, 1 and 2.
        FilmScrolling = (int16_t)(id - IDC_FILM_SCROLL);
        ShowPlayMarks();
        return;
    case IDC_FILM_ASPECT:
        FilmMatchOutputAspect(&FilmStore.FrameWidth, &FilmStore.FrameHeight);
        ShowFilmSize(dialog);
        return;
    case IDC_FILM_OUTPUT_SIZE:
        FilmMatchOutputSize(&FilmStore.FrameWidth, &FilmStore.FrameHeight);
        ShowFilmSize(dialog);
        return;
    case IDC_FILM_DEFAULT:
        FilmStore.FrameWidth = FILM_DEFAULT_WIDTH;
        FilmStore.FrameHeight = FILM_DEFAULT_HEIGHT;
        ShowFilmSize(dialog);
        return;
    case IDC_FILM_WINDOW_1TO1: FilmWindowOneToOne(); return;
    case IDC_FILM_HELP: ShowHelpTopic("filmstrip"); return;
    case IDOK:
        FilmStore.FrameWidth = DlgItemGetInt(dialog, IDC_FILM_X, nullptr, 1);
        FilmStore.FrameHeight = DlgItemGetInt(dialog, IDC_FILM_Y, nullptr, 1);
        EndDialog(dialog, 1);
        return;
    case IDCANCEL:
        // The values go back first and the menu marks are redrawn after, because ShowPlayMarks
        // reads the live variables.
        FilmStore.FrameWidth = OpenerWidth;
        FilmStore.FrameHeight = OpenerHeight;
        FilmPong = PongBefore;
        FilmReverse = ReverseBefore;
        FilmScrolling = ScrollingBefore;
        ShowPlayMarks();
        EndDialog(dialog, 0);
        return;
    }
}

static INT_PTR CALLBACK FilmSettingsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        // The copies are taken before any control can send a command that changes the originals.
        PongBefore = FilmPong;
        ReverseBefore = FilmReverse;
        ScrollingBefore = FilmScrolling;
        ShowFilmSize(dialog);
        // A mode outside 0..2 selects the first button, since adding it to the base id would name
        // some other control.
        CheckRadioButton(dialog, IDC_FILM_SCROLL, IDC_FILM_NO_UPDATE,
                         IDC_FILM_SCROLL + (FilmScrolling >= 0 && FilmScrolling <= 2 ? FilmScrolling : 0));
        CheckDlgButton(dialog, IDC_FILM_PONG, FilmPong ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(dialog, IDC_FILM_REVERSE, FilmReverse ? BST_CHECKED : BST_UNCHECKED);
        return TRUE;
    case WM_CLOSE:
        FilmStore.FrameWidth = OpenerWidth;
        FilmStore.FrameHeight = OpenerHeight;
        EndDialog(dialog, 0);
        return TRUE;
    case WM_COMMAND: FilmSettingsCommand(dialog, LOWORD(wParam)); return TRUE;
    }
    return FALSE;
}

// The old size is stored before the modal loop starts, as the dialog procedure reads it from the
// statics. Returns 1 for OK, 0 for Cancel or close, and -1 when the dialog could not be created.
INT_PTR RunFilmSettingsDialog(HWND owner, int32_t oldWidth, int32_t oldHeight)
{
    OpenerWidth = oldWidth;
    OpenerHeight = oldHeight;
    return DialogBoxParamA(AppInstance, "ResBox", owner, FilmSettingsDlgProc, 0);
}

// ---- Eject Film Strip ----

static INT_PTR CALLBACK EjectFilmDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG: return TRUE;
    case WM_CLOSE: EndDialog(dialog, 0); return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
            FilmClearFrames();
            EndDialog(dialog, 1);
            return TRUE;
        case IDC_EJECT_SAVE:
            // The film is cleared only when the save returned 0; after any other result its frames
            // stay in the store.
            if (FilmSaveStripDialog() == 0) FilmClearFrames();
            EndDialog(dialog, 1);
            return TRUE;
        case IDC_CANCEL_BUTTON:
        case IDCANCEL: EndDialog(dialog, 0); return TRUE;
        case IDC_EJECT_HELP: ShowHelpTopic("Eject Film"); return TRUE;
        }
        break;
    }
    return FALSE;
}

INT_PTR RunEjectFilmDialog(void)
{
    return RunModalDialog(EjectFilmDlgProc, "EjectDlg");
}
