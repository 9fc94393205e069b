// The panels of Bang and Texture: the generator's numbers with their scroll bars and trends, the
// real fields read with "%f", the class and scroll-direction radios (the noise-only controls
// enabled with the 3dNoise class), the switches and the palette buttons.
#include <windows.h>

#include <cstdint>
#include <cstdio>

#include "animation/trends.h"
#include "core/text.h"
#include "display/win/palettelib.h"
#include "opframework/win/oppanel.h"
#include "ops/colour/win/editrows.h"
#include "scene3d/terrainops.h"
#include "services/globaltables.h"

// Connects the controls of two panels with the generator's variables in both directions. The init
// functions fill the controls, and the command functions store the user's changes.
// PanelFillInProgress is 1 while the code writes to fields itself, which makes the command
// functions return at once instead of taking the new text as typing. A notification is offered to
// the held fields, the edit rows, the real fields and the shared radios in that order, and the
// first to handle it ends the search; the rest is matched against the panel's own switches and
// buttons.
enum {
    RADIO_SCROLL_CENTRE = 1059, RADIO_SCROLL_LEFT = 1069,   // 1069..1072 left, top, right, bottom
    RADIO_FRACTAL = 1066, RADIO_NOISE = 1067, RADIO_CELLULAR = 1068,
    TREND_CLASS = 1046, TREND_SCROLL = 1050,
    EDIT_TVARIANCE = 10102, EDIT_DETAIL = 10109, EDIT_MINIMUM = 10110, EDIT_MAXIMUM = 10111,
    BUTTON_PALETTE = 1034, BUTTON_CUSTOM_PALETTE = 1035,
    CHECK_LOCK = 1047, CHECK_MAX_DYNAMIC = 1048, CHECK_INVERSION = 1049, CHECK_OVERWRITE = 1051,
    TREND_MAX_DYNAMIC = 1042, TREND_INVERSION = 1043, RADIO_TYPE = 1060,
};

// A field whose value is held to a range when it loses the focus.
struct HeldField {
    int32_t Edit;
    int32_t* Value;
    // Both ends are inclusive; INT32_MIN as Min leaves the lower end open.
    int32_t Min, Max;
};

// A real field: read on every change, not negative (and at most 1 when Limited) once left.
struct RealField {
    int32_t Edit;
    float* Value;
    int Limited;
};

// Writing the text raises EN_CHANGE, so callers set PanelFillInProgress first. Otherwise the six
// decimals of "%f" would be read back and cut the variable's precision.
static void FillReal(HWND dialog, const RealField& f)
{
    char text[64];
    snprintf(text, sizeof text, "%f", (double)*f.Value);
    TrimTrailingZeros(text);
    SetDlgItemTextA(dialog, f.Edit, text);
}

// 1 when the notification was for one of the fields.
static int RealCommand(HWND panel, const RealField* fields, int count, int32_t id, int32_t code)
{
    for (int i = 0; i < count; i++) {
        const RealField& f = fields[i];
        if (f.Edit != id) continue;
        // Holds 24 characters and the terminator; longer input is cut.
        char text[25] = "";
        GetDlgItemTextA(panel, id, text, (int)sizeof text);
        if (code == EN_CHANGE) {
            float v;
            // Empty or half-typed text such as "-" does not parse and leaves the last value in
            // place. No range is applied yet, so a negative number can stand until the field is
            // left.
            if (sscanf(text, "%f", &v) == 1) *f.Value = v;
        } else if (code == EN_KILLFOCUS) {
            // The range is applied to the stored variable, not to the text: 1.5 in a limited field
            // becomes 1 and -2 becomes 0.
            float v = *f.Value;
            if (v < 0.0f) v = 0.0f;
            if (f.Limited && v > 1.0f) v = 1.0f;
            // SetDlgItemTextA sends EN_CHANGE before it returns, and that would re-enter the
            // panel's command function.
            PanelFillInProgress = 1;
            // The field is printed anew only if the value was changed; otherwise the user's own
            // text is kept and just trimmed, so digits beyond six decimals are not lost.
            if (v != *f.Value) {
                *f.Value = v;
                FillReal(panel, f);
            } else {
                TrimTrailingZeros(text);
                SetDlgItemTextA(panel, id, text);
            }
            PanelFillInProgress = 0;
        }
        // Any other notification from a listed field also counts as handled and goes no further.
        return 1;
    }
    return 0;
}

