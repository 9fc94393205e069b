// "New Image Details" (modal) and "New Heightfield Details" (modeless). New Image makes a
// blank image from typed or preset settings and remembers it for "LN&I"; New Heightfield
// collects the generator's settings and hands them to the 3-D subsystem.
#include <windows.h>

#include <cstdio>

#include "core/image.h"
#include "core/numeric.h"
#include "display/newimage.h"
#include "services/win/msgdlg.h"
#include "display/imagelist.h"
#include "display/win/drawwin.h"
#include "imagefiles/win/filedlg.h"
#include "qv_res.h"
#include "services/globaltables.h"
#include "shell/newimage.h"
#include "display/displaysettings.h"
#include "shell/shellsettings.h"
#include "services/shellstate.h"
#include "display/win/palettelib.h"
#include "scene3d/terrain.h"
#include "shell/win/shellwin.h"

static int32_t NewImageFocusId;     // the control that had the focus at the last command
// Cleared when the dialog starts to fill and set once every field is in, so commands sent by the
// filling itself draw no background swatch.
static int16_t NewImageLaidOut;     // the background swatch may be drawn

enum { NEW_IMAGE_PRESETS = 4 };
static const int PresetMakeIds[NEW_IMAGE_PRESETS] = {IDC_NEW_PRESET_MAKE1, IDC_NEW_PRESET_MAKE2,
                                                     IDC_NEW_PRESET_MAKE3, IDC_NEW_PRESET_MAKE4};

// Rewrites the menu item with id 40055 in place and keeps that id, so its command still arrives
// under the same number. Before the frame window exists there is no menu to change and the call
// does nothing.
void MenuUpdateLastNewImage(void)
{
    if (!FrameWindow) return;
    char text[100];
    LastNewImageMenuText(text, sizeof text);
    ModifyMenuA(GetMenu(FrameWindow), 40055, MF_BYCOMMAND | MF_STRING, 40055, text);
}

// ---- Swatches, in client pixels ----

static void DrawBackgroundSwatch(HWND dialog)
{
    if (!NewImageLaidOut) return;
    DrawFilledRect(dialog, 45, 200, 145, 236, (uint8_t)NewImageRed, (uint8_t)NewImageGreen, (uint8_t)NewImageBlue);
}

static void DrawPresetSwatch(HWND dialog, int32_t i)
{
    const int32_t* c = NewImagePresetColor[i];
    // Each preset's swatch is 16 pixels high on a 25-pixel pitch: preset 0 spans 15 to 31, preset
    // 3 spans 90 to 106.
    DrawFilledRect(dialog, 10, 15 + 25 * i, 85, 31 + 25 * i, (uint8_t)c[0], (uint8_t)c[1], (uint8_t)c[2]);
}

static void DrawSwatches(HWND dialog)
{
    DrawBackgroundSwatch(dialog);
    for (int32_t i = 0; i < NEW_IMAGE_PRESETS; i++) DrawPresetSwatch(dialog, i);
}

// ---- Fields ----

static int32_t Field(HWND dialog, int id)
{
    return DlgItemGetInt(dialog, id, nullptr, 1);
}

// Works from the globals, not from the boxes, so typed values show up here only after
// TakeMainFields has run.
static void ShowSizes(HWND dialog)
{
    char inches[64], mm[64];
    // One size is passed for both buffers, so inches and mm must stay equally long.
    NewImageSizeTexts(NewImageWidth, NewImageHeight, NewImageXRes, NewImageYRes, inches, mm, sizeof inches);
    SetDlgItemTextA(dialog, IDC_NEW_INCHES, inches);
    SetDlgItemTextA(dialog, IDC_NEW_MM, mm);
}

static void TakeMainFields(HWND dialog)
{
    NewImageWidth = Field(dialog, IDC_NEW_WIDTH);
    NewImageHeight = Field(dialog, IDC_NEW_HEIGHT);
    NewImageXRes = Field(dialog, IDC_NEW_DPI_X);
    NewImageYRes = Field(dialog, IDC_NEW_DPI_Y);
    // The buffer needs room for the terminator beyond NEW_IMAGE_NAME_MAX, the same limit the edit
    // box gets in NewImageInit.
    GetDlgItemTextA(dialog, IDC_NEW_NAME, NewImageName, NEW_IMAGE_NAME_MAX + 1);
}

