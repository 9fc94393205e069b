// The image manager's dialogs: rename (TV_RN), the move check (TV_MOVECHECK), the three pattern
// dialogs (TV_FILTER, TV_FIND, TV_MATCH) and the preferences (TV_PREFS). The pattern dialogs
// and the preferences edit ImageManagerScratch; their callers copy it back when accepted.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "display/win/palettelib.h"
#include "imagefiles/filesettings.h"
#include "imagemanager/fileops.h"
#include "imagemanager/managersettings.h"
#include "imagemanager/props.h"
#include "imagemanager/win/imwin.h"
#include "qv_res.h"
#include "services/win/dlgkit.h"

// Handles the messages of the manager's modal dialogs and moves values between their controls and
// shared data. On opening, a dialog fills its controls from globals or ImageManagerScratch; on OK
// it stores what was entered and ends, and the caller then reads the result from the globals. The
// three pattern dialogs run through one procedure, told apart by a PatternDialog record. The
// preferences differ: a click on a box, size or colour is stored at once, and only the typed
// numbers wait for OK.
enum { NUMBER_FIELD = 16, PATTERN_LENGTH = 260 };

static int Ticked(HWND dialog, int control)
{
    // The result is exactly 0 or 1, which matters because it is stored directly in settings that
    // are later compared with 1.
    return IsDlgButtonChecked(dialog, control) == BST_CHECKED;
}

static void FocusEdit(HWND dialog)
{
    HWND edit = GetDlgItem(dialog, IDC_TV_EDIT);
    SetFocus(edit);
    // Selects the whole text, so that typing replaces it.
    SendMessageA(edit, EM_SETSEL, 0, -1);
}

// Reads at most PATTERN_LENGTH characters of the edit into a text field of IM_TEXT_SIZE.
static void ReadEdit(HWND dialog, char* out, int size)
{
    // The count includes the terminator, so 261 allows 260 characters; a size of 100 would allow
    // 99.
    GetDlgItemTextA(dialog, IDC_TV_EDIT, out, size < PATTERN_LENGTH + 1 ? size : PATTERN_LENGTH + 1);
}

// Closing is cancelling in every one of these dialogs.
static int IsCancel(UINT message, WPARAM wParam)
{
    return message == WM_CLOSE || (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL);
}

static int IsOk(UINT message, WPARAM wParam)
{
    return message == WM_COMMAND && LOWORD(wParam) == IDOK;
}

// ---- Rename and the move check ----

INT_PTR CALLBACK ThumbRnDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_INITDIALOG) {
        // Cleared on opening, so a cancelled dialog leaves 0 and RenameThumbEntry does nothing.
        ImageManagerAccepted = 0;
        SetDlgItemTextA(dialog, IDC_TV_EDIT, RenameBuffer);
        FocusEdit(dialog);
        // FALSE tells Windows that the focus was already set. With TRUE it would move the focus to
        // its own choice of control.
        return FALSE;
    }
    if (IsOk(message, wParam)) {
        ImageManagerAccepted = 1;
        GetDlgItemTextA(dialog, IDC_TV_EDIT, RenameBuffer, sizeof RenameBuffer);
        EndDialog(dialog, IDOK);
        return TRUE;
    }
    if (IsCancel(message, wParam)) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    }
    return FALSE;
}

// Reports through MoveCheckSkip, MoveCheckNoMore and MoveCheckName and leaves ImageManagerAccepted
// alone. OK hands back the name, perhaps edited; cancelling asks to skip and leaves the name as it
// was.
INT_PTR CALLBACK ThumbMoveCheckDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_INITDIALOG) {
        SetDlgItemTextA(dialog, IDC_TV_EDIT, MoveCheckName);
        // The box has the opposite sense of the setting: it is ticked when IMmovecheck is 0, that
        // is, when the check is off.
        CheckDlgButton(dialog, IDC_TV_CHECK, IMmovecheck == 0 ? BST_CHECKED : BST_UNCHECKED);
        FocusEdit(dialog);
        return FALSE;
    }
    if (IsOk(message, wParam)) {
        MoveCheckSkip = 0;
        MoveCheckNoMore = Ticked(dialog, IDC_TV_CHECK);
        GetDlgItemTextA(dialog, IDC_TV_EDIT, MoveCheckName, sizeof MoveCheckName);
        EndDialog(dialog, IDOK);
        return TRUE;
    }
    if (IsCancel(message, wParam)) {
        MoveCheckSkip = 1;
        // The box counts on cancelling as well, so the user can skip this file and still change
        // whether the check appears again.
        MoveCheckNoMore = Ticked(dialog, IDC_TV_CHECK);
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    }
    return FALSE;
}

