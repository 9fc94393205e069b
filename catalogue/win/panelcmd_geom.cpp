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
    // Waves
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
    // Shear and Bend
    PcCall(OP_SHEAR, 1047, ShearWrapSwitch),
    PcCall(OP_BEND, 1047, BendWrapSwitch),
    // Math panels
    // Convolve, its thumbnail settings off around every command
    PcCall(OP_CONVOLVE, 0, ThumbsOff, PCF_BEFORE),
    PcCall(OP_CONVOLVE, 1034, ConvolveLoad),
    PcCall(OP_CONVOLVE, 1035, ConvolveSave),
    PcCall(OP_CONVOLVE, 0, ThumbsBack, PCF_AFTER),
};

const PanelCommandTable PanelCommandsGeom = {Rows, sizeof Rows / sizeof Rows[0]};
