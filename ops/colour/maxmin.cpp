// Maximum and Minimum: each selected pixel becomes whole the one of its 3 x 3 neighbourhood
// whose chosen channel is largest (smallest), ties going to the later neighbour so the pixel
// itself wins every tie it is part of. Keys are worked out once per pixel of the undo copy,
// three rows at a time, so hue and saturation cost one conversion per pixel; the choices go
// as many pixels at a time as the processor's vectors hold.
#include <cstring>

#include "core/colormodel.h"
#include "core/host.h"
#include "core/image.h"
#include "core/memory.h"
#include "core/messages.h"
#include "core/vectorpath.h"
#include "display/undo.h"
#include "ops/colour/colourops.h"
#include "ops/colour/maxminrows.h"
#include "ops/colour/neighbourhood.h"
#include "opframework/applydrivers.h"
#include "services/opids.h"
#include "services/progress.h"

int32_t MaximumChannel;
int32_t MaximumAlphaOnly;
int32_t MaximumReplaceAlpha;
int32_t MinimumChannel;
int32_t MinimumAlphaOnly;
int32_t MinimumReplaceAlpha;
static ImageRecord* MaximumImage;
static ImageRecord* MinimumImage;

enum { CHANNEL_ALPHA = 3, CHANNEL_HUE = 4, CHANNEL_SATURATION = 5, CHANNEL_LUMA = 6 };

// The key of one pixel for the channel.
static int32_t ChannelKey(const uint8_t* p, int32_t channel)
{
    if (channel <= CHANNEL_ALPHA) return p[channel];
    if (channel == CHANNEL_LUMA) return (30 * p[0] + 59 * p[1] + 11 * p[2]) / 100;
    HueColor c = {p[0], p[1], p[2], 0, 0, 0};
    RgbToHsb(&c);
    return channel == CHANNEL_HUE ? c.Hue : c.Saturation;
}

// Neighbour offsets in table order: up-left, up, up-right, right, down-right, down, down-left,
// left, the pixel itself.
static const int32_t TableDx[9] = {-1, 0, 1, 1, 1, 0, -1, -1, 0};
static const int32_t TableDy[9] = {-1, -1, -1, 0, 1, 1, 1, 0, 0};

int32_t MaxMinChooseEntry(const int32_t keys[9], int largest)
{
    int32_t best = 8, bestKey = 0;
    for (int32_t k = 0; k < 9; k++) {
        if (k == 0 || (largest ? keys[k] >= bestKey : keys[k] <= bestKey)) {
            best = k;
            bestKey = keys[k];
        }
    }
    return best;
}

static int MaxMinRun(ImageRecord* image, uint8_t* pixels, const uint8_t* mask, int largest, int32_t* channelVar,
                     int32_t alphaOnly, int32_t replaceAlpha, const char* progressTitle, const char* errorTitle)
{
    if (!pixels || !UndoCopyIsWhole(image)) {
        Host.MessageBox("Could not capture undo buffer!", errorTitle, HOSTICON_STOP);
        return 1;
    }
    HoldToRange(channelVar, 0, CHANNEL_LUMA);
    int32_t channel = *channelVar;
    int32_t w = image->Width, h = image->Height;
    int hasAlpha = image->HasAlpha != 0;
    // Without alpha the alpha channel picks the pixel itself: nothing changes.
    if (channel == CHANNEL_ALPHA && !hasAlpha) return 0;
    if (w < 3 || h < 3) return 0;
    int32_t* keys = (int32_t*)MemAlloc((uint32_t)w * 3 * 4, "maxmin");
    if (!keys) {
        ShowNumberedMessage(22, 0);
        return 1;
    }
    auto copyAt = [](int32_t x, int32_t y) { return UndoCopyPixels + ((size_t)UndoCopyRows[y] + x) * 4; };
    const int32_t path = VectorPath();
    const MaxMinKeysFn keysOf = MaxMinKeysOnPath(path);
    const MaxMinRowFn chooseIn = MaxMinRowOnPath(path);
    auto fillRow = [&](int32_t y) {
        int32_t* row = keys + (size_t)(y % 3) * w;
        for (int32_t x = keysOf(copyAt(0, y), w, channel, row); x < w; x++) row[x] = ChannelKey(copyAt(x, y), channel);
    };
    // The bits of a pixel's word that stay when it takes a neighbour: its colour when only the
    // alpha is affected, its alpha unless that is taken too.
    uint32_t kept = 0;
    if (channel == CHANNEL_ALPHA && alphaOnly) kept |= 0x00FFFFFFu;
    if (!(hasAlpha && (channel == CHANNEL_ALPHA || replaceAlpha))) kept |= 0xFF000000u;
    fillRow(0);
    fillRow(1);
    BeginProgressAbortable(progressTitle, h - 1, 2);
    for (int32_t y = 1; y <= h - 2; y++) {
        if (StepProgress(y)) {
            EndProgress();
            MemFree(keys);
            return 1;
        }
        fillRow(y + 1);
        MaxMinRowJob row;
        for (int32_t dy = -1; dy <= 1; dy++) {
            row.Keys[dy + 1] = keys + (size_t)((y + dy) % 3) * w;
            row.Copy[dy + 1] = copyAt(0, y + dy);
        }
        row.Out = pixels + (size_t)y * w * 4;
        row.Mask = mask ? mask + (size_t)y * w : nullptr;
        row.Width = w, row.Largest = largest, row.Kept = kept;
        for (int32_t x = chooseIn(row); x <= w - 2; x++) {
            if (mask && mask[(size_t)y * w + x] == 0) continue;
            int32_t entry[9];
            for (int32_t k = 0; k < 9; k++)
                entry[k] = keys[(size_t)((y + TableDy[k]) % 3) * w + x + TableDx[k]];
            int32_t k = MaxMinChooseEntry(entry, largest);
            if (k == 8) continue;
            const uint8_t* from = copyAt(x + TableDx[k], y + TableDy[k]);
            uint8_t* to = pixels + ((size_t)y * w + x) * 4;
            if (!(channel == CHANNEL_ALPHA && alphaOnly)) memcpy(to, from, 3);
            if (hasAlpha && (channel == CHANNEL_ALPHA || replaceAlpha)) to[3] = from[3];
        }
    }
    EndProgress();
    MemFree(keys);
    return 0;
}

