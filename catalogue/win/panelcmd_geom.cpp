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
#include "services/opids.h"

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
    PerspectiveRedrawOutline();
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
    int rc = ConvolveLoadFile(path);
    if (rc == CNV_OK)
        FillOpPanel();
    else   // the old kernel stays; the user learns why the file was not taken
        ShowNumberedMessage2(rc == CNV_CANNOT_OPEN ? 71 : 42, 0, path);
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
    PcCheck(OP_KALEIDOSCOPE, 6021, 12450),
    PcTrend(OP_KALEIDOSCOPE, 6014, 12440),
    PcTrend(OP_KALEIDOSCOPE, 6024, 12450),
    PcTrend(OP_KALEIDOSCOPE, 6034, 12460),
    PcTrend(OP_MIRROR, 6014, 12480),
    SOURCE(OP_SURFACE_WARP),
    PcTrend(OP_SURFACE_WARP, 6014, 15340),
    PcTrend(OP_SURFACE_WARP, 6024, 15350),
    PcTrend(OP_SURFACE_WARP, 6034, 15360),
    PcTrend(OP_SURFACE_WARP, 6048, 15370),
    PcTrend(OP_TURBULENCE, 6014, 15280),
    PcTrend(OP_TURBULENCE, 6024, 15290),
    PcTrend(OP_TURBULENCE, 6034, 15320),
    PcTrend(OP_TURBULENCE, 6048, 15330),
    PcTrend(OP_DOME, 6034, 10810),
    PcTrend(OP_CARICATURE, 6034, 10910),
    PcTrend(OP_SWIRL, 6034, 11010),
    PcTrend(OP_RADIAL_WAVE, 6014, 11210),
    PcTrend(OP_RADIAL_WAVE, 6024, 11220),
    PcTrend(OP_RADIAL_WAVE, 6034, 11230),
    PcTrend(OP_RADIAL_WAVE, 6048, 11240),
    PcTrend(OP_RADIAL_WAVE, 6058, 11250),
    PcTrend(OP_RADIAL_WAVE, 6068, 11260),
    PcCheck(OP_ROTATE, 6021, 11420),
    PcTrend(OP_ROTATE, 6014, 11410),
    PcTrend(OP_ROTATE, 6022, 11420),
    PcCheck(OP_FLIP, 6011, 11430),
    PcCheck(OP_FLIP, 6021, 11440),
    PcTrend(OP_FLIP, 6012, 11430),
    PcTrend(OP_FLIP, 6022, 11440),
    PcRadio(OP_TURN_90, 6011, 11450, 0),
    PcRadio(OP_TURN_90, 6012, 11450, 1),
    PcRadio(OP_TURN_90, 6013, 11450, 2),
    PcRadio(OP_TURN_90, 6014, 11450, 3),
    PcTrend(OP_TURN_90, 6015, 11450),
    PcCheck(OP_ROLL, 1047, 0, &RollScrollWarps),
    PcTrend(OP_ROLL, 6014, 17153),
    PcTrend(OP_ROLL, 6024, 17154),
    PcTrend(OP_MOTION_BLUR, 6014, 10510),
    PcTrend(OP_MOTION_BLUR, 6024, 10520),
    PcTrend(OP_MOTION_BLUR, 6034, 10530),
    PcTrend(OP_SPIRAL_BLUR, 6014, 10610),
    PcTrend(OP_SPIRAL_BLUR, 6024, 10620),
    PcTrend(OP_SPIRAL_BLUR, 6034, 10630),
    PcTrend(OP_EXPLODE, 6014, 10710),
    PcTrend(OP_EXPLODE, 6024, 10720),
    // Waves
    PcTrend(OP_WAVES, 6014, 11110),
    PcTrend(OP_WAVES, 6024, 11120),
    PcTrend(OP_WAVES, 6034, 11130),
    PcTrend(OP_WAVES, 6093, 11180),
    PcTrend(OP_WAVES, 6048, 11140),
    PcTrend(OP_WAVES, 6058, 11150),
    PcTrend(OP_WAVES, 6068, 11160),
    PcTrend(OP_WAVES, 6114, 11190),
    PcTrend(OP_WAVES, 6076, 11170),
    PcCall(OP_WAVES, 6080, WavesPreset),
    PcCall(OP_WAVES, 6081, WavesPreset),
    PcCall(OP_WAVES, 6082, WavesPreset),
    PcCall(OP_WAVES, 6083, WavesPreset),
    // Perspective
    PcCall(OP_PERSPECTIVE, 6090, PerspectiveShow),
    PcCall(OP_PERSPECTIVE, 6111, PerspectiveHold),
    PcCall(OP_PERSPECTIVE, 388, PerspectiveActionViewCombo),
    PcCall(OP_PERSPECTIVE, 6015, PerspectiveGrabButton),
    PcCall(OP_PERSPECTIVE, 6025, PerspectiveGrabButton),
    PcCall(OP_PERSPECTIVE, 6035, PerspectiveGrabButton),
    PcCall(OP_PERSPECTIVE, 6049, PerspectiveGrabButton),
    PcCall(OP_PERSPECTIVE, 6059, PerspectiveGrabButton),
    PcCall(OP_PERSPECTIVE, 6069, PerspectiveGrabButton),
    PcCall(OP_PERSPECTIVE, 6077, PerspectiveGrabButton),
    PcCall(OP_PERSPECTIVE, 6084, PerspectiveGrabButton),
    PcTrend(OP_PERSPECTIVE, 6014, 11310),
    PcTrend(OP_PERSPECTIVE, 6024, 11320),
    PcTrend(OP_PERSPECTIVE, 6034, 11330),
    PcTrend(OP_PERSPECTIVE, 6048, 11340),
    PcTrend(OP_PERSPECTIVE, 6058, 11350),
    PcTrend(OP_PERSPECTIVE, 6068, 11360),
    PcTrend(OP_PERSPECTIVE, 6076, 11370),
    PcTrend(OP_PERSPECTIVE, 6083, 11380),
    SOURCE(OP_PERSPECTIVE),
    // Shear and Bend
    PcRow(OP_SHEAR, 10102, PCK_FLOAT, 0, &ShearAmount),
    PcRadioAlways(OP_SHEAR, 1059, 0, 0, &ShearBase),
    PcRadioAlways(OP_SHEAR, 1060, 0, 1, &ShearBase),
    PcRadioAlways(OP_SHEAR, 1061, 0, 2, &ShearBase),
    PcRadioAlways(OP_SHEAR, 1062, 0, 3, &ShearBase),
    PcCall(OP_SHEAR, 1047, ShearWrapSwitch),
    PcCheck(OP_SHEAR, 1067, 0, &ShearInsertAlpha),
    PcRow(OP_BEND, 10102, PCK_FLOAT, 0, &BendAmount),
    PcRadioAlways(OP_BEND, 1059, 0, 0, &BendBase),
    PcRadioAlways(OP_BEND, 1060, 0, 1, &BendBase),
    PcRadioAlways(OP_BEND, 1061, 0, 2, &BendBase),
    PcRadioAlways(OP_BEND, 1062, 0, 3, &BendBase),
    PcCall(OP_BEND, 1047, BendWrapSwitch),
    PcCheck(OP_BEND, 1067, 0, &BendInsertAlpha),
    // Math panels
    PcCheck(OP_DERIVATIVE, 6021, 12820),
    PcCheck(OP_DERIVATIVE, 6031, 12830),
    PcTrend(OP_DERIVATIVE, 6014, 12810),
    PcTrend(OP_DERIVATIVE, 6022, 12820),
    PcTrend(OP_DERIVATIVE, 6032, 12830),
    PcCheck(OP_VARIANCE, 6031, 12920),
    PcTrend(OP_VARIANCE, 6014, 12910),
    PcTrend(OP_VARIANCE, 6024, 12930),
    PcTrend(OP_VARIANCE, 6032, 12920),
    PcRadio(OP_ADD_IMAGES, 6011, 13010, 0),
    PcRadio(OP_ADD_IMAGES, 6012, 13010, 1),
    PcRadio(OP_ADD_IMAGES, 6013, 13010, 2),
    PcRadio(OP_ADD_IMAGES, 6015, 13010, 3),
    PcTrend(OP_ADD_IMAGES, 6014, 13010),
    SOURCE(OP_ADD_IMAGES),
    PcCheck(OP_SUBTRACT, 6011, 13110),
    PcTrend(OP_SUBTRACT, 6012, 13110),
    SOURCE(OP_SUBTRACT),
    PcRadio(OP_COMBINE, 6011, 13120, 0),
    PcRadio(OP_COMBINE, 6012, 13120, 1),
    PcTrend(OP_COMBINE, 6014, 13120),
    SOURCE(OP_COMBINE),
    SOURCE(OP_MULTIPLY),
    // Convolve, its thumbnail settings off around every command
    PcCall(OP_CONVOLVE, 0, ThumbsOff, PCF_BEFORE),
    PcRow(OP_CONVOLVE, 10102, PCK_FLOAT, 0, &ConvolveKernel[0]),
    PcRow(OP_CONVOLVE, 10103, PCK_FLOAT, 0, &ConvolveKernel[1]),
    PcRow(OP_CONVOLVE, 10104, PCK_FLOAT, 0, &ConvolveKernel[2]),
    PcRow(OP_CONVOLVE, 10105, PCK_FLOAT, 0, &ConvolveKernel[3]),
    PcRow(OP_CONVOLVE, 10106, PCK_FLOAT, 0, &ConvolveKernel[4]),
    PcRow(OP_CONVOLVE, 10107, PCK_FLOAT, 0, &ConvolveKernel[5]),
    PcRow(OP_CONVOLVE, 10108, PCK_FLOAT, 0, &ConvolveKernel[6]),
    PcRow(OP_CONVOLVE, 10109, PCK_FLOAT, 0, &ConvolveKernel[7]),
    PcRow(OP_CONVOLVE, 1076, PCK_FLOAT, 0, &ConvolveKernel[8]),
    PcRow(OP_CONVOLVE, 1077, PCK_FLOAT, 0, &ConvolveThresholdLevel),
    PcRow(OP_CONVOLVE, 1078, PCK_FLOAT, 0, &ConvolveBias),
    PcCheck(OP_CONVOLVE, 1047, 0, &ConvolveUseThreshold),
    PcCheck(OP_CONVOLVE, 1067, 0, &ConvolveTwoPass),
    PcCall(OP_CONVOLVE, 1034, ConvolveLoad),
    PcCall(OP_CONVOLVE, 1035, ConvolveSave),
    PcCall(OP_CONVOLVE, 0, ThumbsBack, PCF_AFTER),
};

const PanelCommandTable PanelCommandsGeom = {Rows, sizeof Rows / sizeof Rows[0]};
