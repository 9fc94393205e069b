// Trends: the table of curves, their points and per-frame values, applying them to parameter
// variables, following frame-count changes and level renumbering, the caption and id lookups
// of the files, and the trend lines of op-settings and project files.
#include "animation/trends.h"

#include <cstdlib>
#include <cstring>

#include "animation/animhost.h"
#include "animation/imagecell.h"
#include "animation/sheet.h"
#include "animation/timeline.h"
#include "animation/trendedit.h"
#include "animation/tmlnames.h"
#include "animation/animwindows.h"
#include "areas/spline.h"
#include "core/memory.h"
#include "core/messages.h"
#include "core/text.h"
#include "display/colorutil.h"
#include "opframework/opregistry.h"
#include "areas/areasettings.h"
#include "services/filmstate.h"
#include "services/shellmsg.h"
#include "services/shellstate.h"

// Curves that drive integer variables over the film's frames are held here, one record per
// variable and level. A record is made with points at the film's ends, takes further points from
// the operation track or a project file, and has them turned into one value per frame by
// TrendEvaluate; applying a trend just copies that frame's value into its variable. Changing
// points therefore has to be followed by TrendEvaluate before the values are used. The table owns
// the records and their three arrays, and which level a lookup means depends on ReadLevel, then on
// the time line's cursor.
TrendRecord** TrendTable;
int32_t TrendCount;
int32_t TrendCapacity;
TrendRecord* CurrentTrend;
// New level by old level, or -1 where the level stays. It exists between TrendsLevelMapBegin and
// TrendsLevelMapEnd, and its entries are filled in between those calls.
int32_t* TrendLevelMap;
int16_t TrendWindowsAllowed = 1;
static int32_t TrendLevelMapSize;

// The area transparency settings that carry trends like operation parameters.
struct TransparencyRow {
    uint32_t Id;
    const char* Caption;
    int32_t* Variable;
    int32_t Upper;
};
// The order matters: loops bounded by TRANSPARENCY_LOOKUPS see the first three rows, while the
// range loops over the array see Feathering as well.
static const TransparencyRow TransparencyRows[] = {
    {TREND_ID_TRAN_LEVEL, "Transparency: Level", &TranLevel, 255},
    {TREND_ID_TRAN_EDGE, "Transparency: Edge Fade", &TranEdge, 100},
    {TREND_ID_TRAN_GROW, "Transparency: Grow", &TranGrow, 100},
    {TREND_ID_FEATHER, "Feathering", &Feathering, 255},
};
enum { TRANSPARENCY_LOOKUPS = 3 };   // the files know the first three only

// The capacity is read back from the size of the PointFrames block, so there is no separate count
// to keep in step. Regrow gives all three arrays the same size, so the answer holds for the values
// too.
int32_t TrendRoom(const TrendRecord* trend)
{
    return trend && trend->PointFrames ? (int32_t)(MemSizeOf(trend->PointFrames) / sizeof(int32_t)) : 0;
}

static int32_t* NewArray(int32_t entries, const char* name)
{
    return (int32_t*)MemAlloc((uint32_t)entries * (uint32_t)sizeof(int32_t), name);
}

static void FreeArrays(TrendRecord* t)
{
    if (t->PointFrames) MemFree(t->PointFrames);
    if (t->PointValues) MemFree(t->PointValues);
    if (t->FrameValues) MemFree(t->FrameValues);
    t->PointFrames = t->PointValues = t->FrameValues = nullptr;
}

// The three arrays with room for `entries`, their first `keep` entries carried over. 0, or 1
// (the old arrays stay).
static int Regrow(TrendRecord* t, int32_t entries, int32_t keep)
{
    int32_t* frames = NewArray(entries, "trnx");
    int32_t* values = NewArray(entries, "trny");
    int32_t* perFrame = NewArray(entries, "trna");
    // All three blocks must exist before the trend is touched; a partial success is given back, so
    // the trend never ends up with arrays of different sizes.
    if (!frames || !values || !perFrame) {
        if (frames) MemFree(frames);
        if (values) MemFree(values);
        if (perFrame) MemFree(perFrame);
        return 1;
    }
    if (t->PointFrames) {
        // `keep` must fit both the old and the new arrays, since neither is checked here.
        size_t bytes = (size_t)keep * sizeof(int32_t);
        memcpy(frames, t->PointFrames, bytes);
        memcpy(values, t->PointValues, bytes);
        memcpy(perFrame, t->FrameValues, bytes);
    }
    FreeArrays(t);
    t->PointFrames = frames, t->PointValues = values, t->FrameValues = perFrame;
    return 0;
}

