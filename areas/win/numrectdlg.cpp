// NUMRECT "Numeric Rectangle Area Selection": the Num Rect tool's rectangle typed in image
// pixels, with its outline shown live in the view the tool was clicked in. "Track" keeps the
// width and height when the left or top edge moves.
#include <cstdio>

#include "areas/areasettings.h"
#include "areas/selection.h"
#include "areas/tracker.h"
#include "areas/win/areawin.h"
#include "core/image.h"
#include "display/viewmap.h"
#include "display/viewtable.h"
#include "display/win/drawwin.h"
#include "qv_res.h"
#include "services/shellmsg.h"
#include "services/win/dlgkit.h"

// Lets the tracked rectangle be typed as numbers. NumericRectDlgProc sends each command to
// NumRectCommand; an edit box that loses the focus goes to FieldLeft, which changes NumRect,
// refills every box from it and redraws the outline in the view. NumRect holds the four edges
// alone, so width and height are worked out when shown and turned back into a right or bottom edge
// when read. The outcome is left in NumRectAccepted.
static int NumRectFilling;   // the fields are being filled: their changes are not edits

static int32_t Field(HWND dialog, int id)
{
    return DlgItemGetInt(dialog, id, nullptr, 1);
}

static void Show(HWND dialog, int id, int32_t v)
{
    // SetDlgItemInt notifies the dialog before it returns, and NumRectCommand takes no field while
    // this is set. It has to be cleared straight after, or later typing would be ignored.
    NumRectFilling = 1;
    SetDlgItemInt(dialog, id, (UINT)v, TRUE);
    NumRectFilling = 0;
}

static void ShowAll(HWND dialog)
{
    Show(dialog, IDC_NUMRECT_LEFT, NumRect[BOX_LEFT]);
    Show(dialog, IDC_NUMRECT_RIGHT, NumRect[BOX_RIGHT]);
    Show(dialog, IDC_NUMRECT_TOP, NumRect[BOX_TOP]);
    Show(dialog, IDC_NUMRECT_BOTTOM, NumRect[BOX_BOTTOM]);
    Show(dialog, IDC_NUMRECT_WIDTH, NumRect[BOX_RIGHT] - NumRect[BOX_LEFT]);
    Show(dialog, IDC_NUMRECT_HEIGHT, NumRect[BOX_BOTTOM] - NumRect[BOX_TOP]);
}

// The rectangle projected into the view and drawn as its live outline.
static void DrawLive(void)
{
    int32_t v = NumRectViewIndex;
    // Without a view, or with an index past the views in use, nothing is projected or drawn; the
    // numbers can still be edited.
    if (!NumRectView || v < 0 || v >= ViewCount) return;
    int32_t* b = NumRectWindowBox;
    b[BOX_LEFT] = ViewImageToWindowX(NumRect[BOX_LEFT], v);
    b[BOX_TOP] = ViewImageToWindowY(NumRect[BOX_TOP], v);
    b[BOX_RIGHT] = ViewImageToWindowX(NumRect[BOX_RIGHT], v);
    b[BOX_BOTTOM] = ViewImageToWindowY(NumRect[BOX_BOTTOM], v);
    // AreaRectOutlineBox and AreaRectOutlineWindow record the same window-pixel box that is drawn
    // below, so the three must change together.
    for (int i = 0; i < 4; i++) AreaRectOutlineBox[i] = b[i];
    AreaRectOutlineWindow = NumRectView;
    DrawOutlineRect(NumRectView, b[0], b[1], b[2], b[3]);
}

static void ReadEdges(HWND dialog)
{
    NumRect[BOX_LEFT] = Field(dialog, IDC_NUMRECT_LEFT);
    NumRect[BOX_RIGHT] = Field(dialog, IDC_NUMRECT_RIGHT);
    NumRect[BOX_TOP] = Field(dialog, IDC_NUMRECT_TOP);
    NumRect[BOX_BOTTOM] = Field(dialog, IDC_NUMRECT_BOTTOM);
}

