// Flicker: a frame of a sequence becomes lighter or darker at random, as old film does. The
// draw is seeded by FlickerSeed on every run, so a trended seed flickers differently on every
// frame and the same on every regeneration.
#include "ops/colour/colourops.h"

#include "core/colormodel.h"
#include "core/host.h"
#include "core/image.h"
#include "core/numeric.h"
#include "opframework/applydrivers.h"
#include "ops/generators/generatorops.h"
#include "services/generationstate.h"
#include "services/opids.h"

int32_t FlickerSeed = 42;
int32_t FlickerProbability = 1;
int32_t FlickerMax = 50;
int32_t FlickerMin = -25;

// The seeded draw of a run: 1000 draws are thrown away first, then one is taken.
int32_t FlickerJitterDraw(int32_t seed)
{
    RandomSeed((uint32_t)seed);
    for (int i = 0; i < 1000; i++) RandomNext();
    return RandomNext();
}

// The chance 1 / probability as a single; 0 counts as 1 (every frame).
float FlickerJitterChance(int32_t probability)
{
    return 1.0f / (float)(probability ? probability : 1);
}

int FlickerWorker(uint8_t*, uint8_t* mask)
{
    ImageRecord* image = RulerOpImage;
    if (!image || !image->Pixels || !mask) return 1;
    if (FlickerMin >= FlickerMax && !SequenceGenerating) {
        Host.MessageBox("Minimum is greater than or equal to maximum!\nOperation will produce no change.", "Flicker Error",
                        HOSTICON_STOP);
        return 1;
    }
    // One draw decides both whether the frame flickers and by how much.
    float r = (float)FlickerJitterDraw(FlickerSeed) / 32767.0f;
    if (r > FlickerJitterChance(FlickerProbability)) return 0;
    float span = (float)(FlickerMax - FlickerMin) * r;
    double change = (double)((float)FlickerMin + span) / 100.0;
    const int32_t w = image->Width, h = image->Height;
    for (int32_t y = 0; y < h; y++) {
        for (int32_t x = 0; x < w; x++) {
            if (!mask[(size_t)y * w + x]) continue;
            uint8_t* p = ImagePixel(image, x, y);
            HueColor c = {p[0], p[1], p[2], 0, 0, 0};
            RgbToHsl(&c);
            int32_t l = ClampByte(c.Lightness + (int32_t)(c.Lightness * change));
            c.Lightness = (int16_t)(l > 100 ? 100 : l);
            HslToRgb(&c);
            p[0] = (uint8_t)ClampByte(c.Red);
            p[1] = (uint8_t)ClampByte(c.Green);
            p[2] = (uint8_t)ClampByte(c.Blue);
        }
    }
    return 0;
}

static const OpRowSpec FlickerRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&FlickerSeed, nullptr, 17402, PARAM_INT, 0, 5000, 0, 10000, 0, ""},          // "Seed"
    {&FlickerProbability, nullptr, 17403, PARAM_INT, 1, 5000, 1, 10000, 0, ""},   // "Probability 1/X"
    {&FlickerMax, nullptr, 17404, PARAM_INT, -100, 100, -500, 500, 0, ""},        // "Max Change (%)"
    {&FlickerMin, nullptr, 17405, PARAM_INT, -50, 50, -250, 250, 0, ""},          // "Min Change (%)"
};
// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char FlickerPanel[] = R"panel(caption "Flicker"
    row 1094 10102 0 1034 "Seed"
    row 1098 10103 0 0 "Probability 1/"
    row 1099 10104 0 1036 "Max Change %"
    row 1100 10105 0 1037 "Min Change %"
)panel";
// Its script keywords: each argument in order and where it goes.
static const OpKeywordSpec FlickerKeywords[] = {
    // keyword, count, runs, arguments
    {"FLICKER", 4, 1, {KwInt(0), KwClamp(1, 1, INT32_MAX), KwInt(2), KwInt(3)}},
};
const OpSpec FlickerOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_FLICKER, {"flickerDLG", FlickerPanel}, OPF_WHOLE_IMAGE | OPF_KEEPS_TO_AREA,
    {StoreRulerOpImage, nullptr, ApplyWholeImage, FlickerWorker, nullptr, nullptr, nullptr},
    {nullptr, OP_PANEL(FlickerDialogInit), nullptr, nullptr, OP_PANEL(FlickerParamLookup), nullptr,
     OP_PANEL(FlickerCommand), nullptr, nullptr},
    FlickerRows, FlickerKeywords};

int FlickerRegister(int32_t index, int32_t groupId)
{
    return RegisterOp(index, groupId, FlickerOpRow);
}
