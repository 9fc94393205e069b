// MNG: the chunk stream we write through libmng, checked chunk by chunk, by pngcheck -v and by
// ImageMagick's frame-by-frame decoding; frames with the global palette; a writer that never
// completes or cannot write keeps the old file.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/image.h"
#include "core/memory.h"
#include "display/displaysettings.h"
#include "display/dither.h"
#include "display/outputpalette.h"
#include "display/palette.h"
#include "display/rendercolors.h"
#include "imagefiles/filesettings.h"
#include "imagefiles/mng.h"
#include "tests/imagefiles/animtest.h"

// Drives the MNG writer through its calls in order, MngOpen, MngWriteFrame and MngClose, then
// judges the file left on disk. Chunks splits that file into typed records for the structural
// checks, while the pixel checks compare ImageMagick's decoded frames with colours reduced
// separately in the test. The failure tests start from a small old file and require it to survive
// unchanged. They also depend on shared state, the writer's open flag, the recorded messages and
// the allocation failure counter, which is cleared or reset between steps.
class MngTest : public AnimTest {};

// Data holds only the payload, without length, type or CRC. It is a copy, because callers pass
// Chunks a temporary buffer that is gone once the call's statement ends.
struct MngChunk {
    std::string Type;
    Bytes Data;
};

static uint32_t Be32(const uint8_t* p)
{
    // The cast on the first byte keeps a value of 0x80 or more from being shifted into the sign
    // bit of an int. Bytes 0, 0, 0, 16 give 16.
    return (uint32_t)p[0] << 24 | p[1] << 16 | p[2] << 8 | p[3];
}

