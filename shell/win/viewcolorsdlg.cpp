// "Set View Colors": the colours views draw besides the image (alpha backdrop and
// checkerboard, outside the image, selection outline and handles, the previous selection,
// Bezier arms, the grid) and the filmstrip's blend colour. Changes show at once; Cancel and
// the close box put every colour back.
#include <windows.h>

#include <cstring>

#include "animation/filmstore.h"
#include "core/image.h"
#include "display/outline.h"
#include "display/viewtable.h"
#include "display/win/drawwin.h"
#include "qv_res.h"
#include "display/displaysettings.h"
#include "display/views.h"
#include "display/win/palettelib.h"
#include "shell/win/shellwin.h"

// Drives the colour dialog from one table whose rows tie a three-byte live colour to its swatch,
// its set button and a redraw rule. Opening the dialog copies the live colours to SavedColors; a
// set button then edits the live colour in place, and leaving by anything but OK copies the saved
// bytes back. The Bezier arm colour is kept elsewhere as a packed COLORREF, so it is unpacked into
// BezierArm before the copy is taken and packed again after each edit or restore.
enum RedrawRule { REDRAW_ALPHA_VIEWS, REDRAW_OFF_IMAGE, REDRAW_SELECTION, REDRAW_EVERY_VIEW, REDRAW_NONE };

static uint8_t BezierArm[4] = {255, 255, 255, 0};   // BezierArmColor as bytes while the dialog runs

struct ViewColorRow {
    // Points at the live setting, so a write through a const row still changes the colour in use.
    uint8_t* Color;        // red, green, blue
    // Control ids: Swatch is painted with the colour, Set is matched against the id of an arriving
    // WM_COMMAND.
    int Swatch, Set;
    const char* Title;
    int Rule;
};

// ORDER: the dialog's rows, top to bottom
static const ViewColorRow ViewColorRows[] = {
    {AlphaColor, 6012, 6013, "Alpha Display", REDRAW_ALPHA_VIEWS},
    {AlphaCheck, 6015, 6016, "Alpha Check", REDRAW_ALPHA_VIEWS},
    {BackColor, 6022, 6023, "Off Image Display", REDRAW_OFF_IMAGE},
    {LineHandle, 6032, 6033, "Handle Color", REDRAW_SELECTION},
    {GridColor, 6035, 6036, "Grid Color", REDRAW_EVERY_VIEW},
    {LineDash1, 6044, 6046, "Line Color 1", REDRAW_SELECTION},
    {LineDash2, 6048, 6049, "Line Color 2", REDRAW_SELECTION},
    {PrevDash1, 6054, 6056, "Previous Color 1", REDRAW_SELECTION},
    {PrevDash2, 6058, 6059, "Previous Color 2", REDRAW_SELECTION},
    {BezierArm, 6064, 6066, "Bezier Arm Color", REDRAW_SELECTION},
    {FilmBlendColor, 6018, 6019, "Film Blend Color", REDRAW_NONE},
};
enum { VIEW_COLOR_ROWS = sizeof ViewColorRows / sizeof ViewColorRows[0] };
static_assert(VIEW_COLOR_ROWS == 11, "eleven colours");

// Indexed like ViewColorRows, three bytes a row; valid once WM_INITDIALOG has filled it.
static uint8_t SavedColors[VIEW_COLOR_ROWS][3];

static void MarkView(int32_t i)
{
    ViewTable[i].NeedsRender = 1;
    InvalidateRect((HWND)ViewTable[i].Window, nullptr, FALSE);
}

// Only invalidates, so the painting follows later by message. REDRAW_NONE matches no case and
// leaves every window alone.
void ViewColorsRedraw(int rule)
{
    switch (rule) {
    case REDRAW_ALPHA_VIEWS:
        if (!AlphaBack) return;
        for (int32_t i = 0; i < ViewCount; i++)
            if (ViewTable[i].Image && ViewTable[i].Image->HasAlpha) MarkView(i);
        return;
    case REDRAW_OFF_IMAGE:
        for (int32_t i = 0; i < ViewCount; i++)
            if (ViewTable[i].Image && (ViewSizeIsFixed((HWND)ViewTable[i].Window) || ViewTable[i].Zoomed == 2))
                MarkView(i);
        return;
    case REDRAW_EVERY_VIEW:
        for (int32_t i = 0; i < ViewCount; i++) MarkView(i);
        if (OutlineWindow) InvalidateRect((HWND)OutlineWindow, nullptr, FALSE);
        return;
    case REDRAW_SELECTION:
        // No view gets NeedsRender here, as a selection colour concerns the outline window alone.
        if (OutlineWindow) InvalidateRect((HWND)OutlineWindow, nullptr, FALSE);
        return;
    }
}

