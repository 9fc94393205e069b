// The built-in fill of the operations that have no DialogInit slot: every slider row of the
// operation, its check boxes, radio groups, captions and image combos, and the cases that
// compute what they show.
#include "catalogue/win/cataloguewin.h"

#include <cstdio>

#include "core/image.h"
#include "core/numeric.h"
#include "display/colorutil.h"
#include "display/imagelist.h"
#include "display/palette.h"
#include "display/viewtable.h"
#include "opframework/opregistry.h"
#include "opframework/win/oppanel.h"
#include "catalogue/panelcmdlogic.h"
#include "catalogue/panelrows.h"
#include "ops/colour/colormap.h"
#include "ops/colour/colourops.h"
#include "ops/generators/generatorops.h"
#include "ops/geometry/convolve.h"
#include "ops/geometry/geometryops.h"
#include "ops/geometry/persp.h"
#include "ops/geometry/win/stroke_panel.h"
#include "scene3d/raycast.h"
#include "scene3d/raytrace.h"
#include "scene3d/terrainops.h"
#include "scene3d/win/raypanel.h"
#include "services/globaltables.h"
#include "ops/operationsettings.h"
#include "services/opids.h"


// The seed boxes that have no bar of their own.
static const int32_t SeedOps[] = {OP_TURBULENCE, OP_LIGHTNING, OP_AURA, OP_FIRE};
// The operations in SeedOps share this one edit id for their seed.
enum { SEED_BOX = 6046 };

// Reads a parameter as a whole number and gives 0 when it is not found or has no value. A check
// box then shows clear, but a radio button whose position is 0 would show as chosen.
static int32_t RowInt(int32_t opIndex, int32_t paramId)
{
    void* value = nullptr;
    int32_t lo, hi;
    if (FindParamSliderRange(opIndex, paramId, &value, &lo, &hi) != 0 || !value) return 0;
    return *(int32_t*)value;
}

static void FillSliders(HWND dialog, int32_t op)
{
    const OperationDescriptor* d = OpDescriptorById(op);
    // The descriptor is tested in the loop condition, so an operation without one fills no sliders
    // and needs no separate return.
    for (int32_t i = 0; d && i < d->PanelBarCount; i++) {
        const OpBarRow& row = d->PanelBars[i];
        PanelBinding b;
        // A row with bar 0 stands for bar 6032. The binding must be looked up with the replaced
        // id, not with the stored one.
        int32_t bar = row.Bar ? row.Bar : 6032;
        // A bar without a binding is skipped, and the rows after it are still filled.
        if (PanelFindSlider(op, bar, &b) != 0) continue;
        // Remap's strip bar shows the first entry on its own scale; its size box is the edit.
        SetScrollAndEdit(dialog, bar, b.Edit, *b.Value, b.Min, b.Max);
    }
}

// Declared ahead because the command rows below need it before its body.
static void FillFloat(HWND dialog, int control, float value);

// What a command row writes back when its control is used, the control shows: check boxes,
// radio buttons and the unsigned and real edits, the operation's own rows and its family's.
static void FillFromCommandRows(HWND dialog, int32_t op, int32_t index)
{
    // The rows are copied into a local array, and PANEL_COMMAND_ROWS is the limit given to the
    // lookup.
    PanelCommandRow rows[PANEL_COMMAND_ROWS];
    int32_t count = PanelCommandRowsOf(op, rows, PANEL_COMMAND_ROWS);
    for (int32_t i = 0; i < count; i++) {
        const PanelCommandRow& row = rows[i];
        // The rows may name controls that this dialog does not have; those are passed over.
        if (!GetDlgItem(dialog, row.Control)) continue;
        void* value = row.Value;
        int32_t lo, hi;
        // A pointer in the row wins over a parameter. Only without one is the parameter id looked
        // up, and a row with neither, or with a failed lookup, has nothing to show.
        if (!value && (!row.Param[0] || FindParamEntryRange(index, row.Param[0], &value, &lo, &hi) != 0)) continue;
        if (!value) continue;
        int32_t v = *(int32_t*)value;
        // An inverse box is ticked while its value is zero, and a radio button when the value
        // equals its own K. The real edit reads the same storage as a float and ignores v. Kinds
        // not listed here, such as plain calls, leave their control alone.
        switch (row.Kind) {
        case PCK_CHECK: SetButtonCheck(dialog, row.Control, v != 0); break;
        case PCK_INVERSE: SetButtonCheck(dialog, row.Control, v == 0); break;
        case PCK_RADIO:
        case PCK_RADIO_ALWAYS: SetButtonCheck(dialog, row.Control, v == row.K); break;
        case PCK_UNSIGNED: SetDlgItemInt(dialog, row.Control, (UINT)v, FALSE); break;
        case PCK_FLOAT: FillFloat(dialog, row.Control, *(float*)value); break;
        }
    }
}

