// The exposure sheet's ".tml" files: the whole sheet or, for Export, the selection; reading
// a whole sheet or merging a file into the selection. Sheet files carry SHEET_FILE_MARK, so
// their cells return to the columns they were written from.
#include "animation/animhost.h"
#include "animation/imagecell.h"
#include "animation/sheet.h"
#include "animation/timelinefile.h"
#include "animation/tmlfile.h"
#include "core/messages.h"
#include "services/filmstate.h"

int16_t SheetSectionMode;

int SheetWrite(const char* path)
{
    int32_t c0 = 0, f0 = 0, c1 = SheetUsedColumns() - 1, f1 = TimeLineModel.FrameCount - 1;
    if (SheetSectionMode) SheetSelectionBounds(&c0, &f0, &c1, &f1);
    SafeFile out;
    if (!path || SafeFileOpen(&out, path)) {
        ShowNumberedMessage2(84, 0, path);
        return 1;
    }
    int rc = TmlWriteHeader(&out, path) | TmlLine(&out, SHEET_FILE_MARK);
    if (!SheetColumns) rc |= TmlLine(&out, "* Empty TimeLine");
    for (int32_t c = c0; SheetColumns && c <= c1; c++) {
        if (!SheetSectionMode) rc |= TmlWriteLevelTrends(&out, c);
        for (int32_t f = f0; f <= f1; f++) {
            uintptr_t cell = (uintptr_t)SheetCellAt(c, f);
            rc |= TmlWriteCell(&out, "ACT", c - c0 + 1, f - f0 + 1, cell, SheetSectionMode ? c : -1);
        }
    }
    if (TmlFinish(&out, rc, path)) return 1;
    if (!SheetSectionMode) SheetChanged = 0;
    return 0;
}

int SheetRead(const char* path)
{
    TmlSource source;
    if (TmlReadHeader(&source, path)) return 1;
    TmlReadTarget target = {1, 0, 0, SheetSectionMode};
    int32_t lastColumn, lastFrame;
    if (SheetSectionMode) SheetSelectionBounds(&target.OriginColumn, &target.OriginFrame, &lastColumn, &lastFrame);
    // A load replaces the sheet, a merge adds to it; either only with a file read whole.
    int rc = TmlReadBody(&source, &target, path, SheetSectionMode ? nullptr : SheetClearAll);
    TmlClose(&source);
    if (rc) return 1;
    AnimHost.SheetRedraw();
    return 0;
}