// ---- Patterns ----

// What one pattern dialog edits in the scratch record, and the box it has (none for TV_MATCH).
struct PatternDialog {
    // Gives the text field that is shown on opening and overwritten on OK. It must have room for
    // IM_TEXT_SIZE characters, the size passed to ReadEdit.
    char* (*Pattern)(void);
    // When 0, the two functions below are null and must not be called.
    int HasCheck;
    int (*Checked)(void);
    void (*SetChecked)(int ticked);
};

static char* FilterPatternOf(void) { return ImageManagerScratch.FilterPattern; }
static int FilterChecked(void) { return ImageManagerScratch.FilterOn == 1; }
// Called on OK only. FilterOn reaches the manager's state with the copy back, while IMfiltermode
// changes right here.
static void SetFilterChecked(int ticked)
{
    ImageManagerScratch.FilterOn = (uint32_t)ticked;
    IMfiltermode = ticked;
}
static char* FindPatternOf(void) { return ImageManagerScratch.FindPattern; }
// The direction is a global outside the scratch record, so it stays as chosen even when the search
// finds nothing and the record is not copied back.
static int FindChecked(void) { return SearchBackwards != 0; }
static void SetFindChecked(int ticked) { SearchBackwards = ticked; }
static char* MatchPatternOf(void) { return ImageManagerScratch.MatchPattern; }

static const PatternDialog FilterDialog = {FilterPatternOf, 1, FilterChecked, SetFilterChecked};
static const PatternDialog FindDialog = {FindPatternOf, 1, FindChecked, SetFindChecked};
static const PatternDialog MatchDialog = {MatchPatternOf, 0, nullptr, nullptr};

// Does the work of the three pattern dialogs. The accepted flag is cleared on opening and set only
// on OK, so after a cancel the callers see 0 and neither the pattern nor the box has been stored.
static INT_PTR PatternDlgProc(HWND dialog, UINT message, WPARAM wParam, const PatternDialog& kind)
{
    if (message == WM_INITDIALOG) {
        ImageManagerAccepted = 0;
        SetDlgItemTextA(dialog, IDC_TV_EDIT, kind.Pattern());
        if (kind.HasCheck) CheckDlgButton(dialog, IDC_TV_CHECK, kind.Checked() ? BST_CHECKED : BST_UNCHECKED);
        FocusEdit(dialog);
        return FALSE;
    }
    if (IsOk(message, wParam)) {
        ImageManagerAccepted = 1;
        // For the match dialog HasCheck is 0, which keeps its null SetChecked from being called.
        if (kind.HasCheck) kind.SetChecked(Ticked(dialog, IDC_TV_CHECK));
        ReadEdit(dialog, kind.Pattern(), IM_TEXT_SIZE);
        EndDialog(dialog, IDOK);
        return TRUE;
    }
    if (IsCancel(message, wParam)) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    }
    return FALSE;
}

INT_PTR CALLBACK ThumbFilterDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    return PatternDlgProc(dialog, message, wParam, FilterDialog);
}

INT_PTR CALLBACK ThumbFindDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    return PatternDlgProc(dialog, message, wParam, FindDialog);
}

INT_PTR CALLBACK ThumbMatchDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    return PatternDlgProc(dialog, message, wParam, MatchDialog);
}

// ---- Preferences ----

// One colour of the dialog: its swatch, its button and the picker's title.
struct PrefsColor {
    int Swatch;
    int Button;
    const char* Title;
    // Points at three bytes in the order red, green, blue, which the picker's result overwrites in
    // place.
    uint8_t* (*Color)(void);
};

