// The panel's inputs: the scroll arrows of its numeric rows and the typed values that take
// effect when the focus leaves their box. The operation's lookup slots bind them when it has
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
