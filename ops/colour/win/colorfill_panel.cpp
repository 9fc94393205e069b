// The panel of Color Fill: three rows for the fill colour, its swatch, the sixteen custom
// colours of the picker (a click takes one), "Set Color" and the colour as hexadecimal. Every
// callback ends by writing the three components in hexadecimal into 6190, 6191 and 6192.
#include <windows.h>

#include <cstdio>

#include "core/messages.h"
#include "display/customcolor.h"
#include "display/win/palettelib.h"
#include "ops/colour/colourops.h"
#include "animation/trends.h"
#include "display/viewtable.h"
#include "opframework/win/oppanel.h"
#include "services/opids.h"
#include "services/win/dlgkit.h"

// Keeps the Color Fill panel in step with FillColor, the three component values its controls read
// and change. A scroll bar or edit gets a pointer into FillColor through Lookup, while a custom
// swatch or the picker writes all three components at once; the callbacks then redraw what depends
// on them. FillColor itself is not clamped here: only the painted colour, the hexadecimal text and
// the scroll position go through Byte.
enum {
    FILL_SWATCH = 6600,
    SET_COLOR = 6602,
    HEX_RED = 6190,
    CUSTOM_FIRST = 6601   // then 6603 .. 6617
};

// One row per channel: scroll bar, edit, Trend button, caption id.
static const struct {
    int32_t Scroll, Edit, Trend, ParamId;
} Rows[3] = {{6204, 6206, 6208, 13910}, {6212, 6214, 6216, 13920}, {6220, 6222, 6224, 13930}};

// Swatch 0 has the id just below SET_COLOR and the rest follow just above it, so 6602 is skipped:
// index 1 gives 6603 and index 15 gives 6617.
static int CustomSwatchId(int32_t index)
{
    return index == 0 ? CUSTOM_FIRST : 6602 + index;
}

static uint8_t Byte(int32_t v)
{
    return (uint8_t)(v < 0 ? 0 : v > 255 ? 255 : v);
}

static void ShowHex(void)
{
    if (!OpPanelDialog) return;
    for (int c = 0; c < 3; c++) {
        char text[8];
        // HEX_RED + c relies on the three boxes having consecutive ids. Byte caps the value at
        // 255, so the text is two digits at most.
        snprintf(text, sizeof text, "%02X", Byte(FillColor[c]));
        SetDlgItemTextA(OpPanelDialog, HEX_RED + c, text);
    }
}

static void PaintFill(void)
{
    FrameColorSwatch((intptr_t)OpPanelDialog, FILL_SWATCH);
    PaintColorSwatchRGB((intptr_t)OpPanelDialog, FILL_SWATCH, Byte(FillColor[0]), Byte(FillColor[1]), Byte(FillColor[2]));
}

static void PaintCustom(void)
{
    for (int32_t i = 0; i < 16; i++) {
        int32_t r = 0, g = 0, b = 0;
        CustomColorGet(i, &r, &g, &b);
        FrameColorSwatch((intptr_t)OpPanelDialog, CustomSwatchId(i));
        PaintColorSwatchRGB((intptr_t)OpPanelDialog, CustomSwatchId(i), Byte(r), Byte(g), Byte(b));
    }
}

// The arrows run upward: position = max - value.
static void ShowRows(void)
{
    for (int c = 0; c < 3; c++) {
        HWND bar = GetDlgItem(OpPanelDialog, Rows[c].Scroll);
        if (bar) {
            SetScrollRange(bar, SB_CTL, 0, 255, FALSE);
            // A stored 200 puts the thumb at 55. The edit below gets the unclamped number, so 300
            // reads as 300 while the thumb stands at 0.
            SetScrollPos(bar, SB_CTL, 255 - Byte(FillColor[c]), TRUE);
        }
        SetDlgItemInt(OpPanelDialog, Rows[c].Edit, (UINT)FillColor[c], TRUE);
    }
}

void ColorFillPanelOpen(void)
{
    PaintFill();
    ShowHex();
}

void ColorFillDialogInit(void)
{
    if (!OpPanelDialog) return;
    ShowRows();
    PaintFill();
    PaintCustom();
    ShowHex();
}

void ColorFillMouseDown(HostWindow, uintptr_t, intptr_t lParam)
{
    int32_t x = (int16_t)(lParam & 0xFFFF), y = (int16_t)((lParam >> 16) & 0xFFFF);
    for (int32_t i = 0; i < 16 && OpPanelDialog; i++) {
        if (!DlgItemHitTest(OpPanelDialog, CustomSwatchId(i), x, y)) continue;
        CustomColorGet(i, &FillColor[0], &FillColor[1], &FillColor[2]);
        ShowRows();
        PaintFill();
    }
    ShowHex();
}

void ColorFillPaint(void)
{
    if (!OpPanelDialog) return;
    PaintFill();
    PaintCustom();
    ShowHex();
}

// Serves both directions: scrollToEdit picks which id column is matched, and the id from the other
// one is returned. Scroll bar 6212 yields edit 6214 and a pointer to FillColor[1]. For a control
// of no row the outputs stay untouched, so a caller has to preset them to notice.
static void Lookup(int32_t control, int scrollToEdit, int32_t* paired, int32_t* minimum, int32_t* maximum, int32_t** value)
{
    for (int c = 0; c < 3; c++) {
        if (control != (scrollToEdit ? Rows[c].Scroll : Rows[c].Edit)) continue;
        *paired = scrollToEdit ? Rows[c].Edit : Rows[c].Scroll;
        *minimum = 0;
        *maximum = 255;
        *value = &FillColor[c];
    }
    ShowHex();
}

void ColorFillParamLookup(int32_t scrollId, int32_t* editId, int32_t* minimum, int32_t* maximum, int32_t** value)
{
    Lookup(scrollId, 1, editId, minimum, maximum, value);
}

void ColorFillScrollChanged(HostWindow)
{
    PaintFill();
    ShowHex();
}

void ColorFillCommand(HostWindow, uintptr_t wParam, intptr_t)
{
    int32_t id = (int32_t)LOWORD(wParam);
    for (int c = 0; c < 3; c++)
        if (id == Rows[c].Trend) TrendOpenForParameter(Rows[c].ParamId);
    // RequestColor gets the components by address, and the panel is refilled only when it returns
    // 0.
    if (id == SET_COLOR && RequestColor(&FillColor[0], &FillColor[1], &FillColor[2], LoadResString(OP_COLOR_FILL)) == 0)
        FillOpPanel();
    ShowHex();
}

void ColorFillEditLookup(int32_t editId, int32_t* scrollId, int32_t* minimum, int32_t* maximum, int32_t** value)
{
    Lookup(editId, 0, scrollId, minimum, maximum, value);
}

void ColorFillEditChanged(void)
{
    PaintFill();
    ShowHex();
}
