// The image choice ("SaveImage", "NewView", "PrintImage") and "Image Information" dialogs:
// the open images with their particulars and the choice handed back through ImageChoiceIndex.
#include <windows.h>

#include <cstdio>

#include "core/colorcount.h"
#include "core/image.h"
#include "core/sysinfo.h"
#include "core/text.h"
#include "display/imagelist.h"
#include "display/viewtable.h"
#include "display/win/viewwin.h"
#include "qv_res.h"
#include "shell/imageinfo.h"
#include "services/shellmsg.h"
#include "services/win/msgdlg.h"
#include "services/win/widenames.h"
#include "shell/win/shellwin.h"

// Two dialogs fill a list box from ImageList and show the particulars of the picked row.
// RunImageChoice puts the purpose and starting index in these globals, as its dialog procedure is
// passed no parameter, then runs the dialog modally and reads the answer from ImageChoiceIndex
// rather than from the dialog's result. The information dialog changes none of these globals. Both
// use a row number directly as an ImageList index. As the state is shared, a second choice opened
// during the first would overwrite it.
int16_t ImageChoicePurpose;
int32_t ImageChoiceIndex = -1;
// The row last single-clicked while the dialog is open; the answer itself stays untouched until OK
// or a double-click.
int32_t ImageChoiceBrowse = -1;
int16_t ImageChoiceShowAlpha;

// Indexed by ImageChoicePurpose, so the order matters: purpose 4 gives "Select Image to Print".
static const char* const ChoiceTitles[] = {
    "Select Image to Save",  "Select Image to Clone", "Select Image for View",    "Select Source Image",
    "Select Image to Print", "Select Image to Copy",  "Select Image to Separate",
};

// With three images 0 to 2 pass; the -1 of an empty selection fails, and with no images everything
// does.
static int ValidEntry(int32_t i)
{
    return i >= 0 && i < ImageCount;
}

// The particulars both dialogs share, and those only the information dialog has.
static void ShowParticulars(HWND dialog, const ImageRecord* image, uint32_t colors, int information)
{
    ImageParticulars p;
    ImageParticularsOf(image, colors, &p);
    SendKnownName(GetDlgItem(dialog, IDC_CHOICE_NAME), WM_SETTEXT, 0, image->Name, image);
    SetDlgItemTextA(dialog, IDC_CHOICE_PIXELS, p.PixelSize);
    SetDlgItemTextA(dialog, IDC_CHOICE_DPI, p.Dpi);
    SetDlgItemTextA(dialog, IDC_CHOICE_INCHES, p.Inches);
    SetDlgItemTextA(dialog, IDC_CHOICE_MM, p.Millimetres);
    SetDlgItemTextA(dialog, IDC_CHOICE_ALPHA, p.Alpha);
    // Origin is handed on as a record only while it is still found in the image list; otherwise
    // the name goes out with a null record.
    const ImageRecord* parent = ImageListIndexOf(image->Origin) >= 0 ? image->Origin : nullptr;
    SendKnownName(GetDlgItem(dialog, IDC_CHOICE_PARENT), WM_SETTEXT, 0, p.Parent, parent);
    // The choice dialog ends here with the changed state; the controls below are filled for the
    // information dialog alone.
    if (!information) {
        SetDlgItemTextA(dialog, IDC_CHOICE_CHANGED, p.Changed);
        return;
    }
    wchar_t path[MAX_PATH];
    KnownFileName(path, MAX_PATH, image->FileName);
    SetDlgItemTextW(dialog, IDC_CHOICE_PATH, path);
    SetDlgItemTextA(dialog, IDC_CHOICE_FORMAT, image->FormatName);
    SetDlgItemTextA(dialog, IDC_CHOICE_DEPTH, p.BitDepth);
    SetDlgItemTextA(dialog, IDC_CHOICE_AUTHOR, image->Author);
    // Annotation may be null, and an empty text then clears what the previously shown image left
    // in the control.
    SetDlgItemTextA(dialog, IDC_CHOICE_ANNOTATION, image->Annotation ? image->Annotation : "");
}

static int32_t ListSelection(HWND dialog)
{
    // LB_GETCURSEL gives LB_ERR, which is -1, when no row is selected, so callers test the result
    // with ValidEntry.
    return (int32_t)SendDlgItemMessageA(dialog, IDC_CHOICE_LIST, LB_GETCURSEL, 0, 0);
}

// ---- Image choice ----

