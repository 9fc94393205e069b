// KeyCDlg "Color Key Controls": the key method, the key colour, three slider rows whose
// meaning follows the method, the key space's quality, sampling, growing and files. Cancel
// and closing put every key setting back as it was when the dialog opened.
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "areas/colorkey.h"
#include "areas/keyspace.h"
#include "areas/win/areawin.h"
#include "services/opids.h"
#include "services/win/msgdlg.h"
#include "display/win/palettelib.h"
#include "imagefiles/selectframe.h"
#include "opframework/opregistry.h"
#include "opframework/opstate.h"
#include "opframework/win/oppanel.h"
#include "areas/areasettings.h"
#include "display/displaysettings.h"
#include "services/win/dlgkit.h"

// Edits the live key settings directly and relies on a copy taken at the start to undo them. RowOf
// ties each of the three rows to a variable for the current KeyMode, and reading, scrolling and
// showing a row all go through it, so a change of method only needs ShowKeyModeControls to lay the
// dialog out again. KeyColorDlgProc sends its messages to KeyCommand and KeyScroll, and
// EndKeyDialog decides whether the copy is restored. A request to sample at once is left in
// KeySampleRequest, which ShowColorKeyDialog looks at after the dialog has closed.
enum {
    KEYC_MODE_FIRST = 6011,   // 6011..6016: KeyMode 0..5
    KEYC_QUALITY_MEDIUM = 6062,
    KEYC_QUALITY_HIGH = 6064,
    KEYC_SAMPLE_NEW = 6080,   // 6080..6082: KeySampleMode 0..2
    KEYC_LOAD = 6090,
    KEYC_SAVE = 6091,
    KEYC_DEFAULT = 6190,
    KEYC_SWATCH = 6196,
    KEYC_SET = 6197,
    KEYC_SAMPLE_NOW = 6198,
    KEYC_PASTE = 9497,
    KEYC_COPY = 9499,
    KEYC_CANCEL = 9490,
    KEYC_HELP = 799,
    KEY_ROWS = 3
};

// The rows: caption, scroll bar, edit box.
static const int RowCaption[KEY_ROWS] = {6031, 6043, 6053};
static const int RowScroll[KEY_ROWS] = {6032, 6044, 6054};
static const int RowEdit[KEY_ROWS] = {6033, 6046, 6056};

// What a row shows in one key method: the value, its caption and the scroll bar's span.
struct KeyRow {
    // Points at the live setting; null means the method doesn't use this row, and ShowRow then
    // hides it.
    int32_t* Value;
    const char* Caption;
    // The bar's end only, not the limit for typed values, which ClampRow sets.
    int32_t High;
};

static KeyRow RowOf(int32_t mode, int row)
{
    switch (mode) {
    case KEY_RGB: {
        static const char* names[3] = {"Red", "Green", "Blue"};
        return {&KeyRgbRange[row], names[row], 255};
    }
    case KEY_HUE: {
        static const char* names[3] = {"Hue", "Saturation", "Value"};
        return {&KeyHslRange[row], names[row], row == 0 ? 180 : 100};
    }
    // The key space uses just the middle row; the outer two are hidden.
    case KEY_SPACE: return row == 1 ? KeyRow{&KeySpaceGrow, "Grow", 100} : KeyRow{nullptr, "", 0};
    case KEY_STEEPNESS: return row == 0 ? KeyRow{&KeySteepMin, "Min Steep", 255} : row == 1 ? KeyRow{&KeySteepMax, "Max Steep", 255} : KeyRow{nullptr, "", 0};
    case KEY_HEIGHT: return row == 0 ? KeyRow{&KeyHeightMin, "Min Height", 255} : row == 1 ? KeyRow{&KeyHeightMax, "Max Height", 255} : KeyRow{nullptr, "", 0};
    case KEY_ALPHA: return row == 0 ? KeyRow{&KeyAlphaMin, "Min Alpha", 255} : row == 1 ? KeyRow{&KeyAlphaMax, "Max Alpha", 255} : KeyRow{nullptr, "", 0};
    default: return {nullptr, "", 0};
    }
}