// The field that lost the focus is taken.
static void FieldLeft(HWND dialog, int id)
{
    int32_t* r = NumRect;
    int32_t v = Field(dialog, id);
    switch (id) {
    case IDC_NUMRECT_LEFT:
        // The far edge shifts first, because the shift needs the old near edge. With left 10 and
        // right 50, typing 25 adds 15 to the right edge: 25 to 65, still 40 wide.
        if (NumMode) r[BOX_RIGHT] += v - r[BOX_LEFT];
        r[BOX_LEFT] = v;
        break;
    case IDC_NUMRECT_TOP:
        if (NumMode) r[BOX_BOTTOM] += v - r[BOX_TOP];
        r[BOX_TOP] = v;
        break;
    case IDC_NUMRECT_RIGHT: r[BOX_RIGHT] = v; break;
    case IDC_NUMRECT_BOTTOM: r[BOX_BOTTOM] = v; break;
    // A size moves the right or bottom edge and leaves the left or top in place: left 10 and width
    // 30 put the right edge at 40.
    case IDC_NUMRECT_WIDTH: r[BOX_RIGHT] = r[BOX_LEFT] + v; break;
    case IDC_NUMRECT_HEIGHT: r[BOX_BOTTOM] = r[BOX_TOP] + v; break;
    default: ReadEdges(dialog); break;
    }
    ShowAll(dialog);
    DrawLive();
}

static void InitNumRect(HWND dialog)
{
    ShowAll(dialog);
    // An index out of range gives no image, and the size then reads 0 by 0.
    ImageRecord* image = NumRectViewIndex >= 0 && NumRectViewIndex < ViewCount ? ViewTable[NumRectViewIndex].Image : nullptr;
    char text[32];
    snprintf(text, sizeof text, "%5ld", image ? (long)image->Width : 0L);
    SetDlgItemTextA(dialog, IDC_NUMRECT_IMAGE_WIDTH, text);
    snprintf(text, sizeof text, "%5ld", image ? (long)image->Height : 0L);
    SetDlgItemTextA(dialog, IDC_NUMRECT_IMAGE_HEIGHT, text);
    CheckDlgButton(dialog, IDC_NUMRECT_TRACK, NumMode ? BST_CHECKED : BST_UNCHECKED);
    NumRectAccepted = 1;
}

static void NumRectCommand(HWND dialog, int id, int code)
{
    switch (id) {
    case IDC_NUMRECT_LEFT:
    case IDC_NUMRECT_RIGHT:
    case IDC_NUMRECT_TOP:
    case IDC_NUMRECT_BOTTOM:
    case IDC_NUMRECT_WIDTH:
    case IDC_NUMRECT_HEIGHT:
        // Waiting for the focus to leave keeps a half-typed number from moving the outline.
        if (code == EN_KILLFOCUS && !NumRectFilling) FieldLeft(dialog, id);
        break;
    case IDC_NUMRECT_TRACK: NumMode = IsDlgButtonChecked(dialog, IDC_NUMRECT_TRACK) == BST_CHECKED; break;
    case IDC_NUMRECT_HELP: ShowHelpTopic("num rect"); break;
    case IDOK:
        // Enter can press OK with the focus still in a box, so the four edges are read once more
        // here.
        ReadEdges(dialog);
        NumRectAccepted = 1;
        EndDialog(dialog, 1);
        break;
    case IDC_CANCEL_BUTTON:
    case IDCANCEL:
        // NumRect keeps what was typed, so this flag has to be checked before the rectangle is
        // used.
        NumRectAccepted = 0;
        EndDialog(dialog, 0);
        break;
    }
}

INT_PTR CALLBACK NumericRectDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG: InitNumRect(dialog); return TRUE;
    case WM_COMMAND: NumRectCommand(dialog, LOWORD(wParam), HIWORD(wParam)); return TRUE;
    case WM_CLOSE:
        NumRectAccepted = 0;
        EndDialog(dialog, 0);
        return TRUE;
    }
    return FALSE;
}
