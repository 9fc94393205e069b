// The filmstrip's display bitmaps: the strip's geometry for a window size, and each film frame
// sampled down to the display frame size and converted into the packed bitmap "FmhDIB" at the
// display depth (error diffusion in the reduced depths). The bitmap is a plain block, so all of
// this runs natively; animation/win/filmrender.cpp makes the palette and the screen bitmaps.
#pragma once
#include <cstdint>

struct DibHeader;
struct ImageRecord;

enum {
    FILM_CONTROL_HEIGHT = 50,   // the control area below the band
    FILM_FRAME_GAP = 3
};

// The strip geometry, and what it was computed for.
struct FilmLayoutRecord {
    int32_t BandHeight;     // H
    int32_t ClientWidth;    // W
    int32_t Pitch;          // sprocket pitch P
    int32_t HoleSize;       // S
    int32_t FrameGap;
    int32_t FrameHeight;    // DH
    int32_t FrameBottom;
    int32_t FrameWidth;     // DW
    int32_t StripLength;    // L
    int32_t StripOffset;    // x of the strip's start from the client's left edge
    int32_t* ColumnMap;     // "fmxoff": DW + 1 film columns
    int32_t* RowMap;        // "fmyoff": DH film pixel indices of the rows, bottom row first
    int32_t FilmWidth, FilmHeight, FrameCount, Depth;
};
extern FilmLayoutRecord FilmLayout;
extern void* FilmDisplayBlock;   // the last "FmhDIB" (a DibMemory handle)

// Lays the strip out for a client width and band height and centres it on FilmCurrentFrame.
// 0, or 1 after message 22 when the maps cannot be made.
int FilmStripLayout(int32_t clientWidth, int32_t bandHeight);
// x of frame f's strip start when frame f is centred.
int32_t FilmCentredOffset(int32_t frame);
// The frames of the count whose cells lie at least partly within the client width at the
// strip's offset: *first .. *last, none when *last < *first. Only these need bitmaps to paint.
void FilmShownFrames(int32_t count, int32_t* first, int32_t* last);

// Bits per pixel, colour-table entries and row bytes of the film bitmap at a display depth
// (an unknown depth is shown as 256 grey).
int32_t FilmDepthBits(int32_t depth);
int32_t FilmDepthColors(int32_t depth);

// Steps before the frames: lays out again when the film size, frame count, depth or band
// height changed (every frame is then dirty), replaces *block by a new locked "FmhDIB" with
// header and colour table, and readies the error rows. The locked header, or null after the
// message (the layout's, or numbered message 0).
DibHeader* FilmRenderBegin(int32_t clientWidth, int32_t bandHeight, int32_t depth, void** block);
// One frame into the block's pixels. 0; 1 when the frame cannot be locked; 2 when it is not
// at the size the layout was made for (nothing written).
int FilmRenderFrame(ImageRecord* frame, DibHeader* header, int32_t depth);

// Frees the maps and forgets the block (shut-down); FilmRenderReset forgets without freeing.
void FilmRenderFree(void);
void FilmRenderReset(void);
