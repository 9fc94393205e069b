// The colour controls that the editor and the picker share: the model combo box, the four
// component edits with their scroll bars, the disc and the lightness bar under the mouse, and
// the named colours. They change the current entry (Pos) of the edited record.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "core/colormodel.h"
#include "paletteeditor/namedcolors.h"
#include "paletteeditor/palmodel.h"
#include "paletteeditor/win/pallibwin.h"
#include "qvpal_res.h"

// Turns input on the shared colour controls into a new colour for the current entry and shows the
// result everywhere. Edits and arrows go through SetComponent, which works in the chosen model;
// the disc and the bar go through PalHue, PalSaturation and PalLightness; a named colour is
// written as RGB. Each path writes the entry first and then calls PalShowCurrent, which refreshes
// the components, the edits and the palette display from it. The host dialog must fill PalAreas
// before passing on mouse input, and uses the returned 0 or 1 to see whether the input was taken.
static const int EditIds[4] = {IDC_PAL_EDIT1, IDC_PAL_EDIT2, IDC_PAL_EDIT3, IDC_PAL_EDIT4};
static const int LabelIds[4] = {IDC_PAL_LABEL1, IDC_PAL_LABEL2, IDC_PAL_LABEL3, IDC_PAL_LABEL4};
static const int ScrollIds[4] = {IDC_PAL_SCROLL1, IDC_PAL_SCROLL2, IDC_PAL_SCROLL3, IDC_PAL_SCROLL4};

// ORDER: PalColorModel; the combo box's index is the model.
static const char* const ModelNames[PALMODEL_COUNT] = {"RGB", "HSV", "HSL", "CMYK", "CMY", "YIQ"};

// SCROLL_MIDDLE is the resting thumb position of a 0 to 100 range, which leaves room for both
// arrows.
enum { BAR_SLACK = 8, SCROLL_MIDDLE = 50 };

// Text without a leading number reads as 0, and "12abc" as 12. The limits keep a huge number
// within int32_t; the caller still has to clamp to its own range.
int32_t PalEditNumber(HWND dialog, int id)
{
    char text[32] = "";
    GetDlgItemTextA(dialog, id, text, sizeof text);
    long v = strtol(text, nullptr, 10);
    return v < -1000000 ? -1000000 : v > 1000000 ? 1000000 : (int32_t)v;
}

// Saturates instead of wrapping: 300 becomes 255 and -5 becomes 0.
static uint8_t Byte(int32_t v)
{
    return (uint8_t)(v < 0 ? 0 : v > 255 ? 255 : v);
}

// Does not check Pos itself; it relies on the clamping that PalShowCurrent does through
// PalClampMarks.
static void SetEntry(uint8_t r, uint8_t g, uint8_t b)
{
    if (!PalEdited) return;
    PalEdited->Red[Pos] = r;
    PalEdited->Green[Pos] = g;
    PalEdited->Blue[Pos] = b;
}

static void SetEntryFromHsl(int32_t h, int32_t s, int32_t l)
{
    HueColor c = {0, 0, 0, (int16_t)h, (int16_t)s, (int16_t)l};
    HslToRgb(&c);
    SetEntry(Byte(c.Red), Byte(c.Green), Byte(c.Blue));
}

// The fourth edit and its scroll bar are visible only for a model of four components, so this must
// run after each change of PalModel.
static void ShowModelLabels(HWND dialog)
{
    int four = PalModelComponents(PalModel) == 4;
    for (int k = 0; k < 4; k++) SetDlgItemTextA(dialog, LabelIds[k], PalModelLabel(PalModel, k));
    ShowWindow(GetDlgItem(dialog, EditIds[3]), four ? SW_SHOW : SW_HIDE);
    ShowWindow(GetDlgItem(dialog, ScrollIds[3]), four ? SW_SHOW : SW_HIDE);
}

// Rows are added in the order of ColorList because a row's number serves as the index into it. A
// selection past the end falls back to the first item, or to -1 for an empty list, which clears
// the list box selection.
void PalFillNamedList(HWND dialog)
{
    HWND list = GetDlgItem(dialog, IDC_PAL_NAMED_LIST);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    for (NamedColorItem* item = ColorList ? ColorList->First : nullptr; item; item = item->Next)
        SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)item->Text);
    if (PalNamedSelected >= ColorListCount()) PalNamedSelected = ColorListCount() ? 0 : -1;
    SendMessageA(list, LB_SETCURSEL, (WPARAM)PalNamedSelected, 0);
    PalInvalidate(dialog, PalAreas.Named);
}

