// The panel's inputs for the operations without lookup slots: which variable each bar and box
// drives comes from the slider rows (catalogue/panelrows.cpp); here are what follows a step
// or a typed value, and the boxes that store image fields, sizes and unclamped values.
#include "catalogue/win/cataloguewin.h"

#include <cstdio>

#include "core/image.h"
#include "core/numeric.h"
#include "display/imagelist.h"
#include "display/palette.h"
#include "display/viewtable.h"
#include "display/win/drawwin.h"
#include "display/win/palettelib.h"
#include "opframework/opregistry.h"
#include "opframework/win/oppanel.h"
#include "catalogue/panelrows.h"
#include "ops/colour/colourops.h"
#include "ops/geometry/geometryops.h"
#include "ops/geometry/persp.h"
#include "services/globaltables.h"
#include "services/opids.h"
#include "services/win/dlgkit.h"

static void SetBar(HWND dialog, int32_t bar, int32_t position)
{
    if (bar) SetScrollPos(GetDlgItem(dialog, bar), SB_CTL, position, TRUE);
}

// Enlarge's and Reduce's pixel size of an axis follows its percentage when the user changed
// that percentage (bar or box); a size typed for the other axis stays as typed.
static void ShowSizes(HWND dialog, int32_t control)
{
    int enlarge = CurrentOpId == OP_ENLARGE;
    if (control == 6012 || control == 6013) {
        int32_t& xd = enlarge ? EnlargeXDim : ReduceXDim;
        xd = PanelSizeFromPercent(enlarge ? EnlargeXSize : ReduceXSize, enlarge ? EnlargeOldWidth : ReduceOldWidth);
        SetDlgItemInt(dialog, 6015, (UINT)xd, TRUE);
    } else if (control == 6022 || control == 6023) {
        int32_t& yd = enlarge ? EnlargeYDim : ReduceYDim;
        yd = PanelSizeFromPercent(enlarge ? EnlargeYSize : ReduceYSize, enlarge ? EnlargeOldHeight : ReduceOldHeight);
        SetDlgItemInt(dialog, 6025, (UINT)yd, TRUE);
    }
}

static void HistogramMarkers(HWND dialog)
{
    int32_t low, high;
    PanelHistogramMarkers(HistogramBrightness, HistogramContrast, &low, &high);
    const int32_t* r = HistogramPanelRect;
    DrawRangeMarkers(dialog, r[0], r[1], r[2], r[3], HistogramMarkerLow, HistogramMarkerHigh, low, high);
    HistogramMarkerLow = low;
    HistogramMarkerHigh = high;
    // The range Apply maps follows the values the markers show.
    HistogramSetAdjustment(HistogramBrightness, HistogramContrast);
}

// What follows a changed value: the swatches, read-outs and sizes that show it.
void CatalogueValueChanged(HWND dialog, int32_t control)
{
    switch (CurrentOpId) {
    case OP_ENLARGE:
    case OP_REDUCE: ShowSizes(dialog, control); break;
    case OP_HISTOGRAM: HistogramMarkers(dialog); break;
    case OP_REMAP: break;
    default:
        PanelRepaintSwatches(dialog, CurrentOpId == OP_ASTERIZE || CurrentOpId == OP_ANNULAR ||
                                         CurrentOpId == OP_CELLULAR || CurrentOpId == OP_BALANCE ||
                                         CurrentOpId == OP_LIGHTNING);
    }
}

// Remap's strips and entry number follow every scroll of its bars.
void CatalogueScrolled(HWND dialog, int32_t bar)
{
    if (CurrentOpId != OP_REMAP) return;
    int32_t n = PanelRemapClamp();
    PaintPaletteSwatches(dialog, 6013, &RemapFromPalette, RemapFirstShown);
    PaintPaletteSwatches(dialog, 6016, &RemapToPalette, RemapFirstShown);
    SetDlgItemInt(dialog, 6195, (UINT)(RemapFirstShown + 1), FALSE);
    if (bar == 6033) SetScrollAndEdit(dialog, 6011, 0, RemapFirstShown, 0, n);
}

// H and V zoom move together under "Hold 1:1"; the outline follows the values.
void CatalogueArrowStepped(HWND dialog, int32_t bar)
{
    if (CurrentOpId != OP_PERSPECTIVE) return;
    if (PerspectiveHoldRatio && bar == 6074) {
        PerspectiveMagV = PerspectiveMagH;
        SetDlgItemInt(dialog, 6082, (UINT)PerspectiveMagV, TRUE);
    } else if (PerspectiveHoldRatio && bar == 6081) {
        PerspectiveMagH = PerspectiveMagV;
        SetDlgItemInt(dialog, 6075, (UINT)PerspectiveMagH, TRUE);
    }
    PerspectiveRedrawOutline();
}

// ---- Typed values ----

static int32_t ReadSigned(HWND dialog, int32_t control)
{
    BOOL ok = FALSE;
    int32_t v = (int32_t)GetDlgItemInt(dialog, control, &ok, TRUE);
    return ok ? v : 0;
}

