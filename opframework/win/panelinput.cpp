// The panel's inputs: the scroll arrows of its numeric rows and the typed values that take
// effect when the focus leaves their box (only when the user typed into it), which then shows
// the value kept. The operation's lookup slots bind them when it has them, else the
// catalogue's rows; the arithmetic is portable (opframework/panellogic.cpp).
#include <windows.h>

#include <cstdio>

#include "opframework/opregistry.h"
#include "opframework/panellogic.h"
#include "opframework/win/oppanel.h"
#include "opframework/win/panelcatalogue.h"

static const OperationDescriptor* CurrentOp(void)
{
    return OpTable ? &OpTable[FindOpIndex(CurrentOpId)] : nullptr;
}

static void SetBar(HWND dialog, int32_t bar, int32_t position)
{
    if (bar) SetScrollPos(GetDlgItem(dialog, bar), SB_CTL, position, TRUE);
}

INT_PTR PanelVScroll(HWND dialog, WPARAM wParam, LPARAM lParam)
{
    int32_t bar = GetDlgCtrlID((HWND)lParam);
    int32_t code = LOWORD(wParam), thumb = (int16_t)HIWORD(wParam);
    const OperationDescriptor* op = CurrentOp();
    PanelBinding b = {};
    if (op && op->Panel.ParamLookup)
        op->Panel.ParamLookup(bar, &b.Edit, &b.Min, &b.Max, &b.Value);
    else
        PanelCatalogue.FindSlider(CurrentOpId, bar, &b);
    if (!b.Value) return TRUE;
    PanelStep step = PanelScrollStep(b, code, thumb);
    if (step.Show && b.Edit) SetDlgItemInt(dialog, b.Edit, (UINT)*b.Value, TRUE);
    if (step.Changed && code <= 1) PanelCatalogue.ArrowStepped(dialog, bar);
    if (step.SetBar) SetBar(dialog, bar, step.BarPos);
    PanelCatalogue.Scrolled(dialog, bar);
    if (op && op->Panel.ScrollChanged)
        op->Panel.ScrollChanged((HostWindow)dialog);
    else
        PanelCatalogue.ValueChanged(dialog, bar);
    return FALSE;
}

// ---- Typed values ----

// Only what the user typed is written back: an edit's change flag is set by typing (and by a
// text that a command, not the fill, puts in), cleared by every fill and every commit, so a
// focus passing through a box never stores what it shows.
int PanelIsEdit(HWND dialog, int32_t control)
{
    char name[16] = "";
    HWND item = GetDlgItem(dialog, control);
    return item && GetClassNameA(item, name, sizeof name) && lstrcmpiA(name, "Edit") == 0;
}

int PanelEditTyped(HWND dialog, int32_t control)
{
    return PanelIsEdit(dialog, control) && SendDlgItemMessageA(dialog, control, EM_GETMODIFY, 0, 0) != 0;
}

void PanelNoteTyped(HWND dialog, WPARAM wParam)
{
    if (PanelFillInProgress || HIWORD(wParam) != EN_CHANGE || !PanelIsEdit(dialog, LOWORD(wParam))) return;
    SendDlgItemMessageA(dialog, LOWORD(wParam), EM_SETMODIFY, TRUE, 0);
}

static BOOL CALLBACK ClearTyped(HWND item, LPARAM)
{
    char name[16] = "";
    if (GetClassNameA(item, name, sizeof name) && lstrcmpiA(name, "Edit") == 0) SendMessageA(item, EM_SETMODIFY, FALSE, 0);
    return TRUE;
}

void PanelClearTyped(HWND dialog)
{
    if (dialog) EnumChildWindows(dialog, ClearTyped, 0);
}

static int32_t ReadSigned(HWND dialog, int32_t control)
{
    BOOL ok = FALSE;
    int32_t v = (int32_t)GetDlgItemInt(dialog, control, &ok, TRUE);
    return ok ? v : 0;
}

