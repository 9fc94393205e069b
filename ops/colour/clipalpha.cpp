// Clip Alpha cuts the selection's alpha out as a grey image (alpha as grey, the mask as its
// alpha), as a new image or in place of the action image; Make Area stores the selection in
// the current time-line cell.
#include "ops/colour/colourops.h"

#include <cstdio>

#include "animation/animwindows.h"
#include "animation/areacells.h"
#include "areas/areaobject.h"
#include "core/image.h"
#include "core/messages.h"
#include "display/undo.h"
#include "ops/geometry/exchange.h"
#include "display/viewhost.h"
#include "display/views.h"
#include "opframework/applydrivers.h"
#include "opframework/opregion.h"
#include "opframework/opstate.h"
#include "ops/colour/neighbourhood.h"
#include "services/opids.h"
#include "services/progress.h"
#include "services/shellstate.h"

int32_t ClipAlphaAssignSource;
int32_t ClipAlphaDisplay = 1;
int32_t ClipReplaceImage;

// The cut-out of the region, locked; null after message 70.
static ImageRecord* CutOut(ImageRecord* image, const uint8_t* mask)
{
    const int32_t w = OpRegion.Right - OpRegion.Left + 1, h = OpRegion.Bottom - OpRegion.Top + 1;
    ImageRecord* cut = w > 0 && h > 0 ? ImageCreate(w, h, "iclip") : nullptr;
    if (!cut || ImageLock(cut)) {
        if (cut) ImageDestroy(cut);
        ShowNumberedMessage(70, 0);
        return nullptr;
    }
    NewImageNumber++;
    snprintf(cut->Name, sizeof cut->Name, "NEW_%d", (int)NewImageNumber);
    cut->HasAlpha = 1;
    cut->XResNum = image->XResNum, cut->XResDen = image->XResDen;
    cut->YResNum = image->YResNum, cut->YResDen = image->YResDen;
    cut->ChangeCount++;
    SetProgressTotal(h);
    for (int32_t y = 0; y < h; y++) {
        if (y % 8 == 0 && StepProgress(y)) {
            ImageUnlock(cut);
            ImageDestroy(cut);
            return nullptr;
        }
        for (int32_t x = 0; x < w; x++) {
            const int32_t ix = OpRegion.Left + x, iy = OpRegion.Top + y;
            const uint8_t m = mask[(size_t)image->RowOffsets[iy] + ix], a = ImagePixel(image, ix, iy)[3];
            uint8_t* p = ImagePixel(cut, x, y);
            if (m == 0) p[0] = p[1] = p[2] = p[3] = 0;
            else if (!image->HasAlpha) p[0] = p[1] = p[2] = p[3] = 255;
            else p[0] = p[1] = p[2] = a, p[3] = m;
        }
    }
    return cut;
}

int ClipAlphaWorker(uint8_t* pixels, uint8_t* mask)
{
    ImageRecord* image = ActionImage;
    if (!image || !pixels || !mask) return 1;
    ImageRecord* cut = CutOut(image, mask);
    if (!cut) return 1;
    if (!ClipReplaceImage) {
        ImageUnlock(cut);
        if (ImageAddAndView(cut, ClipAlphaDisplay ? 1 : 0)) {
            ImageDestroy(cut);
            ShowNumberedMessage(70, 0);
            return 1;
        }
        OpMadeNewImage = 1;
        OpResultImage = cut;
        // The action image is unchanged: its capture goes.
        if (ImageRecord* level = UndoNewestLevel(image)) level->Undone = 1;
        UndoDropRedo(image);
        if (ClipAlphaAssignSource) SourceImage = cut;
        cut->Origin = image;
        cut->OriginX = OpRegion.Left;
        cut->OriginY = OpRegion.Top;
        return 0;
    }
    // In place: only the buffers, size, alpha flag and resolution change hands, so a master
    // keeps its layers and a layer its master. The cut-out is locked as the image was.
    OpResizedImage = 1;
    if (ImageRecord* level = UndoNewestLevel(image)) level->OriginX = -1;
    ExchangeImageBuffers(image, cut);
    ImageDestroy(cut);
    if (image->IsLayer) image->LayersChanged = 1;
    OpRegion = {0, 0, image->Width - 1, image->Height - 1};
    OpResultImage = image;
    return 0;
}

int MakeAreaSetup(ImageRecord* image, int32_t viewIndex)
{
    OpRegion = {0, 0, image->Width - 1, image->Height - 1};
    OpRegionToWindowBox(viewIndex);
    return 0;
}

int MakeAreaWorker(uint8_t*, uint8_t*)
{
    if (MakeAreaUpdateTimeLine) ReplaceCellAreaObject(ActionView);
    if (TimeLineWindow) ViewHost.BringToTop(TimeLineWindow);
    return 0;
}

static const OpRowSpec ClipAlphaRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&ClipAlphaAssignSource, nullptr, 13710, PARAM_INT, 0, 1, 0, 1, 0, ""},   // (id 13710, no caption text)
    {&ClipAlphaDisplay, nullptr, 13720, PARAM_INT, 0, 1, 0, 1, 0, ""},        // "Display Clip"
    {&ClipReplaceImage, nullptr, 13730, PARAM_INT, 0, 1, 0, 1, 0, ""},        // (id 13730, no caption text)
};
// Its panel's bars, what the panel shows in its other controls, and what they do.
static const OpCommandRow ClipAlphaCommands[] = {
    PanelCheck(6011, 13710),
    PanelCheck(6021, 13720),
    PanelCheck(6031, 13730),
    PanelTrend(6012, 13710),
    PanelTrend(6022, 13720),
    PanelTrend(6032, 13730),
};
// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char ClipAlphaPanel[] = R"panel(caption "Clip Alpha"
    check 6011 "Assign the Result as Source"
    button 6012 "Trend"
    check 6021 "Display the clip"
    button 6022 "Trend"
    check 6031 "Replace Image"
    button 6032 "Trend"
)panel";
// Its script keywords: each argument in order and where it goes.
static const OpKeywordSpec ClipAlphaKeywords[] = {
    // keyword, count, runs, arguments
    {"CLIPALPHA", 3, 1, {KwFlag(0), KwFlag(1), KwFlag(2)}},
};
extern const OpSpec ClipAlphaOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_CLIP_ALPHA, {"ClipADlg", ClipAlphaPanel, nullptr, nullptr, ClipAlphaCommands}, OPF_ALPHA,
    {SelectionBoxSetup, nullptr, ApplyWholeImage, ClipAlphaWorker, nullptr, nullptr, nullptr},
    {},
    ClipAlphaRows, ClipAlphaKeywords};

// Its panel's bars, what the panel shows in its other controls, and what they do.
static const OpCommandRow MakeAreaCommands[] = {
    PanelCheck(6011, 0, &MakeAreaUpdateTimeLine),
};
// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char MakeAreaPanel[] = R"panel(caption "Make Area"
    check 6011 "Update the Time Line with this selection"
)panel";
// Its script keywords: each argument in order and where it goes.
static const OpKeywordSpec MakeAreaKeywords[] = {
    // keyword, count, runs, arguments
    {"MAKEAREA", 1, 1, {KW_VAR_FLAG(MakeAreaUpdateTimeLine)}},
};
extern const OpSpec MakeAreaOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_MAKE_AREA, {"AreDlg", MakeAreaPanel, nullptr, nullptr, MakeAreaCommands}, 0,
    {MakeAreaSetup, nullptr, ApplyAnalysis, MakeAreaWorker, nullptr, nullptr, nullptr},
    {},
    nullptr, MakeAreaKeywords};
