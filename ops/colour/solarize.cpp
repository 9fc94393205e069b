// Solarize: the channel sum picks one channel to light by thirds: dark pixels turn red, middle
// ones green and bright ones blue, each ramping up within its third.
#include "ops/colour/colourops.h"

#include "opframework/applydrivers.h"
#include "ops/colour/colorword.h"
#include "services/opids.h"

int32_t SolarizeRamps[3][768];

int SolarizeSetup(ImageRecord*, int32_t)
{
    for (int32_t s = 0; s < 768; s++) {
        SolarizeRamps[0][s] = s < 256 ? s : 0;
        SolarizeRamps[1][s] = s >= 256 && s < 512 ? s - 256 : 0;
        SolarizeRamps[2][s] = s >= 512 ? s - 512 : 0;
    }
    return 0;
}

uint32_t SolarizeWorker(uint32_t pixel)
{
    int32_t s = WordRed(pixel) + WordGreen(pixel) + WordBlue(pixel);
    return WordWith(pixel, SolarizeRamps[0][s], SolarizeRamps[1][s], SolarizeRamps[2][s]);
}

// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char SolarizePanel[] = R"panel(caption "Solarize"
)panel";
// Its script keywords: each argument in order and where it goes.
static const OpKeywordSpec SolarizeKeywords[] = {
    // keyword, count, runs, arguments
    {"SOLARIZE", OP_KEYWORD_STATEMENT, 1, {}},
};
extern const OpSpec SolarizeOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_SOLARIZE, {"None4Dlg", SolarizePanel}, OPF_BANDS,
    {SolarizeSetup, nullptr, ApplyColorFunction, SolarizeWorker, nullptr, nullptr, nullptr},
    {},
    nullptr, SolarizeKeywords};