static uint8_t* BackdropOf(void) { return ImageManagerScratch.BackdropColor; }
static uint8_t* SelectionOf(void) { return ImageManagerScratch.SelectionColor; }
static uint8_t* LegendTextOf(void) { return ImageManagerScratch.LegendTextColor; }
static uint8_t* LegendBackOf(void) { return ImageManagerScratch.LegendBackColor; }
// The off-thumb colour is the setting itself, changed at once.
static uint8_t* OffThumbOf(void) { return ThumbBackDrop; }

// Both painting the swatches and finding the button pressed go through this table, so a further
// colour needs only a row here and its controls.
static const PrefsColor PrefsColors[] = {
    {IDC_PREFS_SWATCH_BACK,     IDC_PREFS_SET_BACK,     "Backdrop Color",      BackdropOf},
    {IDC_PREFS_SWATCH_SELECT,   IDC_PREFS_SET_SELECT,   "Selection Color",     SelectionOf},
    {IDC_PREFS_SWATCH_TEXT,     IDC_PREFS_SET_TEXT,     "Text Color",          LegendTextOf},
    {IDC_PREFS_SWATCH_PAPER,    IDC_PREFS_SET_PAPER,    "Text Backdrop Color", LegendBackOf},
    {IDC_PREFS_SWATCH_OFFTHUMB, IDC_PREFS_SET_OFFTHUMB, "Off-Thumb Color",     OffThumbOf},
};

// The order must match the sizes in TickSize: 64, 128, 192, 256.
static const int MakeRadios[4] = {IDC_PREFS_MAKE_64, IDC_PREFS_MAKE_128, IDC_PREFS_MAKE_192, IDC_PREFS_MAKE_256};
static const int ShowRadios[4] = {IDC_PREFS_SHOW_64, IDC_PREFS_SHOW_128, IDC_PREFS_SHOW_192, IDC_PREFS_SHOW_256};

static void PaintSwatches(HWND dialog)
{
    for (const PrefsColor& c : PrefsColors) {
        const uint8_t* rgb = c.Color();
        FrameColorSwatch((intptr_t)dialog, c.Swatch);
        PaintColorSwatchRGB((intptr_t)dialog, c.Swatch, rgb[0], rgb[1], rgb[2]);
    }
}

// Sets all four buttons, so at most one ends up ticked. A size that is not in the list, such as
// 100, leaves all four clear.
static void TickSize(HWND dialog, const int radios[4], int32_t size)
{
    static const int32_t sizes[4] = {64, 128, 192, 256};
    for (int i = 0; i < 4; i++) CheckDlgButton(dialog, radios[i], sizes[i] == size ? BST_CHECKED : BST_UNCHECKED);
}

static int32_t RadioGroupSize(HWND dialog, const int radios[4])
{
    // One 0 or 1 for each button, in the order of the radios; with only the second ticked this is
    // 0, 1, 0, 0.
    int32_t ticked[4];
    for (int i = 0; i < 4; i++) ticked[i] = Ticked(dialog, radios[i]);
    return PrefsRadioSize(ticked);
}

static void SetNumber(HWND dialog, int control, int32_t value)
{
    // Room enough for any 32-bit number: the longest, -2147483648, takes 11 characters and the
    // terminator.
    char text[NUMBER_FIELD];
    snprintf(text, sizeof text, "%d", (int)value);
    SetDlgItemTextA(dialog, control, text);
}

static int32_t GetNumber(HWND dialog, int control)
{
    char text[NUMBER_FIELD] = "";
    GetDlgItemTextA(dialog, control, text, sizeof text);
    // Reads the leading digits and ignores the rest: "75x" gives 75, and an empty or non-numeric
    // field gives 0.
    return (int32_t)strtol(text, nullptr, 10);
}

