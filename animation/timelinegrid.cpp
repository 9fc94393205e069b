// The time line window's grid without the window: layout, hit tests, texts and pictures of the
// cells, and the edits of the mouse and keys, so that the Win32 window only measures and draws
// and the rules can be tested natively.
#include "animation/timelinegrid.h"

#include <cstdio>
#include <cstring>

#include "animation/animhost.h"
#include "animation/imagecell.h"
#include "animation/tmlnames.h"
#include "animation/trends.h"
#include "areas/areaobject.h"
#include "areas/areasettings.h"
#include "areas/selection.h"
#include "core/memory.h"
#include "display/displaysettings.h"
#include "opframework/runsettings.h"
#include "services/filmstate.h"

// The scroll position, counted from zero: the frame in the first column and the level whose rows
// start at y 0.
int32_t TimeLineFirstFrame;
int32_t TimeLineFirstLevel;
TimeLineLayoutRecord TimeLineLayout = {400, 200, 100, 10};

void TimeLineGridReset(void)
{
    TimeLineFirstFrame = TimeLineFirstLevel = 0;
    // The same figures as in the definition above; keep the two alike.
    TimeLineLayout = {400, 200, 100, 10};
}

int32_t TimeLineCellWidth(void)
{
    // Never below 1, because the hit test, the drops and the cursor steps divide by it.
    return CellSize[0] > 0 ? CellSize[0] : 1;
}

int32_t TimeLineCellHeight(void)
{
    return CellSize[1] > 0 ? CellSize[1] : 1;
}

int32_t TimeLineFooterHeight(int32_t clientWidth)
{
    return clientWidth >= TIMELINE_WIDE_CLIENT ? TIMELINE_FOOTER_WIDE : TIMELINE_FOOTER_NARROW;
}

int32_t TimeLineRowsBottom(void)
{
    // In a very low window this can be zero or negative. The functions that count levels against
    // it then still give the first level, or a page of one.
    return TimeLineLayout.ClientHeight - TimeLineFooterHeight(TimeLineLayout.ClientWidth) - TimeLineLayout.TextHeight;
}

static int HasTrack(int32_t level, int32_t kind)
{
    // The range check lets callers ask about a level before the first or past the last slot and
    // get 0.
    return level >= 0 && level < TIMELINE_LEVEL_SLOTS && TimeLineTrack(level, kind) != nullptr;
}

// Fills kinds with the tracks the level has, from top row to bottom row, and returns how many
// there are. Entries past that number are not set, so callers must stay below it; the array needs
// room for five.
int32_t TimeLineLevelRows(int32_t level, int32_t kinds[5])
{
    static const int32_t order[] = {TRACK_ACTION, TRACK_SOURCE, TRACK_BRUSH, TRACK_AREA, TRACK_OP};
    int32_t n = 0;
    for (int32_t kind : order)
        if (HasTrack(level, kind)) kinds[n++] = kind;
    return n;
}

void TimeLineLabelMeasureText(char* out, size_t size)
{
    // One more than the number on the last level: with 9 levels this measures "Source (10)", so
    // the label column already has room for the next digit.
    snprintf(out, size, "Source (%ld)", (long)TimeLineLevelCount() + 1);
}

void TimeLineRowLabel(int32_t kind, int32_t level, char* out, size_t size)
{
    // Indexed by the track kind, so the names must stay in the order of the kind values; the empty
    // first entry fills the place before action.
    static const char* const names[] = {"", "Action", "Source", "Area", "Op", "Brush"};
    snprintf(out, size, "%s (%ld)", kind >= TRACK_ACTION && kind <= TRACK_BRUSH ? names[kind] : "", (long)level + 1);
}

// ---- Geometry ----

