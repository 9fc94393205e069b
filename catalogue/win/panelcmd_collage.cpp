// The panel commands of the Collage group. Stroke has the largest panel of the program: its
// brush chooser, colour mode, radio groups, switches and number fields, some read only when
// the user leaves them, and "Guess", which derives the brush spacing from the brush's size.
#include "catalogue/win/cataloguewin.h"

#include <cstdio>

#include "display/imagelist.h"
#include "imagefiles/loadcmds.h"
#include "imagefiles/win/brushdlg.h"
#include "opframework/opstate.h"
#include "opframework/panelcommandlogic.h"
#include "opframework/win/oppanel.h"
#include "catalogue/panelcmdlogic.h"
#include "ops/geometry/geometryops.h"
#include "services/globaltables.h"
#include "areas/areasettings.h"
#include "services/opids.h"

// ---- Stroke ----

static void BrushCombo(HWND dialog, int32_t control, int32_t)
{
    if (ImageRecord* image = PanelComboImage(dialog, control)) BrushImage = image;
    FillOpPanel();
}

static void BrushLoad(HWND, int32_t, int32_t)
{
    LoadBrushImage();
    FillOpPanel();
}

static void BrushMake(HWND, int32_t, int32_t)
{
    CreateBrushImage();
}

static void ColorModeCombo(HWND dialog, int32_t control, int32_t)
{
    StrokeColorMode = (int32_t)SendDlgItemMessageA(dialog, control, CB_GETCURSEL, 0, 0);
    FillOpPanel();
}

static void FlipRow(int second, int32_t bits)
{
    StrokeFlipMode = PanelStrokeFlip(StrokeFlipMode, second, bits);
    FillOpPanel();
}

static void FlipNone(HWND, int32_t, int32_t)
{
    FlipRow(0, 0);
}
static void FlipH(HWND, int32_t, int32_t)
{
    FlipRow(0, 1);
}
static void FlipRandomH(HWND, int32_t, int32_t)
{
    FlipRow(0, 4);
}
// The second row codes none 0x10, always 0x20, at random 0x40, as the worker reads them:
// 0x10 alone is the brush untouched.
static void FlipNoneV(HWND, int32_t, int32_t)
{
    FlipRow(1, 0x10);
}
static void FlipV(HWND, int32_t, int32_t)
{
    FlipRow(1, 0x20);
}
static void FlipRandomV(HWND, int32_t, int32_t)
{
    FlipRow(1, 0x40);
}

// Roughness refreshes the panel only when the number left in the field is a new one.
static void RoughnessLeft(HWND dialog, int32_t control, int32_t)
{
    uint32_t v;
    PanelEditUnsigned(dialog, control, &v);
    int32_t typed = (int32_t)v;
    if (typed == StrokeRoughness) return;
    StrokeRoughness = typed;
    FillOpPanel();
}

// The float fields take at most 79 characters of their text.
static void FloatField(HWND dialog, int32_t control, float* value)
{
    char text[80];
    PanelEditText(dialog, control, text, sizeof text);
    PanelScanFloat(text, value);
}

// The brush sizes are held to 0.05..9.5, as the panel shows them; a size held shows in its field.
static void SizeField(HWND dialog, int32_t control, float* value)
{
    FloatField(dialog, control, value);
    float held = *value > 0.05f ? (*value < 9.5f ? *value : 9.5f) : 0.05f;
    if (held == *value) return;
    *value = held;
    char text[64];
    snprintf(text, sizeof text, "%f", held);
    SetDlgItemTextA(dialog, control, text);
}

static void Size1Left(HWND dialog, int32_t control, int32_t)
{
    SizeField(dialog, control, &StrokeSize1);
}
static void Size2Left(HWND dialog, int32_t control, int32_t)
{
    SizeField(dialog, control, &StrokeSize2);
}
static void Rotate1Left(HWND dialog, int32_t control, int32_t)
{
    FloatField(dialog, control, &StrokeRotate1);
}
static void Rotate2Left(HWND dialog, int32_t control, int32_t)
{
    FloatField(dialog, control, &StrokeRotate2);
}

static void SignedLeft(HWND dialog, int32_t control, int32_t* value)
{
    BOOL ok = FALSE;
    int v = (int)GetDlgItemInt(dialog, control, &ok, TRUE);
    *value = ok ? v : 0;
}

static void OffsetXLeft(HWND dialog, int32_t control, int32_t)
{
    SignedLeft(dialog, control, &StrokeShadowOffsetX);
}
static void OffsetYLeft(HWND dialog, int32_t control, int32_t)
{
    SignedLeft(dialog, control, &StrokeShadowOffsetY);
}

static void GuessSpacing(HWND, int32_t, int32_t)
{
    int32_t spacing = PanelStrokeSpacing(BrushImage);
    if (spacing < 0) return;
    StrokeInterval = spacing;
    FillOpPanel();
}

static const int32_t Leave = PCF_ON_LEAVE;

#define SOURCE(op) PcSimple(op, 6500, PCK_SOURCE), PcSimple(op, 6502, PCK_LOAD_SOURCE)

static const PanelCommandRow Rows[] = {
    // Stroke
    PcCall(OP_STROKE, 1081, BrushCombo),
    PcCall(OP_STROKE, 6503, BrushLoad),
    PcCall(OP_STROKE, 6504, BrushMake),
    PcCall(OP_STROKE, 1050, ColorModeCombo),
    PcCall(OP_STROKE, 1086, FlipNone),
    PcCall(OP_STROKE, 1087, FlipH),
    PcCall(OP_STROKE, 1089, FlipRandomH),
    PcCall(OP_STROKE, 1090, FlipNoneV),
    PcCall(OP_STROKE, 1091, FlipV),
    PcCall(OP_STROKE, 1092, FlipRandomV),
    PcCall(OP_STROKE, 10105, RoughnessLeft, Leave),
    PcCall(OP_STROKE, 10103, Size1Left, Leave),
    PcCall(OP_STROKE, 10107, Size2Left, Leave),
    PcCall(OP_STROKE, 10109, Rotate1Left, Leave),
    PcCall(OP_STROKE, 10110, Rotate2Left, Leave),
    PcCall(OP_STROKE, 10114, OffsetXLeft, Leave),
    PcCall(OP_STROKE, 10113, OffsetYLeft, Leave),
    PcCall(OP_STROKE, 1035, GuessSpacing),
};

const PanelCommandTable PanelCommandsCollage = {Rows, sizeof Rows / sizeof Rows[0]};
