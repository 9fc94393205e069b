// The source samplers that several operations share: a second image stretched over the
// selection box, and the running operation's unchanged copy at a fractional position. Missing
// neighbours count as transparent black; neither ever fails.
#pragma once
#include <cstdint>

// The source image (the run's SourceImage) stretched so that its first and last columns and
// rows fall on the selection box's sides, at image position (x, y): a word, R in the low byte.
uint32_t SampleSourceStretched(int32_t x, int32_t y);
// The undo copy of the running operation at (x, y), the left or upper neighbour held inside it.
uint32_t SampleSourceBilinear(double x, double y);
