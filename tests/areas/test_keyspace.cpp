// The key space between samplings: conversions both ways (a failed one keeps the space),
// growing against scipy's Euclidean distance transform over the cube and against a brute
// force, and ".KSP" files: hand-made packets, sizes, overruns, round trips and a save that
// fails half-way.
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <future>
#include <string>
#include <vector>

#include "areas/keyspace.h"
#include "core/memory.h"
#include "core/numeric.h"
#include "tests/areas/areatest.h"

namespace {

// The space lives in globals (KeySpace, its size and its quality), so one test's space would carry
// over into the next unless TearDown frees it.
class KeySpaceTest : public AreaTest {
protected:
    void TearDown() override
    {
        FreeKeySpace();
        AreaTest::TearDown();
    }
    // Replaces the current space with a zeroed one, so a pointer saved from the old space is stale
    // afterwards. The size chooses the layout: only KEYSPACE_HIGH_BYTES gives quality 1.
    void MakeSpace(int32_t size)
    {
        FreeKeySpace();
        KeySpace = (uint8_t*)MemAlloc((uint32_t)size, "samspace");
        memset(KeySpace, 0, (size_t)size);
        KeySpaceSize = size;
        KeySpaceQuality = size == KEYSPACE_HIGH_BYTES;
    }
    // For the high layout only, where a colour is one bit. The medium layout keeps a whole byte
    // per cell and is written through KeyCellIndex instead.
    void SetColour(int32_t r, int32_t g, int32_t b) { KeySpace[KeyCubeByte(r, g, b)] |= KeyCubeBit(b); }
    bool HasColour(int32_t r, int32_t g, int32_t b) const { return KeySpace[KeyCubeByte(r, g, b)] & KeyCubeBit(b); }
};

std::string WriteBytes(const std::vector<uint8_t>& bytes)
{
    std::string path = TempPath(".ksp");
    FILE* f = fopen(path.c_str(), "wb");
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
    return path;
}

// Builds the 12 header bytes: four of magic, then both numbers with the lowest byte first. A size
// of 262144 (0x40000) becomes 0, 0, 4, 0. The magic must have at least four characters.
std::vector<uint8_t> Header(const char* magic, uint32_t size, uint32_t packed)
{
    std::vector<uint8_t> h(magic, magic + 4);
    for (uint32_t v : {size, packed})
        for (int i = 0; i < 4; i++) h.push_back((uint8_t)(v >> (8 * i)));
    return h;
}

// scipy's answer: the colours within Euclidean d of a listed one, on an n-cube, as bits
// most significant first.
std::string ScipyGrown(const std::vector<int32_t>& colours, int32_t n, int32_t d)
{
    std::string list = TempPath(".txt"), out = TempPath(".bin");
    FILE* f = fopen(list.c_str(), "w");
    for (int32_t c : colours) fprintf(f, "%d\n", c);
    fclose(f);
    char script[900];
    // The transform measures the distance to the nearest zero, so the listed colours are the zeros
    // and end up within any d themselves. ndmin=1 keeps a list of one colour an array. ravel runs
    // in the order of the index r * n * n + g * n + b, which is the order of the key space too.
    snprintf(script, sizeof script,
             "import numpy as np\n"
             "from scipy.ndimage import distance_transform_edt\n"
             "n=%d\n"
             "free=np.ones(n*n*n,dtype=bool)\n"
             "free[np.loadtxt('%s',dtype=np.int64,ndmin=1)]=False\n"
             "dist=distance_transform_edt(free.reshape(n,n,n))\n"
             "np.packbits((dist<=%d).ravel()).tofile('%s')\n",
             n, list.c_str(), d, out.c_str());
    std::string py = TempPath(".py");
    f = fopen(py.c_str(), "w");
    fputs(script, f);
    fclose(f);
    // The command's output is dropped, so a failing script is not reported here; callers check the
    // size of the returned bits before they compare them.
    RunCommand("/usr/bin/python3 '" + py + "' 2>&1");
    std::string bits = FileText(out);
    remove(list.c_str()), remove(out.c_str()), remove(py.c_str());
    return bits;
}

// The 1 is printed only after the import has worked, and error text is discarded so that a digit
// in a traceback cannot count as success.
bool HaveScipy(void)
{
    return RunCommand("/usr/bin/python3 -c 'import scipy.ndimage; print(1)' 2>/dev/null").find('1') != std::string::npos;
}

}  // namespace