int TimeLineHitTest(int32_t x, int32_t y, int32_t* frame, int32_t* level, int32_t* kind)
{
    const TimeLineLayoutRecord& l = TimeLineLayout;
    // Returns 1 when the point is on a record or on the end of a hold, the cells that can be
    // dragged. Outside the window the outputs are left unset; everywhere else they are filled,
    // even when the result is 0.
    if (x < 0 || y < 0 || x >= l.ClientWidth || y >= l.ClientHeight) return 0;
    int32_t frames = TimeLineFrames();
    // Integer division cuts toward zero: with a label width of 100 and cells 20 wide, x 95 gives
    // -5 / 20 = 0, the first visible frame. The sign of f alone would therefore miss a point in
    // the label column.
    int32_t f = (x - l.LabelWidth) / TimeLineCellWidth() + TimeLineFirstFrame;
    // A point left of the frames is in the label column even when the view has scrolled.
    int outside = x < l.LabelWidth;
    if (f < 0) f = 0, outside = 1;
    // The frame is pulled back to the last one so that it can index the track below, but the point
    // no longer counts as a hit.
    if (f >= frames) f = frames - 1, outside = 1;
    *frame = f;
    int32_t count = TimeLineLevelCount(), top = 0, ch = TimeLineCellHeight();
    for (int32_t lv = TimeLineFirstLevel; lv < count; lv++) {
        int32_t kinds[5], n = TimeLineLevelRows(lv, kinds);
        for (int32_t r = 0; r < n; r++) {
            // Here top is the lower edge of the row. With rows 10 high, y 25 passes the edges 10
            // and 20 and stops at 30, the third row.
            top += ch;
            if (top <= y) continue;
            *level = lv, *kind = kinds[r];
            TrackCell cell = TimeLineTrack(lv, kinds[r])[f];
            if (cell == CELL_EMPTY || cell == CELL_HOLD) return 0;
            return outside ? 0 : 1;
        }
    }
    *level = count, *kind = TRACK_OP;
    // A point below the rows reports the level after the last one, with the op kind.
    return 0;
}

// Rows of a level in the order the cursor's visibility counts them, up to and including kind.
static int32_t RowsUpTo(int32_t level, int32_t kind)
{
    static const int32_t order[] = {TRACK_ACTION, TRACK_SOURCE, TRACK_AREA, TRACK_OP, TRACK_BRUSH};
    // The cursor's kind need not exist on the level: with action and area tracks, asking for op
    // gives 2.
    int32_t n = 0;
    for (int32_t k : order) {
        if (HasTrack(level, k)) n++;
        if (k == kind) break;
    }
    return n;
}

// A level counts as visible when its row of the cursor's kind fits, so the answer depends on the
// cursor's track. With rows 10 high, a limit of 60, levels of action, source and op and the cursor
// on source, the first two levels need 20 and 50 and fit; the third needs 80. The first level is
// returned even if it does not fit.
int32_t TimeLineLastVisibleLevel(void)
{
    int32_t count = TimeLineLevelCount(), ch = TimeLineCellHeight(), limit = TimeLineRowsBottom();
    int32_t last = TimeLineFirstLevel, above = 0;
    for (int32_t lv = TimeLineFirstLevel; lv < count; lv++) {
        int32_t kinds[5];
        if (above + RowsUpTo(lv, TimeLineCursor.Track) * ch >= limit) break;
        last = lv;
        above += TimeLineLevelRows(lv, kinds) * ch;
    }
    return last;
}

int32_t TimeLinePageLevels(void)
{
    int32_t ch = TimeLineCellHeight(), limit = TimeLineRowsBottom(), bottom = 0, n = 0;
    for (int32_t lv = TimeLineFirstLevel; lv < TIMELINE_LEVEL_SLOTS; lv++) {
        int32_t kinds[5], rows = TimeLineLevelRows(lv, kinds);
        // Slots without tracks count as one blank row, so the page size does not shrink to the
        // levels in use.
        bottom += (rows ? rows : 1) * ch;
        if (bottom > limit) break;
        n++;
    }
    // At least one, so that paging still moves in a window too low for a whole level.
    return n > 0 ? n : 1;
}

// Gives the level whose band of rows holds y, or -1 below the last one, in which case top and
// height are not set. A y above the window falls to the first visible level.
int32_t TimeLineLevelAtY(int32_t y, int32_t* top, int32_t* height)
{
    int32_t count = TimeLineLevelCount(), ch = TimeLineCellHeight(), t = 0;
    for (int32_t lv = TimeLineFirstLevel; lv < count; lv++) {
        int32_t kinds[5], h = TimeLineLevelRows(lv, kinds) * ch;
        if (y < t + h) {
            *top = t, *height = h;
            return lv;
        }
        t += h;
    }
    return -1;
}