// Typed and stepped values: the hue range within 0..180, everything else 0..255.
static int32_t ClampRow(const KeyRow& r, int32_t v)
{
    // The hue is recognised by its variable's address. A saturation of 150 passes although its bar
    // ends at 100, and a hue of 200 becomes 180.
    int32_t high = r.Value == &KeyHslRange[0] ? 180 : 255;
    return v < 0 ? 0 : v > high ? high : v;
}

// Every key setting, kept for Cancel.
struct KeySettings {
    int32_t Color[3], Mode, Rgb[3], Hsl[3], Grow, Quality, SampleMode;
    int32_t SteepMin, SteepMax, HeightMin, HeightMax, AlphaMin, AlphaMax;
};
// Filled by InitKeyDialog and read when the dialog is cancelled or closed.
static KeySettings KeyBefore;

static KeySettings CurrentKeySettings(void)
{
    // Starts uninitialised, so a setting added to KeySettings must be filled in here as well as
    // written back in RestoreKeySettings, or Cancel would bring back garbage.
    KeySettings s;
    memcpy(s.Color, KeyColor, sizeof s.Color);
    memcpy(s.Rgb, KeyRgbRange, sizeof s.Rgb);
    memcpy(s.Hsl, KeyHslRange, sizeof s.Hsl);
    s.Mode = KeyMode, s.Grow = KeySpaceGrow, s.Quality = KeySpaceQuality, s.SampleMode = KeySampleMode;
    s.SteepMin = KeySteepMin, s.SteepMax = KeySteepMax;
    s.HeightMin = KeyHeightMin, s.HeightMax = KeyHeightMax;
    s.AlphaMin = KeyAlphaMin, s.AlphaMax = KeyAlphaMax;
    return s;
}

static void RestoreKeySettings(const KeySettings& s)
{
    memcpy(KeyColor, s.Color, sizeof s.Color);
    memcpy(KeyRgbRange, s.Rgb, sizeof s.Rgb);
    memcpy(KeyHslRange, s.Hsl, sizeof s.Hsl);
    KeyMode = s.Mode, KeySpaceGrow = s.Grow, KeySampleMode = s.SampleMode;
    KeySteepMin = s.SteepMin, KeySteepMax = s.SteepMax;
    KeyHeightMin = s.HeightMin, KeyHeightMax = s.HeightMax;
    KeyAlphaMin = s.AlphaMin, KeyAlphaMax = s.AlphaMax;
    // The quality follows the space that exists: a conversion made is not undone.
    if (!KeySpace) KeySpaceQuality = s.Quality;
}

// Shows one row from its variable, or hides its three controls when the current method has no use
// for it.
static void ShowRow(HWND dialog, int row)
{
    KeyRow r = RowOf(KeyMode, row);
    int shown = r.Value != nullptr;
    for (int id : {RowCaption[row], RowScroll[row], RowEdit[row]}) ShowWindow(GetDlgItem(dialog, id), shown ? SW_SHOW : SW_HIDE);
    if (!shown) return;
    SetDlgItemTextA(dialog, RowCaption[row], r.Caption);
    HWND bar = GetDlgItem(dialog, RowScroll[row]);
    // The range has to be set before the position, which Windows limits to the range in force: 200
    // would stop at 100 if the row still had a span of 0..100 from another method.
    SetScrollRange(bar, SB_CTL, 0, r.High, FALSE);
    SetScrollPos(bar, SB_CTL, *r.Value, TRUE);
    char text[16];
    snprintf(text, sizeof text, "%d", (int)*r.Value);
    SetDlgItemTextA(dialog, RowEdit[row], text);
}

static void PaintKeySwatch(HWND dialog)
{
    FrameColorSwatch((intptr_t)dialog, KEYC_SWATCH);
    PaintColorSwatchRGB((intptr_t)dialog, KEYC_SWATCH, (uint8_t)KeyColor[0], (uint8_t)KeyColor[1], (uint8_t)KeyColor[2]);
}

static void ShowQuality(HWND dialog)
{
    CheckRadioButton(dialog, KEYC_QUALITY_MEDIUM, KEYC_QUALITY_HIGH, KeySpaceQuality ? KEYC_QUALITY_HIGH : KEYC_QUALITY_MEDIUM);
}