// Rebuilds FrameValues from the points for frames 0 to the last, held between ClampLow and
// ClampHigh by the spline call. It needs room for TimeLineFrames() entries, so a film that grows
// must have gone through TrendsReserveFrames first.
void TrendEvaluate(TrendRecord* t)
{
    if (!t || !t->FrameValues || t->PointCount < 1) return;
    int32_t last = TimeLineFrames() - 1;
    // A single point gives no curve, and a nonzero result from the spline means it produced none;
    // both fall back to a flat line at the first point's value.
    if (t->PointCount == 1 || SplineTimeSeries(t->PointCount, t->PointFrames, t->PointValues, 0, last, t->ClampLow,
                                               t->ClampHigh, t->FrameValues, t->Splined))
        for (int32_t f = 0; f <= last; f++) t->FrameValues[f] = t->PointValues[0];
}

// ---- The table ----

static int EnsureTable(void)
{
    if (TrendTable && TrendCount < TrendCapacity) return 0;
    int32_t capacity = TrendTable ? TrendCapacity + TREND_TABLE_STEP : TREND_TABLE_FIRST;
    TrendRecord** table =
        (TrendRecord**)MemAlloc((uint32_t)capacity * (uint32_t)sizeof(TrendRecord*), TrendTable ? "ttds" : "trds");
    if (!table) return 1;
    if (TrendTable) {
        memcpy(table, TrendTable, (size_t)TrendCount * sizeof(TrendRecord*));
        MemFree(TrendTable);
    }
    TrendTable = table;
    TrendCapacity = capacity;
    return 0;
}

TrendRecord* TrendFind(const int32_t* variable, int32_t level)
{
    for (int32_t i = TrendCount - 1; i >= 0; i--)
        if (TrendTable[i]->Var == variable && TrendTable[i]->Level == level) return TrendTable[i];
    return nullptr;
}

// A file being read names the level of each trend: -1 when none is named.
static int32_t ReadLevel = -1;

// Picks the level to look on: the one a file names, else the cursor's while the time line window
// exists. With neither, the newest trend of the variable on whatever level is returned.
TrendRecord* TrendFindForVariable(const int32_t* variable)
{
    if (ReadLevel >= 0) return TrendFind(variable, ReadLevel);
    if (TimeLineWindow) return TrendFind(variable, TimeLineCursor.Level);
    for (int32_t i = TrendCount - 1; i >= 0; i--)
        if (TrendTable[i]->Var == variable) return TrendTable[i];
    return nullptr;
}

// Levels are ignored here and the search runs from the oldest, so a variable with trends on
// several levels yields the lowest index, unlike TrendFindForVariable.
int32_t TrendIndexOfVariable(const int32_t* variable)
{
    for (int32_t i = 0; i < TrendCount; i++)
        if (TrendTable[i]->Var == variable) return i;
    return -1;
}

// Common failure exit of TrendCreate: frees the half-built record, which is not in the table yet,
// reports message 66 and gives the null to return.
static TrendRecord* NoTrend(TrendRecord* t)
{
    if (t) {
        FreeArrays(t);
        MemFree(t);
    }
    ShowNumberedMessage(66, 0);
    return nullptr;
}

TrendRecord* TrendCreate(int32_t* variable, uint32_t paramId, int32_t lower, int32_t upper, int16_t twoState)
{
    if (!variable) return nullptr;
    // The slot is secured first, so that adding the finished record to the table further down
    // cannot fail.
    if (EnsureTable()) return NoTrend(nullptr);
    TrendRecord* t = TrendFindForVariable(variable);
    // An existing trend comes back unchanged and the id, extents and state flag passed in are
    // ignored; a caller that wants them applied must set them itself.
    if (t) return t;
    t = (TrendRecord*)MemAlloc(sizeof(TrendRecord), "ntre");
    if (!t) return NoTrend(nullptr);
    t->Var = variable;
    t->ParamId = paramId;
    t->Lower = lower;
    t->Upper = upper > lower ? upper : lower + 1;   // the drawing and the edits divide by the extent
    t->TwoState = twoState;
    t->ClampLow = TREND_NO_LOW_LIMIT;
    t->ClampHigh = TREND_NO_HIGH_LIMIT;
    // Uses the same level choice as the lookup above, so a trend made while a file is read is
    // found again under the level that file named.
    t->Level = ReadLevel >= 0 ? ReadLevel : TimeLineCursor.Level;
    // Two entries more than there are frames, the same reserve TrendsReserveFrames keeps.
    // TakePoints counts on it when it adds end points.
    if (Regrow(t, TimeLineFrames() + 2, 0)) return NoTrend(t);
    // The curve starts flat at the variable's present value, with a point at each end of the film.
    // A one-frame film gets one point, since both ends would be frame 0.
    t->PointFrames[0] = 0;
    t->PointValues[0] = *variable;
    t->PointCount = 1;
    if (TimeLineFrames() > 1) {
        t->PointFrames[1] = TimeLineFrames() - 1;
        t->PointValues[1] = *variable;
        t->PointCount = 2;
    }
    TrendTable[TrendCount++] = t;
    // Must follow the default points: values found in the operation track overwrite an end point
    // or go in between, and TrendSetPoint does nothing on a trend without points.
    TrendPointsFromOpTrack(t);
    TrendEvaluate(t);
    return t;
}

