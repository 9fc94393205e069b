// Trends: a curve over the frames for one integer parameter on one time-line level. Control
// points (frame, value) give a value for every frame, by straight lines or a spline; applying
// an operation's settings for a frame gives every trended parameter its trend's value there.
#pragma once
#include <cstdint>
#include <cstdio>

#include "core/safefile.h"
#include "display/viewtable.h"

// TrendRecord ("ntre"). PointFrames rise strictly from 0 to FrameCount - 1; the three arrays
// have room for FrameCount + 2 entries (TrendRoom).
struct TrendRecord {
    int32_t* Var;            // the integer parameter it drives
    uint32_t ParamId;        // the parameter's caption id
    HostWindow Window;       // its trend window, null while closed
    int32_t Lower, Upper;    // extents: the range shown and the limits of edits; Upper > Lower
    int32_t ClampLow, ClampHigh;   // typed-entry limits of the spline; -99999 / 99999: none
    int32_t Period;          // 0, or 360 for angles
    int32_t PointCount;      // at least 2
    int32_t SelectedPoint;
    int32_t* PointFrames;    // "trnx"
    int32_t* PointValues;    // "trny"
    int32_t* FrameValues;    // "trna": the value of every frame
    int16_t TwoState;        // a check-box parameter (entry limits 0 and 1)
    int32_t PlotLeft, PlotTop, PlotRight, PlotBottom;
    int16_t ButtonsMade;
    int16_t Splined;         // 0 straight lines, 1 spline
    int32_t Level;           // time-line level, from 0
};

enum {
    TREND_TABLE_FIRST = 20,
    TREND_TABLE_STEP = 16,
    TREND_NO_LOW_LIMIT = -99999,
    TREND_NO_HIGH_LIMIT = 99999,
    TREND_POINTS_PER_LINE = 20,   // pairs on a full point line of a settings file
    // The three area transparency settings (and feathering), trendable like parameters.
    TREND_ID_TRAN_LEVEL = 14710,
    TREND_ID_TRAN_EDGE = 14720,
    TREND_ID_TRAN_GROW = 14730,
    TREND_ID_FEATHER = 14731
};

extern TrendRecord** TrendTable;   // "trds", then "ttds" when it grows
extern int32_t TrendCount;
extern int32_t TrendCapacity;
extern TrendRecord* CurrentTrend;  // made or found by the last TrendWindowOpen
extern int32_t* TrendLevelMap;     // "tior" while a level renumbering runs
extern int16_t TrendWindowsAllowed;   // 0 while the file readers restore trends

// Entries each array of a trend has room for.
int32_t TrendRoom(const TrendRecord* trend);
// The values of every frame from the points (after any change of points, flag or count).
void TrendEvaluate(TrendRecord* trend);

TrendRecord* TrendCreate(int32_t* variable, uint32_t paramId, int32_t lower, int32_t upper, int16_t twoState);
TrendRecord* TrendFindForVariable(const int32_t* variable);
TrendRecord* TrendFind(const int32_t* variable, int32_t level);
int32_t TrendIndexOfVariable(const int32_t* variable);
int TrendApplyToVariable(int32_t* variable, int32_t frame);
int TrendApplyToOperation(int32_t opId, int32_t frame);
int TrendSetPoint(TrendRecord* trend, int32_t frame, int32_t value);
int TrendPointsFromOpTrack(TrendRecord* trend);
struct OpSettingsRecord;
int TrendSetPointsFromOpCell(const OpSettingsRecord* record, int32_t level, int32_t frame);
int TrendDelete(const int32_t* variable);
// Removes one trend (window, arrays, record) from the table.
void TrendRemove(TrendRecord* trend);
int TrendsFreeAll(void);
// Every trend's arrays have room for count + 2 entries afterwards. 0, or 1 when memory ran out.
int TrendsReserveFrames(int32_t count);
int TrendsResizeFrames(int32_t oldCount, int32_t newCount);
int TrendsSwapLevels(int32_t a, int32_t b);
int TrendsLevelMapBegin(void);
int TrendsLevelMapEnd(void);
uint32_t TrendParameterIdOfVariable(const int32_t* variable);
uint32_t TrendParamIdFromCaption(const char* caption);
// Part of the trends' interface, kept for its callers; the program itself does not call it.
uint32_t TrendParamIdFromCaptionInOp(int32_t opId, const char* caption);
// The caption text of a trendable id (an operation's caption or a transparency one), or null.
const char* TrendCaptionOfId(uint32_t paramId);
// The variable of a transparency id (14710, 14720, 14730, 14731), or null.
int32_t* TrendTransparencyVariable(uint32_t paramId);

// Opens (or finds) the trend of a parameter on the current level; its window follows when
// windows are allowed. 0.
int TrendOpenForParameter(uint32_t paramId);
// The same for the rows of one operation only (0: every operation), as the file readers use it:
// a caption id that several operations share opens only the cell's own parameter.
int TrendOpenForParameterInOp(int32_t opId, uint32_t paramId);
// The same for a trend of that level whatever the windows show (a file names the level); a
// level outside 0..99 falls back to the windows' choice.
int TrendOpenOnLevel(int32_t opId, uint32_t paramId, int32_t level);
// Finds the variable's trend on the current level or makes it (with the entry limits and
// period); CurrentTrend becomes it and, when windows are allowed, its window is shown.
// 0, or 1 when no trend could be made or its window could not be shown.
int TrendWindowOpen(int32_t* variable, uint32_t paramId, int32_t opId, int32_t lower, int32_t upper,
                    int16_t twoState, int32_t entryMin, int32_t entryMax, int32_t period);

// ---- Trend lines of op-settings and project files ----
// "Trend[key] frames lower upper twostate", then the points " f,v," twenty to a line; the
// last point line is shorter (empty after a multiple of twenty), lines ended by CR LF. The
// key is the caller's: the settings files use the parameter id. 0, or 1 when a write failed.
int TrendWriteProjectLine(SafeFile* file, const int32_t* variable, const char* name);
// Reads the pairs " f,v," of one point line into frames/values from index *count on (at most
// room entries in all); returns the number of pairs the line held, -1 when it is malformed or
// they do not fit. With frames null the pairs are only counted.
int32_t TrendParsePointLine(const char* line, int32_t* frames, int32_t* values, int32_t room, int32_t* count);
// The trend a "Trend[" header and its point lines describe, made for the variable: the key
// between the brackets is not looked at; nextLine hands out the following lines (null at the
// end). Points of another frame count are rescaled to the present one. 0 read; 1 malformed
// (nothing made); 2 no trend could be made.
int TrendReadProjectLines(const char* header, int32_t* variable, const char* (*nextLine)(void* context),
                          void* context);
// Takes the point lines after such a header as TrendReadProjectLines takes them, keeping
// nothing: 0 when every one read as points; 1 for a header that is none (no line taken);
// 2 when a line taken held no points (it was the last one taken).
int TrendSkipProjectLines(const char* header, const char* (*nextLine)(void* context), void* context);

// Forgets every trend without freeing (tests).
void TrendsReset(void);