// Lays the dialog out for the key method.
static void ShowKeyModeControls(HWND dialog)
{
    int space = KeyMode == KEY_SPACE;
    // Relies on KeyMode being a valid index, as the button's id is computed from it; InitKeyDialog
    // corrects a bad one first.
    CheckRadioButton(dialog, KEYC_MODE_FIRST, KEYC_MODE_FIRST + KEY_MODES - 1, KEYC_MODE_FIRST + KeyMode);
    for (int row = 0; row < KEY_ROWS; row++) ShowRow(dialog, row);
    EnableWindow(GetDlgItem(dialog, KEYC_SET), !space);
    // Quality and the second and third sampling choices apply to the key space alone; the first
    // sampling choice stays enabled in every method.
    for (int id : {(int)KEYC_QUALITY_MEDIUM, (int)KEYC_QUALITY_HIGH, KEYC_SAMPLE_NEW + 1, KEYC_SAMPLE_NEW + 2})
        EnableWindow(GetDlgItem(dialog, id), space);
    for (int id : {KEYC_LOAD, KEYC_SAVE}) ShowWindow(GetDlgItem(dialog, id), space ? SW_SHOW : SW_HIDE);
    ShowQuality(dialog);
    CheckRadioButton(dialog, KEYC_SAMPLE_NEW, KEYC_SAMPLE_NEW + 2, KEYC_SAMPLE_NEW + KeySampleMode);
    PaintKeySwatch(dialog);
}

static int KeyEnding;   // set once the dialog ends: edits losing the focus then change nothing

static void InitKeyDialog(HWND dialog)
{
    KeyEnding = 0;
    // Copied before the corrections below, so Cancel returns the settings exactly as they were
    // found.
    KeyBefore = CurrentKeySettings();
    if (KeyMode < 0 || KeyMode >= KEY_MODES) KeyMode = KEY_HUE;
    if (KeySampleMode < 0 || KeySampleMode > 2) KeySampleMode = 0;
    ShowKeyModeControls(dialog);
}

static void ReadRowEdit(HWND dialog, int row)
{
    KeyRow r = RowOf(KeyMode, row);
    if (!r.Value) return;
    *r.Value = ClampRow(r, DlgItemGetInt(dialog, RowEdit[row], nullptr, 1));
    // Writes the limited value back into the box: 300 typed for Red shows as 255.
    ShowRow(dialog, row);
}

static void KeyScroll(HWND dialog, HWND bar, int code, int thumb)
{
    for (int row = 0; row < KEY_ROWS; row++) {
        if (bar != GetDlgItem(dialog, RowScroll[row])) continue;
        // The upper limit given to the step is the larger of the bar's end and the present value.
        // A saturation typed as 150 is thus stepped with a limit of 150, not pulled down to the
        // bar's 100 by the limit itself.
        KeyRow r = RowOf(KeyMode, row);
        if (!r.Value) return;
        *r.Value = ClampRow(r, ScrollStepValue(code, thumb, *r.Value, 0, r.High > *r.Value ? r.High : *r.Value));
        ShowRow(dialog, row);
    }
}

static void ChangeQuality(HWND dialog, int32_t quality)
{
    ConvertKeySpace(KeySpaceQuality, quality);
    // Reads KeySpaceQuality again, so the buttons show the quality in force after the conversion
    // rather than the one clicked.
    ShowQuality(dialog);
}

// Writes straight into the settings like any other edit, so Cancel still undoes it.
static void KeyDefaults(HWND dialog)
{
    KeyColor[0] = 0, KeyColor[1] = 0, KeyColor[2] = 255;
    KeyMode = KEY_HUE;
    for (int c = 0; c < 3; c++) KeyRgbRange[c] = 20, KeyHslRange[c] = 40;
    KeySpaceGrow = 0;
    KeySteepMax = 255, KeySteepMin = 10;
    KeyHeightMax = 128, KeyHeightMin = 0;
    // The method may have changed, so the whole layout is renewed, not just the numbers.
    ShowKeyModeControls(dialog);
}

// Writes to the operation's ranges, which KeySettings doesn't hold: Cancel won't take this back.
// An open panel of the sample operation is refilled so it doesn't go on showing the old numbers.
static void CopyRanges(void)
{
    for (int c = 0; c < 3; c++) RGBRange[c] = KeyRgbRange[c], HSLRange[c] = KeyHslRange[c];
    if (CurrentOpId == OP_SAMPLE && OpPanelWindow) FillOpPanel();
}