static void FillSeeds(HWND dialog, int32_t op)
{
    for (int32_t seedOp : SeedOps) {
        PanelBinding b;
        // The box is filled only for a listed operation that also has a binding for it. The seed
        // is shown as a signed number.
        if (seedOp == op && PanelFindEdit(op, SEED_BOX, &b) == 0 && b.Value)
            SetDlgItemInt(dialog, SEED_BOX, (UINT)*b.Value, TRUE);
    }
}

static void FillRows(HWND dialog, int32_t op, int32_t index)
{
    const OperationDescriptor* d = OpDescriptorById(op);
    for (int32_t i = 0; d && i < d->PanelFillCount; i++) {
        const OpFillRow& r = d->PanelFills[i];
        // The kinds come from the operation's descriptor. Radio buttons of one group share a
        // parameter and differ in Position, so the one that equals the value is ticked. The three
        // combo kinds use fixed controls inside their own functions and ignore the row's control.
        switch (r.Kind) {
        case PANEL_FILL_CHECK: SetButtonCheck(dialog, r.Control, RowInt(index, r.ParamId) != 0); break;
        case PANEL_FILL_RADIO: SetButtonCheck(dialog, r.Control, RowInt(index, r.ParamId) == r.Position); break;
        case PANEL_FILL_CAPTION: SetDlgItemTextA(dialog, r.Control, r.Text); break;
        case PANEL_FILL_SOURCE: FillSourceImageCombo(dialog); break;
        case PANEL_FILL_VIEWS: FillSourceImageCombo2(dialog); break;
        case PANEL_FILL_BRUSH: FillBrushImageCombo(dialog); break;
        }
    }
}

// Negative: the channel checks from the mode's switches (the radios are rows), named and
// shown by the mode as its commands do.
static void FillNegative(HWND dialog)
{
    // Black is kept apart from the other three switches; the array lets one loop serve the four
    // boxes 6031 to 6034.
    const int32_t* switches[4] = {&NegativeChannel[0], &NegativeChannel[1], &NegativeChannel[2], &NegativeBlack};
    int32_t mode = NegativeMode;
    for (int32_t c = 0; c < 4; c++) {
        SetButtonCheck(dialog, 6031 + c, *switches[c] != 0);
        // The tick is set before this test, so even with an unknown mode the four boxes show their
        // switches.
        if (mode < 0 || mode > 5) continue;   // an unknown mode leaves the labels as they are
        const char* name = PanelNegativeLabel(mode, c);
        if (name) SetDlgItemTextA(dialog, 6031 + c, name);
        // A mode that has no name for a channel hides its box. The box is shown again when a later
        // mode does name it, so both cases must be set each time.
        ShowWindow(GetDlgItem(dialog, 6031 + c), name ? SW_SHOW : SW_HIDE);
    }
}

