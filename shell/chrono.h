// The chronograph: times a piece of work and shows and logs its start, end and duration.
#pragma once
#include <cstdint>

// The start time in milliseconds of the day.
int32_t ChronoBegin(const char* action);
// The elapsed milliseconds since start.
int32_t ChronoEnd(int32_t start, const char* action);
