// The panel commands of the Standard and Alpha groups. The colour-statistics panels do real
// work here: Histogram edits the colour-map curves, Balance and Sample move sampled colours
// into parameters and to the clipboard, Remap keeps its strips in step with the palettes.
#include "catalogue/win/cataloguewin.h"

#include <cstring>

#include "areas/areaobject.h"
#include "areas/selection.h"
#include "core/numeric.h"
#include "display/colorutil.h"
#include "display/outputpalette.h"
#include "display/palette.h"
#include "display/viewtable.h"
#include "display/win/drawwin.h"
#include "display/win/palettelib.h"
#include "execution/execute.h"
#include "opframework/win/oppanel.h"
#include "catalogue/panelcmdlogic.h"
#include "ops/colour/colormap.h"
#include "ops/colour/colourops.h"
#include "ops/colour/win/colourwin.h"
#include "services/globaltables.h"
#include "services/settings.h"
#include "services/win/appwin.h"
#include "services/win/dlgkit.h"
#include "services/win/framehooks.h"

// ---- Make Alpha ----

static void SampleAlpha(HWND dialog, int32_t, int32_t)
{
    MakeAlphaLevel = SampledAlphaLevel;
    SetDlgItemInt(dialog, 10103, (UINT)MakeAlphaLevel, FALSE);
}

// ---- Colorize ----

static void ColorizeSetColor(HWND, int32_t, int32_t)
{
    int32_t rgb[3];
    PanelColorizeToRgb(ColorizeHue, ColorizeSaturation, ColorizeLuminance, rgb);
    int v[3] = {rgb[0], rgb[1], rgb[2]};
    if (AskColor(&v[0], &v[1], &v[2], PanelOpTitle()) != 0) return;
    for (int c = 0; c < 3; c++) rgb[c] = v[c];
    PanelColorizeFromRgb(rgb, &ColorizeHue, &ColorizeSaturation, &ColorizeLuminance);
    FillOpPanel();
}

// ---- Balance ----

static void BalanceSampleNow(HWND, int32_t, int32_t)
{
    if (MaskViewIndex >= 0 && MaskViewIndex < ViewCount && ViewTable && ViewTable[MaskViewIndex].Window)
        BringToTopAndUpdate((HWND)ViewTable[MaskViewIndex].Window);
    if (WorkMethod != 0) {
        SampleSelectionColors();
    } else {
        SampleOnExecute = 1;
        KeyMode = 0;
    }
    FillOpPanel();
}

static void BalanceApplyNow(HWND, int32_t, int32_t)
{
    BalanceApply();
}

static void BalanceTo(int32_t v)
{
    BalanceTarget[0] = BalanceTarget[1] = BalanceTarget[2] = v;
    BalanceForceRange = 0;
    FillOpPanel();
}

static void BalanceMatch(HWND, int32_t, int32_t)
{
    for (int c = 0; c < 3; c++) BalanceTarget[c] = SampleColor[c];
    FillOpPanel();
}

static void BalanceBlack(HWND, int32_t, int32_t)
{
    BalanceTo(0);
}

static void BalanceWhite(HWND, int32_t, int32_t)
{
    BalanceTo(255);
}

static void BalanceGray(HWND, int32_t, int32_t)
{
    BalanceTo(PanelBalanceGray(SampleColor));
}

// ---- Sample ----

static void SampleMakeKeyColor(HWND dialog, int32_t control, int32_t)
{
    SampleMakeKey = IsDlgButtonChecked(dialog, control) == BST_CHECKED;
    if (!SampleMakeKey) return;
    for (int c = 0; c < 3; c++) {
        KeyColor[c] = SampleColor[c];
        KeyRgbRange[c] = RGBRange[c];
        KeyHslRange[c] = HSLRange[c];
    }
}

static void SampleCopy(HWND, int32_t, int32_t)
{
    char text[32];
    PanelSampleCopyText(text, sizeof text, SampleColor[0], SampleColor[1], SampleColor[2]);
    FrameHooks.CopyText(text);
}

