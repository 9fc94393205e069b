// The film written out as one GIF or MNG animation. Both run over the slots in the same order
// and may first choose one palette from the colours of every frame; the GIF writer leaves an
// empty slot out, the MNG writer fails on it.
#include "animation/filmexport.h"

#include <cstdio>
#include <cstring>

#include "animation/filmstore.h"
#include "animation/timeline.h"
#include "core/image.h"
#include "core/labelalloc.h"
#include "core/messages.h"
#include "display/colorusage.h"
#include "display/outputpalette.h"
#include "display/palette.h"
#include "display/rendercolors.h"
#include "imagefiles/gif.h"
#include "imagefiles/mng.h"
#include "services/filmstate.h"
#include "services/progress.h"
#include "services/shellmsg.h"
#include "services/shellstate.h"

int32_t FilmExportOrder(int32_t count, int32_t ponging, int32_t* order)
{
    int32_t t = 0;
    for (int32_t i = 0; i < count; i++) order[t++] = i;
    if (ponging && count >= 3)
        for (int32_t j = count - 2; j >= 1; j--) order[t++] = j;
    return t;
}

// The empty slots are said once, with how many there are, not in a box each.
static void ReportEmptyFrames(int32_t empty)
{
    if (!empty) return;
    char detail[64];
    snprintf(detail, sizeof detail, "%ld empty frame%s left out", (long)empty, empty == 1 ? "" : "s");
    ShowNumberedMessage2(11, 0, detail);
}

int FilmBuildCommonPalette(void)
{
    int32_t width = FilmStore.FrameWidth, height = FilmStore.FrameHeight, count = TimeLineFrames();
    if (!FilmFrames || width < 1 || height < 1 || FilmStoreWhole()) return 1;
    int32_t empty = 0;
    for (int32_t i = 0; i < count; i++)
        if (!FilmFrames[i]) empty++;
    // Frames whose colours fit the palette together keep exactly those colours.
    if (empty < count && RenderPalette && CollectOwnColors(FilmFrames, count, RenderPalette) == 0) {
        if (ReductionWindowRefresh) ReductionWindowRefresh();
        ReportEmptyFrames(empty);
        return 0;
    }
    BeginProgress("Generating palette", count, 1);
    int rc = 0;
    for (int32_t i = 0; i < count && rc == 0; i++) {
        StepProgress(i);
        ImageRecord* frame = FilmFrames[i];
        // The cube is cleared before the first frame and quantised after the last, whichever
        // slots hold frames.
        const int32_t clear = i == 0, generate = i == count - 1;
        if (!frame || ImageLock(frame)) {
            rc = BuildPaletteFrom(nullptr, nullptr, nullptr, 0, 0, width - 1, height - 1, clear, 0, generate);
            continue;
        }
        rc = BuildPaletteFrom(frame, frame->Pixels, nullptr, 0, 0, width - 1, height - 1, clear, 1, generate);
        ImageUnlock(frame);
    }
    EndProgress();
    ReportEmptyFrames(empty);
    return rc;
}

// The order of the frames and the overall progress over them; null when there is no film.
// paletteBuilt: the common palette was asked for and chosen.
static int32_t* BeginExport(int32_t* total, int* paletteBuilt)
{
    int32_t count = TimeLineFrames();
    if (!FilmFrames || count < 1 || FilmStoreWhole()) return nullptr;
    int32_t* order = (int32_t*)LabelAlloc(2 * count, (int32_t)sizeof(int32_t), "filmordr");
    if (!order) {
        ShowNumberedMessage(22, 0);
        return nullptr;
    }
    *total = FilmExportOrder(count, AnimFilePonging, order);
    *paletteBuilt = AnimFileCommonPalette && FilmBuildCommonPalette() == 0;
    return order;
}

int FilmExportGif(const char* fileName)
{
    int32_t total = 0;
    int paletteBuilt = 0;
    int32_t* order = BeginExport(&total, &paletteBuilt);
    if (!order) return 1;
    int32_t count = TimeLineFrames();
    BeginProgress("Writing GIF ANIM", count, 1);
    int rc = GifAnimOpen(count, FilmStore.FrameWidth, FilmStore.FrameHeight, fileName, AnimFileDelay, AnimFileLooping);
    if (rc) {
        ShowMessage("Unable to open GIF animation", nullptr);
        EndProgress();
        LabelFree(order);
        return 1;
    }
    // Every frame takes the palette chosen from all of them, as the MNG's global palette.
    if (paletteBuilt) GifAnimKeepRenderPalette();
    int32_t held = BeginSaveHold();
    BeginOverallProgress("Saving Filmstrip", total);
    int stopped = 0;
    for (int32_t k = 0; k < total && rc == 0 && !stopped; k++) {
        stopped = StepOverallProgress(k);
        if (!stopped) rc = GifAnimWriteFrame(FilmFrames[order[k]], order[k]);
        if (rc) ShowMessage("Unable to write GIF animation frame", nullptr);
    }
    // A stopped export is a failed one: the file is not put in place.
    if (stopped) GifAnim.Failed = 1;
    if (GifAnimClose()) rc = 1;
    EndProgress();
    EndOverallProgress();
    EndSaveHold(held);
    if (stopped) ShowNumberedMessage2(114, 0, fileName);
    LabelFree(order);
    return rc ? 1 : 0;
}

int FilmExportMng(const char* fileName)
{
    int32_t total = 0;
    int paletteBuilt = 0;
    int32_t* order = BeginExport(&total, &paletteBuilt);
    if (!order) return 1;
    BeginProgress("Writing MNG ANIM", TimeLineFrames(), 1);
    int rc = MngOpen(total, FilmStore.FrameWidth, FilmStore.FrameHeight, fileName, AnimFileDelay, AnimFileLooping,
                     AnimFileCommonPalette);
    if (rc) {
        ShowMessage("Unable to open MNG animation", nullptr);
        EndProgress();
        LabelFree(order);
        return 1;
    }
    int32_t held = BeginSaveHold();
    BeginOverallProgress("Saving Filmstrip", total);
    int stopped = 0;
    for (int32_t k = 0; k < total && rc == 0 && !stopped; k++) {
        stopped = StepOverallProgress(k);
        if (!stopped) rc = MngWriteFrame(FilmFrames[order[k]], k, AnimFileCommonPalette);
        if (rc) ShowMessage("Unable to write MNG animation frame", nullptr);
    }
    // The stream is in place only when the last frame ended it: a stopped one never is.
    if (rc == 0 && !MngWriter.Written) rc = 1;
    MngClose();
    EndProgress();
    EndOverallProgress();
    EndSaveHold(held);
    if (stopped) ShowNumberedMessage2(114, 0, fileName);
    LabelFree(order);
    return rc ? 1 : 0;
}
