// The small dialogs of the layer dialog's buttons: the master's new size, the warp zoom and
// rotation factors, and the shadow, glow and emboss parameters. Numbers are stored as their
// field loses the focus (and on OK), so a value typed before Cancel stays stored.
#include <windows.h>

#include <cstdio>

#include "core/numeric.h"
#include "services/win/msgdlg.h"
#include "layers/effects.h"
#include "layers/layerdialog.h"
#include "layers/layerlist.h"
#include "layers/warp.h"
#include "layers/win/layerdlg.h"
#include "qv_res.h"
#include "display/win/palettelib.h"
#include "services/win/dlgkit.h"

// Reads a control's text, cut to size with its closing zero. The buffer is emptied first, so
// callers parse an empty string when nothing could be read.
static void FieldText(HWND dialog, int control, char* text, int size)
{
    text[0] = 0;
    GetDlgItemTextA(dialog, control, text, size);
}

// ---- Resize Master Image ----

static void TakeSize(HWND dialog, int control, int32_t* value)
{
    char text[40];
    FieldText(dialog, control, text, sizeof text);
    LayerParseInt(text, value);
}

INT_PTR CALLBACK ResizeMasterDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        SetDialogItemLong(dialog, IDC_MASTER_X, MasterSizeX);
        SetDialogItemLong(dialog, IDC_MASTER_Y, MasterSizeY);
        return TRUE;
    case WM_CLOSE: EndDialog(dialog, 0); return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
            // The sizes are read only on OK, unlike the other numbers in these dialogs.
            // ResizeMasterCommand relies on this, as it learns of a cancel only by finding both
            // sizes unchanged.
            TakeSize(dialog, IDC_MASTER_X, &MasterSizeX);
            TakeSize(dialog, IDC_MASTER_Y, &MasterSizeY);
            EndDialog(dialog, 1);
            return TRUE;
        case IDCANCEL: EndDialog(dialog, 0); return TRUE;
        }
        break;
    }
    return FALSE;
}

void AskMasterSize(void)
{
    RunModalDialog(ResizeMasterDlgProc, "RESIZEMASTER");
}

// ---- Zoom Factor and Rotation Factor ----

static void ShowFactor(HWND dialog, float factor)
{
    char text[40];
    // %f writes six decimals, so 2.0 appears as 2.000000. A very large rotation is cut to the 39
    // characters that fit.
    snprintf(text, sizeof text, "%f", (double)factor);
    SetDlgItemTextA(dialog, IDC_FACTOR_EDIT, text);
}

// One procedure for both factor dialogs; zoom: 1 for "ZOOMFACT", 0 for "ROTFACT".
static INT_PTR FactorDialog(HWND dialog, UINT message, WPARAM wParam, int zoom)
{
    // A reference to the stored factor, not a copy, so ShowFactor below shows what the text
    // functions have just stored.
    float& factor = zoom ? WarpZoomFactor : WarpRotateFactor;
    switch (message) {
    case WM_INITDIALOG:
        ShowFactor(dialog, factor);
        WarpFactorCancelled = 0;
        SetFocus(GetDlgItem(dialog, IDC_FACTOR_EDIT));
        // FALSE keeps the focus on the field, where it was just set.
        return FALSE;
    case WM_CLOSE: EndDialog(dialog, 0); return TRUE;
    case WM_COMMAND: {
        char text[80];
        switch (LOWORD(wParam)) {
        case IDC_FACTOR_EDIT:
            if (HIWORD(wParam) != EN_KILLFOCUS) return TRUE;
            FieldText(dialog, IDC_FACTOR_EDIT, text, sizeof text);
            // The 0 says this is not yet OK, so a zoom out of range is not turned into 0 while the
            // user can still correct it.
            if (zoom ? WarpZoomFactorFromText(text, 0) : WarpRotateFactorFromText(text)) ShowFactor(dialog, factor);
            return TRUE;
        case IDOK:
            FieldText(dialog, IDC_FACTOR_EDIT, text, sizeof text);
            // The text is read again because Return does not take the focus from the field. A zoom
            // of 20 confirmed that way is outside 0.0625 to 16 and stores 0.
            if (zoom)
                WarpZoomFactorFromText(text, 1);
            else
                WarpRotateFactorFromText(text);
            EndDialog(dialog, 1);
            return TRUE;
        case IDCANCEL:
            WarpFactorCancelled = 1;
            EndDialog(dialog, 0);
            return TRUE;
        }
        break;
    }
    }
    return FALSE;
}

