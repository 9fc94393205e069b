// Filling the panel's controls from the current operation's values: its DialogInit slot when
// it has one, else the catalogue's built-in fill, and the swatches over both.
#include <windows.h>

#include "opframework/opregistry.h"
#include "opframework/win/oppanel.h"
#include "opframework/win/panelcatalogue.h"

int FillOpPanel(void)
{
    if (!OpPanelDialog || !OpTable) return 0;
    HWND dialog = OpPanelDialog;
    int32_t op = CurrentOpId, index = FindOpIndex(op);
    if (OpTable[index].Panel.DialogInit) {
        OpTable[index].Panel.DialogInit();
        PanelClearTyped(dialog);
        return 0;
    }
    // Texts put into edits notify the panel: the commands do not read them back meanwhile.
    PanelFillInProgress = 1;
    PanelCatalogue.Fill(dialog, op, index);
    PanelRepaintSwatches(dialog, 1);
    PanelClearTyped(dialog);
    PanelFillInProgress = 0;
    return 0;
}