// Returns 1 only when the variable really changed, so a caller can tell whether anything needs
// redoing. It looks on the cursor's level and not on ReadLevel; a frame outside the film or the
// array leaves the variable alone.
int TrendApplyToVariable(int32_t* variable, int32_t frame)
{
    TrendRecord* t = TrendFind(variable, TimeLineCursor.Level);
    if (!t || frame < 0 || frame >= TimeLineFrames() || frame >= TrendRoom(t)) return 0;
    int32_t v = t->FrameValues[frame];
    if (*variable == v) return 0;
    *variable = v;
    return 1;
}

int TrendApplyToOperation(int32_t opId, int32_t frame)
{
    const OperationDescriptor* d = OpDescriptorById(opId);
    // Rows of other kinds are passed over because the variable is written through an int32_t
    // pointer.
    for (int32_t r = 0; d && r < OP_PARAM_ROWS; r++)
        if (d->ParamId[r] && d->ParamKind[r] == PARAM_INT && d->ParamValue[r])
            TrendApplyToVariable((int32_t*)d->ParamValue[r], frame);
    return 0;
}

// Inserts or overwrites a point while keeping the frames in rising order. The per-frame values are
// not refreshed, so callers can set several points and evaluate once.
int TrendSetPoint(TrendRecord* t, int32_t frame, int32_t value)
{
    if (!t || t->PointCount < 1 || frame < 0 || frame >= TimeLineFrames()) return 0;
    // Walks back to the last point at or before the frame. With points at 0, 10 and 20, frame 15
    // stops at index 1; the point at 20 then moves to index 3 and 15 takes index 2.
    int32_t i = t->PointCount - 1;
    while (i > 0 && t->PointFrames[i] > frame) i--;
    if (t->PointFrames[i] == frame) {
        t->PointValues[i] = value;
        return 0;
    }
    // A frame ahead of the first point, or a full array, drops the new point silently.
    if (t->PointFrames[i] > frame || t->PointCount >= TrendRoom(t)) return 0;
    for (int32_t k = t->PointCount; k > i + 1; k--) {
        t->PointFrames[k] = t->PointFrames[k - 1];
        t->PointValues[k] = t->PointValues[k - 1];
    }
    t->PointFrames[i + 1] = frame;
    t->PointValues[i + 1] = value;
    t->PointCount++;
    return 0;
}

// Matches slots by the variable's address, so a cell of another operation adds nothing. Frames
// without a cell keep the curve between their neighbours; the caller evaluates afterwards.
int TrendPointsFromOpTrack(TrendRecord* t)
{
    const TrackCell* track = TimeLineTrack(t->Level, TRACK_OP);
    for (int32_t f = 0; track && f < TimeLineFrames(); f++) {
        const OpSettingsRecord* cell = TrackCellRecord<OpSettingsRecord>(track[f]);
        for (int32_t s = 0; cell && s < OP_PARAM_ROWS; s++)
            if (cell->SlotVar[s] == t->Var) TrendSetPoint(t, f, (int32_t)cell->SlotValue[s]);
    }
    return 0;
}

// The opposite direction to TrendPointsFromOpTrack: one cell's slots are pushed to the trends on
// its level. Each match is evaluated before its window repaints, so the window shows the new
// curve.
int TrendSetPointsFromOpCell(const OpSettingsRecord* record, int32_t level, int32_t frame)
{
    for (int32_t s = 0; record && s < OP_PARAM_ROWS; s++) {
        if (!record->SlotVar[s]) continue;
        for (int32_t i = 0; i < TrendCount; i++) {
            TrendRecord* t = TrendTable[i];
            if (t->Level != level || t->Var != record->SlotVar[s]) continue;
            TrendSetPoint(t, frame, (int32_t)record->SlotValue[s]);
            TrendEvaluate(t);
            if (t->Window) AnimHost.TrendWindowRepaint(t);
        }
    }
    return 0;
}