// Gives -1 when the cursor is above the view or on a track its level does not have. A cursor below
// the window still gets its y, so the result alone does not prove that the row can be seen.
int32_t TimeLineCursorRowTop(void)
{
    if (TimeLineCursor.Level < TimeLineFirstLevel) return -1;
    int32_t ch = TimeLineCellHeight(), y = 0;
    for (int32_t lv = TimeLineFirstLevel; lv < TimeLineCursor.Level; lv++) {
        int32_t kinds[5];
        y += TimeLineLevelRows(lv, kinds) * ch;
    }
    int32_t kinds[5], n = TimeLineLevelRows(TimeLineCursor.Level, kinds);
    if (n == 0) return y;   // an empty level shows one blank row
    for (int32_t r = 0; r < n; r++, y += ch)
        if (kinds[r] == TimeLineCursor.Track) return y;
    return -1;
}

// ---- Texts and pictures ----

static const char* BaseName(const char* path)
{
    // Points into the given path, so the result lasts as long as the path does. The colon counts
    // as a separator for names such as "C:clip"; a path ending in a separator gives "".
    const char* base = path;
    for (const char* p = path; *p; p++)
        if (*p == '\\' || *p == '/' || *p == ':') base = p + 1;
    return base;
}

void TimeLineCellInfoText(TrackCell cell, int32_t kind, char* out, size_t size)
{
    // The text may point into a record; it is copied at the end, cut to the caller's size.
    const char* text = "";
    if (cell == CELL_EMPTY)
        text = "";
    else if (!TrackCellIsRecord(cell))
        text = kind == TRACK_AREA ? "Re-apply Area" : kind == TRACK_OP ? "Repeat Op" : "Re-load File";
    else if (kind == TRACK_AREA)
        text = AreaToolName(TrackCellRecord<AreaObject>(cell)->Mode);
    else if (kind == TRACK_OP) {
        const char* name = TimeLineIdText((int32_t)TrackCellRecord<OpSettingsRecord>(cell)->OpId);
        text = name ? name : "";
    } else
        text = BaseName(TrackCellRecord<ImageCellRecord>(cell)->FileName);
    snprintf(out, size, "%s", text);
}

void TimeLineTimeText(int32_t frame, int32_t millis, char* out, size_t size)
{
    // The product is formed in 64 bits, so long films do not overflow it. Frame 1900 at 40 ms is
    // 76 seconds and is written as "01:16.000".
    double seconds = (double)((int64_t)frame * millis) / 1000.0;
    long minutes = (long)(seconds / 60.0);
    snprintf(out, size, "%02ld:%06.3f", minutes, seconds - 60.0 * minutes);
}

int TimeLineCellEndsHold(const TrackCell* track, int32_t frame)
{
    // The last frame closes any hold, and testing it first keeps track[frame + 1] inside the
    // track.
    if (frame >= TimeLineFrames() - 1) return 1;
    TrackCell next = track[frame + 1];
    return next == CELL_EMPTY || TrackCellIsRecord(next);
}

// Returns the number of the picture to draw, or 0 for none. For a moving image clipFrame gets the
// frame of the clip to show; otherwise it stays -1.
int32_t TimeLineCellPicture(int32_t level, int32_t frame, int32_t kind, int32_t* clipFrame)
{
    *clipFrame = -1;
    const TrackCell* track = TimeLineTrack(level, kind);
    if (!track || frame < 0 || frame >= TimeLineFrames() || track[frame] == CELL_EMPTY) return 0;
    TrackCell cell = track[frame], record = CELL_EMPTY;
    // Negative when no record comes into effect at this frame, so each use of the record below
    // tests it first.
    int32_t at = TimeLineRecordInEffect(track, frame, &record);
    int small = TimeLineCellWidth() < TIMELINE_SMALL_CELL || TimeLineCellHeight() < TIMELINE_SMALL_CELL;
    if (kind == TRACK_AREA) {
        if (TrackCellIsRecord(cell)) {
            int32_t mode = TrackCellRecord<AreaObject>(cell)->Mode;
            return mode == AREA_EDIT ? 0 : mode;
        }
        if (cell == CELL_HOLD) return small ? 3919 : 3903;
        const AreaObject* a = at >= 0 ? TrackCellRecord<AreaObject>(record) : nullptr;
        // The end of a hold shows whether its record interpolates, which is why the record is
        // looked up for a mere marker.
        return a && a->Interpolate ? 3905 : 3904;
    }
    if (kind == TRACK_OP) {
        if (TrackCellIsRecord(cell)) return (int32_t)TrackCellRecord<OpSettingsRecord>(cell)->OpId;
        if (cell == CELL_HOLD) return small ? 3918 : 3901;
        const OpSettingsRecord* o = at >= 0 ? TrackCellRecord<OpSettingsRecord>(record) : nullptr;
        return o && o->Interpolate ? 3906 : 3902;
    }
    const ImageCellRecord* image = at >= 0 ? TrackCellRecord<ImageCellRecord>(record) : nullptr;
    // The clip frame follows from the distance to the record: start 10, increment 2, record at
    // frame 4 and this cell at 7 give 10 + 2 * 3 = 16.
    if (image && image->Video) {
        *clipFrame = image->StartFrame + image->Increment * (frame - at);
        return 3914;
    }
    if (TrackCellIsRecord(cell)) return 3915;
    return cell == CELL_HOLD ? (small ? 3921 : 3916) : 3917;
}