static void PrefsInit(HWND dialog)
{
    const ImageManagerState* scratch = &ImageManagerScratch;
    ImageManagerPrefsAccepted = 0;
    CheckDlgButton(dialog, IDC_PREFS_LEGENDS, scratch->LegendsOn == 1 ? BST_CHECKED : BST_UNCHECKED);
    // The box means replacing without asking, so it is ticked when MoveCheckOn is 0. PrefsCommand
    // turns the value round again when storing it.
    CheckDlgButton(dialog, IDC_PREFS_REPLACE, scratch->MoveCheckOn == 0 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, IDC_PREFS_AA, AAThumbs == 1 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, IDC_PREFS_DELDES, DelDes == 1 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, IDC_PREFS_CUSTOM, CtSize == 1 ? BST_CHECKED : BST_UNCHECKED);
    SetNumber(dialog, IDC_PREFS_QUALITY, ThumbQ);
    SetNumber(dialog, IDC_PREFS_SHARPEN, ShThumbs);
    SetNumber(dialog, IDC_PREFS_CUSTOM_SIZE, ImageManagerCustomSize);
    // The width stands for both dimensions, since PrefsCommand sets width and height to the same
    // value.
    TickSize(dialog, MakeRadios, scratch->ThumbWidth);
    TickSize(dialog, ShowRadios, scratch->CellWidth);
}

static void PrefsPickColor(HWND dialog, const PrefsColor& c)
{
    uint8_t* rgb = c.Color();
    int red = rgb[0], green = rgb[1], blue = rgb[2];
    // A result other than 0 leaves the colour unchanged. The picker works on int copies, which are
    // written back as bytes only after it succeeded.
    if (RequestColor(&red, &green, &blue, c.Title) != 0) return;
    rgb[0] = (uint8_t)red, rgb[1] = (uint8_t)green, rgb[2] = (uint8_t)blue;
    PaintSwatches(dialog);
}

// Stores a click as soon as it comes. Most values go to the scratch record, which counts only once
// the dialog is accepted, but DelDes, CtSize, AAThumbs and the off-thumb colour are the settings
// themselves and keep the change after a cancel.
static void PrefsCommand(HWND dialog, int id)
{
    ImageManagerState* scratch = &ImageManagerScratch;
    for (const PrefsColor& c : PrefsColors)
        if (c.Button == id) PrefsPickColor(dialog, c);
    for (int i = 0; i < 4; i++) {
        // The size is read from the buttons as they now stand, not from the id that was clicked.
        if (id == MakeRadios[i]) scratch->ThumbWidth = scratch->ThumbHeight = RadioGroupSize(dialog, MakeRadios);
        if (id == ShowRadios[i]) scratch->CellWidth = scratch->CellHeight = RadioGroupSize(dialog, ShowRadios);
    }
    switch (id) {
    case IDC_PREFS_LEGENDS: scratch->LegendsOn = (uint32_t)Ticked(dialog, id); break;
    case IDC_PREFS_REPLACE: scratch->MoveCheckOn = Ticked(dialog, id) ? 0 : 1; break;
    case IDC_PREFS_DELDES: DelDes = Ticked(dialog, id); break;
    case IDC_PREFS_CUSTOM: CtSize = Ticked(dialog, id); break;
    case IDC_PREFS_AA: AAThumbs = Ticked(dialog, id); break;
    case IDOK:
        // The numbers are read only here, so typing in their fields has no effect before OK. They
        // must be read before the dialog ends.
        PrefsAccept(scratch, GetNumber(dialog, IDC_PREFS_QUALITY), GetNumber(dialog, IDC_PREFS_SHARPEN),
                    GetNumber(dialog, IDC_PREFS_CUSTOM_SIZE));
        EndDialog(dialog, IDOK);
        break;
    case IDCANCEL: EndDialog(dialog, IDCANCEL); break;
    default: break;
    }
}

INT_PTR CALLBACK ImageManagerPrefsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        PrefsInit(dialog);
        return TRUE;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // The pair marks the window as painted; without it WM_PAINT would keep coming. The
        // swatches are drawn after it, each time the dialog needs painting, so they come back
        // after being covered.
        BeginPaint(dialog, &ps);
        EndPaint(dialog, &ps);
        PaintSwatches(dialog);
        return TRUE;
    }
    case WM_COMMAND: PrefsCommand(dialog, LOWORD(wParam)); return TRUE;
    case WM_CLOSE: EndDialog(dialog, IDCANCEL); return TRUE;
    default: return FALSE;
    }
}
