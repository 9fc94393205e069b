// Filling the Stroke panel from the Stroke globals: the brush and mode combos, the radio groups,
// switches and number fields. Controls that do not apply to the current modes are disabled and
// show no text; the commands that read them back are the Collage group's panel commands.
#include "ops/geometry/win/stroke_panel.h"

#include <initializer_list>

#include <cstdio>

#include "core/image.h"
#include "opframework/opstate.h"
#include "opframework/win/oppanel.h"
#include "ops/geometry/geometryops.h"
#include "ops/geometry/stroke.h"
#include "services/shellstate.h"

// Shows the Stroke globals in the panel's controls. StrokeFillPanel runs the whole pass: it fills
// the combos, brings the sizes and shadow settings into range, sets marks, numbers and radio
// groups through the small helpers, and calls ApplyModes last. That order matters, because
// ApplyModes empties controls that the earlier steps have just filled.
static void Number(HWND dialog, int control, int32_t value)
{
    SetDlgItemInt(dialog, control, (UINT)value, TRUE);
}

// Six decimals are shown, so 0.5 reads 0.500000; even the largest float needs fewer than the 64
// bytes.
static void Real(HWND dialog, int control, float value)
{
    char text[64];
    snprintf(text, sizeof text, "%f", value);
    SetDlgItemTextA(dialog, control, text);
}

// The ids and values run in parallel, and both must hold at least count entries. Every button is
// set or cleared, so a current value that is not listed leaves the whole group unmarked.
static void Radios(HWND dialog, const int* ids, const int32_t* values, int count, int32_t current)
{
    for (int i = 0; i < count; i++) SetButtonCheck(dialog, ids[i], values[i] == current);
}

static float Within(float v, float lo, float hi)
{
    return v > lo ? (v < hi ? v : hi) : lo;   // a value that is no number becomes lo
}

// Disabled controls are emptied: edits lose their text, check boxes their mark.
static void ApplyModes(HWND dialog, int layered)
{
    // Only the ids listed here are enabled or disabled by mode; another such control needs an
    // entry here as well as an answer from StrokeControlApplies.
    static const int controls[] = {1049, 1051, 10106, 1055, 1056, 1074, 1052, 1034, 1047,
                                   1067, 1069, 1048, 10104, 1054, 10112, 1057};
    char cls[16];
    for (int id : controls) {
        HWND item = GetDlgItem(dialog, id);
        if (!item) continue;
        const int on = StrokeControlApplies(id, layered);
        EnableWindow(item, on);
        if (on) continue;
        // The class name tells edits from check boxes; a name cut short by the small buffer still
        // cannot equal "Edit".
        GetClassNameA(item, cls, sizeof cls);
        if (!lstrcmpiA(cls, "Edit")) SetWindowTextA(item, "");
        else SetButtonCheck(dialog, id, 0);
    }
}

static void FillColorModeCombo(HWND dialog)
{
    // With the flag set, the combo keeps both its items and its selection.
    if (SuppressPanelImageLists) return;
    SendDlgItemMessageA(dialog, 1050, CB_RESETCONTENT, 0, 0);
    // The order is the meaning: the item's position is the StrokeColorMode value, so 0 selects
    // Matte Colors and 2 selects Palette Colors.
    for (const char* mode : {"Matte Colors", "Add Colors", "Palette Colors"})
        SendDlgItemMessageA(dialog, 1050, CB_ADDSTRING, 0, (LPARAM)mode);
    SendDlgItemMessageA(dialog, 1050, CB_SETCURSEL, (WPARAM)StrokeColorMode, 0);
}

