// The words at the head of the AVI worker's mailbox (imagefiles/aviworker.h) as the program
// and its worker both use them: each watches the other's word for a moment before it sleeps.
// Inline, so that the worker, which links none of the program's libraries, watches as the
// program does.
#pragma once
#include <windows.h>

#include <cstdint>

inline volatile LONG* AviMailboxWord(uint8_t* mailbox, uint32_t offset)
{
    return (volatile LONG*)(mailbox + offset);
}

// Watches the word for up to microseconds until it holds value (when equal is set) or holds
// another (when not). True when it did; what the other side put before it may be read then.
inline bool AviWatchWord(volatile LONG* word, uint32_t value, bool equal, uint32_t microseconds)
{
    LARGE_INTEGER now, start, frequency;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    LONGLONG limit = frequency.QuadPart * microseconds / 1000000;
    do {
        for (int i = 0; i < 64; i++) {
            if (((uint32_t)*word == value) == equal) {
                MemoryBarrier();
                return true;
            }
            YieldProcessor();
        }
        QueryPerformanceCounter(&now);
    } while (now.QuadPart - start.QuadPart < limit);
    return false;
}
