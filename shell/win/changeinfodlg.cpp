// "Change Image Information": the open images in a list and, for the selected one, its name,
// resolution with presets, alpha flag, parent, author and annotation. Edits reach the image
// record at once, as the focus leaves a field; "Cancel This Change" and the close box put
// back what was kept of the image shown last.
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "services/win/msgdlg.h"
#include "services/win/widenames.h"
#include "core/image.h"
#include "core/memory.h"
#include "core/numeric.h"
#include "core/text.h"
#include "display/imagelist.h"
#include "display/views.h"
#include "display/viewtable.h"
#include "imagefiles/win/filedlg.h"
#include "qv_res.h"
#include "shell/imageinfo.h"
#include "services/shellmsg.h"
#include "shell/win/shellwin.h"

static int32_t ChangeIndex;          // the image being edited, in ImageList
static ChangeInfoSaved ChangeSaved;  // what "Cancel This Change" puts back
static int32_t ShownDpiX, ShownDpiY;
static int32_t ChangeFocusId;

static ImageRecord* Current(void)
{
    return ChangeIndex >= 0 && ChangeIndex < ImageCount ? ImageList[ChangeIndex] : nullptr;
}

static double Resolution(int32_t numerator, int32_t denominator)
{
    return (double)numerator / (double)(denominator ? denominator : 1);
}

void FillImageSizeFields(HWND dialog, double xRes, double yRes, const ImageRecord* image)
{
    char ix[IMAGE_INFO_TEXT], iy[IMAGE_INFO_TEXT], mx[IMAGE_INFO_TEXT], my[IMAGE_INFO_TEXT];
    ImageSizeFieldTexts(image->Width, image->Height, xRes, yRes, ix, iy, mx, my);
    SetDlgItemTextA(dialog, IDC_CHG_INCHES_X, ix);
    SetDlgItemTextA(dialog, IDC_CHG_INCHES_Y, iy);
    SetDlgItemTextA(dialog, IDC_CHG_MM_X, mx);
    SetDlgItemTextA(dialog, IDC_CHG_MM_Y, my);
}

static void ShowResolution(HWND dialog, const ImageRecord* image)
{
    ShownDpiX = ImageDpiX(image);
    ShownDpiY = ImageDpiY(image);
    SetDialogItemLong(dialog, IDC_CHG_DPI_X, ShownDpiX);
    SetDialogItemLong(dialog, IDC_CHG_DPI_Y, ShownDpiY);
    FillImageSizeFields(dialog, Resolution(image->XResNum, image->XResDen), Resolution(image->YResNum, image->YResDen),
                        image);
}

// The annotation with its line ends as CR LF pairs, which an edit box needs (the text may
// grow by half), in a block the caller frees; null when there is none or no memory.
static char* AnnotationAsShown(const ImageRecord* image)
{
    if (!image->Annotation) return nullptr;
    size_t length = strlen(image->Annotation);
    char* text = (char*)MemAlloc((uint32_t)(length * 2 + 1), "annt");
    if (!text) return nullptr;
    memcpy(text, image->Annotation, length + 1);
    NormalizeLineEnds(text, (int32_t)(length * 2 + 1));
    return text;
}

static void ShowImage(HWND dialog)
{
    ImageRecord* image = Current();
    if (!image) return;
    ChangeInfoSave(image, &ChangeSaved);
    SendKnownName(GetDlgItem(dialog, IDC_CHG_NAME), WM_SETTEXT, 0, image->Name, image);
    SetDialogItemLong(dialog, IDC_CHG_WIDTH, image->Width);
    SetDialogItemLong(dialog, IDC_CHG_HEIGHT, image->Height);
    ShowResolution(dialog, image);
    CheckDlgButton(dialog, IDC_CHG_ALPHA, image->HasAlpha ? BST_CHECKED : BST_UNCHECKED);
    wchar_t path[MAX_PATH];
    KnownFileName(path, MAX_PATH, image->FileName);
    SetDlgItemTextW(dialog, IDC_CHG_PATH, path);
    SetDlgItemTextA(dialog, IDC_CHG_FORMAT, image->FormatName);
    SetDialogItemLong(dialog, IDC_CHG_DEPTH, image->BitsPerPixel);
    int32_t parent = image->Origin ? ImageListIndexOf(image->Origin) : -1;
    SendDlgItemMessageA(dialog, IDC_CHG_PARENT, CB_SETCURSEL, (WPARAM)(parent + 1), 0);
    char* text = AnnotationAsShown(image);
    SetDlgItemTextA(dialog, IDC_CHG_ANNOTATION, text ? text : image->Annotation ? image->Annotation : "");
    if (text) MemFree(text);
    SetDlgItemTextA(dialog, IDC_CHG_AUTHOR, image->Author);
}