// An index without an item, such as -1, clears the selection but leaves the text in the name edit
// as it was.
void PalSelectNamed(HWND dialog, int32_t index)
{
    NamedColorItem* item = ColorListAt(index);
    PalNamedSelected = item ? index : -1;
    SendMessageA(GetDlgItem(dialog, IDC_PAL_NAMED_LIST), LB_SETCURSEL, (WPARAM)PalNamedSelected, 0);
    if (item) SetDlgItemTextA(dialog, IDC_PAL_NAMED_NAME, item->Text);
    PalInvalidate(dialog, PalAreas.Named);
}

void PalInitColorControls(HWND dialog)
{
    HWND combo = GetDlgItem(dialog, IDC_PAL_MODEL);
    SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    for (const char* name : ModelNames) SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)name);
    SendMessageA(combo, CB_SETCURSEL, (WPARAM)PalModel, 0);
    // Names are stored between commas and read back to 40 characters.
    SendDlgItemMessageA(dialog, IDC_PAL_NAMED_NAME, EM_LIMITTEXT, NAMED_NAME_MAX, 0);
    CheckDlgButton(dialog, IDC_PAL_FIND, PalFind ? BST_CHECKED : BST_UNCHECKED);
    // The scroll bars answer only their arrows; a range keeps both arrows live.
    const int scrolls[] = {IDC_PAL_SCROLL1, IDC_PAL_SCROLL2, IDC_PAL_SCROLL3, IDC_PAL_SCROLL4, IDC_PAL_POS_SCROLL};
    for (int id : scrolls) {
        SetScrollRange(GetDlgItem(dialog, id), SB_CTL, 0, 2 * SCROLL_MIDDLE, FALSE);
        SetScrollPos(GetDlgItem(dialog, id), SB_CTL, SCROLL_MIDDLE, FALSE);
    }
    // Setting the combo box selection by message sends no CBN_SELCHANGE, so the labels have to be
    // set here.
    ShowModelLabels(dialog);
    PalFillNamedList(dialog);
    PalShowCurrent(dialog, 0);
}

// PalEdited must not be null; PalShowCurrent checks it first.
static void TakeHslFromEntry(void)
{
    HueColor c = {PalEdited->Red[Pos], PalEdited->Green[Pos], PalEdited->Blue[Pos], 0, 0, 0};
    RgbToHsl(&c);
    PalHue = c.Hue;
    PalSaturation = c.Saturation;
    PalLightness = c.Lightness;
}

// keepHsl is 1 while the disc or the bar is dragged. The entry holds only RGB bytes, and black has
// no hue of its own, so reading HSL back after a drag to zero lightness would lose the hue and
// saturation picked before.
void PalShowCurrent(HWND dialog, int keepHsl)
{
    if (!PalEdited) return;
    PalClampMarks();
    // A dialog without the position edit skips both the position and the size.
    if (GetDlgItem(dialog, IDC_PAL_POS)) {
        SetDlgItemInt(dialog, IDC_PAL_POS, (UINT)Pos, FALSE);
        SetDlgItemInt(dialog, IDC_PAL_SIZE, (UINT)PalEntryCount(PalEdited), FALSE);
    }
    // PalComponent has to match the entry before the next edit, as SetComponent compares new
    // values with it and the arrows step from it.
    PalModelFromRgb(PalModel, PalEdited->Red[Pos], PalEdited->Green[Pos], PalEdited->Blue[Pos], PalComponent);
    int shown = PalModelComponents(PalModel);
    for (int k = 0; k < 4; k++) {
        if (k < shown)
            SetDlgItemInt(dialog, EditIds[k], (UINT)PalComponent[k], FALSE);
        else
            SetDlgItemTextA(dialog, EditIds[k], "");
    }
    if (!keepHsl) TakeHslFromEntry();
    if (PalFind) PalSelectNamed(dialog, FindNamedColor(PalEdited->Red[Pos], PalEdited->Green[Pos], PalEdited->Blue[Pos]));
    PalInvalidatePalette(dialog);
}

