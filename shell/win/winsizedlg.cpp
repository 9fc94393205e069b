// "Set Window Sizes": a chosen view's client area sized exactly, to a multiple of its image
// or to the image's aspect, and the filmstrip window in steps of its frame height; with the
// two view-layout switches. "Display Information": the screen as start-up measured it.
#include <windows.h>

#include <cstdio>

#include "services/win/msgdlg.h"
#include "core/image.h"
#include "display/imagelist.h"
#include "display/viewtable.h"
#include "imagefiles/win/filedlg.h"
#include "qv_res.h"
#include "shell/displayinfo.h"
#include "animation/filmplay.h"
#include "display/displaysettings.h"
#include "services/filmstate.h"
#include "services/settings.h"
#include "shell/shellsettings.h"
#include "services/winpos.h"
#include "animation/animwindows.h"
#include "animation/win/animwin.h"
#include "display/zoom.h"
#include "shell/win/shellwin.h"
#include "shell/win/winsettings.h"

// Resizes one chosen view and the filmstrip window from a dialog, and fills a second, read-only
// dialog with the screen's figures. Buttons resize at once, while typed sizes wait until the focus
// leaves a height field or OK is pressed. The size fields show client areas, so a view's outer
// size is the typed size plus the frame extras. SizesInit sets the selected view and the
// remembered focus, which every later command relies on.
static int32_t SizedView;          // index into ViewTable of the view the dialog sizes
static int32_t SizesFocusId;       // the control that had the focus at the last command

// Gives null when the index is out of range, as with no views at all (SizedView 0, ViewCount 0);
// the bounds are tested before ViewTable is read, and callers take null as nothing to size.
static HWND SelectedViewWindow(void)
{
    return SizedView >= 0 && SizedView < ViewCount ? (HWND)ViewTable[SizedView].Window : nullptr;
}

static void ClientSize(HWND window, int32_t* width, int32_t* height)
{
    // A client rectangle starts at 0, 0, so right and bottom are the width and height. Without a
    // window the result is 0 x 0.
    RECT r = {0, 0, 0, 0};
    if (window) GetClientRect(window, &r);
    *width = r.right;
    *height = r.bottom;
}

static void ShowViewSize(HWND dialog)
{
    int32_t w, h;
    ClientSize(SelectedViewWindow(), &w, &h);
    SetDialogItemLong(dialog, IDC_WSZ_WIDTH, w);
    SetDialogItemLong(dialog, IDC_WSZ_HEIGHT, h);
}

static void ShowFilmSize(HWND dialog)
{
    // Stands in while no film window is open: the recorded outer size less the frame extras. An
    // open window's real client size replaces both numbers.
    int32_t w = PosFilm[2] - ViewFrameExtraWidth, h = PosFilm[3] - ViewFrameExtraHeight;
    if (FilmWindow) ClientSize(FilmWindow, &w, &h);
    SetDialogItemLong(dialog, IDC_WSZ_FILM_WIDTH, w);
    SetDialogItemLong(dialog, IDC_WSZ_FILM_HEIGHT, h);
}

// Sizing a window leaves the active view as it was (a view sized without this flag would
// become the active one).
static const UINT SizeOnly = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE;

// A view gets the outer size that gives its client area width x height.
static void ResizeView(HWND view, int32_t width, int32_t height)
{
    if (!view) return;
    // A minimised view is restored first, so that the new size applies to the normal window and
    // not to its icon; this show command does not activate it.
    if (IsIconic(view)) ShowWindow(view, SW_SHOWNOACTIVATE);
    // With a frame extra of 8 by 27, for example, a client area of 640 x 480 needs an outer size
    // of 648 x 507.
    SetWindowPos(view, nullptr, 0, 0, width + ViewFrameExtraWidth, height + ViewFrameExtraHeight, SizeOnly);
}

static void ResizeFilmFromFields(HWND dialog)
{
    if (!FilmWindow) return;
    int32_t w = DlgItemGetInt(dialog, IDC_WSZ_FILM_WIDTH, nullptr, 1);
    int32_t h = DlgItemGetInt(dialog, IDC_WSZ_FILM_HEIGHT, nullptr, 1);
    int32_t cw, ch;
    ClientSize(FilmWindow, &cw, &ch);
    // An unchanged size ends here, so OK or a passing focus does not disturb the window.
    if (w == cw && h == ch) return;
    if (IsIconic(FilmWindow)) ShowWindow(FilmWindow, SW_SHOWNOACTIVATE);
    SetWindowPos(FilmWindow, nullptr, 0, 0, w + ViewFrameExtraWidth, h, SizeOnly);
}

