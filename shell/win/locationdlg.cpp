// The four folder-location dialogs (help pages, tips file, plug-ins, importers): one
// procedure over a table of what differs. The folder is typed or chosen with the shell's
// folder browser; only OK stores it. BrowseForFolder serves the image manager as well.
#include <windows.h>
#include <objbase.h>
#include <shlobj.h>

#include <cstdio>
#include <cstring>

#include "core/text.h"
#include "qv_res.h"
#include "imagefiles/filesettings.h"
#include "scripting/scriptsettings.h"
#include "shell/shellsettings.h"
#include "imagemanager/win/imwin.h"
#include "shell/win/shellwin.h"
#include "services/win/widefiledlg.h"
#include "services/win/widenames.h"

// One procedure, LocationDialog, runs all four dialogs; each exported procedure only adds its
// kind, which selects the table row with the setting to edit. Text moves from the edit field or
// the folder browser into WorkingText and from there, on OK, into the setting. WorkingText is
// shared, so only one of these dialogs can be in use at a time. Every way out ends with the same
// result, so for the rows that report a change the sign of an OK is LocationChanged.
int16_t LocationChanged;
IMalloc* ShellAllocator;

// Characters without the terminator, so ReadEdit asks for one more: 256.
enum { LOCATION_TEXT_MAX = 255 };

struct LocationRow {
    const char* Template;
    char* Setting;              // QV_MAX_PATH bytes
    const char* BrowseTitle;
    int16_t ReportsChange;      // OK sets LocationChanged
    int16_t ClearsOnOpen;       // opening clears LocationChanged
};

// ORDER: LocationKind
static const LocationRow LocationRows[] = {
    {"HELPLOC", HelpLoc, "...for HTML Help location", 0, 0},
    {"TODLOC", TipFolder, "...for Tip of The Day file location", 0, 0},
    {"MHELPLOC", PlugPath, "...for Plug-In location", 1, 0},
    {"MIHELPLOC", ImporterPath, "...for Importer location", 1, 1},
};
enum LocationKind { LOCATION_HELP, LOCATION_TIPS, LOCATION_PLUGINS, LOCATION_IMPORTERS, LOCATION_KINDS };
// This catches a missing or extra row but not two rows swapped; their order has to be kept by
// hand.
static_assert(sizeof LocationRows / sizeof LocationRows[0] == LOCATION_KINDS, "one row per location dialog");

static char WorkingText[QV_MAX_PATH];

// The two buffers may be the same one, as in LocationDialog, and then there is nothing to copy
// back. Otherwise out must have room for the whole current text and its terminator.
void BrowseForFolder(HWND owner, const char* current, char* out, const char* title)
{
    // A folder the shell cannot name as a path, or that has no 8-bit name, keeps the current one.
    if (!BrowseForFolderName(owner, title, 0, out) && out != current) memmove(out, current, strlen(current) + 1);
}

static void ReadEdit(HWND dialog)
{
    DialogItemFileName(dialog, IDC_LOC_EDIT, WorkingText, LOCATION_TEXT_MAX + 1);
}

static INT_PTR LocationDialog(LocationKind kind, HWND dialog, UINT message, WPARAM wParam)
{
    const LocationRow& row = LocationRows[kind];
    switch (message) {
    case WM_INITDIALOG:
        // Only the importer row clears the flag on opening; a 1 left by the plug-in dialog
        // otherwise stands.
        if (row.ClearsOnOpen) LocationChanged = 0;
        snprintf(WorkingText, sizeof WorkingText, "%s", row.Setting);
        SendDlgItemMessageA(dialog, IDC_LOC_EDIT, EM_LIMITTEXT, LOCATION_TEXT_MAX, 0);
        SetDlgItemTextA(dialog, IDC_LOC_EDIT, WorkingText);
        return TRUE;
    case WM_CLOSE: EndDialog(dialog, 1); return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_LOC_BROWSE:
            if (CoGetMalloc(1, &ShellAllocator) != S_OK) return TRUE;
            // The stored folder is the fallback: a browse that yields none puts it back in the
            // field.
            snprintf(WorkingText, sizeof WorkingText, "%s", row.Setting);
            BrowseForFolder(dialog, WorkingText, WorkingText, row.BrowseTitle);
            SetDlgItemTextA(dialog, IDC_LOC_EDIT, WorkingText);
            return TRUE;
        case IDC_LOC_EDIT:
            if (HIWORD(wParam) == EN_KILLFOCUS) ReadEdit(dialog);
            return TRUE;
        case IDOK:
            // Enter can press OK while the edit field still has the focus, so the text is read
            // again here and not left to EN_KILLFOCUS.
            ReadEdit(dialog);
            snprintf(row.Setting, QV_MAX_PATH, "%s", WorkingText);
            // Set on every OK, even when the folder is the same as before.
            if (row.ReportsChange) LocationChanged = 1;
            EndDialog(dialog, 1);
            return TRUE;
        case IDCANCEL: EndDialog(dialog, 1); return TRUE;
        }
        break;
    }
    return FALSE;
}

INT_PTR CALLBACK HelpLocationDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    return LocationDialog(LOCATION_HELP, dialog, message, wParam);
}

INT_PTR CALLBACK TipLocationDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    return LocationDialog(LOCATION_TIPS, dialog, message, wParam);
}

INT_PTR CALLBACK PluginLocationDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    return LocationDialog(LOCATION_PLUGINS, dialog, message, wParam);
}

INT_PTR CALLBACK ImporterLocationDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    return LocationDialog(LOCATION_IMPORTERS, dialog, message, wParam);
}