// A component's new value, clamped to its own range; converted only when it changed.
static void SetComponent(HWND dialog, int k, int32_t value)
{
    value = PalModelClamp(PalModel, k, value);
    // Leaving an edit without changing it therefore does not send the entry through the model's
    // rounding.
    if (value != PalComponent[k]) {
        PalComponent[k] = value;
        uint8_t r, g, b;
        PalModelToRgb(PalModel, PalComponent, &r, &g, &b);
        SetEntry(r, g, b);
    }
    // Also runs when nothing changed, so that text outside the range is replaced by the clamped
    // value.
    PalShowCurrent(dialog, 0);
}

// 0 is a valid component, so callers must test for a negative result.
static int ComponentOfEdit(int id)
{
    for (int k = 0; k < 4; k++)
        if (EditIds[k] == id) return k;
    return -1;
}

static uint32_t CurrentNamedValue(void)
{
    return NamedColorValue(PalModel, PalEdited->Red[Pos], PalEdited->Green[Pos], PalEdited->Blue[Pos]);
}

// The name typed for Add and Change; 0 when it cannot be stored as it is.
static int TypedName(HWND dialog, char* name, int size)
{
    GetDlgItemTextA(dialog, IDC_PAL_NAMED_NAME, name, size);
    if (NamedColorNameFits(name)) return 1;
    MessageBoxA(dialog, "A color name holds no comma and at most 40 characters.", "Note!", MB_OK | MB_ICONERROR);
    return 0;
}

// PalFillNamedList comes before PalSelectNamed because it brings PalNamedSelected back into range
// when the list has shrunk.
static void NamedListChanged(HWND dialog)
{
    NamedColorsClearCache();
    ColorListChanged = 1;
    PalFillNamedList(dialog);
    PalSelectNamed(dialog, PalNamedSelected);
}

// The early returns skip NamedListChanged, so a refused name or a failed removal does not mark the
// list as changed.
static void NamedCommand(HWND dialog, int id)
{
    char name[NAMED_VALUE_SIZE];
    switch (id) {
    case IDC_PAL_ADD:
        if (!PalEdited || !TypedName(dialog, name, sizeof name)) return;
        ColorListInsert(PalNamedSelected, name, CurrentNamedValue());
        break;
    case IDC_PAL_REMOVE:
        if (ColorListRemove(PalNamedSelected)) return;
        // Removing the last of 5 items leaves index 4 with a count of 4, so the selection goes to
        // 0. If the list is now empty, PalFillNamedList turns that into -1.
        if (PalNamedSelected >= ColorListCount()) PalNamedSelected = 0;
        break;
    case IDC_PAL_CHANGE:
        if (!PalEdited || !TypedName(dialog, name, sizeof name)) return;
        ColorListChange(PalNamedSelected, name, CurrentNamedValue());
        break;
    }
    NamedListChanged(dialog);
}

void PalTakeNamedColor(HWND dialog)
{
    NamedColorItem* item = ColorListAt(PalNamedSelected);
    if (!item || !PalEdited) return;
    int32_t r, g, b;
    NamedColorRgb(item->Value, &r, &g, &b);
    SetEntry(Byte(r), Byte(g), Byte(b));
    PalShowCurrent(dialog, 0);
}

// Returns 1 for an id of the shared controls even when the notification needs no action, and 0 for
// any other id. An edit is read when it loses the focus, not at each keystroke, so a half-typed
// number is not clamped.
int PalColorCommand(HWND dialog, int id, int code)
{
    int k = ComponentOfEdit(id);
    if (k >= 0) {
        if (code == EN_KILLFOCUS && PalEdited) SetComponent(dialog, k, PalEditNumber(dialog, id));
        return 1;
    }
    switch (id) {
    case IDC_PAL_MODEL:
        if (code == CBN_SELCHANGE) {
            LRESULT model = SendDlgItemMessageA(dialog, IDC_PAL_MODEL, CB_GETCURSEL, 0, 0);
            // CB_GETCURSEL gives -1 when nothing is selected; the model then stays.
            if (model >= 0 && model < PALMODEL_COUNT) PalModel = (int32_t)model;
            ShowModelLabels(dialog);
            PalShowCurrent(dialog, 0);
        }
        return 1;
    case IDC_PAL_NAMED_LIST:
        if (code == LBN_SELCHANGE)
            PalSelectNamed(dialog, (int32_t)SendDlgItemMessageA(dialog, IDC_PAL_NAMED_LIST, LB_GETCURSEL, 0, 0));
        return 1;
    case IDC_PAL_FIND:
        PalFind = IsDlgButtonChecked(dialog, IDC_PAL_FIND) == BST_CHECKED;
        if (PalFind && PalEdited)
            PalSelectNamed(dialog, FindNamedColor(PalEdited->Red[Pos], PalEdited->Green[Pos], PalEdited->Blue[Pos]));
        return 1;
    case IDC_PAL_ADD:
    case IDC_PAL_REMOVE:
    case IDC_PAL_CHANGE:
        NamedCommand(dialog, id);
        return 1;
    }
    return 0;
}

