// Which thread of a banded run the code runs on: the window thread is slot 0, each band
// thread of the operation framework a slot of its own. Code that keeps scratch state while it
// works (a row cache, running sums) keeps one set per slot, so two bands never share one.
#pragma once
#include <cstdint>

enum { THREAD_SLOTS = 64 };   // the most threads a banded run uses

extern thread_local int32_t ThreadSlot;   // 0 .. THREAD_SLOTS - 1; 0 outside the band threads
