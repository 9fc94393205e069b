// Build Palette: the colours that occur in the selected part of the action image marked in the
// usage cube, from which the quantiser chooses the render palette (display/colorusage).
#include "ops/colour/colourops.h"

#include "display/colorusage.h"
#include "display/outputpalette.h"
#include "opframework/applydrivers.h"
#include "opframework/opregion.h"
#include "opframework/opstate.h"
#include "services/opids.h"

int BuildPalette(uint8_t* pixels, uint8_t* mask)
{
    return BuildPaletteFrom(ActionImage, pixels, mask, OpRegion.Left, OpRegion.Top, OpRegion.Right, OpRegion.Bottom,
                            PaletteClear, PaletteAccumulate, PaletteGenerate);
}

static const OpRowSpec BuildPaletteRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&PaletteClear, nullptr, 15070, 0, 0, 1, 0, 1, 0, ""},                     // "Clear"
    {&PaletteAccumulate, nullptr, 15080, 0, 0, 1, 0, 1, 0, ""},                // "Accumulate"
    {&PaletteGenerate, nullptr, 15090, 0, 0, 1, 0, 1, 0, ""},                  // "Select"
    {nullptr, &RenderPalette, 17251, 3, 0, 255, -360, 360, 0, "renderpal"},    // "Palette"
};
// Its panel's bars, what the panel shows in its other controls, and what they do.
static const OpFillRow BuildPaletteFill[] = {
    // kind, control, caption id, position, text
    {PANEL_FILL_CHECK, 6011, 15070, 0, nullptr},
};
static const OpCommandRow BuildPaletteCommands[] = {
    PanelCheck(6011, 15070),
    PanelCheck(6012, 15080),
    PanelCheck(6013, 15090),
    PanelCheck(1047, 0, &BuildPaletteTransparent),
    PanelPalette(6021, PCK_PALETTE_LOAD, &RenderPalette),
    PanelPalette(6022, PCK_PALETTE_SAVE, &RenderPalette),
    PanelPalette(1034, PCK_PALETTE_EDIT, &RenderPalette),
};
// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char BuildPalettePanel[] = R"panel(caption "Build Palette"
    check 6011 "Clear"
    check 6012 "Accumulate"
    check 6013 "Generate Palette"
    check 1047 "Render Transparent Color"
    button 6021 "Load Palette"
    button 6022 "Save Palette"
    button 1034 "Edit"
    button 6031 "Reduction Settings"
)panel";
// Its script keywords: each argument in order and where it goes.
static const OpKeywordSpec BuildPaletteKeywords[] = {
    // keyword, count, runs, arguments
    {"BUILDPAL", 4, 1, {KwFlag(0), KwFlag(1), KwFlag(2), KW_VAR_FLAG(BuildPaletteTransparent)}},
};
extern const OpSpec BuildPaletteOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_BUILD_PALETTE, {"PlbDlg", BuildPalettePanel, nullptr, BuildPaletteFill, BuildPaletteCommands}, 0,
    {nullptr, nullptr, ApplyAnalysis, BuildPalette, nullptr, nullptr, nullptr},
    {},
    BuildPaletteRows, BuildPaletteKeywords};
