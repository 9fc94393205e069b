// The program's checks of its AVI worker's answers: an answer to another request, a status
// the request cannot have, a frame count past a count, frame bytes outside their slot, a
// frame of another size than the file's or shorter than its header says are the file's damage
// (24); what a sound worker answers passes, and a frame the converter does not read is left
// to it.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "imagefiles/aviworker.h"
#include "tests/imagefiles/avitree.h"

typedef std::vector<uint8_t> Bytes;

static AviAnswer Answer(uint32_t kind, int32_t status)
{
    AviAnswer a;
    memset(&a, 0, sizeof a);
    a.Magic = AVI_ANSWER_MAGIC;
    a.Kind = kind;
    a.Status = status;
    return a;
}

TEST(AviWorkerAnswerTest, AnswersAreHeldToTheirRequest)
{
    const uint64_t slot = 4096;
    struct Case {
        const char* What;
        uint32_t Kind;
        std::function<void(AviAnswer*)> Change;
        int32_t Expected;
    } cases[] = {
        {"an opened stream", AVIREQ_OPEN, [](AviAnswer* a) { a->Length = 200; }, 0},
        {"no handler", AVIREQ_OPEN, [](AviAnswer* a) { a->Status = AVIANS_NO_HANDLER; }, 0},
        {"no video stream", AVIREQ_OPEN, [](AviAnswer* a) { a->Status = AVIANS_NO_VIDEO; }, 0},
        {"a frame", AVIREQ_FRAME, [](AviAnswer* a) { a->FrameBytes = 40 + 8 * 6 * 3; }, 0},
        {"a frame filling its slot", AVIREQ_FRAME, [](AviAnswer* a) { a->FrameBytes = 4096; }, 0},
        {"a frame in the second slot", AVIREQ_FRAME, [](AviAnswer* a) { a->FrameBytes = 4096, a->Slot = 1; }, 0},
        {"no frame", AVIREQ_FRAME, [](AviAnswer* a) { a->Status = AVIANS_NO_FRAME; }, 0},
        {"a closed file", AVIREQ_CLOSE, [](AviAnswer*) {}, 0},
        {"not the worker's magic", AVIREQ_OPEN, [](AviAnswer* a) { a->Magic = 0; }, 24},
        {"the answer to another request", AVIREQ_OPEN, [](AviAnswer* a) { a->Kind = AVIREQ_FRAME; }, 24},
        {"a frame count past a count", AVIREQ_OPEN, [](AviAnswer* a) { a->Length = 0x80000000u; }, 24},
        {"a frame status to an open", AVIREQ_OPEN, [](AviAnswer* a) { a->Status = AVIANS_NO_FRAME; }, 24},
        {"a refusal of an open", AVIREQ_OPEN, [](AviAnswer* a) { a->Status = AVIANS_REFUSED; }, 24},
        {"a frame past its slot", AVIREQ_FRAME, [](AviAnswer* a) { a->FrameBytes = 4097; }, 24},
        {"a slot there is not", AVIREQ_FRAME, [](AviAnswer* a) { a->FrameBytes = 100, a->Slot = 2; }, 24},
        {"a slot far past the section", AVIREQ_FRAME, [](AviAnswer* a) { a->FrameBytes = 100, a->Slot = 0xFFFFFFFF; }, 24},
        {"a frame shorter than a header", AVIREQ_FRAME, [](AviAnswer* a) { a->FrameBytes = 39; }, 24},
        {"a frame without room", AVIREQ_FRAME, [](AviAnswer* a) { a->Status = AVIANS_NO_ROOM; }, 24},
        {"an open status to a frame", AVIREQ_FRAME, [](AviAnswer* a) { a->Status = AVIANS_NO_VIDEO; }, 24},
        {"a refused close", AVIREQ_CLOSE, [](AviAnswer* a) { a->Status = AVIANS_REFUSED; }, 24},
        {"a status no request has", AVIREQ_OPEN, [](AviAnswer* a) { a->Status = -7; }, 24},
        {"a request kind there is not", 9, [](AviAnswer*) {}, 24},
    };
    for (const Case& c : cases) {
        AviAnswer a = Answer(c.Kind, AVIANS_DONE);
        c.Change(&a);
        EXPECT_EQ(AviCheckAnswer(&a, c.Kind, slot), c.Expected) << c.What;
    }
}

// The frame as a decoder hands it back: an 8 x 6 bitmap of the bits, whole.
static Bytes Frame(int32_t width, int32_t height, uint32_t bits, uint32_t colours)
{
    Bytes b = avitree::BitmapFormat(width, height, bits, colours);
    uint32_t stride = ((uint32_t)width * bits + 31) / 32 * 4;
    b.resize(b.size() + stride * (uint32_t)(height < 0 ? -height : height), 0x5A);
    return b;
}

TEST(AviWorkerAnswerTest, FramesAreOfTheFilesSizeAndWhole)
{
    const AviFileFacts facts = {8, 6, 0};
    struct Case {
        const char* What;
        Bytes Dib;
        int64_t Bytes;   // FrameBytes answered; negative: the dib's size less that
        int32_t Expected;
    } cases[] = {
        {"24 bits, whole", Frame(8, 6, 24, 0), 0, 0},
        {"8 bits with its colours", Frame(8, 6, 8, 256), 0, 0},
        {"16 bits, top-down", Frame(8, -6, 16, 0), 0, 0},
        {"with bytes to spare", Frame(8, 6, 24, 0), 100, 0},
        {"a row short", Frame(8, 6, 24, 0), -24, 24},
        {"a byte short", Frame(8, 6, 24, 0), -1, 24},
        {"9 pixels wide", Frame(9, 6, 24, 0), 0, 24},
        {"7 rows high", Frame(8, 7, 24, 0), 0, 24},
        {"7 rows high, top-down", Frame(8, -7, 24, 0), 0, 24},
        // Not a frame the converter reads: it refuses it itself.
        {"32 bits", Frame(8, 6, 32, 0), 0, 0},
    };
    for (const Case& c : cases) {
        AviAnswer a = Answer(AVIREQ_FRAME, AVIANS_DONE);
        Bytes dib = c.Dib;
        a.FrameBytes = (uint32_t)((int64_t)dib.size() + c.Bytes);
        if (c.Bytes > 0) dib.resize(a.FrameBytes, 0);
        EXPECT_EQ(AviCheckFrame(&a, dib.data(), &facts), c.Expected) << c.What;
    }
}