static void PaintSwatches(HWND dialog)
{
    for (const ViewColorRow& row : ViewColorRows) {
        DrawDlgItemBevel(dialog, row.Swatch);
        PaintColorSwatch(dialog, row.Swatch, row.Color[0], row.Color[1], row.Color[2]);
    }
}

static void TakeBezierArm(void)
{
    BezierArmColor = RGB(BezierArm[0], BezierArm[1], BezierArm[2]);
}

static void RestoreColors(void)
{
    // Three bytes a row, because some of the targets, such as GridColor, have a fourth byte that
    // the table does not cover.
    for (int i = 0; i < VIEW_COLOR_ROWS; i++) memcpy(ViewColorRows[i].Color, SavedColors[i], 3);
    TakeBezierArm();
}

static void AskRowColor(HWND dialog, const ViewColorRow& row)
{
    int r = row.Color[0], g = row.Color[1], b = row.Color[2];
    // The three ints go in holding the current colour and are stored back whatever happens, so
    // values left unchanged keep the row as it was.
    AskColor(&r, &g, &b, row.Title);
    row.Color[0] = (uint8_t)r, row.Color[1] = (uint8_t)g, row.Color[2] = (uint8_t)b;
    // The row is recognised by its pointer; the grid colour's fourth byte lies outside the three
    // written above.
    if (row.Color == GridColor) GridColor[3] = 255;
    // Packed before the redraw below, so that BezierArmColor is current when the outline is
    // painted; for the other rows it repacks the same value.
    TakeBezierArm();
    PaintColorSwatch(dialog, row.Swatch, row.Color[0], row.Color[1], row.Color[2]);
    ViewColorsRedraw(row.Rule);
}

INT_PTR CALLBACK ColorsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        // Must come before the loop that fills SavedColors, or the Bezier row would save stale
        // bytes and a cancel would restore them.
        BezierArm[0] = GetRValue(BezierArmColor), BezierArm[1] = GetGValue(BezierArmColor);
        BezierArm[2] = GetBValue(BezierArmColor);
        for (int i = 0; i < VIEW_COLOR_ROWS; i++) memcpy(SavedColors[i], ViewColorRows[i].Color, 3);
        PaintSwatches(dialog);
        return TRUE;
    // FALSE passes the message on to the dialog manager, whose default handling validates the
    // update region.
    case WM_PAINT: PaintSwatches(dialog); return FALSE;
    case WM_CLOSE:
        RestoreColors();
        ViewColorsRedraw(REDRAW_ALPHA_VIEWS);
        EndDialog(dialog, 0);
        return TRUE;
    case WM_COMMAND: {
        int id = LOWORD(wParam);
        // Set buttons are found through the table, so a new row needs no case in the switch below.
        for (const ViewColorRow& row : ViewColorRows)
            if (row.Set == id) {
                AskRowColor(dialog, row);
                return TRUE;
            }
        switch (id) {
        case IDC_HELP_BUTTON: HelpForWindowTitle(dialog); return TRUE;
        case IDOK:
            ViewColorsRedraw(REDRAW_ALPHA_VIEWS);
            // The edits are already in the live colours, so OK stores nothing; 1 tells the caller
            // it was not a cancel.
            EndDialog(dialog, 1);
            return TRUE;
        case IDC_CANCEL_BUTTON:
        case IDCANCEL:
            RestoreColors();
            ViewColorsRedraw(REDRAW_ALPHA_VIEWS);
            EndDialog(dialog, 0);
            return TRUE;
        }
        break;
    }
    }
    return FALSE;
}
