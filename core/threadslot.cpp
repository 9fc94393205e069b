// The running thread's slot (core/threadslot.h).
#include "core/threadslot.h"

thread_local int32_t ThreadSlot;