// Copies the typed and ticked settings into the globals. Colours are not read here because the
// colour buttons store them as soon as they are chosen.
void StoreNewImageFields(HWND dialog)
{
    for (int32_t i = 0; i < NEW_IMAGE_PRESETS; i++) {
        // Width and height ids alternate from IDC_NEW_PRESET_WIDTH: preset 2 has its width at
        // offset 4 and its height at offset 5.
        NewImagePresetSize[i][0] = Field(dialog, IDC_NEW_PRESET_WIDTH + 2 * i);
        NewImagePresetSize[i][1] = Field(dialog, IDC_NEW_PRESET_WIDTH + 2 * i + 1);
        // The first three elements of a preset's colour row are red, green and blue; the fourth is
        // its transparency flag.
        NewImagePresetColor[i][3] = IsDlgButtonChecked(dialog, IDC_NEW_PRESET_TX + i) == BST_CHECKED;
    }
    TakeMainFields(dialog);
    TransNewImage = IsDlgButtonChecked(dialog, IDC_NEW_TRANSPARENT) == BST_CHECKED;
}

static void NewImageInit(HWND dialog)
{
    // Defaults are made only while no width is held, so later openings show the last settings.
    // They come from the first open image, or are 640 x 480 at 75 when there is none.
    if (NewImageWidth <= 0) {
        const ImageRecord* first = ImageCount > 0 ? ImageList[0] : nullptr;
        NewImageWidth = first ? first->Width : 640;
        NewImageHeight = first ? first->Height : 480;
        // Resolution is kept as a fraction and only its whole part is used: 1441 over 20 gives 72.
        NewImageXRes = first ? first->XResNum / NonZeroDivisor(first->XResDen) : 75;
        NewImageYRes = first ? first->YResNum / NonZeroDivisor(first->YResDen) : 75;
        NewImageRed = NewImageGreen = NewImageBlue = 0;
        snprintf(NewImageName, sizeof NewImageName, "new");
    }
    // The limit holds for typing only; text set by the program is not cut by it.
    SendDlgItemMessageA(dialog, IDC_NEW_NAME, EM_LIMITTEXT, NEW_IMAGE_NAME_MAX, 0);
    CheckDlgButton(dialog, IDC_NEW_TRANSPARENT, TransNewImage ? BST_CHECKED : BST_UNCHECKED);
    for (int32_t i = 0; i < NEW_IMAGE_PRESETS; i++) {
        CheckDlgButton(dialog, IDC_NEW_PRESET_TX + i, NewImagePresetColor[i][3] ? BST_CHECKED : BST_UNCHECKED);
        SetDialogItemLong(dialog, IDC_NEW_PRESET_WIDTH + 2 * i, NewImagePresetSize[i][0]);
        SetDialogItemLong(dialog, IDC_NEW_PRESET_WIDTH + 2 * i + 1, NewImagePresetSize[i][1]);
    }
    SetDlgItemTextA(dialog, IDC_NEW_NAME, NewImageName);
    SetDialogItemLong(dialog, IDC_NEW_WIDTH, NewImageWidth);
    SetDialogItemLong(dialog, IDC_NEW_HEIGHT, NewImageHeight);
    SetDialogItemLong(dialog, IDC_NEW_DPI_X, NewImageXRes);
    SetDialogItemLong(dialog, IDC_NEW_DPI_Y, NewImageYRes);
    ShowSizes(dialog);
    // Filling the boxes sends commands that may have recorded a focus. Back at 0, the next command
    // that finds a focused control only notes it and reads nothing.
    NewImageFocusId = 0;
    NewImageLaidOut = 1;
    DrawSwatches(dialog);
}

// Only the three colour channels are passed on, so a preset's transparency flag in color[3] stays
// as it was.
static void AskBackground(int32_t* color, const char* title)
{
    AskColor(&color[0], &color[1], &color[2], title);
}

// Reads no control, so both callers first put their settings into the globals. EndDialog only
// marks the dialog as finished; it goes away after its procedure returns, so the remaining calls
// run before that.
static void MakeAndClose(HWND dialog)
{
    EndDialog(dialog, 1);
    RememberNewImage();
    MenuUpdateLastNewImage();
    CreateNewImage();
}

// The focus has moved on from a field: the typed values are taken and the sizes shown again.
static void TakeWhenFocusMoved(HWND dialog)
{
    // Without a focused control the dialog is being filled or closed: nothing was typed.
    int32_t focus = FocusedControlId(dialog);
    if (focus == 0 || focus == NewImageFocusId) return;
    // With no earlier control on record there is no field that the user could have left, so this
    // focus is only noted.
    int first = NewImageFocusId == 0;
    NewImageFocusId = focus;
    if (!first) {
        // Going from the width box to the height box after typing 800 takes all five main fields,
        // and ShowSizes then works with the 800.
        TakeMainFields(dialog);
        ShowSizes(dialog);
    }
    DrawBackgroundSwatch(dialog);
}

