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
#include "areas/areasettings.h"
#include "display/displaysettings.h"
#include "services/opids.h"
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
    PcTrend(OP_CONTRAST, 6034, 14110),
    PcTrend(OP_BRIGHTNESS, 6034, 14210),
    PcTrend(OP_GAMMA, 6034, 14310),
    PcCheck(OP_BUILD_PALETTE, 6011, 15070),
    PcCheck(OP_BUILD_PALETTE, 6012, 15080),
    PcCheck(OP_BUILD_PALETTE, 6013, 15090),
    PcCheck(OP_BUILD_PALETTE, 1047, 0, &BuildPaletteTransparent),
    PcPalette(OP_BUILD_PALETTE, 6021, PCK_PALETTE_LOAD, &RenderPalette),
    PcPalette(OP_BUILD_PALETTE, 6022, PCK_PALETTE_SAVE, &RenderPalette),
    PcPalette(OP_BUILD_PALETTE, 1034, PCK_PALETTE_EDIT, &RenderPalette),
    PcCall(OP_BUILD_PALETTE, 6031, ReductionSettings),
    PcCheck(OP_CLIP_ALPHA, 6011, 13710),
    PcCheck(OP_CLIP_ALPHA, 6021, 13720),
    PcCheck(OP_CLIP_ALPHA, 6031, 13730),
    PcTrend(OP_CLIP_ALPHA, 6012, 13710),
    PcTrend(OP_CLIP_ALPHA, 6022, 13720),
    PcTrend(OP_CLIP_ALPHA, 6032, 13730),
    PcCheck(OP_MAKE_AREA, 6011, 0, &MakeAreaUpdateTimeLine),
    PcCheck(OP_KEY_TO_ALPHA, 6011, 14650),
    PcCheck(OP_KEY_TO_ALPHA, 6021, 14660),
    PcTrend(OP_KEY_TO_ALPHA, 6012, 14650),
    PcTrend(OP_KEY_TO_ALPHA, 6022, 14660),
    PcTrend(OP_KEY_TO_ALPHA, 6208, 13840),
    PcTrend(OP_KEY_TO_ALPHA, 6216, 13850),
    PcTrend(OP_KEY_TO_ALPHA, 6224, 13860),
    PcColorAt(OP_KEY_TO_ALPHA, 6602, KeyColor),
    PcTrend(OP_HARDEN_ALPHA, 6014, 14630),
    PcTrend(OP_HARDEN_ALPHA, 6024, 14640),
    PcTrend(OP_SOFTEN_ALPHA, 6014, 14670),
    PcTrend(OP_SHAVE_ALPHA, 6034, 14680),
    PcCheck(OP_PROMOTE_RGB, 1047, 0, &PromoteRed),
    PcCheck(OP_PROMOTE_RGB, 1048, 0, &PromoteGreen),
    PcCheck(OP_PROMOTE_RGB, 1049, 0, &PromoteBlue),
    PcCheck(OP_PROMOTE_RGB, 1050, 0, &PromoteGreyscale),
    PcCheck(OP_PROMOTE_RGB, 1051, 0, &PromoteInvert),
    PcRadioAlways(OP_SAMPLE_A, 1059, 3730, 0),
    PcRadioAlways(OP_SAMPLE_A, 1060, 3730, 1),
    PcRadioAlways(OP_SAMPLE_A, 1061, 3730, 2),
    PcUnsigned(OP_SAMPLE_A, 10102, &SampledAlphaLevel, 0, 255),
    // Make Alpha
    PcCheck(OP_MAKE_ALPHA, 6011, 14610),
    PcCheck(OP_MAKE_ALPHA, 6021, 14620),
    PcRadio(OP_MAKE_ALPHA, 6031, 14590, 0),
    PcRadio(OP_MAKE_ALPHA, 6032, 14590, 1),
    PcRadio(OP_MAKE_ALPHA, 6033, 14590, 2),
    PcTrend(OP_MAKE_ALPHA, 6012, 14610),
    PcTrend(OP_MAKE_ALPHA, 6022, 14620),
    PcTrend(OP_MAKE_ALPHA, 6034, 14590),
    PcUnsigned(OP_MAKE_ALPHA, 10103, &MakeAlphaLevel, 0, 255),
    PcCall(OP_MAKE_ALPHA, 1034, SampleAlpha),
    PcSimple(OP_MAKE_ALPHA, 6500, PCK_SOURCE),
    PcSimple(OP_MAKE_ALPHA, 6502, PCK_LOAD_SOURCE),
    // Colorize
    PcCheck(OP_COLORIZE, 6042, 14030),
    PcTrend(OP_COLORIZE, 6014, 14010),
    PcTrend(OP_COLORIZE, 6024, 14020),
    PcTrend(OP_COLORIZE, 6044, 14030),
    PcCall(OP_COLORIZE, 6602, ColorizeSetColor),
    // Balance
    PcCheck(OP_BALANCE, 6042, 14410),
    PcTrend(OP_BALANCE, 6014, 14420),
    PcTrend(OP_BALANCE, 6024, 14430),
    PcTrend(OP_BALANCE, 6034, 14440),
    PcTrend(OP_BALANCE, 6044, 14410),
    PcColor(OP_BALANCE, 6602, 14420, 14430, 14440),
    PcCall(OP_BALANCE, 6197, BalanceSampleNow),
    PcCall(OP_BALANCE, 6198, BalanceApplyNow),
    PcCall(OP_BALANCE, 6196, BalanceMatch),
    PcCall(OP_BALANCE, 6052, BalanceBlack),
    PcCall(OP_BALANCE, 6054, BalanceWhite),
    PcCall(OP_BALANCE, 6056, BalanceGray),
    // Sample: the clicked control's row, then the read-out on every command
    PcCall(OP_SAMPLE, 6042, SampleMakeKeyColor),
    PcCheck(OP_SAMPLE, 6052, 14820),
    PcTrend(OP_SAMPLE, 6044, 14810),
    PcTrend(OP_SAMPLE, 6054, 14820),
    PcCall(OP_SAMPLE, 1034, SampleCopy),
    PcColorAt(OP_SAMPLE, 6602, SampleColor),
    PcCall(OP_SAMPLE, 0, SampleHexReadout, PCF_AFTER),
    // Remap
    PcTrend(OP_REMAP, 6024, 15640),
    PcTrend(OP_REMAP, 6028, 17141),
    PcCall(OP_REMAP, 6014, RemapSetFrom),
    PcCall(OP_REMAP, 6017, RemapSetTo),
    // Histogram
    PcCheck(OP_HISTOGRAM, 6052, 14510),
    PcTrend(OP_HISTOGRAM, 6054, 14510),
    PcCall(OP_HISTOGRAM, 6062, HistogramIndependentSwitch),
    PcCall(OP_HISTOGRAM, 6011, HistogramShowMap),
    PcCall(OP_HISTOGRAM, 6012, HistogramReset),
    PcCall(OP_HISTOGRAM, 6013, HistogramEqualizeNow),
    PcCall(OP_HISTOGRAM, 6034, HistogramStretch),
};

const PanelCommandTable PanelCommandsStandard = {Rows, sizeof Rows / sizeof Rows[0]};
