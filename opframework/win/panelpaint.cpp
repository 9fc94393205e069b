// The panel's own painting: the operation's Paint slot when it has one, else the dialog's
// controls and then the catalogue's swatches over its statics (also after a step or a typed
// value). A minimised panel shows its icon only.
#include <windows.h>

#include "opframework/opregistry.h"
#include "opframework/win/oppanel.h"
#include "opframework/win/panelcatalogue.h"
#include "services/win/appwin.h"

void PanelRepaintSwatches(HWND dialog, int frame)
{
    if (!OpPanelDialog || !OpTable) return;
    int32_t op = CurrentOpId;
    PanelCatalogue.Swatches(dialog, op, FindOpIndex(op), frame);
}

static void PaintIcon(HWND dialog)
{
    InvalidateRect(dialog, nullptr, FALSE);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(dialog, &ps);
    DefWindowProcA(dialog, WM_ICONERASEBKGND, (WPARAM)dc, 0);
    if (OpPanelIcon) DrawIcon(dc, 0, 0, OpPanelIcon);
    EndPaint(dialog, &ps);
}

void PanelPaint(HWND dialog)
{
    OpPanelDrawDialog = dialog;
    if (OpPanelDialog && IsIconic(OpPanelDialog)) {
        PaintIcon(OpPanelDialog);
        return;
    }
    if (!OpTable) return;
    const OperationDescriptor& op = OpTable[FindOpIndex(CurrentOpId)];
    if (op.Panel.Paint) {
        op.Panel.Paint();
        return;
    }
    // The dialog paints its controls first; the swatches go over the statics afterwards.
    PAINTSTRUCT ps;
    BeginPaint(dialog, &ps);
    EndPaint(dialog, &ps);
    PanelRepaintSwatches(dialog, 1);
}
