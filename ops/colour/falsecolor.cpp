// False Color: the channels move one place round: red takes blue, green red, blue green.
#include "ops/colour/colourops.h"

#include "opframework/applydrivers.h"
#include "ops/colour/colorword.h"
#include "services/opids.h"

uint32_t FalseColorWorker(uint32_t pixel)
{
    return WordWith(pixel, WordBlue(pixel), WordRed(pixel), WordGreen(pixel));
}

// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char FalseColorPanel[] = R"panel(caption "False Color"
)panel";
// Its script keywords: each argument in order and where it goes.
static const OpKeywordSpec FalseColorKeywords[] = {
    // keyword, count, runs, arguments
    {"FALSEC", OP_KEYWORD_STATEMENT, 1, {}},
};
extern const OpSpec FalseColorOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_FALSE_COLOR, {"None3Dlg", FalseColorPanel}, OPF_BANDS,
    {nullptr, nullptr, ApplyColorFunction, FalseColorWorker, nullptr, nullptr, nullptr},
    {},
    nullptr, FalseColorKeywords};