static void FillSizes(HWND dialog, int enlarge)
{
    // These are references, so the results below are written back into the settings of the chosen
    // operation. Filling this panel changes stored values and does not only show them.
    int32_t& xs = enlarge ? EnlargeXSize : ReduceXSize;
    int32_t& ys = enlarge ? EnlargeYSize : ReduceYSize;
    int32_t& xd = enlarge ? EnlargeXDim : ReduceXDim;
    int32_t& yd = enlarge ? EnlargeYDim : ReduceYDim;
    int32_t ow = enlarge ? EnlargeOldWidth : ReduceOldWidth, oh = enlarge ? EnlargeOldHeight : ReduceOldHeight;
    int32_t constant = enlarge ? EnlargeConstantZoom : ReduceConstantZoom;
    // The switch decides which pair leads. When it is set, the sizes stay and the percentages are
    // worked out from them and the old size; otherwise the percentages stay and the sizes follow.
    if (constant) {
        // The old size is used as a divisor, so it goes through NonZeroDivisor in case no image
        // has given it a value.
        xs = PanelPercentFromSize(xd, NonZeroDivisor(ow));
        ys = PanelPercentFromSize(yd, NonZeroDivisor(oh));
    } else {
        xd = PanelSizeForPercent(xd, xs, ow);
        yd = PanelSizeForPercent(yd, ys, oh);
    }
    // Enlarge runs from 100 to 1000 percent and Reduce from 1 to 100, so 100, the unchanged size,
    // is the one value both bars can show.
    int32_t lo = enlarge ? 100 : 1, hi = enlarge ? 1000 : 100;
    SetScrollAndEdit(dialog, 6012, 6013, xs, lo, hi);
    SetScrollAndEdit(dialog, 6022, 6023, ys, lo, hi);
    SetDlgItemInt(dialog, 6015, (UINT)xd, TRUE);
    SetDlgItemInt(dialog, 6025, (UINT)yd, TRUE);
    SetDlgItemInt(dialog, 6016, (UINT)ow, TRUE);
    SetDlgItemInt(dialog, 6026, (UINT)oh, TRUE);
    SetButtonCheck(dialog, 6042, constant);
}

static void FillRemap(HWND dialog)
{
    // This call comes first, because its result is the upper end of the bar set below.
    int32_t n = PanelRemapClamp();
    SetDlgItemInt(dialog, 6032, RemapFromPalette.Count, FALSE);
    SetScrollAndEdit(dialog, 6011, 0, RemapFirstShown, 0, n);
    SetDlgItemInt(dialog, 6195, (UINT)(RemapFirstShown + 1), FALSE);
}

static ImageRecord* SelectedImage(HWND dialog, int32_t combo)
{
    LRESULT i = SendDlgItemMessageA(dialog, combo, CB_GETCURSEL, 0, 0);
    // The combo gives -1 when nothing is selected, which ends here as null. The position is used
    // directly as an index into ImageList, so the combo must list the images in that same order.
    return i >= 0 && ImageList && i < ImageCount ? ImageList[i] : nullptr;
}

static void FillDpi(HWND dialog)
{
    // The combo has to be filled before the selection is read, or there would be no entry to read.
    FillSourceImageCombo2(dialog);
    ImageRecord* image = SelectedImage(dialog, 388);
    if (!image) return;
    // Each resolution is stored as a numerator and a denominator, one pair for each axis.
    int32_t x = PanelImageDpi(image->XResNum, image->XResDen), y = PanelImageDpi(image->YResNum, image->YResDen);
    // Both numbers are stored before the edits are set, so the pair is already current if setting
    // a text triggers a command of the panel.
    PanelDpiPair[0] = x;
    PanelDpiPair[1] = y;
    SetDlgItemInt(dialog, 6032, (UINT)x, FALSE);
    SetDlgItemInt(dialog, 6034, (UINT)y, FALSE);
    // The edits show the resolution as it is, even when it is 0. Only the values for the print
    // size go through NonZeroDivisor.
    CatalogueShowPrintSize(dialog, image, NonZeroDivisor(x), NonZeroDivisor(y));
}

static void FillImageTexts(HWND dialog, int32_t op)
{
    // The author panel has its image combo at 6500, while the other two use 388. Each needs its
    // own fill function, and the selection must be read from the matching id.
    if (op == OP_AUTHOR_NAME) {
        FillSourceImageCombo(dialog);
        if (ImageRecord* image = SelectedImage(dialog, 6500)) SetDlgItemTextA(dialog, 6327, image->Author);
        return;
    }
    FillSourceImageCombo2(dialog);
    ImageRecord* image = SelectedImage(dialog, 388);
    if (!image) return;
    if (op == OP_COPYRIGHT) SetDlgItemTextA(dialog, 6329, image->Copyright);
    // The annotation can be null; the edit then keeps its text.
    if (op == OP_ANNOTATION && image->Annotation) SetDlgItemTextA(dialog, 6328, image->Annotation);
}