// ---- Moving a cell along its row ----

static void MoveRight(TrackCell* track, int32_t a, int32_t b)
{
    // The moved cell is a record or the end of a hold; TimeLineMoveCellFrames lets nothing else
    // through.
    TrackCell w = track[a], passed = CELL_EMPTY;
    int32_t last = TimeLineFrames() - 1;
    for (int32_t f = a + 1; f <= b; f++)
        if (TrackCellIsRecord(track[f])) {
            // Of several records passed over, the last survives; the earlier ones are freed as the
            // next is met.
            if (passed != CELL_EMPTY) TimeLineFreeCellRecord(passed);
            passed = track[f];
        }
    // A moved record leaves empty cells behind, a moved hold end lengthens the hold over the cells
    // it crossed.
    for (int32_t f = a; f < b; f++) track[f] = TrackCellIsRecord(w) ? CELL_EMPTY : CELL_HOLD;
    track[b] = w;
    if (passed == CELL_EMPTY) return;
    // The passed record lands just behind the moved one if no other record is there. With A at 2
    // and B at 4, moving A to 5 empties 2 to 4 and puts B at 6.
    if (b < last && !TrackCellIsRecord(track[b + 1]))
        track[b + 1] = passed;
    else
        TimeLineFreeCellRecord(passed);
}

static void MoveLeft(TrackCell* track, int32_t a, int32_t b)
{
    TrackCell w = track[a];
    int32_t last = TimeLineFrames() - 1;
    // Shortens a hold. With a record at 2 and the hold end at 6, a move to 4 empties 6 and 5 and
    // ends the hold at 4; a move to 1 stops at the record, which is left without a hold.
    if (w == CELL_HOLD_END) {
        for (int32_t f = a; f >= b; f--) {
            if (TrackCellIsRecord(track[f])) return;   // the hold now ends at that record
            track[f] = f == b ? CELL_HOLD_END : CELL_EMPTY;
        }
        return;
    }
    // Must be worked out before the cells change: it tells whether the record had no hold behind
    // it.
    int endsHere = a == last || TrackCellIsRecord(track[a + 1]) || track[a + 1] == CELL_EMPTY;
    // The moved record now holds over the way it came, and records lying there are freed. Moving
    // one without a hold from 6 to 3 gives the record at 3, holds at 4 and 5 and a hold end at 6.
    for (int32_t f = a - 1; f > b; f--) {
        TimeLineFreeCellRecord(track[f]);
        track[f] = CELL_HOLD;
    }
    TimeLineFreeCellRecord(track[b]);
    track[b] = w;
    track[a] = endsHere ? CELL_HOLD_END : CELL_HOLD;
    // A hold that ran on through the target frame now ends before it.
    if (b > 0 && track[b - 1] == CELL_HOLD) track[b - 1] = CELL_HOLD_END;
}

