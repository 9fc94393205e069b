// DiscDlg "Color Discriminator": the red, green and blue ranges that the masking step removes
// from the selection, on vertical scroll bars whose top is 255, with the two corner colours
// as swatches. Cancel puts the ranges and the check box back; closing keeps them.
#include <cstdio>

#include "areas/selection.h"
#include "areas/win/areawin.h"
#include "services/win/msgdlg.h"
#include "opframework/win/oppanel.h"
#include "services/win/dlgkit.h"

// Edits the six limits in DiscriminatorFrom and DiscriminatorTo in place, so the globals follow
// each scroll step or finished edit, not just OK. DiscriminatorDlgProc passes messages on; a bar
// or edit box is matched to its limit by its index in the parallel id tables, which DiscValue
// turns into a variable. InitDiscDialog must run first, because it takes the copy in DiscBefore
// that EndDiscDialog writes back on Cancel.
enum {
    DISC_ON = 6011,
    DISC_SWATCH_FROM = 6600,
    DISC_SWATCH_TO = 6601,
    DISC_CANCEL = 9490,
    DISC_HELP = 799,
    DISC_BARS = 6
};

// Red from, red to, green from, green to, blue from, blue to.
static const int DiscScroll[DISC_BARS] = {6022, 6023, 6032, 6033, 6044, 6046};
static const int DiscEdit[DISC_BARS] = {6025, 6026, 6035, 6036, 6049, 6050};

// Even indexes are the lower ends and odd ones the upper ends, with i / 2 as the channel: i = 3
// gives DiscriminatorTo[1], green to. The id tables must keep this order.
static int32_t* DiscValue(int i)
{
    return i & 1 ? &DiscriminatorTo[i / 2] : &DiscriminatorFrom[i / 2];
}

// One slot per limit, and the last one for DiscriminatorOn.
static int32_t DiscBefore[DISC_BARS + 1];

// Limits rather than truncates: 300 becomes 255, where a bare cast would give 44.
static uint8_t Byte(int32_t v)
{
    return (uint8_t)(v < 0 ? 0 : v > 255 ? 255 : v);
}

static void PaintDiscSwatches(HWND dialog)
{
    const int32_t* c[2] = {DiscriminatorFrom, DiscriminatorTo};
    for (int s = 0; s < 2; s++) {
        FrameColorSwatch((intptr_t)dialog, DISC_SWATCH_FROM + s);
        PaintColorSwatchRGB((intptr_t)dialog, DISC_SWATCH_FROM + s, Byte(c[s][0]), Byte(c[s][1]), Byte(c[s][2]));
    }
}

static void ShowDiscBar(HWND dialog, int i)
{
    // A value of 200 puts the thumb at 55, counted from the top.
    SetScrollPos(GetDlgItem(dialog, DiscScroll[i]), SB_CTL, 255 - Byte(*DiscValue(i)), TRUE);
    char text[16];
    snprintf(text, sizeof text, "%d", (int)*DiscValue(i));
    SetDlgItemTextA(dialog, DiscEdit[i], text);
}

static int DiscEnding;   // set once the dialog ends: edits losing the focus then change nothing

static void InitDiscDialog(HWND dialog)
{
    DiscEnding = 0;
    for (int i = 0; i < DISC_BARS; i++) {
        DiscBefore[i] = *DiscValue(i);
        SetScrollRange(GetDlgItem(dialog, DiscScroll[i]), SB_CTL, 0, 255, FALSE);
        ShowDiscBar(dialog, i);
    }
    DiscBefore[DISC_BARS] = DiscriminatorOn;
    CheckDlgButton(dialog, DISC_ON, DiscriminatorOn ? BST_CHECKED : BST_UNCHECKED);
}

// Upside down: the top of the bar is 255, so "up" raises the value.
static void DiscScrollBar(HWND dialog, HWND bar, int code, int thumb)
{
    for (int i = 0; i < DISC_BARS; i++) {
        if (bar != GetDlgItem(dialog, DiscScroll[i])) continue;
        int32_t v = *DiscValue(i);
        switch (code) {
        case SB_LINEUP: v += 1; break;
        case SB_LINEDOWN: v -= 1; break;
        case SB_PAGEUP: v += 10; break;
        case SB_PAGEDOWN: v -= 10; break;
        case SB_THUMBPOSITION:
        // The inverse of ShowDiscBar: a thumb at 55 gives 200.
        case SB_THUMBTRACK: v = 255 - thumb; break;
        // Other codes, such as the end of a scroll, carry no new value.
        default: return;
        }
        *DiscValue(i) = v < 0 ? 0 : v > 255 ? 255 : v;
        ShowDiscBar(dialog, i);
        PaintDiscSwatches(dialog);
    }
}

static void EndDiscDialog(HWND dialog, int keep)
{
    // Set before the restore and EndDialog, since an edit box losing the focus as the dialog goes
    // would write its text over the restored limits.
    DiscEnding = 1;
    if (!keep) {
        for (int i = 0; i < DISC_BARS; i++) *DiscValue(i) = DiscBefore[i];
        DiscriminatorOn = DiscBefore[DISC_BARS];
    }
    EndDialog(dialog, keep);
}

static void DiscCommand(HWND dialog, int id, int code)
{
    if (DiscEnding) return;
    for (int i = 0; i < DISC_BARS; i++) {
        // Other notifications from an edit box, such as those its own SetDlgItemTextA causes, pass
        // through and match nothing in the switch below.
        if (id != DiscEdit[i] || code != EN_KILLFOCUS) continue;
        *DiscValue(i) = DlgItemGetInt(dialog, id, nullptr, 1);
        SetScrollPos(GetDlgItem(dialog, DiscScroll[i]), SB_CTL, 255 - Byte(*DiscValue(i)), TRUE);
        PaintDiscSwatches(dialog);
        return;
    }
    switch (id) {
    case DISC_ON: DiscriminatorOn = IsDlgButtonChecked(dialog, DISC_ON) == BST_CHECKED; break;
    case IDOK: EndDiscDialog(dialog, 1); break;
    case DISC_CANCEL:
    case IDCANCEL: EndDiscDialog(dialog, 0); break;
    case DISC_HELP: HelpForWindowTitle(dialog); break;
    }
}

INT_PTR CALLBACK DiscriminatorDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: InitDiscDialog(dialog); return TRUE;
    case WM_COMMAND: DiscCommand(dialog, LOWORD(wParam), HIWORD(wParam)); return TRUE;
    case WM_VSCROLL: DiscScrollBar(dialog, (HWND)lParam, LOWORD(wParam), (int16_t)HIWORD(wParam)); return TRUE;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // Validates the window, or WM_PAINT would keep coming; the swatches are drawn afterwards,
        // outside this paint's device context.
        BeginPaint(dialog, &ps);
        EndPaint(dialog, &ps);
        PaintDiscSwatches(dialog);
        return TRUE;
    }
    case WM_CLOSE: EndDiscDialog(dialog, 1); return TRUE;
    }
    return FALSE;
}

void ShowColorDiscriminatorDialog(void)
{
    RunModalDialog(DiscriminatorDlgProc, "DiscDlg");
}
