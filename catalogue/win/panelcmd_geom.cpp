// The panel commands of the Geom, Blur and Math groups. Two panels carry logic: Perspective,
// whose panel drives an outline on a chosen view, and Convolve, whose panel reads and writes
// kernel files (the format is the operation's own, ops/geometry/convolve.h).
#include "catalogue/win/cataloguewin.h"

#include <cstdio>

#include "core/messages.h"
#include "core/text.h"
#include "display/imagelist.h"
#include "display/viewtable.h"
#include "imagefiles/filetypes.h"
#include "opframework/win/oppanel.h"
#include "catalogue/panelcmdlogic.h"
#include "catalogue/panelrows.h"
#include "ops/geometry/convolve.h"
#include "ops/geometry/geometryops.h"
#include "ops/geometry/persp.h"
#include "imagefiles/filesettings.h"
#include "ops/operationsettings.h"

// ---- Waves ----

static void WavesPreset(HWND, int32_t control, int32_t)
{
    if (PanelWavesPreset(control) == 0) FillOpPanel();
}

// ---- Perspective ----

static int ImagesOpen(void)
{
    return ImageCount != 0;
}

static void PerspectiveShow(HWND dialog, int32_t control, int32_t)
{
    PerspectiveQuadShown = IsDlgButtonChecked(dialog, control) == BST_CHECKED;
    if (!ImagesOpen()) return;
    if (PerspectiveQuadShown) {
        PerspectiveMarkOutlineGone();
        PerspectiveResetQuad();
    } else {
        PerspectiveRefreshView();
    }
}

static void PerspectiveHold(HWND dialog, int32_t control, int32_t)
{
    PerspectiveHoldRatio = IsDlgButtonChecked(dialog, control) == BST_CHECKED;
    if (!PerspectiveHoldRatio) return;
    PerspectiveMagV = PerspectiveMagH;
    SetDlgItemInt(dialog, 6082, (UINT)PerspectiveMagV, TRUE);
    if (PerspectiveQuadShown && ImagesOpen()) DrawPerspectiveOutline();
}

static void PerspectiveActionViewCombo(HWND dialog, int32_t control, int32_t)
{
    if (!ImagesOpen() || ViewCount <= 0) return;
    if (PerspectiveQuadShown) PerspectiveRefreshView();
    PerspectiveViewChoice = (int32_t)SendDlgItemMessageA(dialog, control, CB_GETCURSEL, 0, 0);
    if (PerspectiveViewChoice < 0 || PerspectiveViewChoice >= ViewCount) return;
    PerspectiveViewIndex = PerspectiveViewChoice;
    PerspectiveResetQuad();
}

static const int32_t GrabButtons[8] = {6015, 6025, 6035, 6049, 6059, 6069, 6077, 6084};

// The eight buttons are one radio group kept by hand: the old one loses its mark.
static void PerspectiveGrabButton(HWND dialog, int32_t control, int32_t)
{
    int32_t clicked = -1;
    for (int32_t i = 0; i < 8; i++)
        if (GrabButtons[i] == control) clicked = i;
    if (clicked < 0) return;
    if (PerspectiveGrabIndex >= 0 && PerspectiveGrabIndex < 8 && PerspectiveGrabIndex != clicked)
        SetButtonCheck(dialog, GrabButtons[PerspectiveGrabIndex], 0);
    PerspectiveGrabIndex = clicked;
}

// ---- Shear and Bend ----

// With wrapping on, alpha insertion cannot apply: its box is cleared and disabled.
static void WrapRule(HWND dialog, int32_t wrap, int32_t insert)
{
    SetButtonCheck(dialog, 1067, wrap ? 0 : insert);
    EnableWindow(GetDlgItem(dialog, 1067), !wrap);
}

static void ShearWrapSwitch(HWND dialog, int32_t control, int32_t)
{
    ShearWrap = IsDlgButtonChecked(dialog, control) == BST_CHECKED;
    WrapRule(dialog, ShearWrap, ShearInsertAlpha);
}

static void BendWrapSwitch(HWND dialog, int32_t control, int32_t)
{
    BendWrap = IsDlgButtonChecked(dialog, control) == BST_CHECKED;
    WrapRule(dialog, BendWrap, BendInsertAlpha);
}

// ---- Convolve ----

static int32_t KeptThumbs[3];

// The kernel file dialogs show no image previews: the thumbnail settings are off for the
// length of every command of this panel.
static void ThumbsOff(HWND, int32_t, int32_t)
{
    KeptThumbs[0] = ShowThumbs, KeptThumbs[1] = FastThumbs, KeptThumbs[2] = UseFThumbs;
    ShowThumbs = FastThumbs = UseFThumbs = 0;
}

