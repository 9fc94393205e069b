// Remap: a pixel within the nearness of a From palette colour moves by the difference to the
// matching (or offset) To palette colour; the first matching entry wins.
#include "ops/colour/colourops.h"

#include "core/numeric.h"
#include "display/palette.h"
#include "opframework/applydrivers.h"
#include "services/globaltables.h"
#include "services/opids.h"

int32_t RemapNearness;
int32_t RemapOffset;
int32_t RemapFirstShown;

// The mask value is not used: every selected pixel is remapped in full.
void RemapWorker(uint8_t* p, int32_t)
{
    const PaletteRecord& from = RemapFromPalette;
    const PaletteRecord& to = RemapToPalette;
    // The two palettes share one count; a stored count beyond the records is held to them.
    int32_t count = from.Count > 1024 ? 1024 : (int32_t)from.Count;
    for (int32_t i = 0; i < count; i++) {
        int32_t d = AbsInt(p[0] - from.Red[i]) + AbsInt(p[1] - from.Green[i]) + AbsInt(p[2] - from.Blue[i]);
        if (d > RemapNearness) continue;
        int32_t k = (int32_t)(((int64_t)i + RemapOffset) % count);
        if (k < 0) k += count;
        p[0] = (uint8_t)ClampByte(p[0] - from.Red[i] + to.Red[k]);
        p[1] = (uint8_t)ClampByte(p[1] - from.Green[i] + to.Green[k]);
        p[2] = (uint8_t)ClampByte(p[2] - from.Blue[i] + to.Blue[k]);
        return;
    }
}

static const OpRowSpec RemapRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&RemapNearness, nullptr, 15640, PARAM_INT, 0, 255, 0, 255, 0, ""},   // "Nearness"
    {&RemapOffset, nullptr, 17141, PARAM_INT, 0, 255, 0, 255, 0, ""},   // "Offset"
    {&RemapFromPalette, nullptr, 17253, PARAM_PALETTE1, 0, 255, -360, 360, 0, "remappal1"},   // "Palette"
    {&RemapToPalette, nullptr, 17252, PARAM_PALETTE2, 0, 255, -360, 360, 0, "remappal2"},   // "Palette"
};
// Its panel's bars, what the panel shows in its other controls, and what they do.
static const OpBarRow RemapBars[] = {
    // bar, edit, caption id, min, max, flags, value
    {6011, 0, 0, 0, 0, PANEL_ROW_REMAP_STRIP, &RemapFirstShown},  // first shown entry
    {6033, 6032, 0, 1, 1024, PANEL_ROW_RANGE, (int32_t*)&RemapFromPalette.Count},  // Palette Size
    {6022, 6023, 15640, 0, 0, 0, nullptr},  // Nearness
    {6026, 6027, 17141, 0, 0, 0, nullptr},  // Offset
};
static const OpCommandRow RemapCommands[] = {
    PanelTrend(6024, 15640),
    PanelTrend(6028, 17141),
};
// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char RemapPanel[] = R"panel(caption "Remap"
    strips 6013 6014 6016 6017 6011 6195 "From" "To" "Set" "1"
    row 6033 6032 0 0 "Palette Size"
    row 6022 6023 6021 6024 "Nearness"
    row 6026 6027 6025 6028 "Offset"
)panel";
// Its script keywords: each argument in order and where it goes.
static const OpKeywordSpec RemapKeywords[] = {
    // keyword, count, runs, arguments
    {"REMAP", 2, 1, {KwInt(0), KwInt(1)}},
};
extern const OpSpec RemapOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_REMAP, {"RemapDlg", RemapPanel, RemapBars, nullptr, RemapCommands}, OPF_BANDS,
    {NoOpCallback, nullptr, ApplyPerPixel, RemapWorker, nullptr, nullptr, nullptr},
    {},
    RemapRows, RemapKeywords};