// Returns 0 whether or not something moved, so the result does not tell the caller about a change.
// Empty cells and the inside of a hold cannot be dragged.
int TimeLineMoveCellFrames(int32_t level, int32_t kind, int32_t a, int32_t b)
{
    TrackCell* track = TimeLineTrack(level, kind);
    int32_t frames = TimeLineFrames();
    if (!track || a == b || a < 0 || b < 0 || a >= frames || b >= frames) return 0;
    if (track[a] == CELL_EMPTY || track[a] == CELL_HOLD) return 0;
    if (b > a)
        MoveRight(track, a, b);
    else
        MoveLeft(track, a, b);
    return 0;
}

// ---- Moving a level ----

static void MapLevel(int32_t from, int32_t to)
{
    // The map is tested for null, so the tracks still move when there is none. An entry is indexed
    // by the old level and holds the new one.
    if (TrendLevelMap) TrendLevelMap[from] = to;
}

// The held level goes to slot `to`; the levels between close up toward its old place.
static void ShiftLevel(int32_t held, int32_t to)
{
    TrendsLevelMapBegin();
    for (int32_t kind = TRACK_ACTION; kind <= TRACK_BRUSH; kind++) {
        TrackCell** table = TimeLineTableOfKind(kind);
        // Kept aside because the shift overwrites the slot. Held 1 going to 3 moves 2 to 1 and 3
        // to 2, then puts the held track in 3; the trend map below must describe the same moves.
        TrackCell* moving = table[held];
        if (held < to)
            for (int32_t k = held; k < to; k++) table[k] = table[k + 1];
        else
            for (int32_t k = held; k > to; k--) table[k] = table[k - 1];
        table[to] = moving;
    }
    if (held < to)
        for (int32_t k = held + 1; k <= to; k++) MapLevel(k, k - 1);
    else
        for (int32_t k = to; k < held; k++) MapLevel(k, k + 1);
    MapLevel(held, to);
    TrendsLevelMapEnd();
}

// Dropped onto a level, the held one trades places with it; dropped near an edge, it is inserted
// there. Returns 1 when the levels changed and 0 when all stays as it was.
int TimeLineMoveLevelTo(int32_t heldLevel, int32_t releaseLevel, int32_t y)
{
    int32_t count = TimeLineLevelCount();
    if (heldLevel < 0 || heldLevel >= count || !OpTracks) return 0;
    // Where: -1 above, 0 onto, 1 below the level under y.
    int32_t top = 0, height = 0, where = 1;
    // A y below the last level leaves where at 1, so the held level goes to the end.
    if (TimeLineLevelAtY(y, &top, &height) >= 0) {
        if (y >= top + height - TIMELINE_LEVEL_GRIP)
            where = 1;
        else if (y <= top + TIMELINE_LEVEL_GRIP)
            where = -1;
        else
            where = 0;
    }
    int32_t release = releaseLevel;
    // A release level without an op track steps back by one. This also turns the level after the
    // last, as the hit test reports it, into the last: with 3 levels, 3 becomes 2.
    if (release >= TIMELINE_LEVEL_SLOTS || !HasTrack(release, TRACK_OP)) release = release > 0 ? release - 1 : 0;
    if (release >= count) release = count - 1;
    // Just above the next level or just below the previous one is where the held level already
    // lies.
    if ((where < 0 && release == heldLevel + 1) || (where > 0 && release == heldLevel - 1)) return 0;
    if (where == 0) {
        if (release == heldLevel) return 0;
        for (int32_t kind = TRACK_ACTION; kind <= TRACK_BRUSH; kind++) {
            TrackCell** table = TimeLineTableOfKind(kind);
            TrackCell* t = table[heldLevel];
            table[heldLevel] = table[release];
            table[release] = t;
        }
        TrendsSwapLevels(heldLevel, release);
    } else {
        // The slot the level takes once it is out of its old place.
        int32_t target = where > 0 ? release + 1 : release;
        // Taking the level out moves those after it up by one. Level 0 dropped below level 2 aims
        // at slot 3, which becomes 2; level 3 dropped below level 0 aims at slot 1 and needs no
        // correction.
        if (target > heldLevel) target--;
        if (target == heldLevel) return 0;
        ShiftLevel(heldLevel, target);
    }
    TimeLineChanged = 1;
    return 1;
}

// ---- Drops ----

