// The records the program and its AVI worker exchange in their mailbox, the count of a packed
// bitmap's bytes both sides use, and the program's checks of the answers. The worker runs the
// platform's AVI library and codecs, which can fail in any way on a damaged file; so nothing
// it says is used unchecked.
#pragma once
#include <cstdint>
#include <cstring>

#include "imagefiles/aviriff.h"

// The worker, beside the program.
#define AVI_WORKER_NAME "qvavird.exe"

// END asks the worker to end; it is not answered.
enum AviRequestKind { AVIREQ_OPEN = 1, AVIREQ_FRAME = 2, AVIREQ_CLOSE = 3, AVIREQ_END = 4 };

// What the worker answers a request with.
enum AviAnswerStatus {
    AVIANS_DONE = 0,
    AVIANS_NO_FRAME = 1,      // FRAME: no codec for the stream, or it decoded no picture
    AVIANS_NO_ROOM = 2,       // FRAME: the picture is larger than its slot
    AVIANS_REFUSED = 3,       // a request the worker cannot take (a bad path, a frame that does not
                              // follow the one its codec holds)
    AVIANS_NO_VIDEO = 98,     // OPEN: no video stream, or no information about it
    AVIANS_NO_HANDLER = 99    // OPEN: the library did not open the file
};

// The mailbox, a small section the program makes for each worker: the worker says who it is
// first, the program puts a request (for AVIREQ_OPEN with the path's bytes after it, no
// terminator) under the next number, and the worker its answer under the request's. Each side watches the other's number for a moment
// before it sleeps on its event, and says so first; the other signals that event only then.
//
//   offset size field
//      0    4   Asked          the program's: the number of the request in the mailbox
//      4    4   Answered       the worker's: the number of the request it answered last
//      8    4   WorkerSleeps   the worker's: 1 while it sleeps on its event, or is about to
//     12    4   ProgramSleeps  the program's: the same for the program
//     16    4   Hello          the worker's: AVI_WORKER_HELLO as soon as it runs
//     20   12   reserved
//     32   32   AviRequest     the program's
//     64  260   path           OPEN: the path's PathBytes bytes
//    328  112   AviAnswer      the worker's
//
// A request, program to worker: 32 bytes.
//
//   offset size field
//      0    4   Magic          "QVAQ"
//      4    4   Kind           AviRequestKind
//      8    4   Index          FRAME: the frame, 0-based
//     12    4   PathBytes      OPEN: the path's bytes in the mailbox, 1 .. AVI_PATH_BYTES - 1
//     16    8   Section        FRAME: the frames' section's handle, valid in the worker
//     24    8   SectionBytes   FRAME: its size, two slots of half of it each: the compressed
//                              frame in the first (AviFrameInput), its picture back in the second
struct AviRequest {
    uint32_t Magic;
    uint32_t Kind;
    int32_t Index;
    uint32_t PathBytes;
    uint64_t Section;
    uint64_t SectionBytes;
};
static_assert(sizeof(AviRequest) == 32, "the request is 32 bytes");

// An answer, worker to program: 112 bytes.
//
//   offset size field
//      0    4   Magic          "QVAA"
//      4    4   Kind           the request's
//      8    4   Status         AviAnswerStatus
//     12    4   Length         OPEN: the video stream's frames
//     16    4   Scale          OPEN: its time scale
//     20    4   Rate           OPEN: its rate
//     24    4   Quality        OPEN: its quality, 0 .. 10000, or -1 for the codec's default
//     28    4   FrameRight     OPEN: the right and bottom of its frame rectangle
//     32    4   FrameBottom
//     36    4   FrameBytes     FRAME: the picture's bytes at the start of its slot
//     40   64   Name           OPEN: the stream's name, not always terminated
//    104    4   Slot           FRAME: the slot the picture is in, 0 or 1
//    108    4   Reserved       0
struct AviAnswer {
    uint32_t Magic;
    uint32_t Kind;
    int32_t Status;
    uint32_t Length;
    uint32_t Scale;
    uint32_t Rate;
    uint32_t Quality;
    int32_t FrameRight;
    int32_t FrameBottom;
    uint32_t FrameBytes;
    char Name[64];
    uint32_t Slot;
    uint32_t Reserved;
};
static_assert(sizeof(AviAnswer) == 112, "the answer is 112 bytes");

// A compressed frame, program to worker, at the start of the frames' section's first slot:
// 32 bytes, then the stream's format (its bitmap header and colour table), then the frame's
// chunk. The codec is begun for the format at a key frame and kept, with the picture it
// decoded, for the frames that follow it, which may change only part of the picture: across
// requests and files, until the next first frame.
//
//   offset size field
//      0    4   Magic          "QVAF"
//      4    4   First          1: the codec begins afresh here; 0: the frame follows the one
//                              the codec holds (the request's Index is that one's + 1)
//      8    4   Handler        the stream header's handler (four letters), or 0
//     12    4   FormatBytes    40 .. the slot's bytes
//     16    4   ChunkBytes     0 a dropped frame: the picture as it stands
//     20   12   reserved       0
struct AviFrameInput {
    uint32_t Magic;
    uint32_t First;
    uint32_t Handler;
    uint32_t FormatBytes;
    uint32_t ChunkBytes;
    uint32_t Reserved[3];
};
static_assert(sizeof(AviFrameInput) == 32, "the compressed frame's record is 32 bytes");