// 1 when the typed size differed from the view's and the view was resized.
static int ResizeViewFromFields(HWND dialog)
{
    HWND view = SelectedViewWindow();
    if (!view) return 0;
    int32_t w = DlgItemGetInt(dialog, IDC_WSZ_WIDTH, nullptr, 1);
    int32_t h = DlgItemGetInt(dialog, IDC_WSZ_HEIGHT, nullptr, 1);
    int32_t cw, ch;
    ClientSize(view, &cw, &ch);
    if (w == cw && h == ch) return 0;
    // Both flags are set before the resize because SetWindowPos sends its size messages before it
    // returns. Going from 640 x 480 to 800 x 480 sets the width flag and clears the height flag.
    FitWidthChanged = w != cw;
    FitHeightChanged = h != ch;
    ResizeView(view, w, h);
    return 1;
}

static void EnableGroup(HWND dialog, const int* ids, int count, BOOL on)
{
    for (int i = 0; i < count; i++) EnableWindow(GetDlgItem(dialog, ids[i]), on);
}

static void SizesInit(HWND dialog)
{
    SaveWindowPositions();
    SizedView = 0;
    SizesFocusId = FocusedControlId(dialog);
    // The counts passed to EnableGroup, 10 for this list and 8 for the film's, are written by hand
    // and must follow any change to the arrays.
    static const int viewControls[] = {IDC_WSZ_LIST, IDC_WSZ_WIDTH, IDC_WSZ_HEIGHT, IDC_WSZ_MATCH_IMAGE,
                                       IDC_WSZ_MATCH_ASPECT, 6190, 6191, 6192, 6193, 6194};
    static const int filmControls[] = {IDC_WSZ_FILM_WIDTH, IDC_WSZ_FILM_HEIGHT, IDC_WSZ_MATCH_FILM,
                                       6195, 6196, 6197, 6198, 6199};
    if (ImageCount < 1 || ViewCount < 1) {
        EnableGroup(dialog, viewControls, 10, FALSE);
    } else {
        // Row i of the list must stay view i, because the selected row number is later used as the
        // index into ViewTable; a sorted list box would break that.
        for (int32_t i = 0; i < ViewCount; i++) {
            // Wide, as the title may be in any script.
            wchar_t title[62] = L"";
            GetWindowTextW((HWND)ViewTable[i].Window, title, 62);
            SendDlgItemMessageW(dialog, IDC_WSZ_LIST, LB_ADDSTRING, 0, (LPARAM)title);
        }
        SendDlgItemMessageA(dialog, IDC_WSZ_LIST, LB_SETCURSEL, 0, 0);
        ShowViewSize(dialog);
    }
    ShowFilmSize(dialog);
    if (!FilmWindow) EnableGroup(dialog, filmControls, 8, FALSE);
    CheckDlgButton(dialog, IDC_WSZ_VIEW_ADJUST, ViewAdjust ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, IDC_WSZ_KEEP_ASPECT, KeepAspect ? BST_CHECKED : BST_UNCHECKED);
}

static void ViewButton(HWND dialog, int id)
{
    HWND view = SelectedViewWindow();
    // The image is looked up only when the selected view exists, so no view and a view without an
    // image both end at the test below.
    ImageRecord* image = view ? ViewTable[SizedView].Image : nullptr;
    if (!image) return;
    if (id == IDC_WSZ_MATCH_ASPECT) {
        ViewFitWindowToImage(view);
    } else {
        // The five scale buttons have consecutive ids, so the distance from the first gives a
        // scale of 0 to 4; Match Image does the same as the button at distance 2.
        int32_t scale = id == IDC_WSZ_MATCH_IMAGE ? 2 : id - IDC_WSZ_VIEW_SCALE;
        int32_t w, h;
        WindowScaledSize(image->Width, image->Height, scale, &w, &h);
        ResizeView(view, w, h);
    }
    // Reads the size back from the window, which may not have taken exactly what was asked for.
    ShowViewSize(dialog);
}

static void FilmButton(HWND dialog, int id)
{
    if (!FilmWindow) return;
    int32_t scale = id == IDC_WSZ_MATCH_FILM ? 2 : id - IDC_WSZ_FILM_SCALE;
    int32_t target = FilmScaledHeight(FilmStore.FrameHeight, scale);
    RECT r;
    GetWindowRect(FilmWindow, &r);
    // Works from the present outer height, the wanted frame height and the frame height now
    // displayed, so all three must be read before the window is resized. The width stays as it is.
    int32_t height = FilmWindowHeightFor(r.bottom - r.top, target, FilmDisplayFrameHeight());
    SetWindowPos(FilmWindow, nullptr, 0, 0, r.right - r.left, height, SizeOnly);
    int32_t w, h;
    ClientSize(FilmWindow, &w, &h);
    SetDialogItemLong(dialog, IDC_WSZ_FILM_WIDTH, w);
    SetDialogItemLong(dialog, IDC_WSZ_FILM_HEIGHT, h);
}