static int HeldCommand(HWND panel, const HeldField* fields, int count, int32_t id, int32_t code)
{
    // The same edit fields appear in the row tables, so everything but the loss of focus is passed
    // on for EditRowsCommand to deal with.
    if (code != EN_KILLFOCUS) return 0;
    for (int i = 0; i < count; i++) {
        const HeldField& f = fields[i];
        if (f.Edit != id) continue;
        // The variable itself is clamped, not the text: with limits 4 and 11 a stored 15 becomes
        // 11.
        int32_t v = *f.Value < f.Min ? f.Min : *f.Value > f.Max ? f.Max : *f.Value;
        *f.Value = v;
        PanelFillInProgress = 1;
        // The cast keeps the bits and TRUE prints them as signed, which matters for fields whose
        // lower end is open.
        SetDlgItemInt(panel, id, (UINT)v, TRUE);
        PanelFillInProgress = 0;
        return 1;
    }
    return 0;
}

// The noise class's own controls follow the class; the radios show it.
static void ShowClass(HWND dialog, int32_t cls)
{
    // Class numbers do not follow the order of the control numbers: fractal is 1, noise 0 and
    // cellular 2, so each radio is set by its own test.
    SetButtonCheck(dialog, RADIO_FRACTAL, cls == 1);
    SetButtonCheck(dialog, RADIO_NOISE, cls == 0);
    SetButtonCheck(dialog, RADIO_CELLULAR, cls == 2);
    const BOOL noise = cls == 0;
    // The trend button of the scroll direction is in the list, but that of the class is not, so
    // the class can be animated whichever one is chosen.
    static const int32_t noiseOnly[] = {EDIT_TVARIANCE, EDIT_DETAIL, RADIO_SCROLL_CENTRE, RADIO_SCROLL_LEFT,
                                        RADIO_SCROLL_LEFT + 1, RADIO_SCROLL_LEFT + 2, RADIO_SCROLL_LEFT + 3, TREND_SCROLL};
    // A control the dialog does not have gives a null handle and is passed over.
    for (int32_t id : noiseOnly)
        if (HWND control = GetDlgItem(dialog, id)) EnableWindow(control, noise);
}

static void ShowScroll(HWND dialog, int32_t direction)
{
    // The centre radio's number lies apart from the other four, so it is set on its own; direction
    // 3 checks 1069 + 2 = 1071, the right.
    SetButtonCheck(dialog, RADIO_SCROLL_CENTRE, direction == 0);
    for (int32_t k = 0; k < 4; k++) SetButtonCheck(dialog, RADIO_SCROLL_LEFT + k, direction == k + 1);
}

// The class and scroll radios and the two trends of a class and a direction. 1 when handled.
static int GeneratorCommand(HWND panel, int32_t id, int32_t* cls, int32_t* scroll, uint32_t classParam,
                            uint32_t scrollParam)
{
    if (id == RADIO_FRACTAL || id == RADIO_NOISE || id == RADIO_CELLULAR) {
        *cls = id == RADIO_FRACTAL ? 1 : id == RADIO_NOISE ? 0 : 2;
        ShowClass(panel, *cls);
        return 1;
    }
    // The reverse of ShowScroll: 1071 - 1069 + 1 stores direction 3, and the centre stores 0.
    if (id == RADIO_SCROLL_CENTRE || (id >= RADIO_SCROLL_LEFT && id < RADIO_SCROLL_LEFT + 4)) {
        *scroll = id == RADIO_SCROLL_CENTRE ? 0 : id - RADIO_SCROLL_LEFT + 1;
        ShowScroll(panel, *scroll);
        return 1;
    }
    // The comma opens the trend first and then returns 1, so the caller stops there.
    if (id == TREND_CLASS) return TrendOpenForParameter(classParam), 1;
    if (id == TREND_SCROLL) return TrendOpenForParameter(scrollParam), 1;
    return 0;
}

// ---- Bang ----

static const EditRow BangRows[] = {
    // edit, scroll bar, range, variable, trend button, parameter, rule
    {10103, 1094, 4, 11, &BangResolution, 1036, 17225, EDITROW_UNSIGNED},     // "Resolution"
    {10104, 1095, 1, 9999, &BangSeed, 1037, 17226, EDITROW_UNSIGNED},         // "Seed"
    {10105, 1096, 1, 9999, &BangDepth, 1038, 17227, EDITROW_UNSIGNED},        // "Depth"
    {10106, 1097, 1, 9999, &BangTurbulence, 1039, 17228, EDITROW_UNSIGNED},   // "Turb."
    {10107, 1098, 0, 255, &BangThresholdLo, 1044, 17241, EDITROW_UNSIGNED},   // "Lo"
    {10108, 1099, 0, 255, &BangThresholdHi, 1045, 17231, EDITROW_UNSIGNED},   // "Hi"
    {1077, 1100, 0, 50, &BangOverfill, 0, 0, EDITROW_UNSIGNED},               // "Overfill"
    {1076, 1101, 0, 255, &BangTransparency, 1040, 17237, EDITROW_UNSIGNED},   // "Transparency"
    {1078, 1102, 0, 5, &BangPeaking, 1041, 17242, EDITROW_UNSIGNED},          // "Peaking"
};
enum { BANG_ROWS = sizeof BangRows / sizeof BangRows[0] };

