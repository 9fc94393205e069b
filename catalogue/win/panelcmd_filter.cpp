// The panel commands of the Pattern, Filter, Art, Photo, Video and Attrib groups. Most set
// switches and open trends; Negative re-labels its channel boxes on every command, and the
// Attrib panels show and change the fields of the image chosen in their combo.
#include "catalogue/win/cataloguewin.h"

#include "core/image.h"
#include "core/numeric.h"
#include "display/imagelist.h"
#include "display/win/palettelib.h"
#include "opframework/opstate.h"
#include "opframework/win/oppanel.h"
#include "catalogue/panelcmdlogic.h"
#include "catalogue/panelrows.h"
#include "ops/colour/colourops.h"
#include "services/globaltables.h"
#include "services/opids.h"

// ---- Elevations ----

// The built-in ramps go into the palette first when it was not in use.
static void ElevationsEditPalette(HWND dialog, int32_t, int32_t)
{
    if (!ElevationUsePalette) {
        ElevationsDefaultPalette();
        ElevationUsePalette = 1;
        SetButtonCheck(dialog, 6031, 1);
    }
    if (ElevationPalette) PaletteLibOpen(ElevationPalette);
}

// ---- Shave ----

static void ShaveDirectionRadio(HWND dialog, int32_t control, int32_t)
{
    ShaveDirection = control - 6021;
    for (int32_t id = 6021; id <= 6023; id++)
        if (id != control) SetButtonCheck(dialog, id, ShaveDirection == id - 6021);
}

// ---- Negative: the channel boxes follow the mode after every command ----

static void NegativeLabels(HWND dialog, int32_t, int32_t)
{
    if (NegativeMode < 0 || NegativeMode > 5) return;
    for (int32_t box = 0; box < 4; box++) {
        const char* label = PanelNegativeLabel(NegativeMode, box);
        if (label) SetDlgItemTextA(dialog, 6031 + box, label);
        if (OpPanelDialog) ShowWindow(GetDlgItem(OpPanelDialog, 6031 + box), label ? SW_SHOW : SW_HIDE);
    }
}

// ---- Attrib panels ----

static void AuthorChosen(HWND dialog, int32_t control, int32_t)
{
    ImageRecord* image = PanelComboImage(dialog, control);
    if (!image) return;
    SourceImage = image;
    SetDlgItemTextA(dialog, 6327, image->Author);
    FillSourceImageCombo(dialog);
}

static void CopyrightChosen(HWND dialog, int32_t control, int32_t)
{
    ImageRecord* image = PanelComboImage(dialog, control);
    if (!image) return;
    SourceImage = image;
    SetDlgItemTextA(dialog, 6329, image->Copyright);
    FillSourceImageCombo2(dialog);
}

static void AnnotationChosen(HWND dialog, int32_t control, int32_t)
{
    ImageRecord* image = PanelComboImage(dialog, control);
    if (!image) return;
    SourceImage = image;
    SetDlgItemTextA(dialog, 6328, image->Annotation ? image->Annotation : "");
    FillSourceImageCombo2(dialog);
}

// The dots per inch (numerator over denominator, as the fill shows them) and the print size;
// an XResNum of 0 shows as 100 without being written.
static void ShowResolutionOf(HWND dialog, const ImageRecord* image)
{
    int32_t x = image->XResNum ? PanelImageDpi(image->XResNum, image->XResDen) : PanelShownResolution(0);
    int32_t y = PanelImageDpi(image->YResNum, image->YResDen);
    PanelDpiPair[0] = x;
    PanelDpiPair[1] = y;
    SetDlgItemInt(dialog, 6032, (UINT)x, FALSE);
    SetDlgItemInt(dialog, 6034, (UINT)y, FALSE);
    CatalogueShowPrintSize(dialog, image, NonZeroDivisor(x), NonZeroDivisor(y));
    FillSourceImageCombo2(dialog);
}

static void ShowResolution(HWND dialog, int32_t control, int32_t)
{
    ImageRecord* image = PanelComboImage(dialog, control);
    if (!image) return;
    SourceImage = image;
    ShowResolutionOf(dialog, image);
}

static void SetAspect(HWND dialog, int32_t control, int32_t)
{
    ImageRecord* image = PanelComboImage(dialog, 388);
    if (PanelSetAspect(image, control) == 0) ShowResolutionOf(dialog, image);
}

static const PanelCommandRow Rows[] = {
    // Filter and Art panels
    PcCall(OP_ELEVATIONS, 6042, ElevationsEditPalette),
    PcCall(OP_SHAVE, 6021, ShaveDirectionRadio),
    PcCall(OP_SHAVE, 6022, ShaveDirectionRadio),
    PcCall(OP_SHAVE, 6023, ShaveDirectionRadio),
    // Photo panels
    // Negative
    PcCall(OP_NEGATIVE, 0, NegativeLabels, PCF_AFTER),
    // Attrib panels
    PcCall(OP_AUTHOR_NAME, 6500, AuthorChosen),
    PcCall(OP_COPYRIGHT, 388, CopyrightChosen),
    PcCall(OP_ANNOTATION, 388, AnnotationChosen),
    PcCall(OP_DPI, 388, ShowResolution, PCF_END),
    PcCall(OP_ASPECT_RATIO, 388, ShowResolution, PCF_END),
    PcCall(OP_ASPECT_RATIO, 6014, SetAspect, PCF_END),
    PcCall(OP_ASPECT_RATIO, 6015, SetAspect, PCF_END),
    PcCall(OP_ASPECT_RATIO, 6016, SetAspect, PCF_END),
};

const PanelCommandTable PanelCommandsFilter = {Rows, sizeof Rows / sizeof Rows[0]};