static void ThumbsBack(HWND, int32_t, int32_t)
{
    ShowThumbs = KeptThumbs[0], FastThumbs = KeptThumbs[1], UseFThumbs = KeptThumbs[2];
}

static char ConvolveName[QV_MAX_PATH] = "temp";
static char ConvolveExtension[QV_MAX_PATH] = "cnv";
static const char ConvolveFilter[] = "Convos (*.CNV)\0*.cnv\0";

static int ConvolveDialog(const char* title, char* path)
{
    char folder[QV_MAX_PATH];
    if (!ConvoPath[0]) snprintf(ConvoPath, sizeof ConvoPath, "%s", "c:");
    snprintf(folder, sizeof folder, "%s", ConvoPath);
    path[0] = 0;
    if (FileDialog(path, folder, ConvolveName, ConvolveExtension, title, ConvolveFilter, 0, 0) != 0) return 1;
    snprintf(ConvoPath, sizeof ConvoPath, "%s", folder);
    return 0;
}

static void ConvolveLoad(HWND, int32_t, int32_t)
{
    char path[QV_MAX_PATH];
    if (ConvolveDialog("Load Convolution", path) != 0) return;
    if (ConvolveLoadFile(path) == CNV_OK) FillOpPanel();
}

static void ConvolveSave(HWND, int32_t, int32_t)
{
    char path[QV_MAX_PATH];
    if (ConvolveDialog("Save Convolution", path) != 0) return;
    if (ConvolveSaveFile(path) != CNV_OK) ShowNumberedMessage(84, 0);
}

#define SOURCE(op) PcSimple(op, 6500, PCK_SOURCE), PcSimple(op, 6502, PCK_LOAD_SOURCE)