void StrokeFillPanel(HWND dialog)
{
    FillBrushImageCombo(dialog);
    FillColorModeCombo(dialog);
    // The limits are written back to the globals, not just shown, so a size of 12 is 9.5 from here
    // on.
    StrokeSize1 = Within(StrokeSize1, 0.05f, 9.5f);
    StrokeSize2 = Within(StrokeSize2, 0.05f, 9.5f);
    if (StrokeShadowBlend < 0) StrokeShadowBlend = 0;
    if (StrokeShadowBlend > 100) StrokeShadowBlend = 100;
    if (StrokeShadowSoftness < 0) StrokeShadowSoftness = 0;
    if (StrokeShadowSoftness > 100) StrokeShadowSoftness = 100;

    const struct {
        int Id;
        int32_t* Value;
    } checks[] = {{1047, &StrokePaletteSmooth}, {1067, &StrokePaletteWrap},   {1068, &StrokeAbsTransparency},
                  {1048, &StrokeSmoothAbsTransparency}, {1069, &StrokeHueLock}, {1054, &StrokeDisplacementReseed},
                  {1049, &StrokeImageBarrel}, {1051, &StrokeBarrelRandom},   {1074, &StrokeBarrelReverse},
                  {1052, &StrokeBarrelZero},  {1053, &StrokeGhostWrite},     {1055, &StrokeBarrelReseed},
                  {1056, &StrokeBarrelNoRepeat}, {1083, &StrokeSizeReseed},  {1084, &StrokeRotateReseed},
                  {1057, &StrokeFlipReseed},  {1093, &StrokeShadow}};
    for (const auto& c : checks) SetButtonCheck(dialog, c.Id, *c.Value != 0);

    const struct {
        int Id;
        int32_t* Value;
    } numbers[] = {{10102, &StrokeInterval},  {10105, &StrokeRoughness},     {10104, &StrokeDisplacementSeed},
                   {10106, &StrokeBarrelSeed}, {10108, &StrokeSizeSeed},     {10111, &StrokeRotateSeed},
                   {10112, &StrokeFlipSeed},  {10116, &StrokeShadowBlend},   {10115, &StrokeShadowSoftness},
                   {10114, &StrokeShadowOffsetX}, {10113, &StrokeShadowOffsetY}};
    for (const auto& n : numbers) Number(dialog, n.Id, *n.Value);
    Real(dialog, 10103, StrokeSize1);
    Real(dialog, 10107, StrokeSize2);
    Real(dialog, 10109, StrokeRotate1);
    Real(dialog, 10110, StrokeRotate2);

    static const int fades[] = {1059, 1060, 1061, 1064, 1076};
    static const int32_t fadeValues[] = {0, 1, 2, 3, 4};
    Radios(dialog, fades, fadeValues, 5, StrokeFadeMode);
    static const int sizes[] = {1082, 1062, 1063, 1065, 1066};
    // There is no button for 3, so a StrokeSizeMode of 3 leaves this group unmarked.
    static const int32_t sizeValues[] = {0, 1, 2, 4, 5};
    Radios(dialog, sizes, sizeValues, 5, StrokeSizeMode);
    static const int turns[] = {1085, 1071, 1072, 1073, 1075, 1070};
    static const int32_t turnValues[] = {0, 1, 2, 3, 4, 5};
    Radios(dialog, turns, turnValues, 6, StrokeRotationMode);
    // StrokeFlipMode packs two choices, one in its low four bits and one in the next four: 0x24
    // marks 1089 in this group and 1091 in the one below.
    static const int flipsH[] = {1086, 1087, 1089};
    static const int32_t flipHValues[] = {0, 1, 4};
    Radios(dialog, flipsH, flipHValues, 3, StrokeFlipMode & 0x0F);
    static const int flipsV[] = {1090, 1091, 1092};
    static const int32_t flipVValues[] = {0x10, 0x20, 0x40};
    const int32_t high = StrokeFlipMode & 0xF0;
    // Any other high part, including 0, marks the first button; the global itself is not changed.
    Radios(dialog, flipsV, flipVValues, 3, high == 0x20 || high == 0x40 ? high : 0x10);

    const ImageRecord* brush = BrushImage;
    // Has to stay last, or the values written above would reappear in disabled controls. Without a
    // brush image, layered is 0.
    ApplyModes(dialog, brush && (brush->IsLayer || brush->IsMaster));
}