int TimeLineDropTarget(int32_t x, int32_t y, int32_t* frame, int32_t* level)
{
    int32_t f = (x - TimeLineLayout.LabelWidth) / TimeLineCellWidth() + TimeLineFirstFrame;
    if (f < 0) f = 0;
    // A drop to the right of the last frame is refused with 1 and sets no outputs; one that falls
    // before frame 0 goes to frame 0.
    if (f >= TimeLineFrames()) return 1;
    int32_t top, height, lv = TimeLineLevelAtY(y, &top, &height);
    // Below the rows the drop takes the first level from the top of the view on that has no
    // action, source, area or op track. If none is free, the loop ends on the last slot.
    if (lv < 0)
        for (lv = TimeLineFirstLevel; lv < TIMELINE_LEVEL_SLOTS - 1; lv++)
            if (!HasTrack(lv, TRACK_OP) && !HasTrack(lv, TRACK_AREA) && !HasTrack(lv, TRACK_ACTION) &&
                !HasTrack(lv, TRACK_SOURCE))
                break;
    *frame = f, *level = lv;
    return 0;
}

void TimeLineHoldDropped(TrackCell* track, int32_t frame)
{
    int32_t last = TimeLineFrames() - 1;
    if (frame > 0 && track[frame - 1] == CELL_HOLD) track[frame - 1] = CELL_HOLD_END;
    for (int32_t f = frame + 1; f <= last; f++) {
        // Old hold cells are taken over as well as empty ones; a record or an old hold end stops
        // the run. After a drop at 3 into a hold that ends at 5, cell 4 stays a hold and 5 now
        // ends the hold of the new record.
        if (track[f] != CELL_EMPTY && track[f] != CELL_HOLD) return;
        if (f == last || TrackCellIsRecord(track[f + 1])) {
            track[f] = CELL_HOLD_END;
            return;
        }
        track[f] = CELL_HOLD;
    }
}

// The level's track of a kind, made empty when it is missing; null when memory ran out.
static TrackCell* EnsureTrack(int32_t level, int32_t kind)
{
    if (TimeLineInit(TimeLineModel.FrameCount)) return nullptr;
    TrackCell** table = TimeLineTableOfKind(kind);
    if (!table) return nullptr;
    if (!table[level]) table[level] = TimeLineNewTrack("ltime");
    return table[level];
}

// Boolean and option tools change the area record already at the cell.
static int ModifyAreaRecord(int32_t id, AreaObject* a)
{
    // The ids here must match IsModifierTool, which decides whether a drop comes this way; an id
    // without a case changes nothing.
    switch (id) {
    case 9767: a->Modify = MODIFY_COMPLEMENT; break;
    case 9768: a->Modify = MODIFY_INTERSECTION; break;
    case 9769: a->Modify = MODIFY_UNION; break;
    // A toggle: dropping the tool a second time takes the exclusion back.
    case 9770: a->Exclude = !a->Exclude; break;
    case AREA_KEY:
        a->Use = 1;
        // The current key settings are copied into the record, so later changes of the tool do not
        // reach this cell.
        a->KeyRed = (int16_t)KeyColor[0], a->KeyGreen = (int16_t)KeyColor[1], a->KeyBlue = (int16_t)KeyColor[2];
        a->RangeRed = (int16_t)KeyRgbRange[0], a->RangeGreen = (int16_t)KeyRgbRange[1];
        a->RangeBlue = (int16_t)KeyRgbRange[2];
        a->OnHue = KeyMode == 1;
        break;
    case 9766:
        a->SplatterOn = 1;
        a->SplatterNumber = SplatterNumber, a->SplatterSeed = SplatterSeed, a->SplatterSize = SplatterSizing;
        a->SplatterRectangle = (uint16_t)SplatterRects, a->SplatterHoldSquare = (uint16_t)SplatterHoldSquare;
        a->SplatterEdge = (uint16_t)SplatterInFromEdge;
        break;
    }
    return 0;
}

static int IsModifierTool(int32_t id)
{
    return id == AREA_KEY || (id >= 9766 && id <= 9770);
}

