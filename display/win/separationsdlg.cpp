// "Printer Color Separations" (PSEPS): the seven plate settings, their .CSP files, and the
// CMY or CMYK plates of the image the dialog was opened for.
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "core/text.h"
#include "display/displayhooks.h"
#include "display/displaysettings.h"
#include "display/separations.h"
#include "display/win/separationswin.h"
#include "qv_res.h"
#include "services/shellmsg.h"
#include "services/win/appwin.h"
#include "services/win/dlgkit.h"

static const char CsepFilter[] = "CSEP (*.CSP)\0*.CSP\0All Files (*.*)\0*.*\0";

// The edits in the order of the settings record.
static const int SeparationEdits[6] = {IDC_PSEPS_UCR,        IDC_PSEPS_GCR,       IDC_PSEPS_MAGENTA,
                                       IDC_PSEPS_YELLOW,     IDC_PSEPS_THRESHOLD, IDC_PSEPS_DOTGAIN};

static int32_t* SeparationField(int i)
{
    SeparationValues& s = SeparationSettings;
    int32_t* fields[6] = {&s.Ucr, &s.Gcr, &s.MagentaInkMix, &s.YellowInkMix, &s.UndercolorThreshold, &s.DotGain};
    return fields[i];
}

void SeparationSettingsFromDialog(HWND dialog)
{
    for (int i = 0; i < 6; i++) *SeparationField(i) = DlgItemGetInt(dialog, SeparationEdits[i], nullptr, 1);
    SeparationSettings.NegativePlates = IsDlgButtonChecked(dialog, IDC_PSEPS_NEGATIVE) == BST_CHECKED;
}

void SeparationSettingsToDialog(HWND dialog)
{
    for (int i = 0; i < 6; i++) SetDlgItemInt(dialog, SeparationEdits[i], (UINT)*SeparationField(i), TRUE);
    CheckDlgButton(dialog, IDC_PSEPS_NEGATIVE, SeparationSettings.NegativePlates);
}

// The CSep folder, name and extension take part in the choice and keep where it ended. A name
// saved without an extension gets ".CSP", which the load dialog lists.
static int ChooseCsepFile(char* path, const char* title, int save)
{
    char folder[QV_MAX_PATH], name[QV_MAX_PATH], extension[QV_MAX_PATH];
    snprintf(folder, sizeof folder, "%s", CSepPath);
    snprintf(name, sizeof name, "%s", CSepName);
    snprintf(extension, sizeof extension, "%s", CSepExtn);
    if (save) DisplayHooks.GiveSaveExtension("CSP");
    if (DisplayHooks.FileDialog(path, folder, name, extension, title, CsepFilter, 0, 0) != 0) return 1;
    snprintf(CSepPath, sizeof CSepPath, "%s", folder);
    snprintf(CSepName, sizeof CSepName, "%s", name);
    snprintf(CSepExtn, sizeof CSepExtn, "%s%s", extension[0] && extension[0] != '.' ? "." : "", extension);
    return 0;
}

static void SaveSettings(void)
{
    char path[QV_MAX_PATH];
    if (ChooseCsepFile(path, "Save Colorsep Settings", 1) == 0) WriteSeparationFile(path);
}

static void LoadSettings(HWND dialog)
{
    char path[QV_MAX_PATH];
    if (ChooseCsepFile(path, "Load Colorsep Settings", 0) == 0) ReadSeparationFile(path);
    SeparationSettingsClamp();
    SeparationSettingsToDialog(dialog);
}

// The edits always show what was taken: a number held to its range, 0 for no number.
static void TakeEdits(HWND dialog)
{
    SeparationSettingsFromDialog(dialog);
    SeparationSettingsClamp();
    SeparationSettingsToDialog(dialog);
}

static INT_PTR OnCommand(HWND dialog, int id, int code)
{
    switch (id) {
    case IDC_PSEPS_CMY: PrintColorSeparations(0); EndDialog(dialog, IDOK); return TRUE;
    case IDC_PSEPS_CMYK: PrintColorSeparations(1); EndDialog(dialog, IDOK); return TRUE;
    case IDCANCEL: EndDialog(dialog, IDCANCEL); return TRUE;
    case IDC_PSEPS_DEFAULTS:
        SeparationSettingsDefaults();
        SeparationSettingsToDialog(dialog);
        return TRUE;
    case IDC_PSEPS_SAVE: SaveSettings(); return TRUE;
    case IDC_PSEPS_LOAD: LoadSettings(dialog); return TRUE;
    case IDC_PSEPS_HELP: ShowHelpTopic("printer seps"); return TRUE;
    case IDC_PSEPS_NEGATIVE: TakeEdits(dialog); return TRUE;
    }
    if (id >= IDC_PSEPS_THRESHOLD && id <= IDC_PSEPS_DOTGAIN && code == EN_KILLFOCUS) {
        TakeEdits(dialog);
        return TRUE;
    }
    return FALSE;
}

INT_PTR CALLBACK SeparationsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        SeparationSettingsClamp();
        SeparationSettingsToDialog(dialog);
        return FALSE;   // no control takes the focus
    case WM_COMMAND: return OnCommand(dialog, LOWORD(wParam), HIWORD(wParam));
    case WM_CLOSE: EndDialog(dialog, IDCANCEL); return TRUE;
    }
    return FALSE;
}

int PrinterSeparationsDialog(ImageRecord* image)
{
    SeparationSource = image;
    return (int)DialogBoxParamA(AppInstance, "PSEPS", FrameWindow, SeparationsDlgProc, 0);
}
