// The "Shifted Function Key Scripts" dialog over the nine key slots, and the keys
// themselves: Shift+F1..F9 run their slot's script on the view under the key.
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "services/win/msgdlg.h"
#include "display/viewtable.h"
#include "opframework/opstate.h"
#include "opframework/win/oppanel.h"
#include "scripting/scriptop.h"
#include "scripting/scriptops.h"
#include "scripting/win/quickedit.h"
#include "scripting/win/scriptwin.h"
#include "scripting/scriptsettings.h"
#include "services/win/framehooks.h"

// Edits the folder and script name of nine key slots and runs a slot's script on the image of a
// view. The dialog writes each change of an edit straight into FunctionKeyFolders and
// FunctionKeyScripts, so OK has nothing left to store and Cancel puts back the copy taken when the
// dialog opened. The Edit and New buttons lend the slot to the Script panel's globals while the
// modal editor runs. After a key's script has run, the views of that image are marked for drawing.
enum { FIRST_PATH = 10102, FIRST_SCRIPT = 10103, SLOT_TEXT = 256, KEYS = 9 };

// Browse, Edit and New of F1..F9.
static const int32_t KeyButtons[KEYS][3] = {
    {1035, 1036, 1049}, {1037, 1038, 1050}, {1039, 1040, 1051}, {1041, 1042, 1052}, {1043, 1044, 1053},
    {1045, 1046, 1054}, {1047, 1048, 1055}, {1056, 1057, 1058}, {1059, 1060, 1061},
};

static void FillEdits(HWND dialog)
{
    for (int32_t k = 0; k < KEYS; k++) {
        SetDlgItemTextA(dialog, FIRST_PATH + 2 * k, FunctionKeyFolders[k]);
        SetDlgItemTextA(dialog, FIRST_SCRIPT + 2 * k, FunctionKeyScripts[k]);
    }
}

// The editor on slot k's script; the Script panel's own script is put back afterwards.
static void EditKeyScript(int32_t k, int32_t existing)
{
    char name[OP_TEXT_PARAM_SIZE], folder[OP_TEXT_PARAM_SIZE];
    // ScriptName and ScriptFolder are lent to the editor, so the panel's own values are kept whole
    // here and copied back once the modal editor has returned.
    memcpy(name, ScriptName, sizeof name);
    memcpy(folder, ScriptFolder, sizeof folder);
    snprintf(ScriptName, sizeof ScriptName, "%s", FunctionKeyScripts[k]);
    snprintf(ScriptFolder, sizeof ScriptFolder, "%s", FunctionKeyFolders[k]);
    QuickEditLoadScript(existing);
    memcpy(ScriptName, name, sizeof name);
    memcpy(ScriptFolder, folder, sizeof folder);
    // The editor can write a name into the open panel's fields, so the panel is initialised again,
    // and only after the restore.
    if (OpPanelDialog && CurrentOpId == ScriptOpRow.OpId) ScriptPanelInit();
}

static void KeyCommand(HWND dialog, int32_t id, int32_t code)
{
    if (id >= FIRST_PATH && id < FIRST_PATH + 2 * KEYS) {
        const int32_t k = (id - FIRST_PATH) / 2;
        // Folder and script ids alternate: 10105 is offset 3, so k is 1 and the odd remainder
        // picks FunctionKeyScripts[1].
        char* slot = (id - FIRST_PATH) % 2 ? FunctionKeyScripts[k] : FunctionKeyFolders[k];
        if (code == EN_CHANGE) GetDlgItemTextA(dialog, id, slot, SLOT_TEXT);
        return;
    }
    for (int32_t k = 0; k < KEYS; k++) {
        if (id == KeyButtons[k][0]) {
            if (BrowseScriptFile(FunctionKeyFolders[k], FunctionKeyScripts[k], SLOT_TEXT) == 0) FillEdits(dialog);
        } else if (id == KeyButtons[k][1] || id == KeyButtons[k][2]) {
            EditKeyScript(k, id == KeyButtons[k][1]);
        }
    }
}

INT_PTR CALLBACK FunctionKeysDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        FillEdits(dialog);
        FunctionKeysBackup();
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK: EndDialog(dialog, IDOK); return TRUE;
        case IDCANCEL: FunctionKeysRestore(), EndDialog(dialog, IDCANCEL); return TRUE;
        default: KeyCommand(dialog, LOWORD(wParam), HIWORD(wParam)); return TRUE;
        }
    // Closing the window keeps the edits, as OK does.
    case WM_CLOSE: EndDialog(dialog, IDOK); return TRUE;
    default: return FALSE;
    }
}

void OpenFunctionKeysDialog(void)
{
    const int panelWasOpen = OpPanelDialog != nullptr;
    FrameHooks.ClosePanelBeforeDialog();
    // The panel is opened again only if it was open before and the hook really closed it.
    const int reopen = panelWasOpen && !OpPanelDialog;
    RunModalDialog(FunctionKeysDlgProc, "FNKEYS");
    if (reopen) OpenOpPanel(0, CurrentOpId);
}

void RunFunctionKeyScript(int32_t key, HWND window)
{
    const int32_t view = ViewIndexFromWindow(window);
    ImageRecord* image = view >= 0 ? ViewTable[view].Image : nullptr;
    // The Immediate-Painting refusal is shown over any window, a view or not.
    if (RunKeyScriptOnImage(key, image) != 0 || !image) return;
    // One image can be shown in several views, so each of them that has a window is redrawn.
    for (int32_t i = 0; i < ViewCount; i++) {
        if (ViewTable[i].Image != image || !ViewTable[i].Window) continue;
        ViewTable[i].NeedsRender = 1;
        InvalidateRect(ViewTable[i].Window, nullptr, FALSE);
    }
}