static const PanelCommandRow Rows[] = {
    // Simple Geom and Blur panels
    PcCheck(3116, 6021, 12450),
    PcTrend(3116, 6014, 12440),
    PcTrend(3116, 6024, 12450),
    PcTrend(3116, 6034, 12460),
    PcTrend(3117, 6014, 12480),
    SOURCE(3128),
    PcTrend(3128, 6014, 15340),
    PcTrend(3128, 6024, 15350),
    PcTrend(3128, 6034, 15360),
    PcTrend(3128, 6048, 15370),
    PcTrend(3129, 6014, 15280),
    PcTrend(3129, 6024, 15290),
    PcTrend(3129, 6034, 15320),
    PcTrend(3129, 6048, 15330),
    PcTrend(3131, 6034, 10810),
    PcTrend(3132, 6034, 10910),
    PcTrend(3133, 6034, 11010),
    PcTrend(3135, 6014, 11210),
    PcTrend(3135, 6024, 11220),
    PcTrend(3135, 6034, 11230),
    PcTrend(3135, 6048, 11240),
    PcTrend(3135, 6058, 11250),
    PcTrend(3135, 6068, 11260),
    PcCheck(3137, 6021, 11420),
    PcTrend(3137, 6014, 11410),
    PcTrend(3137, 6022, 11420),
    PcCheck(3138, 6011, 11430),
    PcCheck(3138, 6021, 11440),
    PcTrend(3138, 6012, 11430),
    PcTrend(3138, 6022, 11440),
    PcRadio(3139, 6011, 11450, 0),
    PcRadio(3139, 6012, 11450, 1),
    PcRadio(3139, 6013, 11450, 2),
    PcRadio(3139, 6014, 11450, 3),
    PcTrend(3139, 6015, 11450),
    PcCheck(3221, 1047, 0, &RollScrollWarps),
    PcTrend(3221, 6014, 17153),
    PcTrend(3221, 6024, 17154),
    PcTrend(3121, 6014, 10510),
    PcTrend(3121, 6024, 10520),
    PcTrend(3121, 6034, 10530),
    PcTrend(3122, 6014, 10610),
    PcTrend(3122, 6024, 10620),
    PcTrend(3122, 6034, 10630),
    PcTrend(3123, 6014, 10710),
    PcTrend(3123, 6024, 10720),
    // Waves
    PcTrend(3134, 6014, 11110),
    PcTrend(3134, 6024, 11120),
    PcTrend(3134, 6034, 11130),
    PcTrend(3134, 6093, 11180),
    PcTrend(3134, 6048, 11140),
    PcTrend(3134, 6058, 11150),
    PcTrend(3134, 6068, 11160),
    PcTrend(3134, 6114, 11190),
    PcTrend(3134, 6076, 11170),
    PcCall(3134, 6080, WavesPreset),
    PcCall(3134, 6081, WavesPreset),
    PcCall(3134, 6082, WavesPreset),
    PcCall(3134, 6083, WavesPreset),
    // Perspective
    PcCall(3136, 6090, PerspectiveShow),
    PcCall(3136, 6111, PerspectiveHold),
    PcCall(3136, 388, PerspectiveActionViewCombo),
    PcCall(3136, 6015, PerspectiveGrabButton),
    PcCall(3136, 6025, PerspectiveGrabButton),
    PcCall(3136, 6035, PerspectiveGrabButton),
    PcCall(3136, 6049, PerspectiveGrabButton),
    PcCall(3136, 6059, PerspectiveGrabButton),
    PcCall(3136, 6069, PerspectiveGrabButton),
    PcCall(3136, 6077, PerspectiveGrabButton),
    PcCall(3136, 6084, PerspectiveGrabButton),
    PcTrend(3136, 6014, 11310),
    PcTrend(3136, 6024, 11320),
    PcTrend(3136, 6034, 11330),
    PcTrend(3136, 6048, 11340),
    PcTrend(3136, 6058, 11350),
    PcTrend(3136, 6068, 11360),
    PcTrend(3136, 6076, 11370),
    PcTrend(3136, 6083, 11380),
    SOURCE(3136),
    // Shear and Bend
    PcRow(3728, 10102, PCK_FLOAT, 0, &ShearAmount),
    PcRadioAlways(3728, 1059, 0, 0, &ShearBase),
    PcRadioAlways(3728, 1060, 0, 1, &ShearBase),
    PcRadioAlways(3728, 1061, 0, 2, &ShearBase),
    PcRadioAlways(3728, 1062, 0, 3, &ShearBase),
    PcCall(3728, 1047, ShearWrapSwitch),
    PcCheck(3728, 1067, 0, &ShearInsertAlpha),
    PcRow(3729, 10102, PCK_FLOAT, 0, &BendAmount),
    PcRadioAlways(3729, 1059, 0, 0, &BendBase),
    PcRadioAlways(3729, 1060, 0, 1, &BendBase),
    PcRadioAlways(3729, 1061, 0, 2, &BendBase),
    PcRadioAlways(3729, 1062, 0, 3, &BendBase),
    PcCall(3729, 1047, BendWrapSwitch),
    PcCheck(3729, 1067, 0, &BendInsertAlpha),
    // Math panels
    PcCheck(3161, 6021, 12820),
    PcCheck(3161, 6031, 12830),
    PcTrend(3161, 6014, 12810),
    PcTrend(3161, 6022, 12820),
    PcTrend(3161, 6032, 12830),
    PcCheck(3162, 6031, 12920),
    PcTrend(3162, 6014, 12910),
    PcTrend(3162, 6024, 12930),
    PcTrend(3162, 6032, 12920),
    PcRadio(3163, 6011, 13010, 0),
    PcRadio(3163, 6012, 13010, 1),
    PcRadio(3163, 6013, 13010, 2),
    PcRadio(3163, 6015, 13010, 3),
    PcTrend(3163, 6014, 13010),
    SOURCE(3163),
    PcCheck(3164, 6011, 13110),
    PcTrend(3164, 6012, 13110),
    SOURCE(3164),
    PcRadio(3165, 6011, 13120, 0),
    PcRadio(3165, 6012, 13120, 1),
    PcTrend(3165, 6014, 13120),
    SOURCE(3165),
    SOURCE(3202),
    // Convolve, its thumbnail settings off around every command
    PcCall(3574, 0, ThumbsOff, PCF_BEFORE),
    PcRow(3574, 10102, PCK_FLOAT, 0, &ConvolveKernel[0]),
    PcRow(3574, 10103, PCK_FLOAT, 0, &ConvolveKernel[1]),
    PcRow(3574, 10104, PCK_FLOAT, 0, &ConvolveKernel[2]),
    PcRow(3574, 10105, PCK_FLOAT, 0, &ConvolveKernel[3]),
    PcRow(3574, 10106, PCK_FLOAT, 0, &ConvolveKernel[4]),
    PcRow(3574, 10107, PCK_FLOAT, 0, &ConvolveKernel[5]),
    PcRow(3574, 10108, PCK_FLOAT, 0, &ConvolveKernel[6]),
    PcRow(3574, 10109, PCK_FLOAT, 0, &ConvolveKernel[7]),
    PcRow(3574, 1076, PCK_FLOAT, 0, &ConvolveKernel[8]),
    PcRow(3574, 1077, PCK_FLOAT, 0, &ConvolveThresholdLevel),
    PcRow(3574, 1078, PCK_FLOAT, 0, &ConvolveBias),
    PcCheck(3574, 1047, 0, &ConvolveUseThreshold),
    PcCheck(3574, 1067, 0, &ConvolveTwoPass),
    PcCall(3574, 1034, ConvolveLoad),
    PcCall(3574, 1035, ConvolveSave),
    PcCall(3574, 0, ThumbsBack, PCF_AFTER),
};

const PanelCommandTable PanelCommandsGeom = {Rows, sizeof Rows / sizeof Rows[0]};