// Rows not listed here go on to EditRowsCommand even when they lose the focus. For Overfill and
// Peaking only the upper end is held: 60 becomes 50, while a negative value stays. BangCommand
// passes the length 4 as a literal, so it has to change with the table.
static const HeldField BangHeld[] = {
    {10103, &BangResolution, 4, 11}, {1076, &BangTransparency, 0, 255}, {1077, &BangOverfill, INT32_MIN, 50},
    {1078, &BangPeaking, INT32_MIN, 5},
};
// The two radii are held to 0..1; variance and detail have no upper limit. The length is again a
// literal 4 in BangCommand.
static const RealField BangReals[] = {
    {EDIT_TVARIANCE, &BangTVariance, 0}, {EDIT_DETAIL, &BangDetail, 0}, {EDIT_MINIMUM, &BangMinRadius, 1},
    {EDIT_MAXIMUM, &BangMaxRadius, 1},
};

void BangDialogInit(void)
{
    // With no dialog open there is nothing to fill, and the variables keep their values.
    if (!OpPanelDialog) return;
    // Has to be back at 0 before returning, or BangCommand would ignore every later change.
    PanelFillInProgress = 1;
    EditRowsInit(OpPanelDialog, BangRows, BANG_ROWS);
    for (const RealField& f : BangReals) FillReal(OpPanelDialog, f);
    SetButtonCheck(OpPanelDialog, CHECK_MAX_DYNAMIC, BangMaxDynamic == 1);
    SetButtonCheck(OpPanelDialog, CHECK_INVERSION, BangInversion == 1);
    SetButtonCheck(OpPanelDialog, CHECK_LOCK, BangLockPalette == 1);
    ShowScroll(OpPanelDialog, BangScrollDirection);
    ShowClass(OpPanelDialog, BangClass);
    PanelFillInProgress = 0;
}

// Uses the same rows as the init and command functions, so a scroll bar and its field share one
// range and one variable.
void BangParamLookup(int32_t scrollId, int32_t* editId, int32_t* minimum, int32_t* maximum, int32_t** value)
{
    EditRowsLookup(BangRows, BANG_ROWS, scrollId, editId, minimum, maximum, value);
}

void BangCommand(HostWindow panel, uintptr_t wParam, intptr_t)
{
    if (PanelFillInProgress) return;
    // The low word of wParam is the control and the high word its notification code.
    const int32_t id = (int32_t)LOWORD(wParam), code = (int32_t)HIWORD(wParam);
    // Comes before the rows because both know these fields, and the final clamp on leaving them
    // belongs to BangHeld.
    if (HeldCommand(panel, BangHeld, 4, id, code)) return;
    if (EditRowsCommand(panel, BangRows, BANG_ROWS, wParam)) return;
    if (RealCommand(panel, BangReals, 4, id, code)) return;
    // The last two numbers are the parameters whose trends open from the class and scroll trend
    // buttons.
    if (GeneratorCommand(panel, id, &BangClass, &BangScrollDirection, 17229, 17235)) return;
    // The state is read from the control rather than flipped, so the variable ends as 1 or 0 in
    // step with what is shown.
    if (id == CHECK_MAX_DYNAMIC) BangMaxDynamic = IsDlgButtonChecked(panel, id) == BST_CHECKED;
    if (id == CHECK_INVERSION) BangInversion = IsDlgButtonChecked(panel, id) == BST_CHECKED;
    if (id == CHECK_LOCK) BangLockPalette = IsDlgButtonChecked(panel, id) == BST_CHECKED;
    if (id == TREND_MAX_DYNAMIC) TrendOpenForParameter(17232);
    if (id == TREND_INVERSION) TrendOpenForParameter(17233);
    if (id == BUTTON_PALETTE) PaletteLibOpen(BangPalette);
}

// ---- Texture ----

static const EditRow TextureRows[] = {
    {10103, 1094, 4, 11, &TextureResolution, 1036, 17211, EDITROW_UNSIGNED},     // "Resolution"
    {10104, 1095, 1, 9999, &TextureSeed, 1037, 17212, EDITROW_UNSIGNED},         // "Seed"
    {10105, 1096, 1, 9999, &TextureDepth, 1038, 17213, EDITROW_UNSIGNED},        // "Depth"
    {10106, 1097, 1, 9999, &TextureTurbulence, 1039, 17214, EDITROW_UNSIGNED},   // "Turb."
    {10107, 1098, 0, 255, &TextureThresholdLo, 1044, 17216, EDITROW_UNSIGNED},   // "Lo"
    {10108, 1099, 0, 255, &TextureThresholdHi, 1045, 17217, EDITROW_UNSIGNED},   // "Hi"
};
enum { TEXTURE_ROWS = sizeof TextureRows / sizeof TextureRows[0] };

