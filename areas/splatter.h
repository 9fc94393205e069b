// Splatter: the current operation applied once per random blob over the selection. The
// execution driver calls SplatterBegin, then SplatterBlob before each pass, then SplatterEnd.
#pragma once
#include <cstdint>

struct ImageRecord;

// Keeps the mask, box, tool mode, a whole copy of the view's image for undo and the undo
// depth. 0, or 1 without a mask or memory for its copy (then the passes place no blobs).
int SplatterBegin(int32_t viewIndex);
// Makes blob k the mask, cut to the kept selection unless blobs stay in from its edge. 0, or 1.
int SplatterBlob(int32_t viewIndex, int32_t blob);
// Puts the selection, tool mode and undo depth back, the operation region over every blob,
// and one undo step over all passes. 0, or 1 when the kept mask could not be put back.
int SplatterEnd(int32_t viewIndex);
// Places blob k (SelectionBox, SelectionCentre) for an image of that size, from the state
// SplatterBegin kept.
void SplatterPlaceBlob(int32_t blob, int32_t imageWidth, int32_t imageHeight, const ImageRecord* image);
// Frees what a splatter kept (tests, and a Begin without an End).
void SplatterReset(void);

// The C library's generator: s = s * 214013 + 2531011, draws (s >> 16) & 0x7FFF.
extern uint32_t SplatterRandState;
int32_t SplatterRand(void);
// Advances the state by n draws in O(log n).
void SplatterRandSkip(uint64_t n);
