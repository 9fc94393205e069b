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
    // Pattern panels
    PcTrend(3141, 6208, 11510),
    PcTrend(3141, 6216, 11520),
    PcTrend(3141, 6224, 11530),
    PcTrend(3141, 6014, 11540),
    PcTrend(3141, 6024, 11550),
    PcTrend(3141, 6034, 11560),
    PcTrend(3141, 6048, 11570),
    PcTrend(3141, 6058, 11580),
    PcColor(3141, 6602, 11510, 11520, 11530),
    PcTrend(3142, 6208, 11610),
    PcTrend(3142, 6216, 11620),
    PcTrend(3142, 6224, 11630),
    PcTrend(3142, 6014, 11640),
    PcTrend(3142, 6024, 11650),
    PcTrend(3142, 6034, 11660),
    PcTrend(3142, 6048, 11670),
    PcTrend(3142, 6058, 11680),
    PcTrend(3142, 6068, 11690),
    PcColor(3142, 6602, 11610, 11620, 11630),
    PcTrend(3143, 6208, 11710),
    PcTrend(3143, 6216, 11720),
    PcTrend(3143, 6224, 11730),
    PcTrend(3143, 6014, 11740),
    PcTrend(3143, 6024, 11750),
    PcTrend(3143, 6034, 11760),
    PcColor(3143, 6602, 11710, 11720, 11730),
    PcCheck(3144, 6011, 11840),
    PcCheck(3144, 6021, 11850),
    PcTrend(3144, 6208, 11810),
    PcTrend(3144, 6216, 11820),
    PcTrend(3144, 6224, 11830),
    PcTrend(3144, 6012, 11840),
    PcTrend(3144, 6022, 11850),
    PcTrend(3144, 6034, 11860),
    PcTrend(3144, 6048, 11870),
    PcTrend(3144, 6058, 11880),
    PcColor(3144, 6602, 11810, 11820, 11830),
    PcCheck(3145, 6042, 11940),
    PcTrend(3145, 6014, 11910),
    PcTrend(3145, 6024, 11920),
    PcTrend(3145, 6034, 11930),
    PcTrend(3145, 6044, 11940),
    PcTrend(3145, 6058, 11950),
    PcTrend(3145, 6068, 11960),
    PcTrend(3145, 6076, 11970),
    PcTrend(3145, 6083, 11980),
    PcColor(3145, 6602, 11910, 11920, 11930),
    PcColor(3145, 6603, 11950, 11960, 11970, "Background"),
    PcCheck(3146, 6031, 12030),
    PcTrend(3146, 6014, 12010),
    PcTrend(3146, 6024, 12020),
    PcTrend(3146, 6034, 12030),
    PcPalette(3146, 6042, PCK_PALETTE_EDIT, &LinearFillPalette),
    PcCheck(3147, 6042, 15040),
    PcTrend(3147, 6014, 15010),
    PcTrend(3147, 6024, 15020),
    PcTrend(3147, 6034, 15030),
    PcTrend(3147, 6048, 15040),
    PcPalette(3147, 6052, PCK_PALETTE_EDIT, &ConcentricFillPalette),
    PcCheck(3148, 6042, 15140),
    PcTrend(3148, 6014, 15110),
    PcTrend(3148, 6024, 15120),
    PcTrend(3148, 6034, 15130),
    PcTrend(3148, 6048, 15140),
    PcPalette(3148, 6052, PCK_PALETTE_EDIT, &RadiatingFillPalette),
    PcCheck(3149, 6042, 15240),
    PcCheck(3149, 6052, 15250),
    PcCheck(3149, 6062, 15260),
    PcCheck(3149, 6080, 15270),
    PcTrend(3149, 6014, 15210),
    PcTrend(3149, 6024, 15220),
    PcTrend(3149, 6034, 15230),
    PcTrend(3149, 6048, 15240),
    PcTrend(3149, 6058, 15250),
    PcTrend(3149, 6068, 15260),
    PcTrend(3149, 6083, 15270),
    PcPalette(3149, 6073, PCK_PALETTE_EDIT, &OutlineFillPalette),
    // Filter and Art panels
    PcTrend(3151, 6034, 15310),
    PcCheck(3152, 6042, 12140),
    PcTrend(3152, 6014, 12110),
    PcTrend(3152, 6024, 12120),
    PcTrend(3152, 6034, 12130),
    PcTrend(3152, 6044, 12140),
    PcTrend(3152, 6058, 12160),
    PcCheck(3153, 6031, 12230),
    PcTrend(3153, 6014, 12210),
    PcTrend(3153, 6024, 12220),
    PcTrend(3153, 6032, 12230),
    PcCall(3153, 6042, ElevationsEditPalette),
    PcTrend(3154, 6014, 12310),
    PcTrend(3154, 6024, 12320),
    PcTrend(3155, 6034, 12410),
    PcTrend(3156, 6034, 12510),
    PcTrend(3157, 6014, 12610),
    PcTrend(3157, 6024, 12620),
    PcCall(3157, 6021, ShaveDirectionRadio),
    PcCall(3157, 6022, ShaveDirectionRadio),
    PcCall(3157, 6023, ShaveDirectionRadio),
    PcCheck(3158, 6031, 12730),
    PcCheck(3158, 6080, 12760),
    PcTrend(3158, 6014, 12710),
    PcTrend(3158, 6024, 12720),
    PcTrend(3158, 6034, 12730),
    PcTrend(3158, 6068, 12740),
    PcTrend(3158, 6076, 12750),
    PcTrend(3158, 6083, 12760),
    PcSimple(3158, 6500, PCK_SOURCE),
    PcSimple(3158, 6502, PCK_LOAD_SOURCE),
    PcCheck(3159, 6042, 12870),
    PcCheck(3159, 6090, 12690),
    PcTrend(3159, 6014, 12770),
    PcTrend(3159, 6024, 12780),
    PcTrend(3159, 6034, 12790),
    PcTrend(3159, 6044, 12870),
    PcTrend(3159, 6058, 12840),
    PcTrend(3159, 6068, 12850),
    PcTrend(3159, 6076, 12860),
    PcTrend(3159, 6083, 12880),
    PcTrend(3159, 6091, 12690),
    PcColor(3159, 6602, 12770, 12780, 12790),
    PcColor(3159, 6603, 12840, 12850, 12860, "Background"),
    PcCheck(3719, 6032, 12521),
    PcTrend(3719, 6024, 12520),
    PcTrend(3719, 6034, 12521),
    PcSimple(3719, 6500, PCK_SOURCE),
    PcSimple(3719, 6502, PCK_LOAD_SOURCE),
    PcTrend(3166, 6034, 12420),
    PcTrend(3166, 6048, 12430),
    PcTrend(3711, 6034, 12560),
    PcTrend(3716, 6034, 12880),
    // Photo panels
    PcCheck(3179, 6011, 15060),
    PcRow(3179, 6012, PCK_INVERSE, 15060),
    PcTrend(3179, 6014, 15060),
    PcCheck(3713, 6011, 12470),
    PcRow(3713, 6012, PCK_INVERSE, 12470),
    PcTrend(3713, 6014, 12470),
    PcRadio(3717, 6011, 12530, 0),
    PcRadio(3717, 6012, 12530, 1),
    PcTrend(3717, 6014, 12530),
    PcTrend(3717, 6024, 12540),
    PcTrend(3722, 6034, 10470),
    PcTrend(3723, 6034, 10480),
    PcTrend(3724, 6034, 10490),
    PcCheck(3725, 6031, 0, &GelRed),
    PcCheck(3725, 6032, 0, &GelGreen),
    PcCheck(3725, 6033, 0, &GelBlue),
    // Negative
    PcTrend(3115, 6024, 10450),
    PcRadio(3115, 6011, 10450, 0),
    PcRadio(3115, 6012, 10450, 1),
    PcRadio(3115, 6013, 10450, 2),
    PcRadio(3115, 6014, 10450, 3),
    PcRadio(3115, 6015, 10450, 4),
    PcRadio(3115, 6016, 10450, 5),
    PcCheck(3115, 6031, 0, &NegativeChannel[0]),
    PcCheck(3115, 6032, 0, &NegativeChannel[1]),
    PcCheck(3115, 6033, 0, &NegativeChannel[2]),
    PcCheck(3115, 6034, 0, &NegativeBlack),
    PcCall(3115, 0, NegativeLabels, PCF_AFTER),
    // Video panels
    PcCheck(3222, 6062, 17159),
    PcCheck(3222, 6063, 17160),
    PcTrend(3222, 6064, 17159),
    PcTrend(3222, 6065, 17160),
    PcCheck(3751, 6011, 16070),
    PcCheck(3751, 6012, 16060),
    PcTrend(3751, 6021, 16070),
    PcTrend(3751, 6022, 16060),
    PcRadio(3752, 6011, 16080, 0),
    PcRadio(3752, 6012, 16080, 1),
    PcRadio(3752, 6021, 16090, 0),
    PcRadio(3752, 6022, 16090, 1),
    PcTrend(3752, 6024, 16090),
    PcCheck(3753, 6062, 17070),
    PcTrend(3753, 6014, 17020),
    PcTrend(3753, 6024, 17030),
    PcTrend(3753, 6034, 17040),
    PcTrend(3753, 6058, 17050),
    PcTrend(3753, 6064, 17070),
    // Attrib panels
    PcCall(3754, 6500, AuthorChosen),
    PcCall(3758, 388, CopyrightChosen),
    PcCall(3755, 388, AnnotationChosen),
    PcCall(3756, 388, ShowResolution, PCF_END),
    PcCall(3757, 388, ShowResolution, PCF_END),
    PcCall(3757, 6014, SetAspect, PCF_END),
    PcCall(3757, 6015, SetAspect, PCF_END),
    PcCall(3757, 6016, SetAspect, PCF_END),
};

const PanelCommandTable PanelCommandsFilter = {Rows, sizeof Rows / sizeof Rows[0]};
