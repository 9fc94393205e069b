// The panel commands of the Standard and Alpha groups. The colour-statistics panels do real
// work here: Histogram edits the colour-map curves, Balance and Sample move sampled colours
// into parameters and to the clipboard, Remap keeps its strips in step with the palettes.
#include "catalogue/win/cataloguewin.h"

#include <cstring>

#include "areas/areaobject.h"
#include "areas/selection.h"
#include "core/numeric.h"
#include "display/colorusage.h"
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
    // The sampled level becomes the setting first, and the edit is then filled from the setting,
    // so both show the same number.
    MakeAlphaLevel = SampledAlphaLevel;
    SetDlgItemInt(dialog, 10103, (UINT)MakeAlphaLevel, FALSE);
}

// ---- Colorize ----

static void ColorizeSetColor(HWND, int32_t, int32_t)
{
    int32_t rgb[3];
    // The setting is kept as hue, saturation and luminance, while the colour dialog works in red,
    // green and blue. The colour is therefore converted before the dialog and back after it.
    PanelColorizeToRgb(ColorizeHue, ColorizeSaturation, ColorizeLuminance, rgb);
    int v[3] = {rgb[0], rgb[1], rgb[2]};
    // A nonzero answer leaves before anything is converted back, so the three settings keep their
    // exact old values.
    if (AskColor(&v[0], &v[1], &v[2], PanelOpTitle()) != 0) return;
    for (int c = 0; c < 3; c++) rgb[c] = v[c];
    PanelColorizeFromRgb(rgb, &ColorizeHue, &ColorizeSaturation, &ColorizeLuminance);
    FillOpPanel();
}

// ---- Balance ----

static void BalanceSampleNow(HWND, int32_t, int32_t)
{
    // The index is checked against the view count before the table is read, and the window must
    // exist. If one of these fails, only the raising of the window is skipped; the sampling below
    // still goes on.
    if (MaskViewIndex >= 0 && MaskViewIndex < ViewCount && ViewTable && ViewTable[MaskViewIndex].Window)
        BringToTopAndUpdate((HWND)ViewTable[MaskViewIndex].Window);
    // With a nonzero WorkMethod the selection is sampled at once. With zero nothing is sampled
    // yet: SampleOnExecute is set for a later execution and KeyMode is cleared.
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

// Sets the same level in all three channels, which makes the target a neutral grey: 0 is black and
// 255 is white. It also clears BalanceForceRange and refills the panel.
static void BalanceTo(int32_t v)
{
    BalanceTarget[0] = BalanceTarget[1] = BalanceTarget[2] = v;
    BalanceForceRange = 0;
    FillOpPanel();
}

// The sampled colour is taken over channel by channel, so the target need not be grey.
// BalanceForceRange is not touched on this path.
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
    // PanelBalanceGray reduces the sampled colour to one level, which BalanceTo then spreads over
    // the three channels.
    BalanceTo(PanelBalanceGray(SampleColor));
}

// ---- Sample ----

static void SampleMakeKeyColor(HWND dialog, int32_t control, int32_t)
{
    SampleMakeKey = IsDlgButtonChecked(dialog, control) == BST_CHECKED;
    // Clearing the box only resets the flag; the key colour and its ranges stay. Setting it copies
    // the sample together with both sets of ranges, so that the key matches what was sampled.
    if (!SampleMakeKey) return;
    for (int c = 0; c < 3; c++) {
        KeyColor[c] = SampleColor[c];
        KeyRgbRange[c] = RGBRange[c];
        KeyHslRange[c] = HSLRange[c];
    }
}

static void SampleCopy(HWND, int32_t, int32_t)
{
    // The text is built in a local buffer that is gone after this call, and it is handed to the
    // frame's hook before that.
    char text[32];
    PanelSampleCopyText(text, sizeof text, SampleColor[0], SampleColor[1], SampleColor[2]);
    FrameHooks.CopyText(text);
}

static void SampleHexReadout(HWND dialog, int32_t, int32_t)
{
    char text[16];
    // This runs after the other Sample commands, so the text at 6191 follows the sampled colour
    // whichever control was used.
    FormatHexColor(text, SampleColor[0], SampleColor[1], SampleColor[2]);
    SetDlgItemTextA(dialog, 6191, text);
}

// ---- Remap ----

