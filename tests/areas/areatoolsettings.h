// Every area-tool setting an area object carries: set to one of two hands whose every value
// differs from the other's (what the user has, what a cell's object brings; the I-shape's
// outline is the test's own), and written out by the record's own fields for a test that
// compares them before and after a run.
#pragma once
#include <cstdio>
#include <string>

#include "areas/areasettings.h"
#include "areas/ishape.h"
#include "areas/selection.h"
#include "display/colorutil.h"
#include "display/outline.h"
#include "opframework/runsettings.h"
#include "services/selectionstate.h"
#include "services/shellstate.h"
#include "tests/core/recordtext.h"

// The cell's hand keeps its area a plain one: no option that inverts, keys or combines it.
// Every string and number differs from the other hand's.
inline void SetAreaToolSettings(bool cell)
{
    FontW = cell ? 1.5f : 0.75f, FontH = cell ? 2.0f : 1.25f;
    FontRot = cell ? 30.0f : -12.5f, FontShear = cell ? 0.25f : -0.5f;
    snprintf(AreaFontFace, sizeof AreaFontFace, "%s", cell ? "Courier New" : "Times New Roman");
    AreaFontHeight = cell ? -31 : -17;
    snprintf(CurrentShapeName, sizeof CurrentShapeName, "%s", cell ? "Cell shape" : "User shape");
    Feathering = cell ? 40 : 100;
    RoundRectPercent = cell ? 20 : 70;
    // The user's transparency changes nothing: the soft edge shows whole.
    TranLevel = cell ? 200 : 255, TranEdge = cell ? 10 : 0, TranGrow = cell ? 90 : 100;
    SelectionCombineMode = cell ? MODIFY_NONE : MODIFY_UNION;
    ExcludeArea = cell ? 0 : 1;
    ColorKeyOption = cell ? 0 : 1;
    DiscriminatorOn = cell ? 0 : 1;
    const int32_t from[2][3] = {{5, 15, 25}, {30, 40, 50}}, to[2][3] = {{90, 95, 99}, {180, 190, 200}};
    const int32_t key[2][3] = {{200, 150, 100}, {10, 20, 30}}, range[2][3] = {{7, 8, 9}, {21, 22, 23}};
    for (int c = 0; c < 3; c++) {
        DiscriminatorFrom[c] = from[cell][c], DiscriminatorTo[c] = to[cell][c];
        KeyColor[c] = key[cell][c], KeyRgbRange[c] = range[cell][c];
    }
    KeyMode = cell ? 1 : 2;
    SplatterOption = cell ? 1 : 0;
    SplatterNumber = cell ? 12 : 30, SplatterSeed = cell ? 5 : 77, SplatterSizing = cell ? 150 : 60;
    SplatterRects = cell ? 1 : 0, SplatterHoldSquare = cell ? 0 : 1, SplatterInFromEdge = cell ? 1 : 0;
    TypedTextSet(cell ? "cell text" : "user text");
}

// The record whole by its own fields, and the typed text beside it.
inline std::string AreaToolSettingsText(void)
{
    return RecordText(AreaToolStateFields, &AreaToolState) + "; typed \"" + (TypedText ? TypedText : "(none)") + "\"";
}