TEST_F(KeySpaceTest, ConversionsBothWays)
{
    MakeSpace(KEYSPACE_MEDIUM_BYTES);
    // One sampled cell (1) and one grown cell (2), since both must turn into colours. The first
    // covers red 8 to 11, green 252 to 255 and blue 4 to 7, hence the checks at (11, 255, 7)
    // inside and (12, 255, 7) outside.
    KeySpace[KeyCellIndex(8, 252, 4)] = 1;
    KeySpace[KeyCellIndex(0, 0, 0)] = 2;
    ASSERT_EQ(ConvertKeySpace(0, 1), 0);
    ASSERT_EQ(KeySpaceSize, KEYSPACE_HIGH_BYTES);
    EXPECT_EQ(KeySpaceQuality, 1);
    int32_t set = 0;
    // Counts over the 2^24 colour bits, which fill only the first half of a high space; the other
    // half is the grow plane.
    for (int32_t c = 0; c < 1 << 24; c++) set += (KeySpace[c >> 3] & KeyCubeBit(c)) != 0;
    EXPECT_EQ(set, 128);   // two cells of 4 x 4 x 4 colours
    EXPECT_TRUE(HasColour(11, 255, 7));
    EXPECT_FALSE(HasColour(12, 255, 7));
    EXPECT_TRUE(HasColour(3, 3, 3));
    // Back: every cell with a colour in it is sampled.
    SetColour(200, 100, 50);
    ASSERT_EQ(ConvertKeySpace(1, 0), 0);
    ASSERT_EQ(KeySpaceSize, KEYSPACE_MEDIUM_BYTES);
    EXPECT_EQ(KeySpaceQuality, 0);
    int32_t cells = 0;
    for (int32_t i = 0; i < KEYSPACE_MEDIUM_BYTES; i++) cells += KeySpace[i] != 0;
    // The two cells from the start and the one around (200, 100, 50). The cell that began as grown
    // (2) comes back as sampled (1), because the cube does not tell the two apart.
    EXPECT_EQ(cells, 3);
    EXPECT_EQ(KeySpace[KeyCellIndex(0, 0, 0)], 1);
    EXPECT_EQ(KeySpace[KeyCellIndex(200, 100, 50)], 1);
}

TEST_F(KeySpaceTest, AFailedConversionKeepsTheSpace)
{
    MakeSpace(KEYSPACE_MEDIUM_BYTES);
    KeySpace[77] = 1;
    uint8_t* before = KeySpace;
    // Makes the conversion's allocation fail. It is set back to -1 straight after the call so that
    // later allocations work again.
    MemFailAfter = 0;
    EXPECT_EQ(ConvertKeySpace(0, 1), 1);
    MemFailAfter = -1;
    // The very same buffer must still be in place, not a copy of it.
    EXPECT_EQ(KeySpace, before);
    EXPECT_EQ(KeySpaceSize, KEYSPACE_MEDIUM_BYTES);
    EXPECT_EQ(KeySpaceQuality, 0);
    EXPECT_EQ(KeySpace[77], 1);
    EXPECT_EQ(MessagesShown(), std::vector<int>{22});
    // Without a space only the quality changes.
    FreeKeySpace();
    EXPECT_EQ(ConvertKeySpace(0, 1), 0);
    EXPECT_EQ(KeySpaceQuality, 1);
    EXPECT_EQ(KeySpace, nullptr);
}

TEST_F(KeySpaceTest, DistanceCubeMatchesBruteForce)
{
    const int32_t n = 12;
    // The transform works in place: 0 marks a seed, the huge value a point with no distance yet,
    // and afterwards each entry holds the squared distance to its nearest seed.
    std::vector<float> cube((size_t)n * n * n, 1e20f);
    std::vector<int32_t> seeds;
    RandomSeed(5);
    for (int i = 0; i < 7; i++) seeds.push_back((int32_t)(RandomNext() % (uint32_t)(n * n * n)));
    for (int32_t s : seeds) cube[(size_t)s] = 0;
    ASSERT_EQ(SquaredDistanceCube(cube.data(), n), 0);
    for (int32_t i = 0; i < n * n * n; i++) {
        int64_t best = INT64_MAX;
        for (int32_t s : seeds) {
            // Splits both indices into three coordinates: with n = 12, index 157 is 144 + 12 + 1,
            // the point (1, 1, 1).
            int64_t dr = i / (n * n) - s / (n * n), dg = i / n % n - s / n % n, db = i % n - s % n;
            best = std::min(best, dr * dr + dg * dg + db * db);
        }
        // Squared distances here are whole numbers of at most 3 * 11 * 11 = 363, which a float
        // holds exactly, so equality needs no tolerance.
        ASSERT_EQ((int64_t)cube[(size_t)i], best) << i;
    }
}

