// The panel of Stabilize: what to gather, the point and the displacement, and the edge fill:
// a solid colour from the four colour edits, or a source image tiled or stretched.
#include <windows.h>

#include <cstdio>

#include "core/text.h"
#include "display/imagelist.h"
#include "imagefiles/loadcmds.h"
#include "opframework/opstate.h"
#include "ops/colour/colourops.h"
#include "ops/colour/win/editrows.h"
#include "display/viewtable.h"
#include "opframework/win/oppanel.h"

// Copies the Stabilize settings to the panel when it opens and takes each change back as it is
// made. The whole-number edits go through the shared EditRow functions, which get first look at
// each command; the two displacements are floats and are shown and read here. The edge type
// decides which controls are live: EnableEdges runs after the panel is filled and after each
// switch between solid and textured.
enum {
    RADIO_GATHER = 1059,   // then displacement, both
    RADIO_SOLID = 1062,
    RADIO_TEXTURE = 1063,
    RADIO_TILE = 1064,
    RADIO_STRETCH = 1065,
    // The two displacement ids must stay consecutive, as StabilizeCommand subtracts the first to
    // get the array index.
    EDIT_DISPLACEMENT_X = 10104,
    EDIT_DISPLACEMENT_Y = 10105,
    COMBO_SOURCE = 6500,
    BUTTON_LOAD_SOURCE = 6502
};

// The order counts: EnableEdges takes the rows from index 2 on as the colour edits, so a row added
// before them shifts that start.
static const EditRow Rows[] = {
    // edit, scroll bar, range, variable, trend button, parameter, rule
    {10102, 0, 0, 0, &StabilizePoint[0], 0, 0, EDITROW_UNSIGNED},
    {10103, 0, 0, 0, &StabilizePoint[1], 0, 0, EDITROW_UNSIGNED},
    {10106, 0, 0, 255, &StabilizeEdgeColor[0], 0, 0, EDITROW_AT_MOST_255},   // "R"
    {10107, 0, 0, 255, &StabilizeEdgeColor[1], 0, 0, EDITROW_AT_MOST_255},   // "G"
    {10108, 0, 0, 255, &StabilizeEdgeColor[2], 0, 0, EDITROW_AT_MOST_255},   // "B"
    {10109, 0, 0, 255, &StabilizeEdgeColor[3], 0, 0, EDITROW_AT_MOST_255},   // "A"
};
enum { ROWS = sizeof Rows / sizeof Rows[0] };

// The colour edits live for a solid edge, the source controls for a textured one.
static void EnableEdges(HWND dialog)
{
    const BOOL solid = StabilizeEdgeType == 0;
    for (int i = 2; i < ROWS; i++) EnableWindow(GetDlgItem(dialog, Rows[i].Edit), solid);
    static const int sourceControls[] = {COMBO_SOURCE, BUTTON_LOAD_SOURCE, RADIO_TILE, RADIO_STRETCH};
    for (int id : sourceControls) EnableWindow(GetDlgItem(dialog, id), !solid);
}

static void ShowDisplacement(HWND dialog, int32_t edit, float value)
{
    char text[40];
    // Prints six decimals, so 1.5 is "1.500000" before the trim.
    snprintf(text, sizeof text, "%f", value);
    TrimTrailingZeros(text);
    SetDlgItemTextA(dialog, edit, text);
}

void StabilizeDialogInit(void)
{
    HWND dialog = OpPanelDialog;
    if (!dialog) return;
    FillSourceImageCombo(dialog);
    EditRowsInit(dialog, Rows, ROWS);
    ShowDisplacement(dialog, EDIT_DISPLACEMENT_X, StabilizeDisplacement[0]);
    ShowDisplacement(dialog, EDIT_DISPLACEMENT_Y, StabilizeDisplacement[1]);
    for (int32_t g = 0; g < 3; g++) SetButtonCheck(dialog, RADIO_GATHER + g, StabilizeGather == g);
    SetButtonCheck(dialog, RADIO_TILE, StabilizeStretch == 0);
    SetButtonCheck(dialog, RADIO_STRETCH, StabilizeStretch == 1);
    SetButtonCheck(dialog, RADIO_SOLID, StabilizeEdgeType == 0);
    SetButtonCheck(dialog, RADIO_TEXTURE, StabilizeEdgeType == 1);
    EnableEdges(dialog);
}

void StabilizeCommand(HostWindow panel, uintptr_t wParam, intptr_t)
{
    // A nonzero result means one of the rows has dealt with the command.
    if (EditRowsCommand(panel, Rows, ROWS, wParam)) return;
    const int32_t id = (int32_t)LOWORD(wParam), code = (int32_t)HIWORD(wParam);
    if (id >= RADIO_GATHER && id < RADIO_GATHER + 3) StabilizeGather = id - RADIO_GATHER;
    if (id == RADIO_TILE || id == RADIO_STRETCH) StabilizeStretch = id == RADIO_STRETCH;
    if (id == RADIO_SOLID || id == RADIO_TEXTURE) {
        StabilizeEdgeType = id == RADIO_TEXTURE;
        EnableEdges(panel);
    }
    if (id == BUTTON_LOAD_SOURCE) LoadSourceImage();
    if (id == COMBO_SOURCE && code == CBN_SELCHANGE) {
        LRESULT n = SendDlgItemMessageA(panel, COMBO_SOURCE, CB_GETCURSEL, 0, 0);
        // The list position is used directly as an index into ImageList, so both must have the
        // same order. With nothing selected n is CB_ERR, which is -1, and the source stays as it
        // was.
        if (n >= 0 && n < ImageCount) SourceImage = ImageList[n];
    }
    if ((id == EDIT_DISPLACEMENT_X || id == EDIT_DISPLACEMENT_Y) && code == EN_CHANGE) {
        char text[24] = "";
        float v;
        GetDlgItemTextA(panel, id, text, sizeof text);
        // Text that doesn't start with a number, such as an empty edit or a lone minus sign during
        // typing, leaves the displacement alone. The Y edit gives index 10105 - 10104 = 1.
        if (sscanf(text, "%f", &v) == 1) StabilizeDisplacement[id - EDIT_DISPLACEMENT_X] = v;
    }
}