void TrendRemove(TrendRecord* t)
{
    // The pointer is only compared until it is found in the table, so a null or already removed
    // trend is ignored without being read.
    int32_t i = 0;
    while (i < TrendCount && TrendTable[i] != t) i++;
    if (i == TrendCount) return;
    // The window goes first, while the record it is given is still intact.
    if (t->Window) AnimHost.TrendWindowDestroy(t);
    FreeArrays(t);
    MemFree(t);
    memmove(&TrendTable[i], &TrendTable[i + 1], (size_t)(TrendCount - i - 1) * sizeof(TrendRecord*));
    TrendCount--;
    if (CurrentTrend == t) CurrentTrend = nullptr;
}

int TrendDelete(const int32_t* variable)
{
    int32_t i = TrendIndexOfVariable(variable);
    if (i >= 0) TrendRemove(TrendTable[i]);
    return 0;
}

int TrendsFreeAll(void)
{
    for (int32_t i = 0; i < TrendCount; i++) {
        TrendRecord* t = TrendTable[i];
        if (t->Window) AnimHost.TrendWindowDestroy(t);
        FreeArrays(t);
        MemFree(t);
    }
    if (TrendTable) MemFree(TrendTable);
    TrendTable = nullptr;
    TrendCount = TrendCapacity = 0;
    CurrentTrend = nullptr;
    // The copied points of the trend window are separate blocks outside the records, so they need
    // their own release.
    TrendEditFree();
    return 0;
}

// Forgets the pointers without freeing them; blocks still allocated are no longer reachable from
// here afterwards. TrendsFreeAll is the call that releases.
void TrendsReset(void)
{
    TrendTable = nullptr;
    TrendCount = TrendCapacity = 0;
    CurrentTrend = nullptr;
    TrendLevelMap = nullptr;
    TrendLevelMapSize = 0;
    TrendWindowsAllowed = 1;
    TrendEditReset();
}

// ---- Frame counts and levels ----

int TrendsReserveFrames(int32_t count)
{
    for (int32_t i = 0; i < TrendCount; i++) {
        TrendRecord* t = TrendTable[i];
        if (TrendRoom(t) < count + 2 && Regrow(t, count + 2, TrendRoom(t))) {
            ShowNumberedMessage(66, 0);
            return 1;
        }
    }
    return 0;
}

// Point frames scaled from oldCount to newCount frames; where several land on one frame the
// last of them stays.
static void RescalePoints(TrendRecord* t, int32_t oldCount, int32_t newCount)
{
    int32_t kept = 0;
    for (int32_t i = 0; i < t->PointCount; i++) {
        // Scales by the last frame numbers, so the first and last frames map onto each other. From
        // 11 to 6 frames, frame 10 becomes 10 * 5 / 10 = 5, while 4 and 5 both become 2 and the
        // point from 5 stays. The product is 64 bits wide because two large frame numbers would
        // overflow 32.
        int64_t f = oldCount > 1 ? (int64_t)t->PointFrames[i] * (newCount - 1) / (oldCount - 1) : 0;
        if (kept > 0 && t->PointFrames[kept - 1] == (int32_t)f) kept--;
        // Writing in place works because `kept` never passes `i`, so no point is overwritten
        // before it has been read.
        t->PointFrames[kept] = (int32_t)f;
        t->PointValues[kept] = t->PointValues[i];
        kept++;
    }
    t->PointCount = kept;
    // A single point (a one-frame film) gains its end point again.
    if (kept == 1 && newCount > 1) {
        t->PointFrames[1] = newCount - 1;
        t->PointValues[1] = t->PointValues[0];
        t->PointCount = 2;
    }
}

// TrendEvaluate takes the length from TimeLineFrames(), so the time line must already report
// newCount for the values to cover the new film.
int TrendsResizeFrames(int32_t oldCount, int32_t newCount)
{
    // Memory is reserved before a single point is moved, so a failure leaves the curves unscaled.
    // A shorter film fits the arrays it has.
    if (newCount > oldCount && TrendsReserveFrames(newCount)) return 1;
    for (int32_t i = 0; i < TrendCount; i++) {
        TrendRecord* t = TrendTable[i];
        RescalePoints(t, oldCount, newCount);
        TrendEvaluate(t);
        if (t->Window) AnimHost.TrendWindowRepaint(t);
    }
    return 0;
}

int TrendsSwapLevels(int32_t a, int32_t b)
{
    for (int32_t i = 0; i < TrendCount; i++) {
        TrendRecord* t = TrendTable[i];
        if (t->Level == a)
            t->Level = b;
        else if (t->Level == b)
            t->Level = a;
    }
    return 0;
}