static void SampleHexReadout(HWND dialog, int32_t, int32_t)
{
    char text[16];
    FormatHexColor(text, SampleColor[0], SampleColor[1], SampleColor[2]);
    SetDlgItemTextA(dialog, 6191, text);
}

// ---- Remap ----

static void RemapStrips(HWND dialog)
{
    int32_t n = (int32_t)RemapFromPalette.Count;
    int32_t d = NonZeroDivisor(n - 1);
    if (RemapFirstShown > d) RemapFirstShown = d;
    if (RemapFirstShown < 0) RemapFirstShown = 0;
    PaintPaletteSwatches(dialog, 6013, &RemapFromPalette, RemapFirstShown);
    PaintPaletteSwatches(dialog, 6016, &RemapToPalette, RemapFirstShown);
    SetDlgItemInt(dialog, 6032, (UINT)n, TRUE);
    // The strip's bar runs from the last entry at the top to the first at the bottom.
    HWND bar = GetDlgItem(dialog, 6011);
    SetScrollRange(bar, SB_CTL, 0, d, FALSE);
    SetScrollPos(bar, SB_CTL, d - RemapFirstShown, TRUE);
    SetDlgItemInt(dialog, 6195, (UINT)(RemapFirstShown + 1), TRUE);
}

static void RemapSetFrom(HWND dialog, int32_t, int32_t)
{
    PaletteLibOpen(&RemapFromPalette);
    RemapShownSize = (int32_t)RemapFromPalette.Count;
    RemapStrips(dialog);
}

static void RemapSetTo(HWND dialog, int32_t, int32_t)
{
    RemapShownSize = (int32_t)RemapFromPalette.Count;
    PaletteLibOpen(&RemapToPalette);
    RemapFromPalette.Count = (uint32_t)RemapShownSize;
    RemapStrips(dialog);
}

// ---- Histogram ----

static void HistogramIndependentSwitch(HWND dialog, int32_t control, int32_t)
{
    HistogramIndependent = IsDlgButtonChecked(dialog, control) == BST_CHECKED;
    const int32_t* r = HistogramPanelRect;
    DrawHistogram(dialog, r[0], r[1], r[2], r[3]);
}

static void HistogramShowMap(HWND, int32_t, int32_t)
{
    if (HistogramIndependent)
        OpenColorMapWindow(ColorMapCurves[0], ColorMapCurves[1], ColorMapCurves[2], "Color Map", 0, 255);
    else
        HistogramProfileEdit();
}

static void HistogramReset(HWND, int32_t, int32_t)
{
    HistogramResetMap();   // refreshes the panel and the colour map window
}

static void HistogramEqualizeNow(HWND, int32_t, int32_t)
{
    HistogramEqualize();
}

static void HistogramStretch(HWND, int32_t, int32_t)
{
    HistogramApplyAdjustment();
}

// ---- Build Palette ----

// Through the menu command, so that closing the panel first never happens inside its own command.
static void ReductionSettings(HWND, int32_t, int32_t)
{
    PostMessageA(FrameWindow, WM_COMMAND, 6700, 0);
}