TEST_F(KeySpaceTest, HighQualityGrowthIsScipysBall)
{
    if (!HaveScipy()) GTEST_SKIP() << "no scipy";
    MakeSpace(KEYSPACE_HIGH_BYTES);
    // Two opposite corners and points near a face, whose balls are cut by the cube, and two
    // neighbours whose balls overlap.
    const int32_t sampled[][3] = {{0, 0, 0}, {255, 255, 255}, {128, 7, 200}, {131, 9, 203}, {40, 250, 3}};
    std::vector<int32_t> list;
    for (auto& c : sampled) SetColour(c[0], c[1], c[2]), list.push_back(c[0] << 16 | c[1] << 8 | c[2]);
    std::vector<uint8_t> original(KeySpace, KeySpace + KEYSPACE_CUBE_BYTES);
    // scipy takes seconds over the whole cube: it works while we do.
    std::future<std::string> scipy = std::async(std::launch::async, ScipyGrown, list, 256, 13);
    KeySpaceGrow = 12;   // radius 13
    ASSERT_EQ(FuzzifyKeySpace(), 0);
    EXPECT_EQ(KeySpaceGrowApplied, 12);
    std::string want = scipy.get();
    ASSERT_EQ(want.size(), (size_t)KEYSPACE_CUBE_BYTES);
    EXPECT_EQ(0, memcmp(want.data(), KeySpace, KEYSPACE_CUBE_BYTES));
    // The grow plane holds exactly what was added.
    std::vector<uint8_t> added(KEYSPACE_CUBE_BYTES);
    for (int32_t i = 0; i < KEYSPACE_CUBE_BYTES; i++) added[(size_t)i] = (uint8_t)(KeySpace[i] & ~original[(size_t)i]);
    EXPECT_EQ(0, memcmp(added.data(), KeySpace + KEYSPACE_CUBE_BYTES, KEYSPACE_CUBE_BYTES));
    // Again with the same radius: the same cube; radius 0: the samples alone.
    std::vector<uint8_t> grown(KeySpace, KeySpace + KEYSPACE_HIGH_BYTES);
    // Growth has to start from the samples again: growing the already grown cube would reach
    // further than the radius.
    ASSERT_EQ(FuzzifyKeySpace(), 0);
    EXPECT_EQ(0, memcmp(grown.data(), KeySpace, KEYSPACE_HIGH_BYTES));
    KeySpaceGrow = 0;
    ASSERT_EQ(FuzzifyKeySpace(), 0);
    EXPECT_EQ(0, memcmp(original.data(), KeySpace, KEYSPACE_CUBE_BYTES));
}