// A map left from an earlier begin is dropped first. The 256 entries beyond the present level
// count leave space for higher level numbers.
int TrendsLevelMapBegin(void)
{
    if (TrendLevelMap) MemFree(TrendLevelMap);
    int32_t size = TimeLineLevelCount() + 256;
    TrendLevelMap = NewArray(size, "tior");
    TrendLevelMapSize = TrendLevelMap ? size : 0;
    for (int32_t i = 0; i < TrendLevelMapSize; i++) TrendLevelMap[i] = -1;
    return TrendLevelMap ? 0 : 1;
}

int TrendsLevelMapEnd(void)
{
    if (!TrendLevelMap) return 1;
    for (int32_t i = 0; i < TrendCount; i++) {
        TrendRecord* t = TrendTable[i];
        // Levels outside the map or marked -1 keep their number. Each trend is looked up once by
        // its old level, so chains such as 1 to 2 and 2 to 3 do not run together.
        if (t->Level >= 0 && t->Level < TrendLevelMapSize && TrendLevelMap[t->Level] != -1)
            t->Level = TrendLevelMap[t->Level];
    }
    MemFree(TrendLevelMap);
    TrendLevelMap = nullptr;
    TrendLevelMapSize = 0;
    return 0;
}

// ---- Ids, captions and variables ----

uint32_t TrendParameterIdOfVariable(const int32_t* variable)
{
    for (int32_t i = 0; OpTable && i < OpCount; i++)
        for (int32_t r = 0; r < OP_PARAM_ROWS; r++)
            if (OpTable[i].ParamId[r] && OpTable[i].ParamValue[r] == variable) return (uint32_t)OpTable[i].ParamId[r];
    for (int32_t k = 0; k < TRANSPARENCY_LOOKUPS; k++)
        if (TransparencyRows[k].Variable == variable) return TransparencyRows[k].Id;
    return 0;
}

int32_t* TrendTransparencyVariable(uint32_t paramId)
{
    for (const TransparencyRow& row : TransparencyRows)
        if (row.Id == paramId) return row.Variable;
    return nullptr;
}

// Covers all four transparency rows; other ids get their text from the time line's names.
const char* TrendCaptionOfId(uint32_t paramId)
{
    for (const TransparencyRow& row : TransparencyRows)
        if (row.Id == paramId) return row.Caption;
    return TimeLineIdText((int32_t)paramId);
}

// Captions match whole, case ignored: a caption that only begins another would bind the
// wrong parameter.
static int CaptionIs(int32_t id, const char* caption)
{
    const char* text = id ? TrendCaptionOfId((uint32_t)id) : nullptr;
    // EqualNoCase gives 0 on a match. An empty caption or a zero id matches nothing, so unnamed
    // rows cannot be bound by accident.
    return text && caption && caption[0] && EqualNoCase(text, caption) == 0;
}

// The first matching row wins, and rows without a variable are skipped. A null descriptor, as for
// an unknown operation, gives 0.
static uint32_t CaptionInOp(const OperationDescriptor* d, const char* caption)
{
    for (int32_t r = 0; d && r < OP_PARAM_ROWS; r++)
        if (d->ParamValue[r] && CaptionIs(d->ParamId[r], caption)) return (uint32_t)d->ParamId[r];
    return 0;
}

uint32_t TrendParamIdFromCaption(const char* caption)
{
    // No operation's caption is a transparency one, so those three can go first.
    for (int32_t k = 0; k < TRANSPARENCY_LOOKUPS; k++)
        if (CaptionIs((int32_t)TransparencyRows[k].Id, caption)) return TransparencyRows[k].Id;
    for (int32_t i = 0; OpTable && i < OpCount; i++) {
        uint32_t id = CaptionInOp(&OpTable[i], caption);
        if (id) return id;
    }
    return 0;
}

uint32_t TrendParamIdFromCaptionInOp(int32_t opId, const char* caption)
{
    return CaptionInOp(OpDescriptorById(opId), caption);
}

// ---- Opening a parameter's trend ----

int TrendWindowOpen(int32_t* variable, uint32_t paramId, int32_t opId, int32_t lower, int32_t upper,
                    int16_t twoState, int32_t entryMin, int32_t entryMax, int32_t period)
{
    TrendRecord* t = TrendFindForVariable(variable);
    if (!t) {
        ProjectChanged = 1;
        t = TrendCreate(variable, paramId, lower, upper, twoState);
        if (t) {
            t->ClampLow = entryMin;
            t->ClampHigh = entryMax;
            t->Period = period;
            // TrendCreate evaluated the curve without limits, so it has to be computed again now
            // that the entry limits are known.
            TrendEvaluate(t);
        }
    }
    CurrentTrend = t;
    if (!t) return 1;
    // With windows switched off the trend still exists and is current, which counts as success.
    if (!TrendWindowsAllowed) return 0;
    return AnimHost.TrendWindowShow(t, opId);
}