// Resolution is the one whole number clamped here; the other fields are left to EditRowsCommand.
// TextureCommand passes the lengths 1 and 2 of these tables as literals.
static const HeldField TextureHeld[] = {{10103, &TextureResolution, 4, 11}};
static const RealField TextureReals[] = {{EDIT_TVARIANCE, &TextureTVariance, 0}, {EDIT_DETAIL, &TextureDetail, 0}};
// These numbers mean other things on the Bang panel: 1047 is its palette lock, and 1040 and 1041
// are its trend buttons for transparency and peaking.
enum { CHECK_ILLUMINATED = 1047, TREND_ILLUMINATED = 1040, TREND_TYPE = 1041 };

static void ShowType(HWND dialog, int32_t type)
{
    // Types 0..5 use the controls 1060..1065, ending just below the class radios at 1066, so a
    // seventh type would collide with them.
    for (int32_t k = 0; k < 6; k++) SetButtonCheck(dialog, RADIO_TYPE + k, type == k);
}

void TextureDialogInit(void)
{
    if (!OpPanelDialog) return;
    // Covers the whole fill, since writing each field sends a notification that TextureCommand
    // would otherwise act on.
    PanelFillInProgress = 1;
    EditRowsInit(OpPanelDialog, TextureRows, TEXTURE_ROWS);
    for (const RealField& f : TextureReals) FillReal(OpPanelDialog, f);
    SetButtonCheck(OpPanelDialog, CHECK_ILLUMINATED, TextureIlluminated == 1);
    SetButtonCheck(OpPanelDialog, CHECK_MAX_DYNAMIC, TextureMaxDynamic == 1);
    SetButtonCheck(OpPanelDialog, CHECK_INVERSION, TextureInversion == 1);
    SetButtonCheck(OpPanelDialog, CHECK_OVERWRITE, TextureOverwrite == 1);
    ShowType(OpPanelDialog, TextureType);
    ShowScroll(OpPanelDialog, TextureScrollDirection);
    ShowClass(OpPanelDialog, TextureClass);
    PanelFillInProgress = 0;
}

void TextureParamLookup(int32_t scrollId, int32_t* editId, int32_t* minimum, int32_t* maximum, int32_t** value)
{
    EditRowsLookup(TextureRows, TEXTURE_ROWS, scrollId, editId, minimum, maximum, value);
}

void TextureCommand(HostWindow panel, uintptr_t wParam, intptr_t)
{
    if (PanelFillInProgress) return;
    const int32_t id = (int32_t)LOWORD(wParam), code = (int32_t)HIWORD(wParam);
    // The same order of offers as in BangCommand, with this panel's own tables and variables.
    if (HeldCommand(panel, TextureHeld, 1, id, code)) return;
    if (EditRowsCommand(panel, TextureRows, TEXTURE_ROWS, wParam)) return;
    if (RealCommand(panel, TextureReals, 2, id, code)) return;
    if (GeneratorCommand(panel, id, &TextureClass, &TextureScrollDirection, 17215, 17223)) return;
    // Control 1063 stores type 3. The code then runs on, and none of the later tests matches a
    // type radio.
    if (id >= RADIO_TYPE && id < RADIO_TYPE + 6) {
        TextureType = id - RADIO_TYPE;
        ShowType(panel, TextureType);
    }
    if (id == CHECK_ILLUMINATED) TextureIlluminated = IsDlgButtonChecked(panel, id) == BST_CHECKED;
    if (id == CHECK_MAX_DYNAMIC) TextureMaxDynamic = IsDlgButtonChecked(panel, id) == BST_CHECKED;
    if (id == CHECK_INVERSION) TextureInversion = IsDlgButtonChecked(panel, id) == BST_CHECKED;
    if (id == CHECK_OVERWRITE) TextureOverwrite = IsDlgButtonChecked(panel, id) == BST_CHECKED;
    if (id == TREND_ILLUMINATED) TrendOpenForParameter(17209);
    if (id == TREND_TYPE) TrendOpenForParameter(17208);
    if (id == TREND_MAX_DYNAMIC) TrendOpenForParameter(17218);
    if (id == TREND_INVERSION) TrendOpenForParameter(17219);
    // Each palette button also selects the type that goes with it, 1 for the cloud palette and 5
    // for the custom one. The radios are updated here because no type radio was clicked.
    if (id == BUTTON_PALETTE || id == BUTTON_CUSTOM_PALETTE) {
        TextureType = id == BUTTON_PALETTE ? 1 : 5;
        ShowType(panel, TextureType);
        PaletteLibOpen(id == BUTTON_PALETTE ? HeightfieldCloudPalette : HeightfieldCustomPalette);
    }
}