static void ChangeInit(HWND dialog)
{
    // The picture the user is looking at comes first.
    ChangeIndex = ActiveViewImageIndex();
    ChangeFocusId = 0;
    SendDlgItemMessageA(dialog, IDC_CHG_PARENT, CB_ADDSTRING, 0, (LPARAM) "<none>");
    for (int32_t i = 0; i < ImageCount; i++) {
        SendKnownName(GetDlgItem(dialog, IDC_CHG_LIST), LB_ADDSTRING, 0, ImageList[i]->Name, ImageList[i]);
        SendKnownName(GetDlgItem(dialog, IDC_CHG_PARENT), CB_ADDSTRING, 0, ImageList[i]->Name, ImageList[i]);
    }
    SendDlgItemMessageA(dialog, IDC_CHG_LIST, LB_SETCURSEL, (WPARAM)ChangeIndex, 0);
    ShowImage(dialog);
    ChangeFocusId = FocusedControlId(dialog);
}

// The typed text goes back into the record's field. The field shows a short name the program
// keeps as the file's own: left so, the record keeps the short name, which names that file. A
// name the code page has no letters for is not taken, and the field shows the name again.
static void TakeName(HWND dialog, ImageRecord* image)
{
    wchar_t typed[sizeof image->Name], shown[sizeof image->Name];
    char name[3 * sizeof image->Name];
    GetDlgItemTextW(dialog, IDC_CHG_NAME, typed, (int)sizeof image->Name);
    WideFromCodePage(shown, (int)sizeof image->Name, image->Name);
    ShowKnownName(shown, (int)sizeof image->Name, image);
    if (wcscmp(typed, shown) != 0 && ExactCodePageText(name, sizeof name, typed) == 0)
        snprintf(image->Name, sizeof image->Name, "%.*s", (int)sizeof image->Name - 1, name);
    else if (wcscmp(typed, shown) != 0)
        SetDlgItemTextW(dialog, IDC_CHG_NAME, shown);
    ViewUpdateTitles(image);
}

// An edit that changed what the image's file holds raises its change count.
static void MarkEdit(const ImageRecord* image, int changed, int text)
{
    if (image == ChangeSaved.Image) ChangeInfoMarkEdit(&ChangeSaved, changed, text);
}

static int SameResolution(const ImageRecord* image, const int32_t* res)
{
    return image->XResNum == res[0] && image->XResDen == res[1] && image->YResNum == res[2] &&
           image->YResDen == res[3];
}

// A resolution step (typed or a preset) and whether it changed the image's.
static void ChangeResolution(ImageRecord* image, int32_t x, int32_t y, int preset)
{
    const int32_t before[4] = {image->XResNum, image->XResDen, image->YResNum, image->YResDen};
    if (preset >= 0)
        ApplyResolutionPreset(image, preset);
    else
        SetImageDpi(image, x, y);
    MarkEdit(image, !SameResolution(image, before), 0);
}

static void TakeDpi(HWND dialog, ImageRecord* image)
{
    int32_t x = DlgItemGetInt(dialog, IDC_CHG_DPI_X, nullptr, 1), y = DlgItemGetInt(dialog, IDC_CHG_DPI_Y, nullptr, 1);
    x = ClampInt(x, CHANGE_DPI_MIN, CHANGE_DPI_MAX), y = ClampInt(y, CHANGE_DPI_MIN, CHANGE_DPI_MAX);
    if (x == ShownDpiX && y == ShownDpiY) return;
    ChangeResolution(image, x, y, -1);
    ShowResolution(dialog, image);
}

