// The panel of Encrypt Image: one edit for the password, of which the first word is kept.
#include <windows.h>

#include <cstring>

#include "ops/colour/colourops.h"
#include "display/viewtable.h"
#include "opframework/win/oppanel.h"

enum { EDIT_PASSWORD = 10102, PASSWORD_CHARS = 49 };

void EncryptImageDialogInit(void)
{
    if (OpPanelDialog) SetDlgItemTextA(OpPanelDialog, EDIT_PASSWORD, EncryptPassword);
}

void EncryptImageCommand(HostWindow panel, uintptr_t wParam, intptr_t)
{
    if (LOWORD(wParam) != EDIT_PASSWORD) return;
    char text[PASSWORD_CHARS + 1] = "";
    GetDlgItemTextA(panel, EDIT_PASSWORD, text, sizeof text);
    size_t n = strcspn(text, " ");
    if (n == 0) return;   // no word: the password stays as it was
    text[n] = 0;
    memcpy(EncryptPassword, text, n + 1);
}