TEST_F(KeySpaceTest, MediumGrowthIsScipysBallOfCells)
{
    if (!HaveScipy()) GTEST_SKIP() << "no scipy";
    MakeSpace(KEYSPACE_MEDIUM_BYTES);
    // Indices are r * 4096 + g * 64 + b in cells: (0, 0, 0), (63, 5, 60) and (30, 31, 32).
    const int32_t cells[] = {0, 63 * 4096 + 5 * 64 + 60, 30 * 4096 + 31 * 64 + 32};
    std::vector<int32_t> list(cells, cells + 3);
    for (int32_t c : cells) KeySpace[c] = 1;
    // Cell (0, 15, 40) is more than 30 cells from each sample, far outside the radius of 9, so it
    // must end as 0.
    KeySpace[1000] = 2;   // earlier growth goes
    KeySpaceGrow = 9;     // radius 9 cells
    ASSERT_EQ(FuzzifyKeySpace(), 0);
    std::string want = ScipyGrown(list, 64, 9);
    ASSERT_EQ(want.size(), (size_t)KEYSPACE_MEDIUM_BYTES / 8);
    for (int32_t i = 0; i < KEYSPACE_MEDIUM_BYTES; i++) {
        bool in = ((uint8_t)want[(size_t)i >> 3] & (0x80 >> (i & 7))) != 0;
        // The ball includes its own centre, but a sampled cell must stay 1 and not become 2.
        bool sampled = i == cells[0] || i == cells[1] || i == cells[2];
        ASSERT_EQ(KeySpace[i], sampled ? 1 : in ? 2 : 0) << i;
    }
    // A high space grows as cells: it becomes medium first.
    MakeSpace(KEYSPACE_HIGH_BYTES);
    SetColour(4, 4, 4);
    KeySpaceGrow = 1;
    // In cells the sample is (1, 1, 1). (8, 4, 4) is cell (2, 1, 1) at distance 1 and is reached;
    // (8, 8, 4) is (2, 2, 1) at about 1.41 and is not.
    ASSERT_EQ(GrowKeySpaceCells(), 0);
    EXPECT_EQ(KeySpaceSize, KEYSPACE_MEDIUM_BYTES);
    EXPECT_EQ(KeySpace[KeyCellIndex(4, 4, 4)], 1);
    EXPECT_EQ(KeySpace[KeyCellIndex(8, 4, 4)], 2);
    EXPECT_EQ(KeySpace[KeyCellIndex(8, 8, 4)], 0);
}

