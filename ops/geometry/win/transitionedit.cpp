// The Quick Edit editor on transition control files: the text of the current file (or a new
// one) in a modal editor with Save, Save As and Save and Exit. A save that fails says so
// and keeps the editor open, and the old file stays until the new text is all written.
#include "ops/geometry/win/transitionedit.h"

#include <cstdio>
#include <cstring>

#include "core/memory.h"
#include "core/text.h"
#include "imagefiles/filetypes.h"
#include "opframework/opstate.h"
#include "opframework/win/oppanel.h"
#include "ops/geometry/geometryops.h"
#include "ops/geometry/tcffile.h"
#include "shell/win/shellwin.h"

// Runs a modal text editor over one buffer that lives just as long as the dialog.
// EditTransitionFile builds the path, allocates and loads the buffer, shows the dialog and frees
// the buffer when it returns. Inside the dialog each save first copies the edit control into the
// buffer with TakeText, then goes through SaveTransitionFile or SaveTransitionFileAs to WriteText.
// Their 0 or 1 result decides whether the commands that save and leave may close the editor.
enum { EDIT_TEXT = 10102, SAVE = 3, SAVE_EXIT = 4, SAVE_AS = 5 };

// The save functions read this without a null check, so they may be called only while
// EditTransitionFile has the dialog open.
static char* EditBuffer;                     // "editbuffer" while the editor is open
// Set when the editor opens and replaced by Save As, so later plain saves go to the newly chosen
// file.
static char EditPath[OP_TEXT_PARAM_SIZE];    // the file the editor saves to

static void EditError(HWND owner, const char* text)
{
    MessageBoxA(owner, text, "Edit Error", MB_OK | MB_ICONSTOP);
}

// Must run before every save, since the save functions look at the buffer and not at the control.
static void TakeText(HWND dialog)
{
    GetDlgItemTextA(dialog, EDIT_TEXT, EditBuffer, TCF_EDIT_READ);
}

static int WriteText(HWND dialog)
{
    const int rc = SaveTransitionText(EditPath, EditBuffer);
    if (rc == TCF_EDIT_CANNOT_OPEN) EditError(dialog, "Cannot open file for write!");
    else if (rc != TCF_EDIT_OK) EditError(dialog, "Could not save file!");
    return rc != TCF_EDIT_OK;
}

// Returns 1 for an empty text, a cancelled file dialog, a path that cannot be built or a failed
// write. The chosen folder and name are stored and shown in the panel before the write, so they
// remain even when it fails.
int SaveTransitionFileAs(HWND dialog)
{
    if (!EditBuffer[0]) {
        EditError(dialog, "File contains no information");
        return 1;
    }
    char path[QV_MAX_PATH] = "", folder[QV_MAX_PATH], name[QV_MAX_PATH], extension[QV_MAX_PATH] = "TCF";
    snprintf(folder, sizeof folder, "%s", TransitionFolder);
    snprintf(name, sizeof name, "%s", TransitionFileName[0] ? TransitionFileName : ".TCF");
    if (FileDialog(path, folder, name, extension, "Save Transition Control File", TransitionFilter, 0, 0) != 0) return 1;
    snprintf(TransitionFolder, sizeof TransitionFolder, "%s", folder);
    // The file dialog hands back name and extension separately: "fade" and "TCF" are joined to
    // "fade.TCF".
    snprintf(TransitionFileName, sizeof TransitionFileName, "%s.%s", name, extension);
    if (OpPanelDialog) {
        // These are the folder and file fields of the Transition panel. 10102 is also the editor's
        // own text control, but in a different window.
        SetDlgItemTextA(OpPanelDialog, 10104, TransitionFolder);
        SetDlgItemTextA(OpPanelDialog, 10102, TransitionFileName);
    }
    if (BuildTransitionPath(EditPath, sizeof EditPath, TransitionFolder, TransitionFileName)) {
        EditError(dialog, "Cannot open file for write!");
        return 1;
    }
    return WriteText(dialog);
}

int SaveTransitionFile(HWND dialog)
{
    if (!EditBuffer[0]) {
        EditError(dialog, "File contains no information");
        return 1;
    }
    // A new text has no name yet and is sent to Save As. Once that has stored a name, the next
    // Save writes directly to EditPath.
    if (!TransitionFileName[0]) return SaveTransitionFileAs(dialog);
    return WriteText(dialog);
}

INT_PTR CALLBACK TransitionEditDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    static HFONT font;
    switch (message) {
    case WM_INITDIALOG: {
        HDC dc = GetDC(dialog);
        // A negative height asks for the character height without internal leading: 10 points at
        // 96 dots per inch give -13.
        font = CreateFontA(-MulDiv(10, GetDeviceCaps(dc, LOGPIXELSY), 72), 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET,
                           OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FIXED_PITCH | FF_MODERN, "Courier");
        ReleaseDC(dialog, dc);
        SendDlgItemMessageA(dialog, EDIT_TEXT, WM_SETFONT, (WPARAM)font, 0);
        // One character less than TakeText's size leaves room for the terminating NUL, so text
        // typed up to the limit is not cut when it is taken.
        SendDlgItemMessageA(dialog, EDIT_TEXT, EM_LIMITTEXT, TCF_EDIT_READ - 1, 0);
        if (EditBuffer[0]) SetDlgItemTextA(dialog, EDIT_TEXT, EditBuffer);
        return TRUE;
    }
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        // Cancel leaves without saving, and it is the way out when the text is empty or cannot be
        // written.
        case IDCANCEL: EndDialog(dialog, 0); return TRUE;
        case SAVE: TakeText(dialog), SaveTransitionFile(dialog); return TRUE;
        case SAVE_AS: TakeText(dialog), SaveTransitionFileAs(dialog); return TRUE;
        case SAVE_EXIT:
            TakeText(dialog);
            if (SaveTransitionFile(dialog) == 0) EndDialog(dialog, 0);
            return TRUE;
        default: return FALSE;
        }
    // Closing the window saves first, unlike Cancel. Without this case the default dialog handling
    // would turn WM_CLOSE into IDCANCEL and drop the changes.
    case WM_CLOSE:
        TakeText(dialog);
        if (SaveTransitionFile(dialog) == 0) EndDialog(dialog, 0);
        return TRUE;
    case WM_DESTROY:
        if (font) DeleteObject(font);
        font = nullptr;
        return FALSE;
    default: return FALSE;
    }
}

void EditTransitionFile(int32_t mode)
{
    if (mode == 0) {
        TransitionFileName[0] = 0;
        if (OpPanelDialog) SetDlgItemTextA(OpPanelDialog, 10102, "");
    }
    // In mode 0 this path is built from an empty name. It is never written to as it stands,
    // because the empty name sends the first save through Save As, which builds the path again.
    if (BuildTransitionPath(EditPath, sizeof EditPath, TransitionFolder, TransitionFileName)) return;
    EditBuffer = (char*)MemAlloc(TCF_EDIT_BUFFER, "editbuffer");
    if (!EditBuffer) return;
    if (mode == 1) {
        const int rc = LoadTransitionText(EditPath, EditBuffer);
        if (rc == TCF_EDIT_TOO_LARGE) EditError(FrameWindow, "File larger than 64k!");
        // After any load failure the editor does not open, and the buffer is released here because
        // the code below is not reached.
        if (rc != TCF_EDIT_OK) {
            MemFree(EditBuffer);
            EditBuffer = nullptr;
            return;
        }
    }
    DialogBoxParamA(AppInstance, "EDITOR", FrameWindow, TransitionEditDlgProc, 0);
    MemFree(EditBuffer);
    EditBuffer = nullptr;
}