// A field the focus has just left is taken.
static void TakeLeftField(HWND dialog)
{
    int32_t focus = FocusedControlId(dialog);
    // No focused control, or the same one as last time, means that no field has been left.
    if (focus == 0 || focus == SizesFocusId) return;
    int32_t left = SizesFocusId;
    // Moved on before any resize, so that a command arriving during it does not take the same
    // field twice.
    SizesFocusId = focus;
    // Only the height fields trigger a resize. A new width followed by a move to the height field
    // does nothing yet; leaving the height field then applies both numbers.
    if (left == IDC_WSZ_HEIGHT && ResizeViewFromFields(dialog)) {
        UpdateWindow(SelectedViewWindow());
        // With the aspect kept, the view may end at another size than the typed one, so the fields
        // are filled again.
        if (KeepAspect) ShowViewSize(dialog);
    } else if (left == IDC_WSZ_FILM_HEIGHT) {
        ResizeFilmFromFields(dialog);
    }
}

static void SizesCommand(HWND dialog, int id, int code)
{
    // Runs before the command itself: clicking a scale button straight from the height field first
    // applies the typed size, then the button's.
    TakeLeftField(dialog);
    if ((id >= IDC_WSZ_VIEW_SCALE && id <= IDC_WSZ_VIEW_SCALE + 4) || id == IDC_WSZ_MATCH_IMAGE ||
        id == IDC_WSZ_MATCH_ASPECT) {
        ViewButton(dialog, id);
        return;
    }
    if ((id >= IDC_WSZ_FILM_SCALE && id <= IDC_WSZ_FILM_SCALE + 4) || id == IDC_WSZ_MATCH_FILM) {
        FilmButton(dialog, id);
        return;
    }
    switch (id) {
    case IDC_WSZ_LIST:
        if (code == LBN_SELCHANGE) {
            int32_t row = (int32_t)SendDlgItemMessageA(dialog, IDC_WSZ_LIST, LB_GETCURSEL, 0, 0);
            // LB_GETCURSEL gives -1 when nothing is selected, which must not become an index.
            if (row >= 0 && row < ViewCount) SizedView = row;
        }
        return;
    case IDC_WSZ_VIEW_ADJUST: ViewAdjust = IsDlgButtonChecked(dialog, id) == BST_CHECKED; return;
    case IDC_WSZ_KEEP_ASPECT: KeepAspect = IsDlgButtonChecked(dialog, id) == BST_CHECKED; return;
    case IDC_HELP_BUTTON: HelpForWindowTitle(dialog); return;
    case IDCANCEL: EndDialog(dialog, 0); return;
    case IDOK:
        ViewAdjust = IsDlgButtonChecked(dialog, IDC_WSZ_VIEW_ADJUST) == BST_CHECKED;
        KeepAspect = IsDlgButtonChecked(dialog, IDC_WSZ_KEEP_ASPECT) == BST_CHECKED;
        // Takes numbers typed in a field that still has the focus, which TakeLeftField has not
        // applied; sizes that already match are skipped.
        ResizeViewFromFields(dialog);
        ResizeFilmFromFields(dialog);
        EndDialog(dialog, 1);
        return;
    }
}

INT_PTR CALLBACK WindowSizesDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG: SizesInit(dialog); return TRUE;
    case WM_CLOSE: EndDialog(dialog, 0); return TRUE;
    case WM_COMMAND: SizesCommand(dialog, LOWORD(wParam), HIWORD(wParam)); return TRUE;
    }
    return FALSE;
}

// ---- Display Information ----

static void SetNumber(HWND dialog, int id, int32_t value)
{
    char text[16];
    // Pads to at least four characters, so 24 becomes two spaces and "24". The longest int32_t,
    // -2147483648, takes 11 characters and the terminator, well within 16.
    snprintf(text, sizeof text, "%4d", (int)value);
    SetDlgItemTextA(dialog, id, text);
}

INT_PTR CALLBACK DisplayInfoDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG: {
        SetNumber(dialog, IDC_DSP_BITS, ScreenBitsPerPixel);
        SetNumber(dialog, IDC_DSP_PALETTE, ScreenColorResolution);
        SetNumber(dialog, IDC_DSP_WIDTH, ScreenWidth);
        SetNumber(dialog, IDC_DSP_HEIGHT, ScreenHeight);
        char colors[40];
        DisplayColorsText(ScreenBitsPerPixel, colors, sizeof colors);
        SetDlgItemTextA(dialog, IDC_DSP_COLORS, colors);
        SetDlgItemTextA(dialog, IDC_DSP_MODE, DisplayRecommendedMode(ScreenBitsPerPixel));
        return TRUE;
    }
    // Nothing can be edited here, so every way of closing ends with the same result, 1.
    case WM_CLOSE: EndDialog(dialog, 1); return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
        case IDCANCEL: EndDialog(dialog, 1); return TRUE;
        case IDC_HELP_BUTTON: HelpForWindowTitle(dialog); return TRUE;
        }
        break;
    }
    return FALSE;
}
