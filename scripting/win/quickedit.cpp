// The Quick Edit editor: the text of a file (or a new one) in a modal editor with Save, Save
// As and Save and Exit. One dialog procedure serves every configuration; a save that fails
// says so and keeps the editor open, and the old file stays until the new text is all written.
#include "scripting/win/quickedit.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/memory.h"
#include "core/text.h"
#include "imagefiles/filetypes.h"
#include "opframework/opstate.h"
#include "opframework/win/oppanel.h"
#include "scripting/quickedit.h"
#include "services/win/appwin.h"

// Runs one modal text editor whose file, titles and messages come from a QuickEditConfig.
// QuickEditRun picks the configuration, allocates and perhaps fills EditBuffer, and shows the
// dialog; each save first copies the edit control into that buffer and then writes it to the path
// built from the configuration. Config and EditBuffer are shared by all the functions here, and a
// non-null EditBuffer marks the editor as open, so a second one is refused until the first has
// freed it.
enum { EDIT_TEXT = 10102, SAVE = 3, SAVE_EXIT = 4, SAVE_AS = 5, PANEL_NAME = 10102, PANEL_FOLDER = 10104 };

static const QuickEditConfig* Config;   // the configuration of the open editor
static char* EditBuffer;                // "editbuffer" while the editor is open

static void EditError(HWND owner, const char* text)
{
    MessageBoxA(owner, text, "Edit Error", MB_OK | MB_ICONSTOP);
}

// Null when the configuration has no panel or another operation is current; the callers then
// change only the configuration and leave the panel's fields alone.
static HWND ConfigPanel(void)
{
    return Config->PanelOpId && CurrentOpId == Config->PanelOpId ? OpPanelDialog : nullptr;
}

// Must run before either save function, which look only at EditBuffer. The size counts the
// terminator, so it matches the limit of QUICK_EDIT_READ characters set on the control.
static void TakeText(HWND dialog)
{
    GetDlgItemTextA(dialog, EDIT_TEXT, EditBuffer, QUICK_EDIT_READ + 1);
}

static int WriteText(HWND dialog)
{
    char path[2 * OP_TEXT_PARAM_SIZE + 2];
    QuickEditPath(path, sizeof path, Config);
    const int rc = QuickEditWriteFile(path, EditBuffer);
    if (rc == QUICK_EDIT_CANNOT_OPEN) EditError(dialog, "Cannot open file for write!");
    else if (rc != QUICK_EDIT_OK) EditError(dialog, "Could not save file!");
    return rc != QUICK_EDIT_OK;
}

// Returns 0 only when the file was written; an empty text, a cancelled dialog and a failed write
// all give 1, which keeps the editor open in SaveAndEnd.
int QuickEditSaveAs(HWND dialog)
{
    if (!EditBuffer[0]) {
        EditError(dialog, Config->EmptyText);
        return 1;
    }
    char path[QV_MAX_PATH] = "", folder[QV_MAX_PATH], name[QV_MAX_PATH], extension[QV_MAX_PATH];
    snprintf(folder, sizeof folder, "%s", Config->Folder);
    snprintf(name, sizeof name, "%s", Config->Name[0] ? Config->Name : Config->Placeholder);
    snprintf(extension, sizeof extension, "%s", Config->Extension);
    if (FileDialog(path, folder, name, extension, Config->SaveTitle, Config->Filter, 0, 0) != 0) return 1;
    const size_t n = strlen(folder);
    // The configuration takes the chosen file before the write, because WriteText builds its path
    // from it. A folder "C:\work" becomes "C:\work\", and an empty one stays empty.
    snprintf(Config->Folder, OP_TEXT_PARAM_SIZE, "%s%s", folder, n && folder[n - 1] != '\\' ? "\\" : "");
    snprintf(Config->Name, OP_TEXT_PARAM_SIZE, "%s.%s", name, extension);
    if (HWND panel = ConfigPanel()) {
        SetDlgItemTextA(panel, PANEL_NAME, Config->Name);
        SetDlgItemTextA(panel, PANEL_FOLDER, Config->Folder);
    }
    return WriteText(dialog);
}

