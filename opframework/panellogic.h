// What the operation panel does with numbers, apart from the windows: how a scroll code steps
// and clamps the variable a bar is bound to, and how a typed number is committed to it. Which
// variable each operation's bars and boxes drive is the catalogue's (catalogue/panelrows.h).
//
// Bar positions: one convention everywhere. A bar for min..max has the range 0..max-min and
// the position max-value, so the upper arrow (towards position 0) raises the value and a
// thumb at p reads back as max-p.
#pragma once
#include <cstdint>

// What a bar or a box is bound to. Value null: bound to nothing.
struct PanelBinding {
    int32_t* Value;
    int32_t Min, Max;
    int32_t Bar;       // the spin bar, 0 none
    int32_t Edit;      // the partner edit box, 0 none
};

// Applying one scroll code (0 line up .. 5 thumb track) to a binding.
struct PanelStep {
    int32_t Changed;   // the code was one that sets the value
    int32_t SetBar;    // the bar's position must become BarPos
    int32_t BarPos;
    int32_t Show;      // the edit box shows the new value
};
PanelStep PanelScrollStep(const PanelBinding& b, int32_t code, int32_t thumb);
// The bar's range and position for a value in min..max.
int32_t PanelBarMax(int32_t minimum, int32_t maximum);
int32_t PanelBarPos(int32_t value, int32_t maximum);

// A typed number committed to a binding: clamped and stored. 1 when the stored value changed.
int PanelCommitTyped(const PanelBinding& b, int32_t typed);