// Gets the control id without the notification code, so each notification from a control,
// including a change of focus, passes through the focus check first.
static void NewImageCommand(HWND dialog, int id)
{
    TakeWhenFocusMoved(dialog);
    for (int32_t i = 0; i < NEW_IMAGE_PRESETS; i++) {
        if (id == IDC_NEW_PRESET_COLOR + i) {
            AskBackground(NewImagePresetColor[i], "New Image Preset");
            DrawPresetSwatch(dialog, i);
            return;
        }
        if (id == PresetMakeIds[i]) {
            // The boxes are stored first so that the preset row holds what was just typed. Storing
            // also writes the main settings, so doing it after NewImageFromPreset could overwrite
            // what that call had set.
            StoreNewImageFields(dialog);
            NewImageFromPreset(i);
            MakeAndClose(dialog);
            return;
        }
    }
    switch (id) {
    case IDC_NEW_COLOR: {
        // The background lives in three separate globals, while AskBackground wants an array: the
        // channels are copied out and back.
        int32_t color[3] = {NewImageRed, NewImageGreen, NewImageBlue};
        AskBackground(color, "New Image");
        NewImageRed = color[0], NewImageGreen = color[1], NewImageBlue = color[2];
        DrawBackgroundSwatch(dialog);
        return;
    }
    case IDOK:
        StoreNewImageFields(dialog);
        MakeAndClose(dialog);
        return;
    case IDC_CANCEL_BUTTON:
    case IDCANCEL:
        // Cancel takes one off NewImageNumber but never brings it below zero.
        if (NewImageNumber > 0) NewImageNumber--;
        EndDialog(dialog, 0);
        return;
    }
}

INT_PTR CALLBACK NewImageDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        NewImageLaidOut = 0;
        NewImageFocusId = 0;
        NewImageInit(dialog);
        return TRUE;
    // FALSE hands the message on to the default dialog handling, which validates the window. No
    // BeginPaint is made here, so answering TRUE would keep the paint messages coming.
    case WM_PAINT: DrawSwatches(dialog); return FALSE;
    case WM_CLOSE:
        // The close box still keeps the transparency tick; the other main settings stay as the
        // last focus change left them.
        TransNewImage = IsDlgButtonChecked(dialog, IDC_NEW_TRANSPARENT) == BST_CHECKED;
        EndDialog(dialog, 0);
        return TRUE;
    case WM_COMMAND: NewImageCommand(dialog, LOWORD(wParam)); return TRUE;
    }
    return FALSE;
}

// ---- New Heightfield (modeless) ----

static int32_t HeightfieldFocusId;

static const int ClassRadios[] = {IDC_HF_NOISE, IDC_HF_FRACTAL, IDC_HF_CELLULAR};   // by HF_CLASS_*

static void HeightfieldInit(HWND dialog)
{
    HeightfieldFocusId = 0;
    // The background globals are shared with the New Image dialog, so opening this one turns that
    // dialog's background black too.
    NewImageRed = NewImageGreen = NewImageBlue = 0;
    HeightfieldSettingsRecord& s = HeightfieldSettings;
    // An exponent of 0 means that no size has been set yet.
    if (s.SizeExponent == 0) s.SizeExponent = HF_SIZE_DEFAULT;
    SetDlgItemTextA(dialog, IDC_HF_NAME, NewHeightfieldName);
    SetDialogItemLong(dialog, IDC_HF_SIZE, s.SizeExponent);
    SetDialogItemLong(dialog, IDC_HF_SEED, s.Seed);
    SetDialogItemLong(dialog, IDC_HF_DEPTH, s.Depth);
    SetDialogItemLong(dialog, IDC_HF_TURBULENCE, s.Turbulence);
    SetDialogItemLong(dialog, IDC_HF_LOW, s.LowThreshold);
    SetDialogItemLong(dialog, IDC_HF_HIGH, s.HighThreshold);
    // The type buttons have consecutive ids, so the type is the offset from the first. Clamping
    // keeps a stored value outside the range from naming a control outside the group.
    CheckRadioButton(dialog, IDC_HF_TYPE_FIRST, IDC_HF_TYPE_FIRST + HF_TYPE_CUSTOM,
                     IDC_HF_TYPE_FIRST + ClampInt(s.Type, HF_TYPE_HEIGHTFIELD, HF_TYPE_CUSTOM));
    // The position in ClassRadios is the class number: class 1 ticks IDC_HF_FRACTAL.
    for (int i = 0; i < 3; i++) CheckDlgButton(dialog, ClassRadios[i], s.Class == i ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, IDC_HF_ILLUMINATED, s.Illuminated ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, IDC_HF_MAX_DYNAMIC, s.MaxDynamic ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, IDC_HF_INVERSION, s.Inversion ? BST_CHECKED : BST_UNCHECKED);
}