int QuickEditSave(HWND dialog)
{
    if (!EditBuffer[0]) {
        EditError(dialog, Config->EmptyText);
        return 1;
    }
    // A new text has no name yet, so its first save asks for one.
    if (!Config->Name[0]) return QuickEditSaveAs(dialog);
    return WriteText(dialog);
}

// Makes a font from a height in tenths of a point; a resolution of 0 or less means the device's
// own. The caller owns the font and must delete it. The result is null when creation fails.
HFONT CreateDeciPointFont(HDC dc, const char* face, int32_t height, int32_t width, int32_t attributes, int32_t resolution)
{
    // The width below is measured in the device context, so its transform and origins are reset
    // first and the caller's state is restored at the end.
    SaveDC(dc);
    SetGraphicsMode(dc, GM_ADVANCED);
    ModifyWorldTransform(dc, nullptr, MWT_IDENTITY);
    SetViewportOrgEx(dc, 0, 0, nullptr);
    SetWindowOrgEx(dc, 0, 0, nullptr);
    if (resolution <= 0) resolution = GetDeviceCaps(dc, LOGPIXELSY);
    LOGFONTA font = {};
    const double pixels = fabs((double)height) * resolution / 72.0;
    // Height 100 at 96 dots per inch gives 133.3 pixels, then 13.8 after the division and rounding
    // term, cut to 13. The minus sign asks for character height and not cell height.
    font.lfHeight = -(LONG)(pixels / 10.0 + 0.5);
    if (attributes & 1) font.lfWeight = FW_BOLD;
    if (attributes & 2) font.lfItalic = TRUE;
    if (attributes & DECI_FONT_FIXED_PITCH) font.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
    snprintf(font.lfFaceName, sizeof font.lfFaceName, "%s", face);
    HFONT result = CreateFontIndirectA(&font);
    if (result && width && height) {
        HGDIOBJ old = SelectObject(dc, result);
        TEXTMETRICA metrics;
        GetTextMetricsA(dc, &metrics);
        SelectObject(dc, old);
        DeleteObject(result);
        // The natural width is scaled by width to height: an average of 8 with width 50 and height
        // 100 gives 4.5, cut to 4. The first font is deselected before it is deleted, as GDI
        // requires.
        font.lfWidth = (LONG)(metrics.tmAveCharWidth * fabs((double)width) / fabs((double)height) + 0.5);
        result = CreateFontIndirectA(&font);
    }
    RestoreDC(dc, -1);
    return result;
}

// A paste that the edit's limit cut is said, not silently dropped.
static void TextCut(HWND dialog)
{
    MessageBoxA(dialog, "The editor holds at most 65000 characters: the rest of the inserted text was left out.",
                "Edit Error", MB_OK | MB_ICONEXCLAMATION);
}

// An empty text has nothing to keep: the editor says so and closes. A save that failed or
// was cancelled keeps it open, so the text is not lost.
static void SaveAndEnd(HWND dialog)
{
    TakeText(dialog);
    if (!EditBuffer[0]) EditError(dialog, Config->EmptyText);
    else if (QuickEditSave(dialog) != 0) return;
    EndDialog(dialog, 0);
}

