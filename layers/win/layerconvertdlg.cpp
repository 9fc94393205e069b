// The conversion question. OK answers through the pending image's IsMaster, as the layer
// dialog expects; AskConvertToLayered takes the answer back off the image at once, so the
// flag never claims a layer list the image does not have.
#include "layers/win/layerconvertdlg.h"

#include "core/image.h"
#include "services/win/msgdlg.h"
#include "layers/convert.h"

INT_PTR CALLBACK LayerConvertDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG: return TRUE;
    case WM_CLOSE: EndDialog(dialog, 1); return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
            if (PendingConversionImage) PendingConversionImage->IsMaster = 1;
            EndDialog(dialog, 1);
            return TRUE;
        case IDCANCEL: EndDialog(dialog, 1); return TRUE;
        }
        break;
    }
    return FALSE;
}

int AskConvertToLayered(void)
{
    RunModalDialog(LayerConvertDlgProc, "LAYERCVT_DIALOG");
    return TakeConversionAnswer();
}