INT_PTR CALLBACK ZoomFactorDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    return FactorDialog(dialog, message, wParam, 1);
}

INT_PTR CALLBACK RotateFactorDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    return FactorDialog(dialog, message, wParam, 0);
}

float AskWarpZoomFactor(void)
{
    // Saved before the dialog runs, because the field stores its number on losing the focus, which
    // can happen before Cancel. WarpFactorDialogResult needs the old value to put back.
    float kept = WarpZoomFactor;
    RunModalDialog(ZoomFactorDlgProc, "ZOOMFACT");
    return WarpFactorDialogResult(&WarpZoomFactor, kept);
}

float AskWarpRotateFactor(void)
{
    // Kept for the same reason as in AskWarpZoomFactor.
    float kept = WarpRotateFactor;
    RunModalDialog(RotateFactorDlgProc, "ROTFACT");
    return WarpFactorDialogResult(&WarpRotateFactor, kept);
}

// ---- Shadow, Glow and Emboss parameters ----

struct EffectField {
    // Also the mark of an unused entry when 0; Value is null there and must not be followed.
    int Control;
    int32_t* Value;
};

// What sets one effect's dialog apart from the others, so that EffectParams can serve all three.
// The table is indexed by effect kind, so a new effect needs its entry at the matching position.
struct EffectDialog {
    const char* Template;
    EffectField Fields[3];   // unused fields have control 0
    EffectColor* Color;      // null: no swatch
    const char* ColorTitle;
};

// ORDER: LayerEffectKind
static const EffectDialog EffectDialogs[] = {
    {"SHADPARMS",
     {{IDC_EFFECT_FIRST, &ShadowOffsetX}, {IDC_EFFECT_SECOND, &ShadowOffsetY}, {IDC_EFFECT_THIRD, &ShadowDiffusion}},
     &ShadowColor,
     "Shadow Color"},
    {"GLOWPARMS", {{IDC_EFFECT_FIRST, &GlowExpansion}, {IDC_EFFECT_THIRD, &GlowDiffusion}, {0, nullptr}}, &GlowColor,
     "Glow Color"},
    {"EMBOSSPARMS", {{IDC_EFFECT_FIRST, &EmbossDiffusion}, {IDC_EFFECT_SECOND, &EmbossIntensity}, {0, nullptr}},
     nullptr, nullptr},
};

// Shared by the three effect dialogs, which works because each runs modally and AskEffect reads it
// right after. Only OK sets it.
static int16_t EffectConfirmed;

static void PaintEffectSwatch(HWND dialog, const EffectColor* color)
{
    if (!color) return;
    DrawDlgItemBevel(dialog, IDC_EFFECT_SWATCH);
    // The stored components can lie outside a byte, so they are limited before the cast: 300 is
    // painted as 255, where a bare cast would give 44.
    PaintColorSwatch(dialog, IDC_EFFECT_SWATCH, (uint8_t)ClampInt(color->Red, 0, 255),
                     (uint8_t)ClampInt(color->Green, 0, 255), (uint8_t)ClampInt(color->Blue, 0, 255));
}

static void TakeEffectField(HWND dialog, const EffectField& field)
{
    char text[20];
    FieldText(dialog, field.Control, text, sizeof text);
    EffectNumberFromText(field.Value, text);
}