// A new op record (opId) or area snapshot (areaMode) at the cell, replacing the record there,
// held over the cells after it; the cursor goes to it. 0, or 1 when memory ran out.
static int StoreNewRecord(int32_t level, int32_t frame, int32_t kind, int32_t opId, int32_t areaMode, void** made)
{
    TrackCell* track = EnsureTrack(level, kind);
    if (!track) return 1;
    // Made before the old record is freed, so running out of memory leaves the cell as it was.
    void* record = kind == TRACK_OP ? (void*)NewOpSettingsRecord(opId, 0) : (void*)CreateAreaObject(areaMode);
    if (!record) {
        // EnsureTrack may just have made an empty track for this drop; pruning takes it away
        // again.
        TimeLinePruneLevel(level);
        return 1;
    }
    TimeLineFreeCellRecord(track[frame]);
    track[frame] = TrackCellOf(record);
    TimeLineHoldDropped(track, frame);
    TimeLineCursor = {level, frame, kind};
    TimeLineChanged = 1;
    *made = record;
    return 0;
}

// A dropKind of 0 drops the op named by id, 1 an area tool. Sets changed when a cell was made or
// altered; a place out of range does nothing and returns 0, while 1 means that memory ran out.
int TimeLineDropAt(int32_t id, int32_t frame, int32_t level, int32_t dropKind, int* changed)
{
    *changed = 0;
    if (frame < 0 || frame >= TimeLineFrames() || level < 0 || level >= TIMELINE_LEVEL_SLOTS) return 0;
    int32_t kind = dropKind == 0 ? TRACK_OP : TRACK_AREA;
    if (dropKind == 1 && IsModifierTool(id)) {
        TrackCell* track = TimeLineTrack(level, TRACK_AREA);
        // A modifier looks just at the cell it is dropped on: on a hold it does not reach back to
        // the record in effect.
        AreaObject* a = track ? TrackCellRecord<AreaObject>(track[frame]) : nullptr;
        if (!a) return 0;
        ModifyAreaRecord(id, a);
        TimeLineCursor = {level, frame, TRACK_AREA};
        TimeLineChanged = 1;
        *changed = 1;
        return 0;
    }
    void* record = nullptr;
    int rc = StoreNewRecord(level, frame, kind, dropKind == 0 ? id : 0, dropKind == 1 ? id : 0, &record);
    if (rc) return rc;
    if (dropKind == 0) TrendSetPointsFromOpCell((OpSettingsRecord*)record, level, frame);
    *changed = 1;
    return 0;
}

int TimeLineAddAreaCell(int32_t level, int32_t frame, int32_t)
{
    void* record = nullptr;
    // A place outside the time line is passed over with 0, the same result as success.
    if (frame < 0 || frame >= TimeLineFrames() || level < 0 || level >= TIMELINE_LEVEL_SLOTS) return 0;
    return StoreNewRecord(level, frame, TRACK_AREA, 0, AreaToolMode, &record);
}

int TimeLineAddOpCell(int32_t level, int32_t frame)
{
    void* record = nullptr;
    if (frame < 0 || frame >= TimeLineFrames() || level < 0 || level >= TIMELINE_LEVEL_SLOTS) return 0;
    return StoreNewRecord(level, frame, TRACK_OP, CurrentOpId, 0, &record);
}

// ---- Removing a record with its hold ----

int TimeLineRemoveRecordHold(int32_t level, int32_t kind, int32_t frame)
{
    TrackCell* track = TimeLineTrack(level, kind);
    if (!track || frame < 0 || frame >= TimeLineFrames()) return 1;
    TrackCell record = CELL_EMPTY;
    // The frame may lie anywhere in the hold; the removal starts at the record that governs it.
    int32_t at = TimeLineRecordInEffect(track, frame, &record);
    if (at < 0) return 1;
    TimeLineFreeCellRecord(track[at]);
    track[at] = CELL_EMPTY;
    // Clears up to and including the hold end and goes no further, so markers that lie behind a
    // gap stay. With a record at 2 and the hold end at 5, frames 2 to 5 become empty.
    for (int32_t f = at + 1; f < TimeLineFrames(); f++) {
        TrackCell c = track[f];
        if (c != CELL_HOLD && c != CELL_HOLD_END) break;
        track[f] = CELL_EMPTY;
        if (c == CELL_HOLD_END) break;
    }
    // May free the track, so the pointer must not be used after this call.
    TimeLinePruneLevel(level);
    TimeLineChanged = 1;
    return 0;
}

// ---- The cursor ----