static void FillPerspective(HWND dialog)
{
    // The place in this array is the grab index: PerspectiveGrabIndex 3 ticks control 6049. The
    // ids are not evenly spaced, so they cannot be computed.
    static const int32_t grabs[8] = {6015, 6025, 6035, 6049, 6059, 6069, 6077, 6084};
    for (int i = 0; i < 8; i++) SetButtonCheck(dialog, grabs[i], PerspectiveGrabIndex == i);
    SetButtonCheck(dialog, 6090, PerspectiveQuadShown);
    SetButtonCheck(dialog, 6111, PerspectiveHoldRatio);
    // The combo is emptied first, as the panel can be filled more than once and the titles would
    // otherwise pile up.
    SendDlgItemMessageA(dialog, 388, CB_RESETCONTENT, 0, 0);
    int32_t selected = -1;
    // Without images the list stays empty, even if views are still open.
    for (int32_t i = 0; ImageCount > 0 && i < ViewCount; i++) {
        // Wide, as the title may be in any script.
        wchar_t title[255] = L"";
        GetWindowTextW((HWND)ViewTable[i].Window, title, 255);
        SendDlgItemMessageW(dialog, 388, CB_ADDSTRING, 0, (LPARAM)title);
        // A title's place in the combo is taken to be the view's index, so the combo has to keep
        // the strings in the order they were added.
        if (i == PerspectiveViewIndex) selected = i;
    }
    if (ImageCount > 0 && ViewCount > 0) {
        // If the remembered view is no longer in the list, the first one is chosen and stored, so
        // the setting and the combo agree.
        if (selected < 0) PerspectiveViewIndex = selected = 0;
        SendDlgItemMessageA(dialog, 388, CB_SETCURSEL, (WPARAM)selected, 0);
    }
    // The view is settled before the quad is reset, and the outline is redrawn last, when the quad
    // has its new state.
    PerspectiveResetQuad();
    FillSourceImageCombo(dialog);
    PerspectiveRedrawOutline();
}

static void FillFloat(HWND dialog, int control, float value)
{
    char text[64];
    // The text has six decimals, so 0.5 is shown as 0.500000. The largest float needs 39 digits, a
    // point and six decimals, 47 characters with a sign, which fits the buffer.
    snprintf(text, sizeof text, "%f", value);
    SetDlgItemTextA(dialog, control, text);
}

static void FillConvolve(HWND dialog)
{
    // The order of the ids is the order of the kernel's values. The ninth cell is 1076 and not
    // 10110, so the ids cannot be counted up in a loop.
    static const int cells[9] = {10102, 10103, 10104, 10105, 10106, 10107, 10108, 10109, 1076};
    for (int i = 0; i < 9; i++) FillFloat(dialog, cells[i], ConvolveKernel[i]);
    FillFloat(dialog, 1077, ConvolveThresholdLevel);
    FillFloat(dialog, 1078, ConvolveBias);
    SetButtonCheck(dialog, 1047, ConvolveUseThreshold);
    SetButtonCheck(dialog, 1067, ConvolveTwoPass);
}

// Shear and Bend: with wrapping on, alpha insertion is cleared and disabled.
static void FillShearBend(HWND dialog, float amount, int32_t base, int32_t wrap, int32_t insert)
{
    FillFloat(dialog, 10102, amount);
    // The radio buttons 1059 to 1062 stand for the bases 0 to 3; any other value leaves all four
    // clear.
    for (int32_t i = 0; i < 4; i++) SetButtonCheck(dialog, 1059 + i, base == i);
    SetButtonCheck(dialog, 1047, wrap);
    // Only the box is cleared. The insert setting came in by value and is kept, so it shows again
    // once wrapping is turned off.
    SetButtonCheck(dialog, 1067, wrap ? 0 : insert);
    EnableWindow(GetDlgItem(dialog, 1067), !wrap);
}

