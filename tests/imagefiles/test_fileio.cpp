// Byte-order field helpers and stream utilities: swapping only between differing orders,
// whole transfers around the block boundaries, short reads and full disks, and the
// chunk-id comparison.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "imagefiles/fileio.h"
#include "imagefiles/streams.h"
#include "tests/imagefiles/formattest.h"

// A stream that takes at most Capacity bytes: a disk that fills up.
struct SmallDisk {
    size_t Capacity;
    size_t Taken;
};

// A request that would pass Capacity is refused whole and Taken stays put: with Capacity 4500 and
// 4096 taken, 904 more bytes leave it at 4096. An exact fit is accepted.
static ssize_t DiskWrite(void* cookie, const char*, size_t size)
{
    SmallDisk* d = (SmallDisk*)cookie;
    if (d->Taken + size > d->Capacity) return -1;
    d->Taken += size;
    return (ssize_t)size;
}

// The stream keeps only the pointer, so the SmallDisk must outlive it. With no close handler,
// fclose leaves the struct alone.
static FILE* OpenDisk(SmallDisk* d)
{
    cookie_io_functions_t io = {nullptr, DiskWrite, nullptr, nullptr};
    FILE* f = fopencookie(d, "w", io);
    // Without buffering, a refusal shows up in the write call under test instead of at fclose.
    // This must come before any output on the stream.
    setvbuf(f, nullptr, _IONBF, 0);
    return f;
}

static FILE* MemoryStream(const std::vector<uint8_t>& bytes)
{
    FILE* f = tmpfile();
    // An empty vector's data() may be null, so it is not passed to fwrite.
    if (!bytes.empty()) fwrite(bytes.data(), 1, bytes.size(), f);
    rewind(f);
    return f;
}

class FileIoTest : public FormatTest {};

TEST_F(FileIoTest, FieldsFollowTheFileOrder)
{
    struct Case {
        uint16_t FileBig, HostBig;
        // These bytes assume a little-endian machine. The flags only decide whether to swap, so
        // 0/1 gives the same bytes as 1/0.
        uint8_t Expected32[4];
        uint8_t Expected16[2];
    } cases[] = {
        {1, 0, {0x11, 0x22, 0x33, 0x44}, {0xAB, 0xCD}},
        {0, 0, {0x44, 0x33, 0x22, 0x11}, {0xCD, 0xAB}},
        {2, 7, {0x44, 0x33, 0x22, 0x11}, {0xCD, 0xAB}},   // any two non-zero flags are one order
        {0, 1, {0x11, 0x22, 0x33, 0x44}, {0xAB, 0xCD}},
    };
    for (const Case& c : cases) {
        FileIsBigEndian = c.FileBig;
        HostIsBigEndian = c.HostBig;
        FILE* f = tmpfile();
        EXPECT_EQ(FileWriteU32(0x11223344u, f), 1);
        EXPECT_EQ(FileWriteU16(0xABCD, f), 1);
        EXPECT_EQ(FileWriteU8(0x1234, f), 1);
        rewind(f);
        uint8_t raw[7];
        // A short read must end the test here, because raw is uninitialised and the comparisons
        // below would read garbage.
        ASSERT_EQ(fread(raw, 1, 7, f), 7u);
        EXPECT_EQ(memcmp(raw, c.Expected32, 4), 0) << c.FileBig << c.HostBig;
        EXPECT_EQ(memcmp(raw + 4, c.Expected16, 2), 0);
        EXPECT_EQ(raw[6], 0x34);
        // C streams need a reposition between writing and reading.
        rewind(f);
        EXPECT_EQ(FileReadU32(f), 0x11223344u);
        EXPECT_EQ(FileReadU16(f), 0xABCD);
        EXPECT_EQ(FileReadU8(f), 0x34);
        fclose(f);
    }
    FileIsBigEndian = 1;
    // The last case left HostIsBigEndian at 1, so the zero expected next has to come from this
    // call.
    ByteOrderReset();
    EXPECT_EQ(HostIsBigEndian, 0);
    // -2 is 0xFFFE, and exchanging its bytes gives 0xFEFF.
    EXPECT_EQ(FileSwap16Signed(-2), (int16_t)0xFEFF);
    EXPECT_EQ(FileSwap32(0x01020304u), 0x04030201u);
}

TEST_F(FileIoTest, ShortReadsGiveZeroesAndFlags)
{
    FILE* f = MemoryStream({0x01, 0x02, 0x03});
    uint8_t buffer[4] = {9, 9, 9, 9};
    // The result is a failure flag, not a count: 1 for a short read, 0 for success.
    EXPECT_EQ(FileReadExact(buffer, 4, f), 1);
    rewind(f);
    EXPECT_EQ(FileReadU32(f), 0u);
    rewind(f);
    // Unlike FileReadU32, which gives 0 for a partial field, this keeps the three bytes it got and
    // zeroes the rest.
    FileReadBytes(buffer, 4, f);
    EXPECT_EQ(buffer[2], 3);
    EXPECT_EQ(buffer[3], 0);
    EXPECT_EQ(FileReadFloat(f), 0.0f);
    // The stream is already at its end, yet a request for nothing succeeds.
    EXPECT_EQ(FileReadExact(buffer, 0, f), 0);
    fclose(f);

    FileIsBigEndian = 1;
    f = MemoryStream({0x3F, 0xC0, 0x00, 0x00});   // 1.5 big-endian
    EXPECT_EQ(FileReadFloat(f), 1.5f);
    fclose(f);
}