static const PanelCommandRow Rows[] = {
    // Simple panels
    PcTrend(3181, 6034, 14110),
    PcTrend(3182, 6034, 14210),
    PcTrend(3183, 6034, 14310),
    PcCheck(3178, 6011, 15070),
    PcCheck(3178, 6012, 15080),
    PcCheck(3178, 6013, 15090),
    PcCheck(3178, 1047, 0, &BuildPaletteTransparent),
    PcPalette(3178, 6021, PCK_PALETTE_LOAD, &RenderPalette),
    PcPalette(3178, 6022, PCK_PALETTE_SAVE, &RenderPalette),
    PcPalette(3178, 1034, PCK_PALETTE_EDIT, &RenderPalette),
    PcCall(3178, 6031, ReductionSettings),
    PcCheck(3176, 6011, 13710),
    PcCheck(3176, 6021, 13720),
    PcCheck(3176, 6031, 13730),
    PcTrend(3176, 6012, 13710),
    PcTrend(3176, 6022, 13720),
    PcTrend(3176, 6032, 13730),
    PcCheck(3191, 6011, 0, &MakeAreaUpdateTimeLine),
    PcCheck(3193, 6011, 14650),
    PcCheck(3193, 6021, 14660),
    PcTrend(3193, 6012, 14650),
    PcTrend(3193, 6022, 14660),
    PcTrend(3193, 6208, 13840),
    PcTrend(3193, 6216, 13850),
    PcTrend(3193, 6224, 13860),
    PcColorAt(3193, 6602, KeyColor),
    PcTrend(3195, 6014, 14630),
    PcTrend(3195, 6024, 14640),
    PcTrend(3196, 6014, 14670),
    PcTrend(3197, 6034, 14680),
    PcCheck(3223, 1047, 0, &PromoteRed),
    PcCheck(3223, 1048, 0, &PromoteGreen),
    PcCheck(3223, 1049, 0, &PromoteBlue),
    PcCheck(3223, 1050, 0, &PromoteGreyscale),
    PcCheck(3223, 1051, 0, &PromoteInvert),
    PcRadioAlways(3726, 1059, 3730, 0),
    PcRadioAlways(3726, 1060, 3730, 1),
    PcRadioAlways(3726, 1061, 3730, 2),
    PcUnsigned(3726, 10102, &SampledAlphaLevel, 0, 255),
    // Make Alpha
    PcCheck(3192, 6011, 14610),
    PcCheck(3192, 6021, 14620),
    PcRadio(3192, 6031, 14590, 0),
    PcRadio(3192, 6032, 14590, 1),
    PcRadio(3192, 6033, 14590, 2),
    PcTrend(3192, 6012, 14610),
    PcTrend(3192, 6022, 14620),
    PcTrend(3192, 6034, 14590),
    PcUnsigned(3192, 10103, &MakeAlphaLevel, 0, 255),
    PcCall(3192, 1034, SampleAlpha),
    PcSimple(3192, 6500, PCK_SOURCE),
    PcSimple(3192, 6502, PCK_LOAD_SOURCE),
    // Colorize
    PcCheck(3188, 6042, 14030),
    PcTrend(3188, 6014, 14010),
    PcTrend(3188, 6024, 14020),
    PcTrend(3188, 6044, 14030),
    PcCall(3188, 6602, ColorizeSetColor),
    // Balance
    PcCheck(3184, 6042, 14410),
    PcTrend(3184, 6014, 14420),
    PcTrend(3184, 6024, 14430),
    PcTrend(3184, 6034, 14440),
    PcTrend(3184, 6044, 14410),
    PcColor(3184, 6602, 14420, 14430, 14440),
    PcCall(3184, 6197, BalanceSampleNow),
    PcCall(3184, 6198, BalanceApplyNow),
    PcCall(3184, 6196, BalanceMatch),
    PcCall(3184, 6052, BalanceBlack),
    PcCall(3184, 6054, BalanceWhite),
    PcCall(3184, 6056, BalanceGray),
    // Sample: the clicked control's row, then the read-out on every command
    PcCall(3187, 6042, SampleMakeKeyColor),
    PcCheck(3187, 6052, 14820),
    PcTrend(3187, 6044, 14810),
    PcTrend(3187, 6054, 14820),
    PcCall(3187, 1034, SampleCopy),
    PcColorAt(3187, 6602, SampleColor),
    PcCall(3187, 0, SampleHexReadout, PCF_AFTER),
    // Remap
    PcTrend(3189, 6024, 15640),
    PcTrend(3189, 6028, 17141),
    PcCall(3189, 6014, RemapSetFrom),
    PcCall(3189, 6017, RemapSetTo),
    // Histogram
    PcCheck(3185, 6052, 14510),
    PcTrend(3185, 6054, 14510),
    PcCall(3185, 6062, HistogramIndependentSwitch),
    PcCall(3185, 6011, HistogramShowMap),
    PcCall(3185, 6012, HistogramReset),
    PcCall(3185, 6013, HistogramEqualizeNow),
    PcCall(3185, 6034, HistogramStretch),
};

const PanelCommandTable PanelCommandsStandard = {Rows, sizeof Rows / sizeof Rows[0]};