INT_PTR CALLBACK QuickEditDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    static HFONT font;
    switch (message) {
    case WM_INITDIALOG: {
        HDC dc = GetDC(dialog);
        // Courier's pitch asked too: where the face is missing the fallback stays monospace.
        font = CreateDeciPointFont(dc, "Courier", 100, 0, DECI_FONT_FIXED_PITCH, 0);
        ReleaseDC(dialog, dc);
        SendDlgItemMessageA(dialog, EDIT_TEXT, WM_SETFONT, (WPARAM)font, 0);
        // The limit holds for typing and pasting but not for text set by the program, so a loaded
        // file's size has to be checked when it is read.
        SendDlgItemMessageA(dialog, EDIT_TEXT, EM_LIMITTEXT, QUICK_EDIT_READ, 0);
        if (EditBuffer[0]) SetDlgItemTextA(dialog, EDIT_TEXT, EditBuffer);
        return TRUE;
    }
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        // Leaves without saving, unlike WM_CLOSE, which saves first.
        case IDCANCEL: EndDialog(dialog, 0); return TRUE;
        case SAVE: TakeText(dialog), QuickEditSave(dialog); return TRUE;
        case SAVE_AS: TakeText(dialog), QuickEditSaveAs(dialog); return TRUE;
        case SAVE_EXIT: SaveAndEnd(dialog); return TRUE;
        case EDIT_TEXT:
            if (HIWORD(wParam) == EN_MAXTEXT) TextCut(dialog);
            return HIWORD(wParam) == EN_KILLFOCUS;
        default: return FALSE;
        }
    case WM_CLOSE: SaveAndEnd(dialog); return TRUE;
    case WM_DESTROY:
        if (font) DeleteObject(font);
        font = nullptr;
        return FALSE;
    default: return FALSE;
    }
}

// Returns 0 once the dialog has been shown, whether or not anything was saved, and 1 when it was
// not started: a kind out of range, an editor already open, no memory or a file that could not be
// read.
int QuickEditRun(int32_t kind, int32_t existing)
{
    if (kind < 0 || kind >= QUICK_EDIT_KINDS || EditBuffer) return 1;
    Config = &QuickEditConfigs[kind];
    const int plugin = kind == QUICK_EDIT_PLUGIN_TEXT;
    if (!existing) {
        // The empty name is what later sends Save to Save As.
        Config->Name[0] = 0;
        if (HWND panel = ConfigPanel()) SetDlgItemTextA(panel, PANEL_NAME, "");
    }
    EditBuffer = (char*)MemAlloc(QUICK_EDIT_BUFFER, "editbuffer");
    if (!EditBuffer) {
        if (plugin) EditError(FrameWindow, "Could not get memory for text buffer");
        return 1;
    }
    if (existing) {
        char path[2 * OP_TEXT_PARAM_SIZE + 2];
        QuickEditPath(path, sizeof path, Config);
        const int rc = QuickEditReadFile(path, EditBuffer);
        if (rc == QUICK_EDIT_TOO_LARGE) EditError(FrameWindow, Config->TooLargeText);
        if (rc == QUICK_EDIT_CANNOT_OPEN && plugin) EditError(FrameWindow, "Could not open file");
        if (rc != QUICK_EDIT_OK) {
            // The pointer must be cleared with the memory, or each later call would be refused as
            // if an editor were open.
            MemFree(EditBuffer);
            EditBuffer = nullptr;
            return 1;
        }
    }
    DialogBoxParamA(AppInstance, "EDITOR", FrameWindow, QuickEditDlgProc, 0);
    MemFree(EditBuffer);
    EditBuffer = nullptr;
    return 0;
}

// The size applies to both buffers. They are written only after the editor has run and only for a
// positive size; on a return of 1 they are unchanged. An empty name starts a new text.
int EditPluginTextFile(char* folder, char* name, int32_t size)
{
    snprintf(QuickEditTextFolder, sizeof QuickEditTextFolder, "%s", folder);
    snprintf(QuickEditTextName, sizeof QuickEditTextName, "%s", name);
    if (QuickEditRun(QUICK_EDIT_PLUGIN_TEXT, name[0] != 0)) return 1;
    if (size > 0) {
        snprintf(folder, (size_t)size, "%s", QuickEditTextFolder);
        snprintf(name, (size_t)size, "%s", QuickEditTextName);
    }
    return 0;
}

void QuickEditLoadScript(int32_t existing)
{
    QuickEditRun(QUICK_EDIT_SCRIPT, existing);
}

void QuickEditPanelFile(int32_t opId, int32_t existing)
{
    // An opId of 0 is refused because it would match a configuration without a panel. The first
    // matching kind is used.
    for (int32_t kind = 0; opId && kind < QUICK_EDIT_KINDS; kind++) {
        if (QuickEditConfigs[kind].PanelOpId != opId) continue;
        QuickEditRun(kind, existing);
        return;
    }
}