// The parameter rows with that id of one operation (opId) or of all (0).
static void OpenForRows(int32_t opId, uint32_t paramId)
{
    for (int32_t i = 0; OpTable && i < OpCount; i++) {
        const OperationDescriptor& d = OpTable[i];
        if (opId && d.OpId != opId) continue;
        // Unlike the lookups above, this stops at the first row without a variable, so later rows
        // are not reached.
        for (int32_t r = 0; r < OP_PARAM_ROWS && d.ParamValue[r]; r++) {
            if ((uint32_t)d.ParamId[r] != paramId) continue;
            if (d.ParamKind[r] != PARAM_INT) {
                ShowMessage("Trend this parameter by dragging OPS into the Timeline", nullptr);
                continue;
            }
            // An entry range of exactly 0 to 1 is what makes a parameter a check-box trend.
            int16_t twoState = d.ParamEntryMin[r] == 0 && d.ParamEntryMax[r] == 1;
            TrendWindowOpen((int32_t*)d.ParamValue[r], paramId, d.OpId, d.ParamMin[r], d.ParamMax[r], twoState,
                            d.ParamEntryMin[r], d.ParamEntryMax[r], d.ParamPeriod[r]);
        }
    }
}

int TrendOpenForParameterInOp(int32_t opId, uint32_t paramId)
{
    // The level comes from the sheet's selected column, and must be set before the trend is looked
    // up or created. A level named by a file has priority and leaves the cursor where it is.
    if (SheetWindow && ReadLevel < 0) TimeLineCursor.Level = SheetSelection.FirstColumn;
    for (int32_t k = 0; k < TRANSPARENCY_LOOKUPS; k++) {
        const TransparencyRow& row = TransparencyRows[k];
        if (row.Id == paramId) {
            // These settings belong to no operation, hence the operation id 0; their extents
            // double as the entry limits.
            TrendWindowOpen(row.Variable, row.Id, 0, 0, row.Upper, 0, 0, row.Upper, 0);
            return 0;
        }
    }
    OpenForRows(opId, paramId);
    return 0;
}

int TrendOpenOnLevel(int32_t opId, uint32_t paramId, int32_t level)
{
    if (level < 0 || level >= TIMELINE_LEVEL_SLOTS) return TrendOpenForParameterInOp(opId, paramId);
    // Steers both the lookup and the creation below to this level without moving the cursor. It
    // must go back to -1 afterwards, or later lookups would stay on this level.
    ReadLevel = level;
    int rc = TrendOpenForParameterInOp(opId, paramId);
    ReadLevel = -1;
    return rc;
}

int TrendOpenForParameter(uint32_t paramId)
{
    return TrendOpenForParameterInOp(0, paramId);
}

// ---- Trend lines of settings files ----

int TrendWriteProjectLine(SafeFile* file, const int32_t* variable, const char* name)
{
    // With no table at all nothing is written, not even the NoTrend line that stands for a
    // variable without a trend.
    if (!TrendTable) return 0;
    const TrendRecord* t = TrendFindForVariable(variable);
    char text[96];
    if (!t) {
        int n = snprintf(text, sizeof text, "NoTrend[%.40s]\r\n", name);
        return SafeFileWrite(file, text, (uint32_t)n);
    }
    // The name is cut at 40 characters so the line fits: with three 32-bit numbers of up to 11
    // characters and a flag of up to 6 it needs at most 92 of the 96 bytes. This matters because n
    // is used as the length to write.
    int n = snprintf(text, sizeof text, "Trend[%.40s] %ld %ld %ld %d\r\n", name, (long)TimeLineModel.FrameCount,
                     (long)t->Lower, (long)t->Upper, (int)t->TwoState);
    int rc = SafeFileWrite(file, text, (uint32_t)n);
    for (int32_t i = 0; i < t->PointCount; i++) {
        n = snprintf(text, sizeof text, " %d,%d,", (int)t->PointFrames[i], (int)t->PointValues[i]);
        rc |= SafeFileWrite(file, text, (uint32_t)n);
        // A full line tells the readers that another follows. When the point count is an exact
        // multiple of TREND_POINTS_PER_LINE, the closing line break below therefore forms an empty
        // line, which they read as zero pairs and stop.
        if (i % TREND_POINTS_PER_LINE == TREND_POINTS_PER_LINE - 1) rc |= SafeFileWrite(file, "\r\n", 2);
    }
    return rc | SafeFileWrite(file, "\r\n", 2);
}

