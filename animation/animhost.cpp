// The quiet defaults of the animation model's window seam: no window exists.
#include "animation/animhost.h"

static void Nothing(void) {}
static void NoInvalidate(int) {}
static int CannotOpen(void) { return 1; }
static int NoTrendWindow(TrendRecord*, int32_t) { return 0; }
static void NoTrendRepaint(TrendRecord*) {}
static void NoPanel(int32_t, int32_t) {}

static const AnimHostCallbacks QuietAnimHost = {
    Nothing, Nothing, NoInvalidate, CannotOpen, NoTrendWindow, NoTrendRepaint, NoTrendRepaint, NoPanel, Nothing,
};

AnimHostCallbacks AnimHost = QuietAnimHost;

void AnimHostReset(void)
{
    AnimHost = QuietAnimHost;
}