// Julia and Mandelbrot: five reals, the offset as a whole number and Julia's Lambda box.
static void FillFractal(HWND dialog, const float* const values[5], int32_t offset, int julia)
{
    // The five reals go to 10102 to 10106 in the order of the array, right before the offset at
    // 10107.
    for (int i = 0; i < 5; i++) FillFloat(dialog, 10102 + i, *values[i]);
    SetDlgItemInt(dialog, 10107, (UINT)offset, TRUE);
    // Only the value 1 ticks the box; any other leaves it clear. Mandelbrot skips this line.
    if (julia) SetButtonCheck(dialog, 1047, JuliaLambda == 1);
}

// The cases that compute what they show.
static void FillSpecial(HWND dialog, int32_t op)
{
    // Operations without a case here are complete after the general steps, so there is no default.
    switch (op) {
    case OP_NEGATIVE: FillNegative(dialog); break;
    case OP_ENLARGE: FillSizes(dialog, 1); break;
    case OP_REDUCE: FillSizes(dialog, 0); break;
    case OP_REMAP: FillRemap(dialog); break;
    case OP_DPI:
    case OP_ASPECT_RATIO: FillDpi(dialog); break;
    case OP_AUTHOR_NAME:
    case OP_ANNOTATION:
    case OP_COPYRIGHT: FillImageTexts(dialog, op); break;
    case OP_PERSPECTIVE: FillPerspective(dialog); break;
    case OP_RAY_TRACE:
        SetDlgItemInt(dialog, 10102, (UINT)RayTraceRecursion, TRUE);
        SetDlgItemTextA(dialog, 10103, RayTracePath);
        SetDlgItemTextA(dialog, 10104, RayTraceFile);
        CheckFiveWayRadio(dialog);
        break;
    case OP_PARTICLES: SetDlgItemTextA(dialog, 10102, ParticleSystem); break;
    case OP_CONVOLVE: FillConvolve(dialog); break;
    case OP_SHEAR: FillShearBend(dialog, ShearAmount, ShearBase, ShearWrap, ShearInsertAlpha); break;
    case OP_BEND: FillShearBend(dialog, BendAmount, BendBase, BendWrap, BendInsertAlpha); break;
    case OP_PAGECURL:
        SetDlgItemInt(dialog, 10102, (UINT)PageCurlTransparency, FALSE);
        SetButtonCheck(dialog, 1068, PageCurlAlpha != 0);
        break;
    case OP_JULIA: {
        // The static array holds addresses and not values, so each fill reads the settings as they
        // are at that moment.
        static const float* const julia[5] = {&JuliaP1, &JuliaP2, &JuliaZoom, &JuliaXPan, &JuliaYPan};
        FillFractal(dialog, julia, JuliaPaletteOffset, 1);
        break;
    }
    case OP_MANDELBROT: {
        static const float* const mandelbrot[5] = {&MandelbrotP1, &MandelbrotP2, &MandelbrotZoom, &MandelbrotXPan,
                                                   &MandelbrotYPan};
        FillFractal(dialog, mandelbrot, MandelbrotPaletteOffset, 0);
        break;
    }
    // The box stands for the opposite of the setting and is ticked when luminance is off.
    case OP_MONOCHROME: SetButtonCheck(dialog, 6012, MonochromeLuminance == 0); break;
    case OP_STROKE: StrokeFillPanel(dialog); break;
    case OP_HISTOGRAM: {
        int32_t low, high;
        PanelHistogramMarkers(HistogramBrightness, HistogramContrast, &low, &high);
        SetButtonCheck(dialog, 6062, HistogramIndependent != 0);   // a setting of its own, not a row
        break;
    }
    }
}

// Fills the panel in steps from the general to the particular. A control set by more than one step
// shows what the last one wrote, so the special cases have to stay at the end.
void CatalogueFillPanel(HWND dialog, int32_t op, int32_t index)
{
    // These three operations record their index before any control is set, so it is in place for
    // commands that filling an edit may trigger.
    if (op == OP_AURA || op == OP_FIRE || op == OP_EXTEND) PanelOpIndex = index;
    FillSliders(dialog, op);
    FillFromCommandRows(dialog, op, index);
    FillRows(dialog, op, index);
    FillSeeds(dialog, op);
    FillSpecial(dialog, op);
}