void PanelShowKept(HWND dialog, int32_t edit, int32_t value, int isSigned)
{
    char text[32] = "", kept[32];
    GetDlgItemTextA(dialog, edit, text, sizeof text);
    if (isSigned)
        snprintf(kept, sizeof kept, "%ld", (long)value);
    else
        snprintf(kept, sizeof kept, "%lu", (unsigned long)(uint32_t)value);
    if (lstrcmpA(text, kept) == 0) return;
    // The kept number is no typing: the panel's commands do not take it as such.
    int32_t filling = PanelFillInProgress;
    PanelFillInProgress = 1;
    SetDlgItemTextA(dialog, edit, kept);
    SendDlgItemMessageA(dialog, edit, EM_SETMODIFY, FALSE, 0);
    PanelFillInProgress = filling;
}

// The binding of an operation that looks its values up by scroll bar: the bar whose partner is
// the box. 0 found.
static int FindByPartnerBar(HWND dialog, const OperationDescriptor* op, int32_t edit, PanelBinding* out)
{
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        char kind[16] = "";
        if (!GetClassNameA(c, kind, sizeof kind) || lstrcmpiA(kind, "ScrollBar")) continue;
        PanelBinding b = {};
        b.Bar = GetDlgCtrlID(c);
        op->Panel.ParamLookup(b.Bar, &b.Edit, &b.Min, &b.Max, &b.Value);
        if (b.Value && b.Edit == edit) {
            *out = b;
            return 0;
        }
    }
    return 1;
}

// What the box stores, it shows, and its spin bar with it: a number beyond the range is
// clamped, and the box says so once it is left.
static void ShowStored(HWND dialog, int32_t edit, const PanelBinding& b)
{
    PanelShowKept(dialog, edit, *b.Value, 1);
    if (b.Bar && b.Max >= b.Min) SetBar(dialog, b.Bar, PanelBarPos(*b.Value, b.Max));
}

// Stores what was typed into box e as its binding says, and shows what was kept.
static void CommitBox(HWND dialog, int32_t e)
{
    if (PanelIsEdit(dialog, e)) {
        if (!PanelEditTyped(dialog, e)) return;
        SendDlgItemMessageA(dialog, e, EM_SETMODIFY, FALSE, 0);
    }
    const OperationDescriptor* op = CurrentOp();
    PanelBinding b = {};
    if (op && op->Panel.EditLookup) {
        op->Panel.EditLookup(e, &b.Bar, &b.Min, &b.Max, &b.Value);
    } else if (op && op->Panel.ParamLookup) {
        // Its boxes are its own: its command stored what was typed, the box shows what it kept.
        if (OpPanelDialog && FindByPartnerBar(dialog, op, e, &b) == 0) ShowStored(dialog, e, b);
        return;
    } else {
        if (PanelCatalogue.StoreBox(dialog, e)) return;
        PanelCatalogue.FindEdit(CurrentOpId, e, &b);
    }
    if (!OpPanelDialog) return;
    if (!b.Value) {
        PanelCatalogue.UnboundBox(dialog, e);
        return;
    }
    int changed = PanelCommitTyped(b, ReadSigned(dialog, e));
    ShowStored(dialog, e, b);
    if (!changed) return;
    if (op && op->Panel.EditChanged)
        op->Panel.EditChanged();
    else
        PanelCatalogue.ValueChanged(dialog, e);
}

INT_PTR PanelEditFocusStep(HWND dialog)
{
    HWND focus = GetFocus();
    int32_t f = focus ? GetDlgCtrlID(focus) : 0;
    if (f == OpPanelLastEdit) return TRUE;
    if (OpPanelLastEdit == 0) {
        OpPanelLastEdit = f;
        return TRUE;
    }
    int32_t e = OpPanelLastEdit;
    OpPanelLastEdit = f;
    CommitBox(dialog, e);
    return TRUE;
}

void PanelTakeFocusedBox(HWND dialog)
{
    HWND focus = GetFocus();
    if (dialog && focus && GetParent(focus) == dialog) CommitBox(dialog, GetDlgCtrlID(focus));
}
