// The arithmetic that follows a step of a panel's bar or a typed number. No window is touched
// here.
#include "opframework/panellogic.h"

#include "core/numeric.h"

// Converts between a bound variable and its bar's position, which counts down from the maximum,
// and clamps what is stored. Differences and steps are computed in 64 bits, so extreme limits
// cannot overflow before clamping.
int32_t PanelBarMax(int32_t minimum, int32_t maximum)
{
    int64_t span = (int64_t)maximum - minimum;
    return span < 0 ? 0 : span > 0x7FFFFFFF ? 0x7FFFFFFF : (int32_t)span;
}

int32_t PanelBarPos(int32_t value, int32_t maximum)
{
    int64_t p = (int64_t)maximum - value;
    return p < 0 ? 0 : p > 0x7FFFFFFF ? 0x7FFFFFFF : (int32_t)p;
}

static int32_t ClampWide(int64_t v, int32_t lo, int32_t hi)
{
    if (v < lo) return lo;
    return v > hi ? hi : (int32_t)v;
}

PanelStep PanelScrollStep(const PanelBinding& b, int32_t code, int32_t thumb)
{
    PanelStep step = {};
    if (!b.Value) return step;
    int64_t v = *b.Value;
    switch (code) {
    case 0: v += 1; break;
    case 1: v -= 1; break;
    case 2: v += 10; break;
    case 3: v -= 10; break;
    case 4:
    case 5: v = (int64_t)b.Max - thumb; break;
    default: return step;
    }
    *b.Value = ClampWide(v, b.Min, b.Max);
    // Set even when clamping leaves the value as it was.
    step.Changed = 1;
    step.Show = 1;
    step.SetBar = code != 5;
    // For 0..100, code 4 with the thumb at 30 stores 70 and keeps 30; code 0 then stores 71 and
    // gives 29.
    step.BarPos = code == 4 ? thumb : PanelBarPos(*b.Value, b.Max);
    return step;
}

int PanelCommitTyped(const PanelBinding& b, int32_t typed)
{
    if (!b.Value) return 0;
    int32_t v = ClampInt(typed, b.Min, b.Max);
    if (v == *b.Value) return 0;
    *b.Value = v;
    return 1;
}
