// The way the placed-source operations (and Apply Canvas and Add Texture) reach the source
// image: its own pixels, locked for the run, or the undo copy when the source is the action
// image itself, so that results never feed back.
#pragma once
#include <cstdint>

struct ImageRecord;

struct SourceRead {
    const uint8_t* Pixels;
    const uint32_t* Rows;   // row y starts at pixel Rows[y]
    int32_t W, H;
    ImageRecord* Locked;    // the source image when it was locked here
};

// 0, or 1 (after message 70 when the source cannot be locked). A source without its alpha
// flag is made opaque first.
int OpenPlacedSource(SourceRead* s);
void ClosePlacedSource(SourceRead* s);

inline const uint8_t* SourceAt(const SourceRead& s, int32_t x, int32_t y)
{
    return s.Pixels + ((size_t)s.Rows[y] + (size_t)x) * 4;
}