TEST_F(KeySpaceTest, HandMadeFiles)
{
    // The count is a signed byte: 0xFB is -5 and repeats the 9 five times. The seven bytes unpack
    // to 1 2 3 9 9 9 9 9, and the rest of the space stays zero.
    const std::vector<uint8_t> packets = {3, 1, 2, 3, 0xFB, 9, 0};   // literal 3, run -5, empty
    struct Case {
        const char* Name;
        std::vector<uint8_t> Bytes;
        int Result;
        int Message;
        int32_t Size;
    };
    auto with = [](std::vector<uint8_t> h, const std::vector<uint8_t>& tail) {
        h.insert(h.end(), tail.begin(), tail.end());
        return h;
    };
    // A bad header gives message 17 and bad packets message 45, both with result 3. The 2097152
    // case holds the cube alone: it loads as a full high space with an empty grow plane.
    const Case cases[] = {
        {"medium packets", with(Header("KSPC", 262144, 7), packets), 0, 0, KEYSPACE_MEDIUM_BYTES},
        {"a cube without its plane", with(Header("KSPC", 2097152, 2), {0xFF, 0x80}), 0, 0, KEYSPACE_HIGH_BYTES},
        {"high", with(Header("KSPC", 4194304, 7), packets), 0, 0, KEYSPACE_HIGH_BYTES},
        {"a count past the end", with(Header("KSPC", 262144, 100), packets), 3, 45, 0},
        {"a count short of the packets", with(Header("KSPC", 262144, 5), packets), 3, 45, 0},
        {"a packet cut short", with(Header("KSPC", 262144, 4), {3, 1, 2}), 3, 45, 0},
        {"a size between the layouts", with(Header("KSPC", 1000, 7), packets), 3, 17, 0},
        {"a size past the largest", with(Header("KSPC", 4194305, 7), packets), 3, 17, 0},
        {"a size of zero", with(Header("KSPC", 0, 0), {}), 3, 17, 0},
        {"another magic", with(Header("KSPX", 262144, 7), packets), 3, 17, 0},
        {"a header cut short", {'K', 'S', 'P', 'C', 0, 0, 4}, 3, 17, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        MakeSpace(KEYSPACE_MEDIUM_BYTES);
        // A mark in the existing space shows that a refused file leaves both the buffer and its
        // contents alone.
        KeySpace[5] = 42;
        uint8_t* old = KeySpace;
        Recorded = HostRecord();
        std::string path = WriteBytes(c.Bytes);
        EXPECT_EQ(ReadKeySpaceFile(path.c_str()), c.Result);
        remove(path.c_str());
        if (c.Result != 0) {
            EXPECT_EQ(MessagesShown(), std::vector<int>{c.Message});
            EXPECT_EQ(KeySpace, old);
            EXPECT_EQ(KeySpace[5], 42);
            continue;
        }
        EXPECT_TRUE(MessagesShown().empty());
        ASSERT_EQ(KeySpaceSize, c.Size);
        EXPECT_EQ(KeySpaceQuality, c.Size == KEYSPACE_HIGH_BYTES);
        // Only the case without a plane has 14 bytes, 12 of header and one two-byte packet: 0xFF
        // is a run of one, so a single 0x80 is written.
        if (c.Bytes.size() == 14) {
            EXPECT_EQ(KeySpace[0], 0x80);
            EXPECT_EQ(KeySpace[1], 0);
            EXPECT_EQ(KeySpace[KEYSPACE_HIGH_BYTES - 1], 0);
        } else {
            const uint8_t want[9] = {1, 2, 3, 9, 9, 9, 9, 9, 0};
            EXPECT_EQ(0, memcmp(KeySpace, want, 9));
        }
    }
    EXPECT_EQ(ReadKeySpaceFile("/nonexistent/folder/space.ksp"), 2);
}

TEST_F(KeySpaceTest, RoundTripsInBothQualities)
{
    for (int32_t size : {(int32_t)KEYSPACE_MEDIUM_BYTES, (int32_t)KEYSPACE_HIGH_BYTES}) {
        MakeSpace(size);
        RandomSeed(size);
        for (int i = 0; i < 3000; i++) KeySpace[RandomNext() % (uint32_t)size] = (uint8_t)RandomNext();
        // Written after the random bytes so that the run is unbroken. 700 equal bytes exceed what
        // one signed count can express, so the run needs several packets.
        memset(KeySpace + 1000, 7, 700);
        std::vector<uint8_t> kept(KeySpace, KeySpace + size);
        std::string path = TempPath(".ksp");
        ASSERT_EQ(WriteKeySpaceFile(path.c_str()), 0);
        std::string file = FileText(path);
        ASSERT_GT(file.size(), 12u);
        EXPECT_EQ(file.substr(0, 4), "KSPC");
        uint32_t packed = 0;
        memcpy(&packed, file.data() + 8, 4);
        // The third header field counts the packet bytes only, without the 12 of the header.
        EXPECT_EQ(packed, file.size() - 12);
        // Freed first, so that the reader has to create the space and its size from the file
        // alone.
        FreeKeySpace();
        ASSERT_EQ(ReadKeySpaceFile(path.c_str()), 0);
        remove(path.c_str());
        ASSERT_EQ(KeySpaceSize, size);
        EXPECT_EQ(0, memcmp(kept.data(), KeySpace, (size_t)size));
    }
}

TEST_F(KeySpaceTest, AFailedSaveKeepsTheOldFile)
{
    std::string path = TempPath(".ksp");
    FILE* f = fopen(path.c_str(), "wb");
    fputs("old", f);
    fclose(f);
    EXPECT_EQ(WriteKeySpaceFile(path.c_str()), 1);   // no space
    EXPECT_EQ(MessagesShown(), std::vector<int>{84});
    MakeSpace(KEYSPACE_HIGH_BYTES);
    RandomSeed(3);
    // Random bytes hardly pack, so the 4 MB of space come out far above the 100000 bytes allowed
    // below.
    for (int32_t i = 0; i < KEYSPACE_HIGH_BYTES; i++) KeySpace[i] = (uint8_t)RandomNext();
    // The packets outgrow what the file may hold.
    struct rlimit saved, limited;
    getrlimit(RLIMIT_FSIZE, &saved);
    limited = saved;
    // Only the soft limit is lowered; the hard one stays, so the process may raise it again
    // afterwards.
    limited.rlim_cur = 100000;
    // By default this signal ends the process when a write passes the limit. Ignored, the write
    // fails with an error that the saver can return.
    void (*previous)(int) = signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &limited);
    int rc = WriteKeySpaceFile(path.c_str());
    // The limit holds for the whole process, so it is lifted before anything else writes, and
    // before the signal gets its former handling back.
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, previous);
    EXPECT_EQ(rc, 3);
    // The old contents are intact after both failures, the save without a space and the one cut
    // off midway.
    EXPECT_EQ(FileText(path), "old");
    EXPECT_EQ(WriteKeySpaceFile("/nonexistent/folder/space.ksp"), 2);
    remove(path.c_str());
}