static void RemapStrips(HWND dialog)
{
    // Brings both strips, the bar and the numbers into line with the palettes. The from palette's
    // count alone sets the scale, also for the strip of the to palette.
    int32_t n = (int32_t)RemapFromPalette.Count;
    int32_t d = NonZeroDivisor(n - 1);
    // The upper limit is applied before the lower one. If d were negative, as an empty palette
    // gives n - 1 = -1, the second test would still bring the first entry back to 0.
    if (RemapFirstShown > d) RemapFirstShown = d;
    if (RemapFirstShown < 0) RemapFirstShown = 0;
    // Both strips start at the same entry, so that each from colour stands beside the to colour it
    // maps to.
    PaintPaletteSwatches(dialog, 6013, &RemapFromPalette, RemapFirstShown);
    PaintPaletteSwatches(dialog, 6016, &RemapToPalette, RemapFirstShown);
    SetDlgItemInt(dialog, 6032, (UINT)n, TRUE);
    // The strip's bar runs from the last entry at the top to the first at the bottom.
    HWND bar = GetDlgItem(dialog, 6011);
    // The range is set without a redraw and the position with one, so the bar is painted once and
    // not with a mismatched pair.
    SetScrollRange(bar, SB_CTL, 0, d, FALSE);
    // With d at 255 and entry 10 shown first, the bar stands at 255 - 10 = 245.
    SetScrollPos(bar, SB_CTL, d - RemapFirstShown, TRUE);
    // Entries count from 0 inside and from 1 on the panel, so entry 0 is shown as 1.
    SetDlgItemInt(dialog, 6195, (UINT)(RemapFirstShown + 1), TRUE);
}

static void RemapSetFrom(HWND dialog, int32_t, int32_t)
{
    PaletteLibOpen(&RemapFromPalette);
    // The size is read after the library call, so it follows the palette as the user left it.
    RemapShownSize = (int32_t)RemapFromPalette.Count;
    RemapStrips(dialog);
}

static void RemapSetTo(HWND dialog, int32_t, int32_t)
{
    // The from count is saved before the library opens the to palette and put back afterwards. The
    // number of mapped entries is thus the same after the call, and it must be read before it.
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
    // The new state is stored before the drawing, which uses the panel rectangle kept in
    // HistogramPanelRect.
    DrawHistogram(dialog, r[0], r[1], r[2], r[3]);
}

static void HistogramShowMap(HWND, int32_t, int32_t)
{
    // With independent channels the window gets three curves, each on a scale of 0 to 255.
    // Otherwise the single-profile editor is opened.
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
    // The handlers here only adapt the table's three arguments to functions that take none.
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
    // The message is posted and not sent: it waits in the queue until this handler has returned.
    PostMessageA(FrameWindow, WM_COMMAND, 6700, 0);
}

// The operation is part of the key, so one id may serve several panels: 1034 takes the sampled
// level in Make Alpha and copies the colour text in Sample. The Sample row with control 0 belongs
// to no single control and relies on PCF_AFTER.
static const PanelCommandRow Rows[] = {
    // Simple panels
    PcCall(OP_BUILD_PALETTE, 6031, ReductionSettings),
    // Make Alpha
    PcCall(OP_MAKE_ALPHA, 1034, SampleAlpha),
    // Colorize
    PcCall(OP_COLORIZE, 6602, ColorizeSetColor),
    // Balance
    PcCall(OP_BALANCE, 6197, BalanceSampleNow),
    PcCall(OP_BALANCE, 6198, BalanceApplyNow),
    PcCall(OP_BALANCE, 6196, BalanceMatch),
    PcCall(OP_BALANCE, 6052, BalanceBlack),
    PcCall(OP_BALANCE, 6054, BalanceWhite),
    PcCall(OP_BALANCE, 6056, BalanceGray),
    // Sample: the clicked control's row, then the read-out on every command
    PcCall(OP_SAMPLE, 6042, SampleMakeKeyColor),
    PcCall(OP_SAMPLE, 1034, SampleCopy),
    PcCall(OP_SAMPLE, 0, SampleHexReadout, PCF_AFTER),
    // Remap
    PcCall(OP_REMAP, 6014, RemapSetFrom),
    PcCall(OP_REMAP, 6017, RemapSetTo),
    // Histogram
    PcCall(OP_HISTOGRAM, 6062, HistogramIndependentSwitch),
    PcCall(OP_HISTOGRAM, 6011, HistogramShowMap),
    PcCall(OP_HISTOGRAM, 6012, HistogramReset),
    PcCall(OP_HISTOGRAM, 6013, HistogramEqualizeNow),
    PcCall(OP_HISTOGRAM, 6034, HistogramStretch),
};

// The size follows the array, so adding a row needs no other change here.
const PanelCommandTable PanelCommandsStandard = {Rows, sizeof Rows / sizeof Rows[0]};
