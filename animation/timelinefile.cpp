// The time line's own ".tml" writer and reader: levels in order, each with its transparency
// trends and then its cells frame by frame in the track order SRC, BRU, AREA, OP, ACT.
#include "animation/timelinefile.h"

#include "animation/animhost.h"
#include "animation/imagecell.h"
#include "animation/timeline.h"
#include "animation/tmlfile.h"
#include "animation/tmlnames.h"
#include "animation/trends.h"
#include "areas/areaobject.h"
#include "core/host.h"
#include "core/messages.h"
#include "services/filmstate.h"

char TimeLineFileName[QV_MAX_PATH];

// Returns nonzero when a write failed. An empty cell writes no line and returns 0, so a reader
// sees it by its absence. Level and frame are written as given, so callers pass them counted from
// one, while trendLevel counts from zero.
int TmlWriteCell(SafeFile* out, const char* keyword, int32_t level, int32_t frame, uintptr_t cell, int32_t trendLevel)
{
    long l = (long)level, f = (long)frame;
    // The markers are plain values and not pointers, so they must be dealt with before the cell is
    // dereferenced below.
    if (cell == CELL_HOLD) return TmlLine(out, "%s L:%ld F:%ld =", keyword, l, f);
    if (cell == CELL_HOLD_END) return TmlLine(out, "%s L:%ld F:%ld ==", keyword, l, f);
    if (!TrackCellIsRecord(cell)) return 0;
    // A record starts with a 16-bit type, which is read before it is known which structure the
    // cell points to. Image lines use the caller's keyword, since source, brush and action cells
    // share that structure.
    switch (*(const uint16_t*)cell) {
    case CELL_IMAGE: {
        const ImageCellRecord* c = (const ImageCellRecord*)cell;
        char recorded[IMAGE_CELL_NAME_SIZE];
        Host.RecordedFileName(recorded, sizeof recorded, c->FileName);
        // An image taken from memory with its unsaved changes says so after the name, where
        // readers that do not know the mark stop looking.
        return TmlLine(out, "%s L:%ld F:%ld V:%d S:%ld I:%ld \"%.*s\"%s", keyword, l, f, (int)c->Video,
                       (long)c->StartFrame, (long)c->Increment, IMAGE_CELL_NAME_SIZE - 1, recorded,
                       c->OpenImage ? " U:1" : "");
    }
    case CELL_AREA:
        return TmlLine(out, "AREA L:%ld F:%ld", l, f) | TimeLineWriteAreaDetail(out, (const AreaObject*)cell);
    case CELL_OP: {
        const OpSettingsRecord* op = (const OpSettingsRecord*)cell;
        // An op without a known name is written with empty quotes, so the line keeps its shape.
        const char* name = TimeLineIdText((int32_t)op->OpId);
        return TmlLine(out, "OP L:%ld F:%ld \"%.39s\"", l, f, name ? name : "") | TmlWriteOpDetail(out, op, trendLevel);
    }
    }
    return 0;
}

int TmlWriteLevelTrends(SafeFile* out, int32_t level)
{
    int rc = 0;
    for (int32_t i = 0; i < TrendCount; i++) {
        const TrendRecord* t = TrendTable[i];
        uint32_t id = 0;
        // Finds which transparency trend this is by comparing its variable with that of each id in
        // steps of 10. An id still 0 afterwards means another sort of trend, which is skipped
        // here.
        for (uint32_t k = TREND_ID_TRAN_LEVEL; k <= TREND_ID_TRAN_GROW; k += 10)
            if (TrendTransparencyVariable(k) == t->Var) id = k;
        if (t->Level != level || !id) continue;
        char head[128];
        int n = snprintf(head, sizeof head, "Trend Var:\"%s\" Splined:%d Level:%ld", TrendCaptionOfId(id),
                         (int)t->Splined, (long)level);
        rc |= SafeFileWrite(out, head, (uint32_t)n) | TmlWriteTrendPoints(out, t);
    }
    return rc;
}

// A write that failed leaves the old file: the message names the path.
int TmlFinish(SafeFile* out, int rc, const char* path)
{
    // Nothing is committed once a write has failed; a failed commit takes the same way out through
    // the abort.
    if (rc == 0 && SafeFileCommit(out) == 0) return 0;
    SafeFileAbort(out);
    ShowWriteFailed(path, out);
    return 1;
}

int TimeLineWrite(const char* path)
{
    SafeFile out;
    if (!path || SafeFileOpen(&out, path)) {
        ShowNumberedMessage2(84, 0, path);
        return 1;
    }
    // Failures are gathered in rc while writing goes on, and TmlFinish judges them once at the
    // end.
    int rc = TmlWriteHeader(&out, path);
    if (!AreaTracks) {
        rc |= TmlLine(&out, "* Empty TimeLine");
    } else {
        // The two arrays run in parallel: a change of order must be made in both.
        static const int32_t order[] = {TRACK_SOURCE, TRACK_BRUSH, TRACK_AREA, TRACK_OP, TRACK_ACTION};
        static const char* const keywords[] = {"SRC", "BRU", "AREA", "OP", "ACT"};
        int32_t levels = TimeLineLevelCount();
        for (int32_t level = 0; level < levels; level++) {
            rc |= TmlWriteLevelTrends(&out, level);
            for (int32_t f = 0; f < TimeLineModel.FrameCount; f++)
                for (int k = 0; k < 5; k++) {
                    // The first level and frame are written as L:1 F:1, but the trend level stays
                    // counted from zero.
                    const TrackCell* track = TimeLineTrack(level, order[k]);
                    if (track) rc |= TmlWriteCell(&out, keywords[k], level + 1, f + 1, track[f], level);
                }
        }
    }
    if (TmlFinish(&out, rc, path)) return 1;
    // Reached after a successful commit, so a failed save keeps the changed mark and the former
    // file name.
    TimeLineChanged = 0;
    snprintf(TimeLineFileName, sizeof TimeLineFileName, "%s", path);
    return 0;
}

// A file read whole replaces the time line and its trends.
static void EmptyTimeLine(void)
{
    TimeLineInitEmpty();
    TrendsFreeAll();
}

int TimeLineRead(const char* path)
{
    TmlSource source;
    if (TmlReadHeader(&source, path)) return 1;
    TmlReadTarget target = {0, 0, 0, 0};
    // The emptying is handed over as a function, not done here, so a file refused at its header
    // leaves the time line alone.
    int rc = TmlReadBody(&source, &target, path, EmptyTimeLine);
    // Closed before rc is looked at, so both outcomes release the source.
    TmlClose(&source);
    if (rc) return 1;
    snprintf(TimeLineFileName, sizeof TimeLineFileName, "%s", path);
    AnimHost.TimeLineRedraw();
    return 0;
}