static void AskEffectColor(HWND dialog, const EffectDialog& d)
{
    // The stored colour itself is handed over, so a colour chosen here remains even if the effect
    // dialog is then cancelled.
    AskColor(&d.Color->Red, &d.Color->Green, &d.Color->Blue, d.ColorTitle);
    PaintEffectSwatch(dialog, d.Color);
}

static INT_PTR EffectParams(HWND dialog, UINT message, WPARAM wParam, int kind)
{
    const EffectDialog& d = EffectDialogs[kind];
    switch (message) {
    case WM_INITDIALOG:
        EffectConfirmed = 0;
        // The control number is tested before Value is followed, since unused entries hold a null
        // pointer.
        for (const EffectField& field : d.Fields)
            if (field.Control) SetDialogItemLong(dialog, field.Control, *field.Value);
        if (kind == LAYER_EFFECT_EMBOSS) CheckDlgButton(dialog, IDC_EMBOSS_REVERSE, EmbossReverse ? BST_CHECKED : 0);
        PaintEffectSwatch(dialog, d.Color);
        return TRUE;
    // The swatch is drawn from here, and FALSE then lets the default handling do its own painting
    // and validate the window. Without that Windows would keep sending WM_PAINT.
    case WM_PAINT: PaintEffectSwatch(dialog, d.Color); return FALSE;
    case WM_CLOSE: EndDialog(dialog, 0); return TRUE;
    case WM_COMMAND: {
        int id = LOWORD(wParam);
        // Number fields are looked up before the switch. The test for a nonzero control keeps a
        // message with id 0 from matching an unused entry.
        for (const EffectField& field : d.Fields)
            if (field.Control && field.Control == id) {
                if (HIWORD(wParam) == EN_KILLFOCUS) TakeEffectField(dialog, field);
                return TRUE;
            }
        switch (id) {
        case IDC_EFFECT_SET:
            // Emboss has no colour, and AskEffectColor follows the pointer without a test of its
            // own.
            if (d.Color) AskEffectColor(dialog, d);
            return TRUE;
        // Stored at the click, so Cancel does not undo it.
        case IDC_EMBOSS_REVERSE: EmbossReverse = IsDlgButtonChecked(dialog, id) == BST_CHECKED; return TRUE;
        // A number typed and confirmed with Enter never left its field: it is taken here.
        case IDOK:
            for (const EffectField& field : d.Fields)
                if (field.Control) TakeEffectField(dialog, field);
            EffectConfirmed = 1;
            EndDialog(dialog, 1);
            return TRUE;
        case IDCANCEL: EndDialog(dialog, 0); return TRUE;
        }
        break;
    }
    }
    return FALSE;
}

// RunModalDialog is given only a procedure and a template name, so each effect has its own small
// procedure to supply the kind.
INT_PTR CALLBACK ShadowParamsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    return EffectParams(dialog, message, wParam, LAYER_EFFECT_SHADOW);
}

INT_PTR CALLBACK GlowParamsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    return EffectParams(dialog, message, wParam, LAYER_EFFECT_GLOW);
}

INT_PTR CALLBACK EmbossParamsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    return EffectParams(dialog, message, wParam, LAYER_EFFECT_EMBOSS);
}

static int AskEffect(DLGPROC procedure, int kind)
{
    // Cleared here as well as in WM_INITDIALOG, so the answer is 0 even if the dialog never opens.
    EffectConfirmed = 0;
    RunModalDialog(procedure, EffectDialogs[kind].Template);
    return EffectConfirmed;
}

int AskShadowParams(void) { return AskEffect(ShadowParamsDlgProc, LAYER_EFFECT_SHADOW); }
int AskGlowParams(void) { return AskEffect(GlowParamsDlgProc, LAYER_EFFECT_GLOW); }
int AskEmbossParams(void) { return AskEffect(EmbossParamsDlgProc, LAYER_EFFECT_EMBOSS); }
