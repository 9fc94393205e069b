// Scanline: black bands across the picture, every other band of ScanlineWidth rows, as an
// interlaced video frame shows with one field missing. Its setup, which only remembers the
// image, is shared with HRemove, VRemove and Bang.
#include "ops/colour/colourops.h"

#include "core/host.h"
#include "core/image.h"
#include "opframework/applydrivers.h"
#include "services/opids.h"
#include "services/progress.h"

int32_t ScanlineWidth = 1;
int32_t ScanlineState;
ImageRecord* ScanlineOpImage;

int StoreScanlineOpImage(ImageRecord* image, int32_t)
{
    ScanlineOpImage = image;
    return 0;
}

int ScanlineWorker(uint8_t*, uint8_t* mask)
{
    ImageRecord* image = ScanlineOpImage;
    if (!image || !image->Pixels || !mask) return 1;
    const int32_t w = image->Width, h = image->Height;
    BeginProgressAbortable("Scanline", h, 5);
    if (ScanlineWidth == 0) {
        Host.MessageBox("Operation will produce no change.", "Scanline Error", HOSTICON_STOP);
        EndProgress();
        return 1;
    }
    // The band flag first turns at row width - 1, so the first band is one row short.
    int band = 0;
    for (int32_t y = 0; y < h; y++) {
        if (StepProgress(y)) {
            EndProgress();
            return 1;
        }
        if ((y + 1) % ScanlineWidth == 0) band = !band;
        if ((ScanlineState == 0) != (band != 0)) continue;
        for (int32_t x = 0; x < w; x++) {
            if (!mask[(size_t)y * w + x]) continue;
            uint8_t* p = ImagePixel(image, x, y);
            p[0] = p[1] = p[2] = 0;
        }
    }
    EndProgress();
    return 0;
}

static const OpRowSpec ScanlineRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&ScanlineWidth, nullptr, 17197, PARAM_INT, 1, 255, 1, 255, 0, ""},   // "Scanline Width"
    {&ScanlineState, nullptr, 17198, PARAM_INT, 0, 1, 0, 1, 0, ""},       // "Scanline State"
};
// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char ScanlinePanel[] = R"panel(caption "Scanline"
    row 1094 10102 0 1035 "Line Width"
    radiogroup 1059 "Odd"
    radio 1060 "Even"
    button 1034 "Trend"
)panel";
// Its script keywords: each argument in order and where it goes.
static const OpKeywordSpec ScanlineKeywords[] = {
    // keyword, count, runs, arguments
    {"SCANLINE", 2, 1, {KwFlag(1), KwInt(0)}},
};
const OpSpec ScanlineOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_SCANLINE, {"SCANLINEDLG", ScanlinePanel}, OPF_KEEPS_TO_AREA,
    {StoreScanlineOpImage, nullptr, ApplyWholeImage, ScanlineWorker, nullptr, nullptr, nullptr},
    {nullptr, OP_PANEL(ScanlineDialogInit), nullptr, nullptr, OP_PANEL(ScanlineParamLookup), nullptr,
     OP_PANEL(ScanlineCommand), nullptr, nullptr},
    ScanlineRows, ScanlineKeywords};

int ScanlineRegister(int32_t index, int32_t groupId)
{
    return RegisterOp(index, groupId, ScanlineOpRow);
}