static const char* SkipBlanks(const char* p)
{
    while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n') p++;
    return p;
}

// A signed decimal number of at most 10 digits; null when there is none.
static const char* ReadNumber(const char* p, int32_t* out)
{
    int negative = *p == '-';
    if (negative || *p == '+') p++;
    if (*p < '0' || *p > '9') return nullptr;
    int64_t v = 0;
    int digits = 0;
    for (; *p >= '0' && *p <= '9'; p++)
        if (++digits > 10) return nullptr;
        else v = v * 10 + (*p - '0');
    v = negative ? -v : v;
    if (v < INT32_MIN || v > INT32_MAX) return nullptr;
    *out = (int32_t)v;
    return p;
}

// Returns the number of pairs, 0 for a blank line and -1 for a malformed one. With null `frames`
// it only checks and counts; otherwise it appends at *count, and pairs stored before an error stay
// there. " 0,10, 5,20," gives 2.
int32_t TrendParsePointLine(const char* line, int32_t* frames, int32_t* values, int32_t room, int32_t* count)
{
    int32_t pairs = 0;
    const char* p = SkipBlanks(line);
    while (*p) {
        int32_t f, v;
        // The order of the tests matters: each number must have parsed before the pointer it
        // returned is read.
        if (!(p = ReadNumber(p, &f)) || *p++ != ',' || !(p = ReadNumber(p, &v))) return -1;
        // The comma after a pair is optional, so the last pair of a line may stand without one.
        if (*p == ',') p++;
        p = SkipBlanks(p);
        pairs++;
        if (!frames) continue;
        if (*count >= room) return -1;
        frames[*count] = f;
        values[*count] = v;
        (*count)++;
    }
    return pairs;
}

struct TrendFileHeader {
    int32_t Frames, Lower, Upper, TwoState;
};

static int ParseHeader(const char* header, TrendFileHeader* h)
{
    const char* p = header ? strchr(header, ']') : nullptr;
    // CompareNoCaseN gives 0 on a match. The prefix test also turns away "NoTrend[" lines, which
    // have no point lines after them.
    if (!p || CompareNoCaseN(header, "Trend[", 6) != 0) return 1;
    // The same order as TrendWriteProjectLine puts the numbers after the bracket.
    int32_t* fields[] = {&h->Frames, &h->Lower, &h->Upper, &h->TwoState};
    p++;
    for (int32_t* field : fields)
        if (!(p = ReadNumber(SkipBlanks(p), field))) return 1;
    return h->Frames < 1 ? 1 : 0;
}

// The file's points on the present frames: strictly rising, from 0 to the last frame.
static int32_t SettlePoints(int32_t* frames, int32_t* values, int32_t n, int32_t fileFrames)
{
    int32_t kept = 0, last = TimeLineFrames() - 1;
    for (int32_t i = 0; i < n; i++) {
        if (frames[i] < 0 || frames[i] >= fileFrames || (i > 0 && frames[i] <= frames[i - 1])) return 0;
        // On a one-frame time line every point lands on frame 0: the first one holds.
        if (last == 0 && kept > 0) continue;
        int64_t f = fileFrames > 1 ? (int64_t)frames[i] * last / (fileFrames - 1) : 0;
        // Points that fall on one frame are merged and the later one stays. From 11 file frames to
        // 6, frames 4 and 5 both give 2, so the value from 5 is kept.
        if (kept > 0 && frames[kept - 1] == (int32_t)f) kept--;
        frames[kept] = (int32_t)f;
        values[kept++] = values[i];
    }
    return kept;
}

// The points as the trend's, with a point at frame 0 and at the last frame (the nearest
// point's value) when the file had none there. The trend has room for n + 2 points.
static void TakePoints(TrendRecord* t, const int32_t* frames, const int32_t* values, int32_t n)
{
    // Needs at least one point, since the first and last values are read. On a ten-frame film,
    // points at 3 and 7 become 0, 3, 7 and 9, the outer two repeating their neighbours' values.
    int32_t k = 0;
    if (frames[0] != 0) {
        t->PointFrames[k] = 0;
        t->PointValues[k++] = values[0];
    }
    memcpy(t->PointFrames + k, frames, (size_t)n * sizeof(int32_t));
    memcpy(t->PointValues + k, values, (size_t)n * sizeof(int32_t));
    k += n;
    if (t->PointFrames[k - 1] != TimeLineFrames() - 1) {
        t->PointFrames[k] = TimeLineFrames() - 1;
        t->PointValues[k++] = values[n - 1];
    }
    t->PointCount = k;
}

