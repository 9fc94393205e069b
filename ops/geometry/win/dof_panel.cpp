// The panel of DOF: the source image and the aperture, which is held to 11 .. 100 when its
// edit is left.
#include <windows.h>

#include "display/imagelist.h"
#include "imagefiles/loadcmds.h"
#include "opframework/opstate.h"
#include "display/viewtable.h"
#include "opframework/win/oppanel.h"
#include "ops/geometry/geometryops.h"
#include "services/win/dlgkit.h"

// Copies the aperture and the image choice between the panel's controls and the globals.
// DofDialogInit fills the controls once the dialog exists, and DofCommand then takes each
// notification back.
enum { SOURCE_COMBO = 6500, LOAD_SOURCE = 6502, EDIT_APERTURE = 10102 };

void DofDialogInit(void)
{
    if (!OpPanelDialog) return;
    FillSourceImageCombo(OpPanelDialog);
    SetDlgItemInt(OpPanelDialog, EDIT_APERTURE, (UINT)DofAperture, FALSE);
}

void DofCommand(HostWindow panel, uintptr_t wParam, intptr_t)
{
    HWND dialog = (HWND)panel;
    const int32_t id = (int32_t)LOWORD(wParam), code = (int32_t)HIWORD(wParam);
    if (id == SOURCE_COMBO && code == CBN_SELCHANGE) {
        LRESULT n = SendDlgItemMessageA(dialog, SOURCE_COMBO, CB_GETCURSEL, 0, 0);
        // The combo position is used directly as an index into ImageList, so both must keep the
        // same order; CB_GETCURSEL gives -1 when nothing is selected.
        if (n >= 0 && n < ImageCount) SourceImage = ImageList[n];
    } else if (id == LOAD_SOURCE) {
        LoadSourceImage();
    } else if (id == EDIT_APERTURE) {
        BOOL ok = FALSE;
        int32_t typed = DlgItemGetInt(dialog, id, &ok, 0);
        if (ok && code == EN_CHANGE) DofAperture = typed;
        // Range is enforced only here, so a 5 typed on the way to 50 is not replaced midway; on
        // leaving, 7 becomes 11 and 250 becomes 100.
        if (code == EN_KILLFOCUS && (DofAperture < 11 || DofAperture > 100)) {
            DofAperture = DofAperture < 11 ? 11 : 100;
            SetDlgItemInt(dialog, id, (UINT)DofAperture, FALSE);
        }
    }
}