static void TakeAnnotation(HWND dialog, ImageRecord* image)
{
    int32_t length = GetWindowTextLengthA(GetDlgItem(dialog, IDC_CHG_ANNOTATION));
    char* typed = (char*)MemAlloc((uint32_t)length + 1, "annt");
    if (!typed) return;
    GetDlgItemTextA(dialog, IDC_CHG_ANNOTATION, typed, length + 1);
    char* shown = AnnotationAsShown(image);
    int changed = strcmp(typed, shown ? shown : image->Annotation ? image->Annotation : "") != 0;
    if (shown) MemFree(shown);
    if (changed && ImageAllocAnnotation(image, (uint32_t)length + 1) == 0) {
        memcpy(image->Annotation, typed, (size_t)length + 1);
        MarkEdit(image, 1, 1);
    }
    MemFree(typed);
}

static void TakeAuthor(HWND dialog, ImageRecord* image)
{
    char typed[sizeof image->Author];
    GetDlgItemTextA(dialog, IDC_CHG_AUTHOR, typed, sizeof typed);
    if (strcmp(typed, image->Author) == 0) return;
    memcpy(image->Author, typed, sizeof typed);
    MarkEdit(image, 1, 1);
}

static void TakeLeftField(HWND dialog)
{
    int32_t focus = FocusedControlId(dialog);
    if (focus == 0 || focus == ChangeFocusId) return;
    int32_t left = ChangeFocusId;
    ChangeFocusId = focus;
    ImageRecord* image = Current();
    if (!image) return;
    switch (left) {
    case IDC_CHG_NAME: TakeName(dialog, image); break;
    case IDC_CHG_DPI_X:
    case IDC_CHG_DPI_Y: TakeDpi(dialog, image); break;
    case IDC_CHG_ANNOTATION: TakeAnnotation(dialog, image); break;
    case IDC_CHG_AUTHOR: TakeAuthor(dialog, image); break;
    }
}

static void HelpForTitleBeforeColon(HWND dialog)
{
    char title[40] = "";
    GetWindowTextA(dialog, title, sizeof title);
    CutAtChar(title, ':');
    ShowHelpTopic(title);
}

// 1 when the command closed the dialog.
static int ChangeCommand(HWND dialog, int id, int code)
{
    ImageRecord* image = Current();
    switch (id) {
    case IDC_CHG_LIST:
        if (code == LBN_SELCHANGE) {
            int32_t row = (int32_t)SendDlgItemMessageA(dialog, IDC_CHG_LIST, LB_GETCURSEL, 0, 0);
            if (row >= 0 && row < ImageCount) {
                ChangeIndex = row;
                ShowImage(dialog);
            }
        }
        return 0;
    case IDC_CHG_PARENT:
        if (code == CBN_SELCHANGE) {
            int32_t row = (int32_t)SendDlgItemMessageA(dialog, IDC_CHG_LIST, LB_GETCURSEL, 0, 0);
            int32_t parent = (int32_t)SendDlgItemMessageA(dialog, IDC_CHG_PARENT, CB_GETCURSEL, 0, 0);
            if (row >= 0 && row < ImageCount) ChangeIndex = row;
            image = Current();
            if (image && parent >= 0 && parent <= ImageCount) image->Origin = parent ? ImageList[parent - 1] : nullptr;
        }
        return 0;
    case IDC_CHG_ALPHA:
        if (image) {
            int16_t alpha = IsDlgButtonChecked(dialog, id) == BST_CHECKED;
            MarkEdit(image, alpha != image->HasAlpha, 0);
            image->HasAlpha = alpha;
        }
        return 0;
    case IDC_CHG_SQUARE:
    case IDC_CHG_NTSC:
    case IDC_CHG_PAL:
        if (!image) return 0;
        ChangeResolution(image, 0, 0, id - IDC_CHG_SQUARE);
        ShowResolution(dialog, image);
        return 0;
    case IDOK:
        if (image) TakeName(dialog, image);
        EndDialog(dialog, 1);
        return 1;
    case IDC_CANCEL_BUTTON:
    case IDCANCEL:
        ChangeInfoRestore(&ChangeSaved, 0);
        EndDialog(dialog, 0);
        return 1;
    case IDC_HELP_BUTTON: HelpForTitleBeforeColon(dialog); return 0;
    }
    return 0;
}

INT_PTR CALLBACK ChangeImageDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG: ChangeInit(dialog); return TRUE;
    case WM_CLOSE:
        ChangeInfoRestore(&ChangeSaved, 1);
        EndDialog(dialog, 0);
        return TRUE;
    case WM_COMMAND:
        if (!ChangeCommand(dialog, LOWORD(wParam), HIWORD(wParam))) TakeLeftField(dialog);
        return TRUE;
    }
    return FALSE;
}