static int FirstTrackOf(int32_t level, const int32_t* order, int32_t* kind)
{
    // Leaves kind alone when the level has no track at all; both callers preset it to op.
    for (int32_t i = 0; i < 5; i++)
        if (HasTrack(level, order[i])) {
            *kind = order[i];
            return 1;
        }
    return 0;
}

static int StepUp(TimeLineCursorRecord& c)
{
    int32_t t = c.Track, lv = c.Level;
    // The comma sets the track and returns 1 in a single statement. Returning 0 means that the
    // cursor stayed where it was.
    if (t == TRACK_BRUSH && HasTrack(lv, TRACK_OP)) return c.Track = TRACK_OP, 1;
    if ((t == TRACK_OP || t == TRACK_BRUSH) && HasTrack(lv, TRACK_AREA)) return c.Track = TRACK_AREA, 1;
    if (t == TRACK_AREA || t == TRACK_OP || t == TRACK_BRUSH) {
        if (HasTrack(lv, TRACK_SOURCE)) return c.Track = TRACK_SOURCE, 1;
        if (HasTrack(lv, TRACK_BRUSH) && t != TRACK_BRUSH) return c.Track = TRACK_BRUSH, 1;
    }
    // Action and source have no step above them within the level, so from either the cursor goes
    // to the level before.
    if (lv <= 0) return 0;
    static const int32_t order[] = {TRACK_ACTION, TRACK_OP, TRACK_AREA, TRACK_SOURCE, TRACK_BRUSH};
    int32_t kind = TRACK_OP;
    FirstTrackOf(lv - 1, order, &kind);
    c.Level = lv - 1, c.Track = kind;
    return 1;
}

static int StepDown(TimeLineCursorRecord& c)
{
    int32_t t = c.Track, lv = c.Level;
    // Going down, action and source count as one step: from either the next stop is area, then op,
    // then the following level.
    if ((t == TRACK_ACTION || t == TRACK_SOURCE) && HasTrack(lv, TRACK_AREA)) return c.Track = TRACK_AREA, 1;
    if ((t == TRACK_ACTION || t == TRACK_SOURCE || t == TRACK_AREA) && HasTrack(lv, TRACK_OP))
        return c.Track = TRACK_OP, 1;
    if (lv + 1 >= TimeLineLevelCount()) return 0;
    static const int32_t order[] = {TRACK_ACTION, TRACK_SOURCE, TRACK_BRUSH, TRACK_AREA, TRACK_OP};
    int32_t kind = TRACK_OP;
    FirstTrackOf(lv + 1, order, &kind);
    c.Level = lv + 1, c.Track = kind;
    return 1;
}

// Directions 1 to 4 are left, right, up and down. Returns 1 when the view scrolled, not when the
// cursor merely moved, so a caller cannot take 0 to mean that nothing happened.
int TimeLineCursorStep(int32_t direction)
{
    TimeLineCursorRecord& c = TimeLineCursor;
    if (direction == 1 || direction == 2) {
        int32_t f = c.Frame + (direction == 1 ? -1 : 1);
        if (f < 0 || f >= TimeLineFrames()) return 0;
        c.Frame = f;
        // Columns that fit whole: a client 400 wide with labels of 100 and cells of 20 has 15, so
        // from first frame 0 a step to frame 15 scrolls by one.
        int32_t columns = (TimeLineLayout.ClientWidth - TimeLineLayout.LabelWidth) / TimeLineCellWidth();
        if (f < TimeLineFirstFrame) {
            TimeLineFirstFrame--;
            return 1;
        }
        if (f >= TimeLineFirstFrame + columns) {
            TimeLineFirstFrame++;
            return 1;
        }
        return 0;
    }
    if (direction == 3)
        StepUp(c);
    else if (direction == 4)
        StepDown(c);
    else
        return 0;
    if (c.Level < TimeLineFirstLevel) {
        TimeLineFirstLevel--;
        return 1;
    }
    // Asked after the step, because the last visible level depends on the track the cursor has
    // just reached. The view follows by one level per step.
    if (c.Level > TimeLineLastVisibleLevel() && TimeLineFirstLevel < TimeLineLevelCount()) {
        TimeLineFirstLevel++;
        return 1;
    }
    return 0;
}
