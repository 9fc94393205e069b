// Frame Rates: 24 frames a second into 30 (NTSC) or 25 (PAL) while the time line generates.
// At fixed places of each cycle the even rows take the previous frame's field, and after the
// last of them the time line writes the frame once more, unmixed.
#include "ops/colour/colourops.h"

#include <cstdio>
#include <cstring>

#include "animation/generation.h"
#include "animation/timeline.h"
#include "areas/selection.h"
#include "core/image.h"
#include "core/messages.h"
#include "opframework/applydrivers.h"
#include "opframework/opregion.h"
#include "opframework/opstate.h"
#include "ops/colour/neighbourhood.h"
#include "services/generationstate.h"
#include "services/opids.h"
#include "services/progress.h"

int32_t FrameRateMethod;
int32_t FrameRateTarget;
int32_t FrameRateInterlace;
int32_t FrameRatePeriod;
int32_t FrameRateThreshold;
int32_t FrameRateNeedsPrevious;

enum { TARGET_NTSC = 0, TARGET_PAL = 1, METHOD_INTERLACE_AWARE = 0 };

// The frame's place in its cycle of `period`, never negative.
static int32_t CyclePlace(int32_t period)
{
    int32_t f = CurrentFrameNumber % period;
    return f < 0 ? f + period : f;
}

int FrameRatesSetup(ImageRecord* image, int32_t viewIndex)
{
    if (!SequenceGenerating) {
        char detail[120];
        const char* name = StringTableText(OP_FRAME_RATES);
        snprintf(detail, sizeof detail, "Operation: %s", name ? name : "");
        ShowNumberedMessage2(104, 1, detail);
        return 2;
    }
    const int ntsc = FrameRateTarget != TARGET_PAL;
    FrameRateNeedsPrevious = 0;
    if (FrameRateMethod == METHOD_INTERLACE_AWARE && (ntsc ? CyclePlace(4) >= 2 : CyclePlace(24) >= 12)) {
        FrameRateNeedsPrevious = 1;
        void* cell = TimeLineResolveCell(GenerateLevel, CurrentFrameNumber > 0 ? CurrentFrameNumber - 1 : 0, TRACK_ACTION);
        if (cell && TimeLineLoadSourceImage(cell)) return 1;
    }
    FrameRatePeriod = ntsc ? 4 : 24;
    FrameRateThreshold = ntsc ? (FrameRateInterlace == 2 ? 3 : 2) : 12;
    OpRegion = {0, 0, image->Width - 1, image->Height - 1};
    SelectionBox[0] = SelectionBox[1] = 0;
    SelectionBox[2] = image->Width - 1;
    SelectionBox[3] = image->Height - 1;
    OpRegionToWindowBox(viewIndex);
    return 0;
}

// The even rows of the frame take rows of the previous frame. 1 when the user stopped.
static int MixPrevious(ImageRecord* frame, const ImageRecord* previous)
{
    const int32_t ws = previous->Width, hs = previous->Height;
    for (int32_t y = 0; y < frame->Height; y += 2) {
        if (y % 8 == 0 && StepProgress(y)) return 1;
        int32_t r = FrameRateInterlace == 1 ? y + 1 : y;
        if (r > hs - 1) r = hs - 1;
        uint8_t* to = ImagePixel(frame, 0, y);
        const uint8_t* from = ImagePixel(previous, 0, r);
        for (int32_t x = 0; x < frame->Width; x++) memcpy(to + (size_t)x * 4, from + (size_t)(x < ws ? x : ws - 1) * 4, 4);
    }
    return 0;
}

int FrameRatesWorker(uint8_t*, uint8_t*)
{
    ImageRecord* frame = ActionImage;
    if (!frame || !frame->Pixels) return 1;
    ImageRecord* previous = SourceImage;
    int lockedHere = 0;
    if (FrameRateNeedsPrevious) {
        if (!previous) return 1;
        if (previous->LockCount == 0) {
            if (ImageLock(previous)) return 1;
            lockedHere = 1;
        }
    }
    int failed = 0;
    const int32_t period = FrameRatePeriod > 0 ? FrameRatePeriod : 4;
    if (FrameRateMethod == METHOD_INTERLACE_AWARE && CyclePlace(period) >= FrameRateThreshold)
        failed = !previous || !previous->Pixels || MixPrevious(frame, previous);
    if (lockedHere) ImageUnlock(previous);
    if (failed) return 1;
    const int ntsc = FrameRateTarget != TARGET_PAL;
    if (ntsc ? CyclePlace(4) == 3 : CyclePlace(24) == 23) FrameRepeatRequest = 1;
    return 0;
}

static const OpRowSpec FrameRatesRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&FrameRateMethod, nullptr, 16080, PARAM_INT, 0, 1, 0, 1, 0, ""},      // "Method"
    {&FrameRateTarget, nullptr, 16090, PARAM_INT, 0, 1, 0, 1, 0, ""},      // "NTSC/PAL"
    {&FrameRateInterlace, nullptr, 17010, PARAM_INT, 0, 2, 0, 2, 0, ""},   // "Interlace Method"
};
// Its panel's bars, what the panel shows in its other controls, and what they do.
static const OpFillRow FrameRatesFill[] = {
    // kind, control, caption id, position, text
    {PANEL_FILL_RADIO, 6011, 16080, 0, nullptr},
    {PANEL_FILL_RADIO, 6012, 16080, 1, nullptr},
    {PANEL_FILL_RADIO, 6021, 16090, 0, nullptr},
    {PANEL_FILL_RADIO, 6022, 16090, 1, nullptr},
};
static const OpCommandRow FrameRatesCommands[] = {
    PanelRadio(6011, 16080, 0),
    PanelRadio(6012, 16080, 1),
    PanelRadio(6021, 16090, 0),
    PanelRadio(6022, 16090, 1),
    PanelTrend(6024, 16090),
};
// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char FrameRatesPanel[] = R"panel(caption "Frame Rate"
    radiogroup 6011 "Interlace aware"
    radio 6012 "Frame repeat"
    button 6016 "Trend"
    radiogroup 6021 "to NTSC (24 --> 30)"
    radio 6022 "to PAL (24 --> 25)"
    button 6024 "Trend"
    radiogroup 6013 "Interlace method 0"
    radio 6014 "Interlace method 1"
    radio 6015 "Interlace method 2"
)panel";
// Its script keywords: each argument in order and where it goes.
static const OpKeywordSpec FrameRatesKeywords[] = {
    // keyword, count, runs, arguments
    {"FRATE", 3, 1, {KwInt(0), KwInt(1), KwInt(2)}},
};
extern const OpSpec FrameRatesOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_FRAME_RATES, {"FrmDlg", FrameRatesPanel, nullptr, FrameRatesFill, FrameRatesCommands}, 0,
    {FrameRatesSetup, nullptr, ApplyWholeImage, FrameRatesWorker, nullptr, nullptr, nullptr},
    {},
    FrameRatesRows, FrameRatesKeywords};
