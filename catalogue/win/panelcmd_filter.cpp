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
    // Pattern panels
    PcTrend(OP_3_D_NET, 6208, 11510),
    PcTrend(OP_3_D_NET, 6216, 11520),
    PcTrend(OP_3_D_NET, 6224, 11530),
    PcTrend(OP_3_D_NET, 6014, 11540),
    PcTrend(OP_3_D_NET, 6024, 11550),
    PcTrend(OP_3_D_NET, 6034, 11560),
    PcTrend(OP_3_D_NET, 6048, 11570),
    PcTrend(OP_3_D_NET, 6058, 11580),
    PcColor(OP_3_D_NET, 6602, 11510, 11520, 11530),
    PcTrend(OP_RANDOM_TILE, 6208, 11610),
    PcTrend(OP_RANDOM_TILE, 6216, 11620),
    PcTrend(OP_RANDOM_TILE, 6224, 11630),
    PcTrend(OP_RANDOM_TILE, 6014, 11640),
    PcTrend(OP_RANDOM_TILE, 6024, 11650),
    PcTrend(OP_RANDOM_TILE, 6034, 11660),
    PcTrend(OP_RANDOM_TILE, 6048, 11670),
    PcTrend(OP_RANDOM_TILE, 6058, 11680),
    PcTrend(OP_RANDOM_TILE, 6068, 11690),
    PcColor(OP_RANDOM_TILE, 6602, 11610, 11620, 11630),
    PcTrend(OP_PIXELIZE, 6208, 11710),
    PcTrend(OP_PIXELIZE, 6216, 11720),
    PcTrend(OP_PIXELIZE, 6224, 11730),
    PcTrend(OP_PIXELIZE, 6014, 11740),
    PcTrend(OP_PIXELIZE, 6024, 11750),
    PcTrend(OP_PIXELIZE, 6034, 11760),
    PcColor(OP_PIXELIZE, 6602, 11710, 11720, 11730),
    PcCheck(OP_CELLULAR, 6011, 11840),
    PcCheck(OP_CELLULAR, 6021, 11850),
    PcTrend(OP_CELLULAR, 6208, 11810),
    PcTrend(OP_CELLULAR, 6216, 11820),
    PcTrend(OP_CELLULAR, 6224, 11830),
    PcTrend(OP_CELLULAR, 6012, 11840),
    PcTrend(OP_CELLULAR, 6022, 11850),
    PcTrend(OP_CELLULAR, 6034, 11860),
    PcTrend(OP_CELLULAR, 6048, 11870),
    PcTrend(OP_CELLULAR, 6058, 11880),
    PcColor(OP_CELLULAR, 6602, 11810, 11820, 11830),
    PcCheck(OP_LINED, 6042, 11940),
    PcTrend(OP_LINED, 6014, 11910),
    PcTrend(OP_LINED, 6024, 11920),
    PcTrend(OP_LINED, 6034, 11930),
    PcTrend(OP_LINED, 6044, 11940),
    PcTrend(OP_LINED, 6058, 11950),
    PcTrend(OP_LINED, 6068, 11960),
    PcTrend(OP_LINED, 6076, 11970),
    PcTrend(OP_LINED, 6083, 11980),
    PcColor(OP_LINED, 6602, 11910, 11920, 11930),
    PcColor(OP_LINED, 6603, 11950, 11960, 11970, "Background"),
    PcCheck(OP_LINEAR_FILL, 6031, 12030),
    PcTrend(OP_LINEAR_FILL, 6014, 12010),
    PcTrend(OP_LINEAR_FILL, 6024, 12020),
    PcTrend(OP_LINEAR_FILL, 6034, 12030),
    PcPalette(OP_LINEAR_FILL, 6042, PCK_PALETTE_EDIT, &LinearFillPalette),
    PcCheck(OP_CONCENTRIC, 6042, 15040),
    PcTrend(OP_CONCENTRIC, 6014, 15010),
    PcTrend(OP_CONCENTRIC, 6024, 15020),
    PcTrend(OP_CONCENTRIC, 6034, 15030),
    PcTrend(OP_CONCENTRIC, 6048, 15040),
    PcPalette(OP_CONCENTRIC, 6052, PCK_PALETTE_EDIT, &ConcentricFillPalette),
    PcCheck(OP_RADIATING, 6042, 15140),
    PcTrend(OP_RADIATING, 6014, 15110),
    PcTrend(OP_RADIATING, 6024, 15120),
    PcTrend(OP_RADIATING, 6034, 15130),
    PcTrend(OP_RADIATING, 6048, 15140),
    PcPalette(OP_RADIATING, 6052, PCK_PALETTE_EDIT, &RadiatingFillPalette),
    PcCheck(OP_OUTLINE, 6042, 15240),
    PcCheck(OP_OUTLINE, 6052, 15250),
    PcCheck(OP_OUTLINE, 6062, 15260),
    PcCheck(OP_OUTLINE, 6080, 15270),
    PcTrend(OP_OUTLINE, 6014, 15210),
    PcTrend(OP_OUTLINE, 6024, 15220),
    PcTrend(OP_OUTLINE, 6034, 15230),
    PcTrend(OP_OUTLINE, 6048, 15240),
    PcTrend(OP_OUTLINE, 6058, 15250),
    PcTrend(OP_OUTLINE, 6068, 15260),
    PcTrend(OP_OUTLINE, 6083, 15270),
    PcPalette(OP_OUTLINE, 6073, PCK_PALETTE_EDIT, &OutlineFillPalette),
    // Filter and Art panels
    PcTrend(OP_RELIEF, 6034, 15310),
    PcCheck(OP_DITHER, 6042, 12140),
    PcTrend(OP_DITHER, 6014, 12110),
    PcTrend(OP_DITHER, 6024, 12120),
    PcTrend(OP_DITHER, 6034, 12130),
    PcTrend(OP_DITHER, 6044, 12140),
    PcTrend(OP_DITHER, 6058, 12160),
    PcCheck(OP_ELEVATIONS, 6031, 12230),
    PcTrend(OP_ELEVATIONS, 6014, 12210),
    PcTrend(OP_ELEVATIONS, 6024, 12220),
    PcTrend(OP_ELEVATIONS, 6032, 12230),
    PcCall(OP_ELEVATIONS, 6042, ElevationsEditPalette),
    PcTrend(OP_SHARPEN, 6014, 12310),
    PcTrend(OP_SHARPEN, 6024, 12320),
    PcTrend(OP_BLUR, 6034, 12410),
    PcTrend(OP_REMOVE, 6034, 12510),
    PcTrend(OP_SHAVE, 6014, 12610),
    PcTrend(OP_SHAVE, 6024, 12620),
    PcCall(OP_SHAVE, 6021, ShaveDirectionRadio),
    PcCall(OP_SHAVE, 6022, ShaveDirectionRadio),
    PcCall(OP_SHAVE, 6023, ShaveDirectionRadio),
    PcCheck(OP_APPLY_CANVAS, 6031, 12730),
    PcCheck(OP_APPLY_CANVAS, 6080, 12760),
    PcTrend(OP_APPLY_CANVAS, 6014, 12710),
    PcTrend(OP_APPLY_CANVAS, 6024, 12720),
    PcTrend(OP_APPLY_CANVAS, 6034, 12730),
    PcTrend(OP_APPLY_CANVAS, 6068, 12740),
    PcTrend(OP_APPLY_CANVAS, 6076, 12750),
    PcTrend(OP_APPLY_CANVAS, 6083, 12760),
    PcSimple(OP_APPLY_CANVAS, 6500, PCK_SOURCE),
    PcSimple(OP_APPLY_CANVAS, 6502, PCK_LOAD_SOURCE),
    PcCheck(OP_CONTOUR, 6042, 12870),
    PcCheck(OP_CONTOUR, 6090, 12690),
    PcTrend(OP_CONTOUR, 6014, 12770),
    PcTrend(OP_CONTOUR, 6024, 12780),
    PcTrend(OP_CONTOUR, 6034, 12790),
    PcTrend(OP_CONTOUR, 6044, 12870),
    PcTrend(OP_CONTOUR, 6058, 12840),
    PcTrend(OP_CONTOUR, 6068, 12850),
    PcTrend(OP_CONTOUR, 6076, 12860),
    PcTrend(OP_CONTOUR, 6083, 12880),
    PcTrend(OP_CONTOUR, 6091, 12690),
    PcColor(OP_CONTOUR, 6602, 12770, 12780, 12790),
    PcColor(OP_CONTOUR, 6603, 12840, 12850, 12860, "Background"),
    PcCheck(OP_ADD_TEXTURE, 6032, 12521),
    PcTrend(OP_ADD_TEXTURE, 6024, 12520),
    PcTrend(OP_ADD_TEXTURE, 6034, 12521),
    PcSimple(OP_ADD_TEXTURE, 6500, PCK_SOURCE),
    PcSimple(OP_ADD_TEXTURE, 6502, PCK_LOAD_SOURCE),
    PcTrend(OP_GOUACHE, 6034, 12420),
    PcTrend(OP_GOUACHE, 6048, 12430),
    PcTrend(OP_OIL_PAINTING, 6034, 12560),
    PcTrend(OP_BLUE_PRINT, 6034, 12880),
    // Photo panels
    PcCheck(OP_MONOCHROME, 6011, 15060),
    PcRow(OP_MONOCHROME, 6012, PCK_INVERSE, 15060),
    PcTrend(OP_MONOCHROME, 6014, 15060),
    PcCheck(OP_ANTIQUE, 6011, 12470),
    PcRow(OP_ANTIQUE, 6012, PCK_INVERSE, 12470),
    PcTrend(OP_ANTIQUE, 6014, 12470),
    PcRadio(OP_GLARE, 6011, 12530, 0),
    PcRadio(OP_GLARE, 6012, 12530, 1),
    PcTrend(OP_GLARE, 6014, 12530),
    PcTrend(OP_GLARE, 6024, 12540),
    PcTrend(OP_ADJUST_HUE, 6034, 10470),
    PcTrend(OP_SATURATION, 6034, 10480),
    PcTrend(OP_ADJUST_VALUE, 6034, 10490),
    PcCheck(OP_COLOR_GEL, 6031, 0, &GelRed),
    PcCheck(OP_COLOR_GEL, 6032, 0, &GelGreen),
    PcCheck(OP_COLOR_GEL, 6033, 0, &GelBlue),
    // Negative
    PcTrend(OP_NEGATIVE, 6024, 10450),
    PcRadio(OP_NEGATIVE, 6011, 10450, 0),
    PcRadio(OP_NEGATIVE, 6012, 10450, 1),
    PcRadio(OP_NEGATIVE, 6013, 10450, 2),
    PcRadio(OP_NEGATIVE, 6014, 10450, 3),
    PcRadio(OP_NEGATIVE, 6015, 10450, 4),
    PcRadio(OP_NEGATIVE, 6016, 10450, 5),
    PcCheck(OP_NEGATIVE, 6031, 0, &NegativeChannel[0]),
    PcCheck(OP_NEGATIVE, 6032, 0, &NegativeChannel[1]),
    PcCheck(OP_NEGATIVE, 6033, 0, &NegativeChannel[2]),
    PcCheck(OP_NEGATIVE, 6034, 0, &NegativeBlack),
    PcCall(OP_NEGATIVE, 0, NegativeLabels, PCF_AFTER),
    // Video panels
    PcCheck(OP_MAKEFIELDS,  6062, 17159),
    PcCheck(OP_MAKEFIELDS,  6063, 17160),
    PcTrend(OP_MAKEFIELDS,  6064, 17159),
    PcTrend(OP_MAKEFIELDS,  6065, 17160),
    PcCheck(OP_NTSC_FILTER, 6011, 16070),
    PcCheck(OP_NTSC_FILTER, 6012, 16060),
    PcTrend(OP_NTSC_FILTER, 6021, 16070),
    PcTrend(OP_NTSC_FILTER, 6022, 16060),
    PcRadio(OP_FRAME_RATES, 6011, 16080, 0),
    PcRadio(OP_FRAME_RATES, 6012, 16080, 1),
    PcRadio(OP_FRAME_RATES, 6021, 16090, 0),
    PcRadio(OP_FRAME_RATES, 6022, 16090, 1),
    PcTrend(OP_FRAME_RATES, 6024, 16090),
    PcCheck(OP_FILM_GRAIN,  6062, 17070),
    PcTrend(OP_FILM_GRAIN,  6014, 17020),
    PcTrend(OP_FILM_GRAIN,  6024, 17030),
    PcTrend(OP_FILM_GRAIN,  6034, 17040),
    PcTrend(OP_FILM_GRAIN,  6058, 17050),
    PcTrend(OP_FILM_GRAIN,  6064, 17070),
    // Attrib panels
    PcCall(OP_AUTHOR_NAME,  6500, AuthorChosen),
    PcCall(OP_COPYRIGHT,    388, CopyrightChosen),
    PcCall(OP_ANNOTATION,   388, AnnotationChosen),
    PcCall(OP_DPI,          388, ShowResolution, PCF_END),
    PcCall(OP_ASPECT_RATIO, 388, ShowResolution, PCF_END),
    PcCall(OP_ASPECT_RATIO, 6014, SetAspect, PCF_END),
    PcCall(OP_ASPECT_RATIO, 6015, SetAspect, PCF_END),
    PcCall(OP_ASPECT_RATIO, 6016, SetAspect, PCF_END),
};

const PanelCommandTable PanelCommandsFilter = {Rows, sizeof Rows / sizeof Rows[0]};