// The chunks after the MNG signature; empty when the signature is not there.
static std::vector<MngChunk> Chunks(const Bytes& file)
{
    static const uint8_t signature[8] = {0x8A, 'M', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    std::vector<MngChunk> chunks;
    if (file.size() < 8 || memcmp(file.data(), signature, 8) != 0) return chunks;
    // A chunk takes 12 bytes besides its data: length, type and CRC, four each. A 13-byte IHDR
    // therefore moves p on by 25. The CRC is stepped over, not checked.
    for (size_t p = 8; p + 12 <= file.size();) {
        uint32_t n = Be32(&file[p]);
        // A length running past the end stops the walk and keeps the chunks found so far, so a cut
        // file shows up as a shorter list.
        if (p + 12 + n > file.size()) break;
        chunks.push_back({std::string((const char*)&file[p + 4], 4),
                          Bytes(file.begin() + (long)p + 8, file.begin() + (long)(p + 8 + n))});
        p += 12 + n;
    }
    return chunks;
}

static std::vector<std::string> Types(const std::vector<MngChunk>& chunks)
{
    std::vector<std::string> types;
    for (const MngChunk& c : chunks) types.push_back(c.Type);
    return types;
}

// The colours a frame gets when reduced to the render palette as the global PLTE holds it.
static Bytes GlobalReducedRgb(ImageRecord* image)
{
    // The call gets copies, so it cannot write to RenderPalette through these pointers. Only the
    // first 256 entries of each plane are filled; the others stay zero.
    uint8_t planes[3][1024] = {};
    memcpy(planes[0], RenderPalette->Red, 256);
    memcpy(planes[1], RenderPalette->Green, 256);
    memcpy(planes[2], RenderPalette->Blue, 256);
    Bytes rgb;
    uint8_t* index = RenderImageColors(image, planes[0], planes[1], planes[2], 1, RENDER_PAL_CALLER, Ordered, 0,
                                       DitherAmount);
    if (!index) return rgb;
    // The product is taken in 64 bits so that large dimensions cannot overflow. Each index is
    // looked up in the three planes, giving three bytes a pixel.
    for (int64_t i = 0; i < (int64_t)image->Width * image->Height; i++)
        for (int c = 0; c < 3; c++) rgb.push_back(planes[c][index[i]]);
    MemFree(index);
    return rgb;
}

TEST_F(MngTest, OneFrameStreamChunkByChunk)
{
    std::string path = Temp(".mng");
    ImageRecord* image = MakeWaveFrame(16, 8, 0);
    ASSERT_EQ(MngOpen(1, 16, 8, path.c_str(), 5, 1, 0), 0);
    ASSERT_EQ(MngWriteFrame(image, 0, 0), 0);
    MngClose();
    std::vector<MngChunk> chunks = Chunks(ReadBytes(path));
    const std::vector<std::string> order = {"MHDR", "TERM", "FRAM", "IHDR", "PLTE", "IDAT", "IEND", "MEND"};
    // This must stop the test on a mismatch, since the fixed chunk positions used below rely on
    // it.
    ASSERT_EQ(Types(chunks), order);
    const Bytes& mhdr = chunks[0].Data;
    ASSERT_EQ(mhdr.size(), 28u);
    const uint32_t fields[7] = {16, 8, 50, 2, 1, 0x7FFFFFFF, 3};   // size, ticks, layers, frames, time, profile
    for (int i = 0; i < 7; i++) EXPECT_EQ(Be32(&mhdr[i * 4]), fields[i]) << i;
    const Bytes& term = chunks[1].Data;
    ASSERT_EQ(term.size(), 10u);
    // The long form of TERM is 1 + 1 + 4 + 4 = 10 bytes: the action (3, repeat), the action after
    // the last repeat, the delay and the repeat limit. The delay of 5 is the one given to MngOpen.
    EXPECT_EQ(term[0], 3);
    EXPECT_EQ(term[1], 0);
    EXPECT_EQ(Be32(&term[2]), 5u);
    EXPECT_EQ(Be32(&term[6]), 0x7FFFFFFFu);
    const Bytes& ihdr = chunks[3].Data;
    // Width and height are folded into one number, 16 * 1000 + 8 = 16008, so one check covers
    // both.
    EXPECT_EQ(Be32(&ihdr[0]) * 1000 + Be32(&ihdr[4]), 16008u);
    EXPECT_EQ(ihdr[8], 8);
    // Colour type 3 is indexed colour, which is why a PLTE has to follow.
    EXPECT_EQ(ihdr[9], 3);
    EXPECT_EQ(chunks[4].Data.size(), 256u * 3);
    if (HaveTool("/usr/bin/pngcheck")) EXPECT_EQ(RunTool("/usr/bin/pngcheck -v '" + path + "'"), 0);

    // Not looping: termination action 0.
    ASSERT_EQ(MngOpen(1, 16, 8, path.c_str(), 5, 0, 0), 0);
    ASSERT_EQ(MngWriteFrame(image, 0, 0), 0);
    MngClose();
    chunks = Chunks(ReadBytes(path));
    ASSERT_GE(chunks.size(), 2u);
    EXPECT_EQ(chunks[1].Data, Bytes(1, 0));   // the short form: no iteration fields
    ImageDestroy(image);
}

// Global goes to both MngOpen and MngWriteFrame, and also picks how the expected colours and
// palette counts are worked out.
struct MngCase {
    const char* Name;
    int32_t Global;
    int32_t Width, Height, Frames;
};

TEST_F(MngTest, AnimationsPassPngcheckAndDecodeInImageMagick)
{
    if (!HaveTool("/usr/bin/pngcheck") || !HaveTool("/usr/bin/convert") || !HaveTool("/usr/bin/python3"))
        GTEST_SKIP() << "pngcheck, ImageMagick or Pillow missing";
    const MngCase cases[] = {
        {"palette per frame", 0, 40, 24, 3},
        {"global palette", 1, 33, 17, 4},
        {"one pixel", 0, 1, 1, 2},
    };
    for (const MngCase& c : cases) {
        std::string path = Temp(".mng");
        std::vector<ImageRecord*> frames;
        std::vector<Bytes> expected;
        ASSERT_EQ(MngOpen(c.Frames, c.Width, c.Height, path.c_str(), 4, 1, c.Global), 0) << c.Name;
        for (int32_t t = 0; t < c.Frames; t++) {
            frames.push_back(MakeWaveFrame(c.Width, c.Height, t * 2));
            // The expected colours must come from the same palette choice as the file's, or the
            // exact comparison below would fail.
            expected.push_back(c.Global ? GlobalReducedRgb(frames[t]) : ReducedRgb(frames[t], ChooseColors));
            ASSERT_EQ(MngWriteFrame(frames[t], t, c.Global), 0) << c.Name << " " << t;
        }
        MngClose();
        std::vector<MngChunk> chunks = Chunks(ReadBytes(path));
        size_t empty = 0, plte = 0;
        // An empty PLTE inside a frame tells the decoder to use the global one. Four frames with
        // the global palette thus give one full and four empty PLTE chunks; three frames with
        // their own give three full and none empty.
        for (const MngChunk& k : chunks)
            if (k.Type == "PLTE") (k.Data.empty() ? empty : plte)++;
        EXPECT_EQ(plte, c.Global ? 1u : (size_t)c.Frames) << c.Name;
        EXPECT_EQ(empty, c.Global ? (size_t)c.Frames : 0u) << c.Name;
        std::string report;
        FILE* p = popen(("/usr/bin/pngcheck -v '" + path + "' 2>&1").c_str(), "r");
        char line[256];
        while (p && fgets(line, sizeof line, p)) report += line;
        EXPECT_EQ(pclose(p), 0) << c.Name << report;
        for (const char* type : {"MHDR", "TERM", "FRAM", "IHDR", "IDAT", "IEND", "MEND"})
            EXPECT_NE(report.find(type), std::string::npos) << c.Name << " " << type;
        // ImageMagick replaces %d with the frame number, counting from 0, so the names match t
        // below.
        std::string pattern = path + "-f%d.png";
        std::string command = "/usr/bin/convert '" + path + "' '" + pattern + "' 2>&1";
        // The streamed part runs only when the assertion fails; it repeats the command to show its
        // output on stderr.
        ASSERT_EQ(RunTool(command), 0) << c.Name << ": " << system((command + " >&2").c_str());
        for (int32_t t = 0; t < c.Frames; t++) {
            std::string png = path + "-f" + std::to_string(t) + ".png";
            int32_t w, h;
            Bytes rgba;
            ASSERT_TRUE(PillowRgba(png, &w, &h, &rgba)) << c.Name << " " << t;
            EXPECT_EQ(w * 1000 + h, c.Width * 1000 + c.Height) << c.Name;
            EXPECT_EQ(RgbDifferences(rgba, 4, expected[t], 3), 0u) << c.Name << " frame " << t;
            // These names were built here rather than handed out by Temp, so they are removed by
            // hand.
            remove(png.c_str());
        }
        for (ImageRecord* f : frames) ImageDestroy(f);
    }
}

TEST_F(MngTest, NothingReachesTheFileBeforeTheLastFrame)
{
    std::string path = Temp(".mng");
    WriteBytes(path, Bytes(5, 'o'));
    Bytes old = ReadBytes(path);
    ImageRecord* frame = MakeWaveFrame(64, 48, 0);
    ImageRecord* other = MakeWaveFrame(10, 10, 0);

    // This has to come before the first MngOpen of the test, while no writer is open.
    EXPECT_EQ(MngWriteFrame(frame, 0, 0), MNG_FAIL_NOT_OPEN);
    EXPECT_EQ(Recorded.Boxes, std::vector<std::string>{"MNG: Frame save without prior mng_open"});

    // Two frames of three, then closed: the old file stays, the temporary file goes.
    ASSERT_EQ(MngOpen(3, 64, 48, path.c_str(), 4, 1, 0), 0);
    EXPECT_EQ(MngWriteFrame(frame, 0, 0), 0);
    EXPECT_EQ(ReadBytes(path), old);
    // Drops the earlier "not open" box, so that only the refused frame's message is counted.
    Recorded = HostRecord();
    EXPECT_EQ(MngWriteFrame(other, 1, 0), MNG_FAIL_FRAME);   // another size: refused, still open
    EXPECT_EQ(MessagesShown(), std::vector<int>{51});
    EXPECT_EQ(MngWriter.Open, 1);
    MngClose();
    EXPECT_EQ(ReadBytes(path), old);
    EXPECT_TRUE(ReadBytes(SafeTempOf(path)).empty());

    // The last frame cannot be written: code 13, the old file stays.
    ASSERT_EQ(MngOpen(1, 64, 48, path.c_str(), 4, 1, 0), 0);
    int rc = 0;
    // The palette data alone takes 256 * 3 = 768 bytes, so a limit of 200 is certain to be hit.
    WithFileSizeLimit(200, [&] { rc = MngWriteFrame(frame, 0, 0); });
    EXPECT_EQ(rc, MNG_FAIL_WRITE);
    MngClose();
    EXPECT_EQ(ReadBytes(path), old);

    // A file that cannot be made.
    Recorded = HostRecord();
    // The path is itself a regular file, so nothing can be created beneath it.
    EXPECT_EQ(MngOpen(1, 64, 48, (path + "/x/y.mng").c_str(), 4, 1, 0), MNG_FAIL_OPEN_FILE);
    EXPECT_EQ(MngWriter.Open, 0);
    ASSERT_EQ(Recorded.Boxes.size(), 1u);
    // Searching backwards from position 0 tests only how the text starts, leaving the rest of the
    // message free.
    EXPECT_EQ(Recorded.Boxes[0].rfind("MNG Cannot open output file", 0), 0u);
    ImageDestroy(frame);
    ImageDestroy(other);
}

// A frame that failed leaves the stream short of what MHDR promised: the last frame, written
// fine, must not put it in place.
TEST_F(MngTest, AnEarlierFailedFrameKeepsTheOldFile)
{
    std::string path = Temp(".mng");
    WriteBytes(path, Bytes(5, 'o'));
    Bytes old = ReadBytes(path);
    ImageRecord* frame = MakeWaveFrame(64, 48, 0);
    ImageRecord* other = MakeWaveFrame(10, 10, 0);
    struct Case {
        const char* Name;
        ImageRecord* Image;    // frame 1 of 3
        int32_t FailAfter;     // allocations that succeed during frame 1, -1 none fail
        int Result;
    } cases[] = {
        {"another size", other, -1, MNG_FAIL_FRAME},
        {"no row pointers", frame, 0, MNG_FAIL_ROWS},
    };
    for (const Case& c : cases) {
        // The second round also shows that a failure does not outlast MngClose and MngOpen, as
        // frame 0 must succeed again.
        ASSERT_EQ(MngOpen(3, 64, 48, path.c_str(), 4, 1, 0), 0) << c.Name;
        EXPECT_EQ(MngWriteFrame(frame, 0, 0), 0) << c.Name;
        MemFailAfter = c.FailAfter;
        EXPECT_EQ(MngWriteFrame(c.Image, 1, 0), c.Result) << c.Name;
        // Allocations work again before the last frame, so its refusal can only come from the
        // earlier failure.
        MemFailAfter = -1;
        // Cleared after frame 1, so the single box expected below belongs to the last frame.
        Recorded = HostRecord();
        EXPECT_EQ(MngWriteFrame(frame, 2, 0), MNG_FAIL_WRITE) << c.Name;
        EXPECT_EQ(Recorded.Boxes.size(), 1u) << c.Name;
        MngClose();
        EXPECT_EQ(ReadBytes(path), old) << c.Name;
        EXPECT_TRUE(ReadBytes(SafeTempOf(path)).empty()) << c.Name;
    }
    ImageDestroy(frame);
    ImageDestroy(other);
}