static void ChoiceInit(HWND dialog)
{
    ImageChoiceBrowse = -1;
    ImageChoiceShowAlpha = 0;
    // A purpose outside 0 to 6 leaves the caption as it was.
    if (ImageChoicePurpose >= 0 && ImageChoicePurpose < (int16_t)(sizeof ChoiceTitles / sizeof ChoiceTitles[0]))
        SetWindowTextA(dialog, ChoiceTitles[ImageChoicePurpose]);
    // Without a valid starting index the first image's particulars are shown, though no row gets
    // selected below.
    int32_t shown = ValidEntry(ImageChoiceIndex) ? ImageChoiceIndex : 0;
    if (ValidEntry(shown)) ShowParticulars(dialog, ImageList[shown], 0, 0);
    // Rows are added in ImageList order because the selected row is later used as the index; a
    // sorting list box would break that.
    for (int32_t i = 0; i < ImageCount; i++) {
        char row[600];
        wchar_t known[600];
        ImageChoiceRowText(ImageList[i], row, sizeof row);
        // A layer's row names its master too.
        WideFromCodePage(known, 600, row);
        ShowKnownName(known, 600, ImageList[i]);
        ShowKnownName(known, 600, ImageList[i]->IsLayer ? ImageList[i]->Master : nullptr);
        SendDlgItemMessageW(dialog, IDC_CHOICE_LIST, LB_ADDSTRING, 0, (LPARAM)known);
    }
    // An index of -1 clears the selection, so OK without a pick then yields -1.
    SendDlgItemMessageA(dialog, IDC_CHOICE_LIST, LB_SETCURSEL, (WPARAM)ImageChoiceIndex, 0);
}

static void ChoiceListNotice(HWND dialog, int code)
{
    if (code != LBN_SELCHANGE && code != LBN_DBLCLK) return;
    int32_t row = ListSelection(dialog);
    // A notice can arrive with no row selected, and -1 must not index ImageList.
    if (!ValidEntry(row)) return;
    ShowParticulars(dialog, ImageList[row], 0, 0);
    if (code == LBN_DBLCLK) {
        ImageChoiceIndex = row;
        EndDialog(dialog, 1);
    } else {
        ImageChoiceBrowse = row;
    }
}

INT_PTR CALLBACK SelectImageDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG: ChoiceInit(dialog); return TRUE;
    case WM_CLOSE:
        // Clearing the index is what makes a cancel reach the caller as -1, since the starting
        // index is still in it.
        ImageChoiceBrowse = ImageChoiceIndex = -1;
        EndDialog(dialog, 0);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_CHOICE_LIST: ChoiceListNotice(dialog, HIWORD(wParam)); return TRUE;
        case IDOK: {
            int32_t row = ListSelection(dialog);
            // The dialog ends with 1 even when nothing is selected; the -1 stored here tells the
            // caller so.
            ImageChoiceIndex = ValidEntry(row) ? row : -1;
            EndDialog(dialog, 1);
            return TRUE;
        }
        case IDC_CANCEL_BUTTON:
        case IDCANCEL:
            ImageChoiceBrowse = ImageChoiceIndex = -1;
            EndDialog(dialog, 0);
            return TRUE;
        case IDC_CHOICE_SHOW_ALPHA:
            // Toggling the box drops the browsed row but keeps the dialog open and the list
            // selection as it is.
            ImageChoiceBrowse = -1;
            ImageChoiceShowAlpha = IsDlgButtonChecked(dialog, IDC_CHOICE_SHOW_ALPHA) == BST_CHECKED;
            return TRUE;
        }
        break;
    }
    return FALSE;
}

// ---- Image Information ----

INT_PTR CALLBACK ImageInfoDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        // Setting the selection from code sends no LBN_SELCHANGE, so the first image's particulars
        // are filled in directly, with 0 for the colour count.
        if (ImageCount > 0) ShowParticulars(dialog, ImageList[0], 0, 1);
        for (int32_t i = 0; i < ImageCount; i++)
            SendKnownName(GetDlgItem(dialog, IDC_CHOICE_LIST), LB_ADDSTRING, 0, ImageList[i]->Name, ImageList[i]);
        SendDlgItemMessageA(dialog, IDC_CHOICE_LIST, LB_SETCURSEL, 0, 0);
        return TRUE;
    case WM_CLOSE: EndDialog(dialog, 1); return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_CHOICE_LIST: {
            int32_t row = ListSelection(dialog);
            if (HIWORD(wParam) != LBN_SELCHANGE && HIWORD(wParam) != LBN_DBLCLK) return TRUE;
            // Colours are counted when the user picks a row, not for the image shown at opening.
            if (ValidEntry(row)) ShowParticulars(dialog, ImageList[row], CountImageColors(ImageList[row]), 1);
            return TRUE;
        }
        case IDC_HELP_BUTTON: {
            char title[40] = "";
            // The window's own caption, at most 39 characters of it, supplies the help topic.
            GetWindowTextA(dialog, title, sizeof title);
            CutAtChar(title, ':');
            OpenHelpTopic(title);
            return TRUE;
        }
        case IDOK:
        case IDCANCEL: EndDialog(dialog, 1); return TRUE;
        }
        break;
    }
    return FALSE;
}

int32_t RunImageChoice(int16_t purpose, const char* templateName, int32_t preselect, HWND owner)
{
    ImageChoicePurpose = purpose;
    // Every choice not told where to start starts on the picture the user is looking at.
    if (preselect < 0) preselect = ActiveViewImageIndex();
    ImageChoiceIndex = preselect;
    INT_PTR shown = owner ? DialogBoxParamA(AppInstance, templateName, owner, SelectImageDlgProc, 0)
                          : RunModalDialog(SelectImageDlgProc, templateName);
    // If the dialog could not be created, ImageChoiceIndex still holds the starting index, which
    // would otherwise be returned as if the user had chosen it.
    if (shown == -1) return -1;
    return ImageChoiceIndex >= 0 && ImageChoiceIndex < ImageCount ? ImageChoiceIndex : -1;
}