// The other direction changes key settings only, and Cancel does undo it.
static void PasteRanges(HWND dialog)
{
    for (int c = 0; c < 3; c++) KeyRgbRange[c] = RGBRange[c], KeyHslRange[c] = HSLRange[c];
    ShowKeyModeControls(dialog);
}

static void LoadSpace(HWND dialog)
{
    // The space is fuzzified only after a successful load that left one in place. The quality
    // buttons are refreshed either way.
    if (LoadKeySpaceFile() == 0 && KeySpace) FuzzifyKeySpace();
    ShowQuality(dialog);
}

static void EndKeyDialog(HWND dialog, int keep)
{
    // Comes before the restore, because a box losing the focus as the dialog goes would otherwise
    // send its text through ReadRowEdit into the restored settings, perhaps under another method.
    KeyEnding = 1;
    if (!keep) RestoreKeySettings(KeyBefore);
    EndDialog(dialog, keep);
}

static void KeyCommand(HWND dialog, int id, int code)
{
    if (KeyEnding) return;
    for (int row = 0; row < KEY_ROWS; row++)
        if (id == RowEdit[row] && code == EN_KILLFOCUS) return ReadRowEdit(dialog, row);
    // Clicking a method button first takes the focus from an edit box, so its text has been stored
    // under the old KeyMode by the time the mode changes here.
    if (id >= KEYC_MODE_FIRST && id < KEYC_MODE_FIRST + KEY_MODES) {
        KeyMode = id - KEYC_MODE_FIRST;
        return ShowKeyModeControls(dialog);
    }
    if (id >= KEYC_SAMPLE_NEW && id <= KEYC_SAMPLE_NEW + 2) {
        KeySampleMode = id - KEYC_SAMPLE_NEW;
        CheckRadioButton(dialog, KEYC_SAMPLE_NEW, KEYC_SAMPLE_NEW + 2, id);
        return;
    }
    switch (id) {
    case KEYC_SET:
        RequestColor((int*)&KeyColor[0], (int*)&KeyColor[1], (int*)&KeyColor[2], "Key Color");
        PaintKeySwatch(dialog);
        break;
    case KEYC_SAMPLE_NOW:
        // Sampling can't start while the modal dialog is up, so the wish is noted and the dialog
        // ends with its settings kept.
        KeySampleRequest = 1;
        EndKeyDialog(dialog, 1);
        break;
    case KEYC_QUALITY_MEDIUM: ChangeQuality(dialog, 0); break;
    case KEYC_QUALITY_HIGH: ChangeQuality(dialog, 1); break;
    case KEYC_LOAD: LoadSpace(dialog); break;
    case KEYC_SAVE: SaveKeySpaceFile(); break;
    case KEYC_DEFAULT: KeyDefaults(dialog); break;
    case KEYC_COPY: CopyRanges(); break;
    case KEYC_PASTE: PasteRanges(dialog); break;
    case IDOK: EndKeyDialog(dialog, 1); break;
    case KEYC_CANCEL:
    case IDCANCEL: EndKeyDialog(dialog, 0); break;
    case KEYC_HELP: HelpForWindowTitle(dialog); break;
    }
}

INT_PTR CALLBACK KeyColorDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: InitKeyDialog(dialog); return TRUE;
    case WM_COMMAND: KeyCommand(dialog, LOWORD(wParam), HIWORD(wParam)); return TRUE;
    case WM_HSCROLL: KeyScroll(dialog, (HWND)lParam, LOWORD(wParam), (int16_t)HIWORD(wParam)); return TRUE;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // Validates the window so that WM_PAINT stops coming; the swatch is painted on its own
        // after that.
        BeginPaint(dialog, &ps);
        EndPaint(dialog, &ps);
        PaintKeySwatch(dialog);
        return TRUE;
    }
    case WM_CLOSE: EndKeyDialog(dialog, 0); return TRUE;
    }
    return FALSE;
}

void ShowColorKeyDialog(void)
{
    RunModalDialog(KeyColorDlgProc, "KeyCDlg");
    // Reached only once the modal dialog has ended, so the sampling works with the settings as
    // they were finally kept or restored.
    if (KeySampleRequest && WorkMethod == 1) OpSampleSelection();
}