enum {
    AVI_FRAME_INPUT_MAGIC = 0x46415651,   // "QVAF"
    AVI_REQUEST_MAGIC = 0x51415651,   // "QVAQ"
    AVI_ANSWER_MAGIC = 0x41415651,    // "QVAA"
    AVI_WORKER_HELLO = 0x48415651,    // "QVAH"
    AVI_PATH_BYTES = 260,
    AVI_MAILBOX_ASKED = 0,
    AVI_MAILBOX_ANSWERED = 4,
    AVI_MAILBOX_WORKER_SLEEPS = 8,
    AVI_MAILBOX_PROGRAM_SLEEPS = 12,
    AVI_MAILBOX_HELLO = 16,
    AVI_MAILBOX_REQUEST = 32,
    AVI_MAILBOX_PATH = 64,
    AVI_MAILBOX_ANSWER = 328,
    AVI_MAILBOX_BYTES = 440
};
static_assert(AVI_MAILBOX_PATH + AVI_PATH_BYTES <= AVI_MAILBOX_ANSWER, "the path ends before the answer");

// ---- A packed bitmap's bytes ----
// Counted here once, inline, so that the worker, which links none of the program's libraries,
// counts a decoded frame as the program checks it, and the file's check a stored one the same.

// |height| rows of width pixels of bits each, every row padded to 4 bytes.
inline uint64_t AviDibRowsBytes(int32_t width, int32_t height, uint32_t bits)
{
    uint64_t rows = height < 0 ? (uint64_t)(-(int64_t)height) : (uint64_t)height;
    uint64_t stride = ((uint64_t)(uint32_t)width * bits + 31) / 32 * 4;
    // A size no file holds counts as the most there is, never as a small one wrapped round.
    return rows && stride > UINT64_MAX / rows ? UINT64_MAX : stride * rows;
}

// The entries of a colour table: the count the header gives, or a full table at 8 bits and
// fewer when it gives none.
inline uint64_t AviDibColours(uint32_t used, uint32_t bits)
{
    return used ? used : bits >= 1 && bits <= 8 ? (uint64_t)1 << bits : 0;
}

// The bytes of the packed bitmap whose 40-byte header (little-endian) starts at h: the
// header's own size, its colour table and its pixel data, the rows when it is uncompressed,
// else the data size it gives.
inline uint64_t AviDibBytes(const uint8_t* h)
{
    uint32_t size, compression, sizeImage, used;
    int32_t width, height;
    uint16_t bits;
    memcpy(&size, h, 4);
    memcpy(&width, h + 4, 4);
    memcpy(&height, h + 8, 4);
    memcpy(&bits, h + 14, 2);
    memcpy(&compression, h + 16, 4);
    memcpy(&sizeImage, h + 20, 4);
    memcpy(&used, h + 32, 4);
    uint64_t pixels = compression == 0 ? AviDibRowsBytes(width, height, bits) : sizeImage;
    return (uint64_t)size + AviDibColours(used, bits) * 4 + pixels;
}

// What the header of a decoded frame says of it, for the checks of the worker's answers and
// the conversion of the frame alike.
struct AviFrameLayout {
    uint32_t HeaderBytes;      // the header's own size
    int32_t Width, Height;     // Height positive; TopDown when the header's was negative
    int32_t TopDown;
    uint16_t Planes;
    uint16_t BitCount;
    uint32_t Colours;          // table entries
    uint64_t BitsOffset;       // where the rows start
    uint32_t Stride;
};
// 0 with f filled when the header at dib describes an uncompressed frame of 8, 16, 24 or 32
// bits whose header, colour table and rows lie inside its size bytes; else 1.
int AviFrameMeasure(const uint8_t* dib, uint64_t size, AviFrameLayout* f);
// The bytes a decoded frame's header says it takes (header, colour table, rows); 0 when the
// header is not one AviFrameMeasure takes.
uint64_t AviFrameDibBytes(const uint8_t* dib);

// The slot a decoded frame of the file's size fits in: its header, a full colour table and
// rows of up to 32 bits a pixel. The frames' section holds two: the compressed frame goes in
// one, its picture comes back in the other.
uint64_t AviFrameRoom(const AviFileFacts* facts);

// 0 when the answer is the worker's to a request of that kind, its status one that kind can
// have, and what it says usable: a frame count a count can hold, and a done frame in one of
// the two slots, its bytes inside the slot (of slotBytes) and at least a header; else 24,
// the file's damage.
int32_t AviCheckAnswer(const AviAnswer* answer, uint32_t kind, uint64_t slotBytes);
// 0 when the decoded frame (dib, the answer's FrameBytes bytes) may be converted: a frame the
// converter reads is of the file's size and whole in them; one it does not read is left to
// the converter to refuse. Else 24.
int32_t AviCheckFrame(const AviAnswer* answer, const uint8_t* dib, const AviFileFacts* facts);