// The two point arrays with room for at least `need` of at most `cap` points, the first `n`
// carried over. 0, or 1 (the old arrays stay).
static int GrowPointArrays(int32_t** frames, int32_t** values, int32_t* room, int32_t n, int32_t need,
                           int32_t cap)
{
    int32_t grown = *room;
    while (grown < need) grown = grown > cap / 2 ? cap : grown * 2;
    int32_t* f = NewArray(grown, "trfx");
    int32_t* v = NewArray(grown, "trfy");
    if (!f || !v) {
        if (f) MemFree(f);
        if (v) MemFree(v);
        return 1;
    }
    if (n > 0) {
        memcpy(f, *frames, (size_t)n * sizeof(int32_t));
        memcpy(v, *values, (size_t)n * sizeof(int32_t));
    }
    MemFree(*frames);
    MemFree(*values);
    *frames = f;
    *values = v;
    *room = grown;
    return 0;
}

// Moves the caller's reading position past a trend that is not wanted. 1 means the header was no
// trend and no line was taken, 2 that a point line was malformed.
int TrendSkipProjectLines(const char* header, const char* (*nextLine)(void* context), void* context)
{
    TrendFileHeader h;
    if (ParseHeader(header, &h)) return 1;
    int32_t pairs = TREND_POINTS_PER_LINE, none = 0;
    while (pairs == TREND_POINTS_PER_LINE) {
        const char* line = nextLine(context);
        // A line short of the full number of pairs is the last one; a missing line counts as zero
        // pairs and a malformed one as -1, so both end the loop too.
        pairs = line ? TrendParsePointLine(line, nullptr, nullptr, 0, &none) : 0;
    }
    return pairs < 0 ? 2 : 0;
}

// Reads the points into temporary arrays and creates the trend after they have been accepted, so a
// bad file makes no trend. 1 stands for unusable input, 2 for lack of memory.
int TrendReadProjectLines(const char* header, int32_t* variable, const char* (*nextLine)(void* context),
                          void* context)
{
    TrendFileHeader h;
    if (ParseHeader(header, &h) || !variable) return 1;
    // A header may claim a million frames over a few points: the arrays grow with the points
    // read, never past one point per frame.
    const int32_t cap = (h.Frames < (1 << 20) ? h.Frames : (1 << 20)) + 1;
    int32_t room = cap < 64 ? cap : 64;
    int32_t* frames = NewArray(room, "trfx");
    int32_t* values = NewArray(room, "trfy");
    int rc = frames && values ? 0 : 2;
    int32_t n = 0, pairs = TREND_POINTS_PER_LINE, none = 0;
    // Every point line is taken, also when the points cannot be kept (no memory, or more of
    // them than frames): the caller reads on after the last of them.
    while (pairs == TREND_POINTS_PER_LINE) {
        const char* line = nextLine(context);
        // A first pass only counts, so the room can be checked and enlarged before the second pass
        // stores the same line.
        pairs = line ? TrendParsePointLine(line, nullptr, nullptr, 0, &none) : 0;
        if (rc != 0 || pairs == 0) continue;
        // Testing against cap - n keeps the need within the cap, which GrowPointArrays relies on.
        if (pairs < 0 || pairs > cap - n)
            rc = 1;
        else if (n + pairs > room && GrowPointArrays(&frames, &values, &room, n, n + pairs, cap))
            rc = 2;
        else
            TrendParsePointLine(line, frames, values, room, &n);
    }
    if (rc == 0) n = SettlePoints(frames, values, n, h.Frames);
    if (rc == 0 && n < 1) rc = 1;
    TrendRecord* t = nullptr;
    if (rc == 0) {
        t = TrendCreate(variable, TrendParameterIdOfVariable(variable), h.Lower, h.Upper, (int16_t)(h.TwoState != 0));
        // The points and up to two added ends must fit before TakePoints copies them, as it does
        // no checking of its own.
        if (!t || TrendRoom(t) < n + 2) rc = 2;
    }
    if (rc == 0) {
        // Set again because TrendCreate may have returned a trend that already existed with other
        // extents. The upper one is kept above the lower as there.
        t->Lower = h.Lower;
        t->Upper = h.Upper > h.Lower ? h.Upper : h.Lower + 1;
        t->TwoState = (int16_t)(h.TwoState != 0);
        TakePoints(t, frames, values, n);
        TrendEvaluate(t);
    }
    // The temporary arrays are freed on success and failure alike, as TakePoints copied what it
    // needed; the trend itself belongs to the table.
    if (frames) MemFree(frames);
    if (values) MemFree(values);
    return rc;
}
