// Pseudo Color: dark values go to blue, middle values to green and bright values to red, per
// channel, like a heat map of each channel's level.
#include "ops/colour/colourops.h"

#include "core/numeric.h"
#include "opframework/applydrivers.h"
#include "ops/colour/colorword.h"
#include "services/opids.h"

uint32_t PseudoColorWorker(uint32_t pixel)
{
    int32_t r = WordRed(pixel), g = WordGreen(pixel), b = WordBlue(pixel);
    return WordWith(pixel, ClampByte((3 * r - 384) * 255 / 383), ClampByte((384 - AbsInt(3 * g - 384)) * 255 / 383),
                    ClampByte((384 - 3 * b) * 255 / 383));
}

// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char PseudoColorPanel[] = R"panel(caption "Pseudo Color"
)panel";
// Its script keywords: each argument in order and where it goes.
static const OpKeywordSpec PseudoColorKeywords[] = {
    // keyword, count, runs, arguments
    {"PSEUDO", OP_KEYWORD_STATEMENT, 1, {}},
};
extern const OpSpec PseudoColorOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_PSEUDO_COLOR, {"None2Dlg", PseudoColorPanel}, OPF_BANDS,
    {nullptr, nullptr, ApplyColorFunction, PseudoColorWorker, nullptr, nullptr, nullptr},
    {},
    nullptr, PseudoColorKeywords};