static ImageRecord* ComboImage(HWND dialog, int32_t combo)
{
    LRESULT i = SendDlgItemMessageA(dialog, combo, CB_GETCURSEL, 0, 0);
    if (i < 0 || !ImageList || i >= ImageCount) return nullptr;
    return ImageList[i];
}

void CatalogueShowPrintSize(HWND dialog, const ImageRecord* image, int32_t x, int32_t y)
{
    double w = (double)image->Width / x, h = (double)image->Height / y;
    char text[64];
    snprintf(text, sizeof text, "%5.2lf", w);
    SetDlgItemTextA(dialog, 6044, text);
    snprintf(text, sizeof text, "%5.2lf", h);
    SetDlgItemTextA(dialog, 6048, text);
    snprintf(text, sizeof text, "%5.1lf", w * 25.40005);
    SetDlgItemTextA(dialog, 6054, text);
    snprintf(text, sizeof text, "%5.1lf", h * 25.40005);
    SetDlgItemTextA(dialog, 6058, text);
}

// 1..10000; a text that is no number gives 1, and so does a negative one.
static int32_t ReadDpiBox(HWND dialog, int32_t control)
{
    BOOL ok = FALSE;
    int32_t v = DlgItemGetInt(dialog, control, &ok, 1);
    return ok ? ClampInt(v, 1, 10000) : 1;
}

// The boxes that store image fields or unclamped values. 1 when the box was one of them.
int CatalogueStoreBox(HWND dialog, int32_t e)
{
    char text[512];
    int32_t op = CurrentOpId;
    if (op == OP_PERSPECTIVE) {
        if (int32_t* v = PanelPerspectiveValue(e)) *v = ReadSigned(dialog, e);
        PerspectiveRedrawOutline();
        return 2;
    }
    if (op == OP_AUTHOR_NAME && e == 6327) {
        GetDlgItemTextA(dialog, e, text, sizeof text);
        PanelStoreAuthor(ComboImage(dialog, 6500), text);
        return 1;
    }
    if (op == OP_COPYRIGHT && e == 6329) {
        GetDlgItemTextA(dialog, e, text, sizeof text);
        PanelStoreCopyright(ComboImage(dialog, 388), text);
        return 1;
    }
    if (op == OP_ANNOTATION && e == 6328) {
        GetDlgItemTextA(dialog, e, text, sizeof text);
        PanelStoreAnnotation(ComboImage(dialog, 388), text);
        return 1;
    }
    if ((op == OP_DPI || op == OP_ASPECT_RATIO) && (e == 6032 || e == 6034)) {
        ImageRecord* image = ComboImage(dialog, 388);
        int32_t x = ReadDpiBox(dialog, 6032), y = ReadDpiBox(dialog, 6034);
        if (!image) return 1;
        if (PanelStoreDpi(image, x, y)) CatalogueShowPrintSize(dialog, image, x, y);
        PanelShowKept(dialog, e, e == 6032 ? x : y, 0);
        return 1;
    }
    return 0;
}

// Enlarge's and Reduce's pixel boxes and Remap's palette size.
void CatalogueUnboundBox(HWND dialog, int32_t e)
{
    int32_t op = CurrentOpId;
    if (op == OP_REMAP && e == 6032) {
        BOOL ok;
        RemapFromPalette.Count = (uint32_t)ClampInt(DlgItemGetInt(dialog, 6032, &ok, 1), 1, 1024);
        PanelShowKept(dialog, 6032, (int32_t)RemapFromPalette.Count, 0);
        int32_t n = NonZeroDivisor((int32_t)RemapFromPalette.Count - 1);
        SetScrollAndEdit(dialog, 6011, 0, RemapFirstShown, 0, n);
        RemapToPalette.Count = RemapFromPalette.Count;
        return;
    }
    if (op != OP_ENLARGE && op != OP_REDUCE) return;
    int enlarge = op == OP_ENLARGE;
    for (int axis = 0; axis < 2; axis++) {
        int32_t newBox = axis ? 6025 : 6015, oldBox = newBox + 1;
        if (e != newBox && !(enlarge && e == oldBox)) continue;
        BOOL ok;
        int32_t nw = DlgItemGetInt(dialog, newBox, &ok, 0), ow = DlgItemGetInt(dialog, oldBox, &ok, 0);
        int32_t& dim = axis ? (enlarge ? EnlargeYDim : ReduceYDim) : (enlarge ? EnlargeXDim : ReduceXDim);
        int32_t& old = axis ? (enlarge ? EnlargeOldHeight : ReduceOldHeight) : (enlarge ? EnlargeOldWidth : ReduceOldWidth);
        int32_t& size = axis ? (enlarge ? EnlargeYSize : ReduceYSize) : (enlarge ? EnlargeXSize : ReduceXSize);
        if (nw != dim || ow != old) {
            dim = nw;
            old = ow < 1 ? 1 : ow;
            size = PanelPercentFromSize(dim, old);
            SetBar(dialog, axis ? 6022 : 6012, size);
            SetDlgItemInt(dialog, axis ? 6023 : 6013, (UINT)size, TRUE);
        }
        PanelShowKept(dialog, newBox, dim, 1);
        PanelShowKept(dialog, oldBox, old, 1);
    }
}
