// Makefields: one video field of a frame, every other row, as a new image or in place of the
// frame. Which field follows the frame's place in the sequence, so a generated sequence
// alternates odd and even fields.
#include "ops/colour/colourops.h"

#include <cstdio>
#include <cstring>

#include "services/generationstate.h"
#include "core/image.h"
#include "core/messages.h"
#include "display/undo.h"
#include "ops/geometry/exchange.h"
#include "display/views.h"
#include "opframework/applydrivers.h"
#include "opframework/opregion.h"
#include "opframework/opstate.h"
#include "services/opids.h"

int32_t FieldDominanceSwitch;
int32_t FieldReplaceFrame;
ImageRecord* MakefieldsImage;

int MakefieldsSetup(ImageRecord* image, int32_t)
{
    MakefieldsImage = image;
    return 0;
}

int MakefieldsWorker(uint8_t*, uint8_t*)
{
    ImageRecord* frame = MakefieldsImage;
    if (!frame || !frame->Pixels) return 1;
    const int32_t w = frame->Width, h = frame->Height;
    // A field of an odd frame has no partner row; nothing is made and the run is not applied.
    if (h % 2) {
        ShowQuotedNote("Requires EVEN number of image lines");
        return 1;
    }
    ImageRecord* field = ImageCreate(w, h / 2, "rawfield");
    if (!field || ImageLock(field)) {
        if (field) ImageDestroy(field);
        ShowNumberedMessage(70, 0);
        return 1;
    }
    field->HasAlpha = frame->HasAlpha;
    field->XResNum = frame->XResNum;
    field->XResDen = frame->XResDen;
    field->YResNum = frame->YResNum / 2;
    field->YResDen = frame->YResDen;
    field->ChangeCount++;
    // The odd field (rows 0, 2, 4 ...) on even frame indices; the switch swaps them.
    const int odd = (GenerateFrameIndex & 1) == 0 ? FieldDominanceSwitch == 0 : FieldDominanceSwitch != 0;
    char name[sizeof field->Name + 2];
    snprintf(name, sizeof name, "%s_%c", frame->Name, odd ? 'O' : 'E');
    name[sizeof field->Name - 1] = 0;
    memcpy(field->Name, name, sizeof field->Name);
    for (int32_t y = 0; y < h / 2; y++) memcpy(ImagePixel(field, 0, y), ImagePixel(frame, 0, 2 * y + !odd), (size_t)w * 4);
    if (!FieldReplaceFrame) {
        ImageUnlock(field);
        if (ImageAddAndView(field, 1)) {
            ImageDestroy(field);
            ShowNumberedMessage(70, 0);
            return 1;
        }
        OpResultImage = field;
        // The frame is unchanged: its capture goes.
        if (ImageRecord* level = UndoNewestLevel(frame)) level->Undone = 1;
        UndoDropRedo(frame);
        OpMadeNewImage = 1;
        field->Origin = frame;
        field->OriginX = field->OriginY = 0;
        return 0;
    }
    // In place: the frame takes the field's buffers (still locked, as the frame's were) and
    // the field record, holding the old ones, goes. Undo restores the old size.
    OpResizedImage = 1;
    if (ImageRecord* level = UndoNewestLevel(frame)) level->OriginX = -1;
    ExchangeImageBuffers(frame, field);
    ImageDestroy(field);
    OpRegion = {0, 0, frame->Width - 1, frame->Height - 1};
    OpResultImage = frame;
    return 0;
}

static const OpRowSpec MakefieldsRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&FieldDominanceSwitch, nullptr, 17159, PARAM_INT, 0, 1, 0, 1, 0, ""},   // "Even Field Dominant"
    {&FieldReplaceFrame, nullptr, 17160, PARAM_INT, 0, 1, 0, 1, 0, ""},      // "Replace Frame"
};
// Its panel's bars, what the panel shows in its other controls, and what they do.
static const OpFillRow MakefieldsFill[] = {
    // kind, control, caption id, position, text
    {PANEL_FILL_CHECK, 6062, 17159, 0, nullptr},
};
static const OpCommandRow MakefieldsCommands[] = {
    PanelCheck(6062, 17159),
    PanelCheck(6063, 17160),
    PanelTrend(6064, 17159),
    PanelTrend(6065, 17160),
};
// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char MakefieldsPanel[] = R"panel(caption "Make Fields"
    check 6062 "Field Dominance Switch"
    button 6064 "Trend"
    check 6063 "Replace Image"
    button 6065 "Trend"
)panel";
// Its script keywords: each argument in order and where it goes.
static const OpKeywordSpec MakefieldsKeywords[] = {
    // keyword, count, runs, arguments
    {"MAKEFIELDS", 2, 1, {KwFlag(0), KwFlag(1)}},
};
extern const OpSpec MakefieldsOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_MAKEFIELDS, {"MAKEFIELDS", MakefieldsPanel, nullptr, MakefieldsFill, MakefieldsCommands}, 0,
    {MakefieldsSetup, nullptr, ApplyWholeImage, MakefieldsWorker, nullptr, nullptr, nullptr},
    {},
    MakefieldsRows, MakefieldsKeywords};
