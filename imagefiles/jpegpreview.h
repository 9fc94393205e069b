// The JPEG quality preview's state and its figures: the image saved as JPEG to a temporary
// file and loaded back, the amplified difference, the sizes, compression and 56k time, and
// the scrolling of the three pictures. The dialog (imagefiles/win) shows them.
#pragma once
#include <cstdint>

#include "core/text.h"

struct ImageRecord;

struct JpegPreviewRecord {
    ImageRecord* Source;       // not owned
    ImageRecord* Compressed;   // the temporary file loaded back (owned)
    ImageRecord* Delta;        // "delta", the source's size (owned)
    int32_t PreviewQuality;    // kept between openings (100 at start)
    int32_t SavedQuality;      // JPEGQuality when the dialog opened
    int32_t Gain;              // 0..100, kept (2 at start)
    char TempName[200];        // editable, kept; empty: a name of our own is made
    char Created[QV_MAX_PATH]; // the temporary file this run created (deleted on close)
    char Allowed[QV_MAX_PATH]; // a file of someone else's the user allowed to be overwritten
    int64_t SourceSize;        // width x height x 3
    int64_t CompressedSize;    // the file's length, 0 when it cannot be opened
    int32_t Percent;           // 100 - trunc(compressed / (source / 100.0))
    int32_t Seconds;           // trunc(compressed / 5600.0)
    int32_t FrameWidth, FrameHeight;
    int32_t ScrollX, ScrollY;
    int16_t Dragging;
    int16_t Accepted;
    int16_t LiveUpdate;
};
extern JpegPreviewRecord JpegPreview;

// Start-up values: quality 100, gain 2, no name yet, no images.
void JpegPreviewReset(void);

// Percent and seconds of the sizes in JpegPreview.
void JpegPreviewFigures(void);
// The two read-out texts (room for 128 bytes each): sizes and compression, transfer time;
// only the source size and "-" while there is no compressed image.
void JpegPreviewTexts(char* sizes, char* time);
// 1 + 25 with Shift, + 50 with Alt, + 100 with Ctrl (1 with none held).
int32_t JpegPreviewArrowStep(int shift, int alt, int ctrl);
// Scroll by (dx, dy), held to 0..max(0, image size - frame size).
void JpegPreviewScroll(int32_t dx, int32_t dy);
// The difference image from the source and the compressed image: (|dR|+|dG|+|dB|) x gain,
// at most 255, grey and opaque. 0 done; 1 when an image is missing, of another size or
// cannot be locked (nothing changed).
int JpegPreviewDelta(void);

// The temporary file the next compression writes (room for QV_MAX_PATH): the name in the
// dialog with the JPEG extension. The answer tells whether it may be written:
enum { JPEGTEMP_WRITE = 0, JPEGTEMP_ASK = 1 };
// JPEGTEMP_ASK: the file exists, this run did not create it and the user has not allowed it.
int JpegPreviewTempTarget(char* path);
// One compression of the source into the temporary file at the current JPEG quality, loaded
// back, measured and compared. 0 done; 1 when the save or the load failed (no compressed image
// then, sizes 0).
int JpegPreviewCompress(void);
// The dialog closes: the quality chosen is kept as the preview quality, the JPEG quality put
// back, the owned images destroyed and the temporary file this run created removed.
void JpegPreviewClose(void);