// The bar is recognised by its window handle. A step past either end of the range is clamped in
// SetComponent.
int PalColorScroll(HWND dialog, HWND bar, int code)
{
    for (int k = 0; k < 4; k++) {
        if (GetDlgItem(dialog, ScrollIds[k]) != bar) continue;
        if (!PalEdited) return 1;
        if (code == SB_LINEUP) SetComponent(dialog, k, PalComponent[k] + 1);
        if (code == SB_LINEDOWN) SetComponent(dialog, k, PalComponent[k] - 1);
        return 1;
    }
    return 0;
}

// Changes the lightness alone; hue and saturation are those of the last pick or the last full
// refresh.
static void DragBar(HWND dialog, int32_t y)
{
    PalLightness = PalBarLightness(PalAreas.Bar, y);
    SetEntryFromHsl(PalHue, PalSaturation, PalLightness);
    PalShowCurrent(dialog, 1);
}

// The counterpart of DragBar: the lightness stays and the other two follow the pointer.
static void DragDisc(HWND dialog, int32_t x, int32_t y)
{
    PalDiscPick(PalAreas.Disc, x, y, &PalHue, &PalSaturation);
    SetEntryFromHsl(PalHue, PalSaturation, PalLightness);
    PalShowCurrent(dialog, 1);
}

// The bar follows while the pointer stays over its width and within 8 pixels above or below.
static int NearBar(int32_t x, int32_t y)
{
    const PalRect& bar = PalAreas.Bar;
    // With Top at 100, y = 92 still counts and 91 does not. Sideways there is no slack.
    return x >= bar.Left && x < bar.Right && y >= bar.Top - BAR_SLACK && y <= bar.Bottom + BAR_SLACK;
}

enum { DRAG_NONE = 0, DRAG_DISC = 1, DRAG_BAR = 2 };

// Returns 1 when the event belonged to the disc or the bar. A press elsewhere gives 0, which lets
// the picker start its own drag.
int PalColorMouse(HWND dialog, UINT message, int32_t x, int32_t y)
{
    if (!PalEdited) return 0;
    switch (message) {
    case WM_LBUTTONDOWN:
        if (PalRectContains(PalAreas.Bar, x, y)) {
            PalDragging = DRAG_BAR;
            DragBar(dialog, y);
        } else if (PalRectContains(PalAreas.Disc, x, y)) {
            PalDragging = DRAG_DISC;
            DragDisc(dialog, x, y);
        } else {
            return 0;
        }
        SetCapture(dialog);
        return 1;
    case WM_MOUSEMOVE:
        // Leaving the zone only pauses the bar: PalDragging stays set, and the drag goes on when
        // the pointer returns.
        if (PalDragging == DRAG_BAR && NearBar(x, y)) DragBar(dialog, y);
        if (PalDragging == DRAG_DISC) DragDisc(dialog, x, y);
        return PalDragging != DRAG_NONE;
    case WM_LBUTTONUP:
        if (PalDragging == DRAG_NONE) return 0;
        // The release is tested without the slack, so letting go just outside keeps the value of
        // the last move.
        if (PalDragging == DRAG_BAR && PalRectContains(PalAreas.Bar, x, y)) DragBar(dialog, y);
        if (PalDragging == DRAG_DISC) DragDisc(dialog, x, y);
        PalDragging = DRAG_NONE;
        ReleaseCapture();
        // Once the drag is over, HSL is read back from the stored bytes, so it agrees with the
        // entry again.
        PalShowCurrent(dialog, 0);
        return 1;
    }
    return 0;
}
