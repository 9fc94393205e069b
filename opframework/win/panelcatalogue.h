// The operations' panels as the panel machinery reaches them: the command rows of each family
// of groups, and the built-in fill, painting, scroll and typed-value code of the operations that
// bring no panel slots of their own. catalogue fills the table at start-up; until then a
// panel runs no rows, binds no bar or box and leaves its template's controls as they are.
#pragma once
#include <windows.h>

#include <cstdint>

#include "opframework/panellogic.h"
#include "opframework/win/panelcommands.h"

struct PanelCatalogueTable {
    const PanelCommandTable* const* Families;   // the command rows, family after family
    int32_t FamilyCount;
    // The built-in fill of the operation's controls (bars, checks, captions, combos, read-outs).
    void (*Fill)(HWND dialog, int32_t opId, int32_t opIndex);
    // The swatches, strips and graphs drawn over the operation's statics; frame: their frames too.
    void (*Swatches)(HWND dialog, int32_t opId, int32_t opIndex, int frame);
    // The variable a bar drives: 0 bound, 1 not (out cleared).
    int (*FindSlider)(int32_t opId, int32_t bar, PanelBinding* out);
    // An arrow changed the bar's value: what moves with it (before the bar takes its position).
    void (*ArrowStepped)(HWND dialog, int32_t bar);
    // After every scroll of a bar of the operation, whether or not a value changed.
    void (*Scrolled)(HWND dialog, int32_t bar);
    // A bound value changed by a bar or a typed number (control: that bar or box): the
    // read-outs that show it.
    void (*ValueChanged)(HWND dialog, int32_t control);
    // A box left by the focus that stores what it holds itself: 1 when it was one.
    int (*StoreBox)(HWND dialog, int32_t edit);
    // The variable a box drives: 0 bound, 1 not (out cleared).
    int (*FindEdit)(int32_t opId, int32_t edit, PanelBinding* out);
    // A box left by the focus that is bound to no variable.
    void (*UnboundBox)(HWND dialog, int32_t edit);
    // The rows' "load a source image" and "trend of a parameter": 0 done.
    int (*LoadSource)(void);
    int (*OpenTrend)(uint32_t paramId);
};

extern PanelCatalogueTable PanelCatalogue;

// Back to the entries that do nothing (tests, and before start-up).
void PanelCatalogueReset(void);