// Every size around the block boundaries goes through whole and comes back the same.
TEST_F(FileIoTest, BlockTransfersRoundTrip)
{
    std::vector<uint8_t> data(5000);
    // i * 13 alone repeats every 256 bytes. Adding i / 256 makes byte 0 hold 0 and byte 256 hold
    // 1, so a misplaced block is noticed.
    for (size_t i = 0; i < data.size(); i++) data[i] = (uint8_t)(i * 13 + i / 256);
    struct Case {
        // ItemSize * Count must not exceed the 5000 bytes in data.
        uint32_t ItemSize, Count;
    } cases[] = {{4096, 1}, {1000, 5}, {1, 0}, {2048, 1}, {256, 1}, {600, 1}, {1024, 2}, {1, 1}, {7, 300}};
    for (const Case& c : cases) {
        uint32_t total = c.ItemSize * c.Count;
        FILE* f = tmpfile();
        EXPECT_EQ(FileWriteChunked(data.data(), c.ItemSize, c.Count, f), c.Count);
        // Success here returns the item size, not the count, so even {1, 0} gives 1.
        EXPECT_EQ(FileWriteInPieces(data.data(), c.ItemSize, c.Count, f), c.ItemSize);
        EXPECT_EQ(FileLength(f), 2 * (int64_t)total);
        rewind(f);
        std::vector<uint8_t> a(total + 1, 0xEE), b(total + 1, 0xEE);
        EXPECT_EQ(FileReadChunked(a.data(), c.ItemSize, c.Count, f), c.Count);
        EXPECT_EQ(FileReadInPieces(b.data(), c.ItemSize, c.Count, f), c.ItemSize);
        EXPECT_TRUE(std::equal(a.begin(), a.begin() + total, data.begin())) << c.ItemSize << " x " << c.Count;
        EXPECT_TRUE(std::equal(b.begin(), b.begin() + total, data.begin())) << c.ItemSize << " x " << c.Count;
        EXPECT_EQ(a[total], 0xEE);   // nothing past the request
        EXPECT_EQ(b[total], 0xEE);
        fclose(f);
    }
}

TEST_F(FileIoTest, BlockTransfersReportShortness)
{
    std::vector<uint8_t> data(5000, 1);
    for (size_t capacity : {0, 2047, 4500, 4999}) {
        SmallDisk disk = {capacity, 0};
        FILE* f = OpenDisk(&disk);
        // No partial count is reported: 4500 bytes could hold four items, but the answer is still
        // 0.
        EXPECT_EQ(FileWriteChunked(data.data(), 1000, 5, f), 0u) << capacity;
        fclose(f);
        // Taken must go back to zero, or the second writer would start on a partly filled disk.
        disk = {capacity, 0};
        f = OpenDisk(&disk);
        EXPECT_EQ(FileWriteInPieces(data.data(), 1000, 5, f), 0u) << capacity;
        fclose(f);
    }
    SmallDisk roomy = {5000, 0};
    FILE* f = OpenDisk(&roomy);
    EXPECT_EQ(FileWriteChunked(data.data(), 1000, 5, f), 5u);
    fclose(f);

    for (size_t size : {0, 100, 2048, 4999}) {
        f = MemoryStream(std::vector<uint8_t>(size, 7));
        EXPECT_EQ(FileReadChunked(data.data(), 1000, 5, f), 0u) << size;
        rewind(f);
        EXPECT_EQ(FileReadInPieces(data.data(), 1000, 5, f), 0u) << size;
        fclose(f);
    }
}

TEST_F(FileIoTest, FileLengthLeavesThePosition)
{
    FILE* f = MemoryStream(std::vector<uint8_t>(300, 0));
    EXPECT_EQ(FileLength(f), 300);
    EXPECT_EQ(ftell(f), 0);
    // The end and the middle are tried too, since a version that always rewound would pass from
    // the start alone.
    fseek(f, 0, SEEK_END);
    EXPECT_EQ(FileLength(f), 300);
    EXPECT_EQ(ftell(f), 300);
    fseek(f, 120, SEEK_SET);
    EXPECT_EQ(FileLength(f), 300);
    EXPECT_EQ(ftell(f), 120);
    fclose(f);
}

TEST_F(FileIoTest, ChunkIdsCompareExactly)
{
    struct Case {
        const char *A, *B;
        // The result is exactly -1, 0 or 1. "CAT" sorts below "CAT " because its terminator is
        // less than a space, and \xC1 counts as -63, below 'A' at 65.
        int32_t Expected;
    } cases[] = {
        {"BODY", "BMHD", 1}, {"ABIT", "ANNO", -1}, {"CAT ", "CAT ", 0},
        {"CAT", "CAT ", -1}, {"body", "BODY", 1},  {"\xC1", "A", -1},   // signed bytes
        {"", "", 0},         {"A", "", 1},
    };
    for (const Case& c : cases) EXPECT_EQ(CompareChunkId(c.A, c.B), c.Expected) << c.A << " / " << c.B;
    EXPECT_EQ(IdentityValue(-77), -77);
}
