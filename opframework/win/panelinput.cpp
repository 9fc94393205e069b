// The panel's inputs: the scroll arrows of its numeric rows and the typed values that take
// effect when the focus leaves their box (only when the user typed into it). The operation's lookup slots bind them when it has
// them, else the catalogue's rows; the arithmetic is portable (opframework/panellogic.cpp).
#include <windows.h>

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
        PanelCatalogue.ValueChanged(dialog);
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
    if (PanelIsEdit(dialog, e)) {
        if (!PanelEditTyped(dialog, e)) return TRUE;
        SendDlgItemMessageA(dialog, e, EM_SETMODIFY, FALSE, 0);
    }
    const OperationDescriptor* op = CurrentOp();
    PanelBinding b = {};
    if (op && op->Panel.EditLookup) {
        op->Panel.EditLookup(e, &b.Bar, &b.Min, &b.Max, &b.Value);
    } else if (op && op->Panel.ParamLookup) {
        return TRUE;   // its boxes are its own
    } else {
        if (PanelCatalogue.StoreBox(dialog, e)) return TRUE;
        PanelCatalogue.FindEdit(CurrentOpId, e, &b);
    }
    if (!OpPanelDialog) return TRUE;
    if (!b.Value) {
        PanelCatalogue.UnboundBox(dialog, e);
        return TRUE;
    }
    if (!PanelCommitTyped(b, ReadSigned(dialog, e))) return TRUE;
    SetBar(dialog, b.Bar, PanelBarPos(*b.Value, b.Max));
    if (op && op->Panel.EditChanged)
        op->Panel.EditChanged();
    else
        PanelCatalogue.ValueChanged(dialog);
    return TRUE;
}