static void TakeHeightfieldNumbers(HWND dialog)
{
    // Turbulence goes last here, after the two thresholds, although HeightfieldInit shows it
    // before them.
    HeightfieldTakeNumbers(Field(dialog, IDC_HF_SIZE), Field(dialog, IDC_HF_SEED), Field(dialog, IDC_HF_DEPTH),
                           Field(dialog, IDC_HF_LOW), Field(dialog, IDC_HF_HIGH), Field(dialog, IDC_HF_TURBULENCE));
    GetDlgItemTextA(dialog, IDC_HF_NAME, NewHeightfieldName, sizeof NewHeightfieldName);
}

// A modeless dialog ends with DestroyWindow, not EndDialog. The globals are cleared first so that
// they never name a destroyed window.
static void EndHeightfield(HWND dialog)
{
    ActiveModelessDialog = 0;
    NewHeightfieldDialog = nullptr;
    DestroyWindow(dialog);
}

// Stores the type at once, so a later Cancel does not undo it. With a null palette only the type
// changes and no palette window is asked for.
static void ChoosePalette(HWND dialog, int type, PaletteRecord* palette)
{
    CheckRadioButton(dialog, IDC_HF_TYPE_FIRST, IDC_HF_TYPE_FIRST + HF_TYPE_CUSTOM, IDC_HF_TYPE_FIRST + type);
    HeightfieldSettings.Type = type;
    if (palette) PaletteLibOpen(palette);
}

static void HeightfieldCommand(HWND dialog, int id)
{
    int32_t focus = FocusedControlId(dialog);
    if (focus != 0 && focus != HeightfieldFocusId) {
        // As in the New Image dialog, the first focus is only noted; from then on each change of
        // control takes the numbers.
        if (HeightfieldFocusId != 0) TakeHeightfieldNumbers(dialog);
        HeightfieldFocusId = focus;
    }
    HeightfieldSettingsRecord& s = HeightfieldSettings;
    switch (id) {
    // The class is stored on the click, while the type buttons and the three check boxes wait for
    // OK.
    case IDC_HF_NOISE: s.Class = HF_CLASS_NOISE; return;
    case IDC_HF_FRACTAL: s.Class = HF_CLASS_FRACTAL; return;
    case IDC_HF_CELLULAR: s.Class = HF_CLASS_CELLULAR; return;
    case IDC_HF_CUSTOM_PALETTE: ChoosePalette(dialog, HF_TYPE_CUSTOM, HeightfieldCustomPalette); return;
    case IDC_HF_CLOUD_PALETTE: ChoosePalette(dialog, HF_TYPE_CLOUDFIELD, HeightfieldCloudPalette); return;
    case IDOK:
        // A number typed and confirmed with Enter has not lost the focus: it is taken too.
        TakeHeightfieldNumbers(dialog);
        // If no type button is ticked, the type already stored stays.
        for (int t = HF_TYPE_HEIGHTFIELD; t <= HF_TYPE_CUSTOM; t++)
            if (IsDlgButtonChecked(dialog, IDC_HF_TYPE_FIRST + t) == BST_CHECKED) s.Type = t;
        s.Illuminated = IsDlgButtonChecked(dialog, IDC_HF_ILLUMINATED) == BST_CHECKED;
        s.MaxDynamic = IsDlgButtonChecked(dialog, IDC_HF_MAX_DYNAMIC) == BST_CHECKED;
        s.Inversion = IsDlgButtonChecked(dialog, IDC_HF_INVERSION) == BST_CHECKED;
        // The controls are gone after this call, so everything that has to be read from them is
        // read above. The reference s names the global settings and stays valid.
        EndHeightfield(dialog);
        CreateHeightfield(s.SizeExponent);
        return;
    case IDC_CANCEL_BUTTON:
    case IDCANCEL:
        if (HeightfieldCounter > 0) HeightfieldCounter--;
        EndHeightfield(dialog);
        return;
    }
}

INT_PTR CALLBACK NewHeightfieldDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG: HeightfieldInit(dialog); return TRUE;
    case WM_ACTIVATE:
        // The two globals name this dialog only while it is active; any activation, by mouse or
        // otherwise, sets them again.
        if (LOWORD(wParam) == WA_INACTIVE) {
            ActiveModelessDialog = 0;
            NewHeightfieldDialog = nullptr;
        } else {
            ActiveModelessDialog = 1;
            NewHeightfieldDialog = dialog;
        }
        return FALSE;
    case WM_CLOSE: EndHeightfield(dialog); return TRUE;
    case WM_COMMAND: HeightfieldCommand(dialog, LOWORD(wParam)); return TRUE;
    }
    return FALSE;
}