int MaximumSetup(ImageRecord* image, int32_t)
{
    MaximumImage = image;
    return 0;
}

int MinimumSetup(ImageRecord* image, int32_t)
{
    MinimumImage = image;
    return 0;
}

int MaximumWorker(uint8_t* pixels, uint8_t* mask)
{
    return MaxMinRun(MaximumImage, pixels, mask, 1, &MaximumChannel, MaximumAlphaOnly, MaximumReplaceAlpha, "maximum",
                     "Maximum Error");
}

int MinimumWorker(uint8_t* pixels, uint8_t* mask)
{
    return MaxMinRun(MinimumImage, pixels, mask, 0, &MinimumChannel, MinimumAlphaOnly, MinimumReplaceAlpha, "Minimum",
                     "Minimum Error");
}

static const OpRowSpec MinimumRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&MinimumChannel, nullptr, 17332, PARAM_INT, 0, 5, 0, 5, 0, ""},   // "Channel"
};
// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char MinimumPanel[] = R"panel(caption "Minimum"
    radiogroup 1059 1034 "Red"
    radio 1060 "Green"
    radio 1061 "Blue"
    radio 1065 "Alpha"
    radio 1062 "Hue"
    radio 1063 "Saturation"
    radio 1064 "Luma"
    check 1047 "Affect Only Alpha"
    check 1067 "Replace Alpha"
)panel";
// Its script keywords: each argument in order and where it goes.
static const OpKeywordSpec MinimumKeywords[] = {
    // keyword, count, runs, arguments
    {"MINIMUM", 2, 1, {KwInt(0), KwSpecial()}},
};
const OpSpec MinimumOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_MINIMUM, {"minimumDLG", MinimumPanel}, OPF_WHOLE_IMAGE | OPF_KEEPS_TO_AREA,
    {MinimumSetup, nullptr, ApplyWholeImage, MinimumWorker, nullptr, nullptr, nullptr},
    {nullptr, OP_PANEL(MinimumDialogInit), nullptr, nullptr, OP_PANEL(MaxMinParamLookup), nullptr,
     OP_PANEL(MinimumCommand), nullptr, nullptr},
    MinimumRows, MinimumKeywords};

int MinimumRegister(int32_t index, int32_t groupId)
{
    return RegisterOp(index, groupId, MinimumOpRow);
}

static const OpRowSpec MaximumRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&MaximumChannel, nullptr, 17333, PARAM_INT, 0, 5, 0, 5, 0, ""},   // "Channel"
};
// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char MaximumPanel[] = R"panel(caption "Maximum"
    radiogroup 1059 1034 "Red"
    radio 1060 "Green"
    radio 1061 "Blue"
    radio 1065 "Alpha"
    radio 1062 "Hue"
    radio 1063 "Saturation"
    radio 1064 "Luma"
    check 1047 "Affect Only Alpha"
    check 1067 "Replace Alpha"
)panel";
// Its script keywords: each argument in order and where it goes.
static const OpKeywordSpec MaximumKeywords[] = {
    // keyword, count, runs, arguments
    {"MAXIMUM", 2, 1, {KwInt(0), KwSpecial()}},
};
const OpSpec MaximumOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_MAXIMUM, {"maximumDLG", MaximumPanel}, OPF_WHOLE_IMAGE | OPF_KEEPS_TO_AREA,
    {MaximumSetup, nullptr, ApplyWholeImage, MaximumWorker, nullptr, nullptr, nullptr},
    {nullptr, OP_PANEL(MaximumDialogInit), nullptr, nullptr, OP_PANEL(MaxMinParamLookup), nullptr,
     OP_PANEL(MaximumCommand), nullptr, nullptr},
    MaximumRows, MaximumKeywords};

int MaximumRegister(int32_t index, int32_t groupId)
{
    return RegisterOp(index, groupId, MaximumOpRow);
}
