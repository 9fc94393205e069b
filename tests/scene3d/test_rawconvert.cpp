// RAW triangle files converted into scenes, and the scenes read back.
#include <cstdio>
#include <string>

#include "core/labelalloc.h"
#include "scene3d/rawconvert.h"
#include "scene3d/scene.h"
#include "scene3d/scenelang.h"
#include "tests/scene3d/scenetest.h"

namespace {

// All tests here go through files. SceneTest supplies WriteTempFile and TempPath, a conversion
// writes its output, and ReadFile brings that back for text checks. Each test removes the files it
// wrote.
class RawConvertTest : public SceneTest {};

// The binary mode keeps carriage returns and line feeds as they stand on disk. A file that cannot
// be opened gives an empty string, so a comparison with "" holds for a missing file as well as an
// empty one.
std::string ReadFile(const std::string& path)
{
    std::string text;
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return text;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
    fclose(f);
    return text;
}

// The search resumes one character after each hit, not after the whole match, so overlapping
// matches count too: "aa" is found twice in "aaa".
int Count(const std::string& text, const std::string& part)
{
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) n++;
    return n;
}

// The 37 triangles are one more than a group holds, so a second bound must follow for t36 alone.
TEST_F(RawConvertTest, EveryTriangleLineBecomesATriAndBoundsGroupThirtySix)
{
    std::string raw = "Object1\r\n";
    char line[128];
    // Even the shortest line, for i = 0, has 35 characters before its line end and so passes the
    // 32-character limit below which lines are skipped. The 9 characters of "name line" do not,
    // and the count stays at 37.
    for (int i = 0; i < 37; i++) {
        snprintf(line, sizeof line, "%d.0 0.0 0.0 %d.5 1.0 0.0 %d.0 0.0 1.0\r\n", i, i, i);
        raw += line;
        if (i == 20) raw += "name line\n";
    }
    std::string in = WriteTempFile(raw, ".raw"), out = TempPath(".l3d");
    ASSERT_EQ(ConvertRawTrianglesToScene(in.c_str(), out.c_str()), RAW_CONVERTED);
    std::string scene = ReadFile(out);
    EXPECT_EQ(Count(scene, "<object tri"), 37);
    EXPECT_EQ(Count(scene, "<object bound>"), 2);
    size_t bound = scene.find("<object bound>");
    // The quotes belong to the search text, so a longer name cannot match. The first bound has to
    // come after t35, the 36th triangle, and before t36.
    EXPECT_LT(scene.find("\"t35\""), bound);
    EXPECT_GT(scene.find("\"t36\""), bound);
    // Position 0 means the header opens the file. The largest x comes from the second corner of
    // the last triangle, 36.5.
    EXPECT_EQ(scene.find("file: " + out + "\nminx=0.000000 maxx=36.500000\n"), 0u);
    // Reading the scene back shows that the parser accepts what the converter writes. ObjectCount
    // comes to 37, so the two bounds are not counted as objects; they show up in BoundList.
    EXPECT_EQ(ReadSceneFile(out.c_str()), SCENE_PARSED);
    EXPECT_EQ(ObjectCount, 37);
    EXPECT_NE(BoundList, nullptr);
    EXPECT_EQ(LabelTableCount > 0, true);
    remove(in.c_str());
    remove(out.c_str());
}

TEST_F(RawConvertTest, TheModelIsCentredAndScaledToUnitSize)
{
    // Commas and spaces both separate numbers, and text after the ninth number is ignored. The
    // second line ends at the end of the file without a line feed and must still be read.
    std::string in = WriteTempFile("0,0,0, 10,2,0, 0,0,1 a comment long enough\n5 1 0.5 5 1 0.5 10 2 1 and padding", ".raw");
    std::string out = TempPath(".l3d");
    ASSERT_EQ(ConvertRawTrianglesToScene(in.c_str(), out.c_str()), RAW_CONVERTED);
    std::string scene = ReadFile(out);
    // The extents are 10, 2 and 1 with the centre at (5, 1, 0.5), and all axes are divided by the
    // largest, 10. The corner (0, 0, 0) becomes (-0.5, -0.1, -0.05), so the proportions of the
    // model are kept.
    EXPECT_NE(scene.find("  <vtx0 -0.500000 -0.100000 -0.050000>\n  <vtx1 0.500000 0.100000 -0.050000>\n"),
              std::string::npos);
    EXPECT_NE(scene.find("  <vtx0 0.000000 0.000000 0.000000>"), std::string::npos);
    remove(out.c_str());
    // All corners at one point: centred, not scaled.
    std::string point = WriteTempFile("3 3 3 3 3 3 3 3 3 and some more text here\n", ".raw");
    ASSERT_EQ(ConvertRawTrianglesToScene(point.c_str(), out.c_str()), RAW_CONVERTED);
    // The extent is zero on all axes here, so a division by it could not give these finite zeros.
    EXPECT_NE(ReadFile(out).find("  <vtx2 0.000000 0.000000 0.000000>"), std::string::npos);
    remove(in.c_str());
    remove(point.c_str());
    remove(out.c_str());
}

TEST_F(RawConvertTest, FilesWithoutTrianglesOrUnwritableTargetsFail)
{
    std::string shortLines = WriteTempFile("short\nlines only\n\n", ".raw");
    std::string out = TempPath(".l3d");
    EXPECT_EQ(ConvertRawTrianglesToScene(shortLines.c_str(), out.c_str()), RAW_NO_TRIANGLES);
    EXPECT_EQ(ReadFile(out), "");
    // An input that cannot be opened gives the same code as one without triangles.
    EXPECT_EQ(ConvertRawTrianglesToScene("/nonexistent/x.raw", out.c_str()), RAW_NO_TRIANGLES);
    std::string good = WriteTempFile("1 2 3 4 5 6 7 8 9 0 0 0 0 0 0 0 0 0 0\n", ".raw");
    EXPECT_EQ(ConvertRawTrianglesToScene(good.c_str(), "/nonexistent/dir/out.l3d"), RAW_CANNOT_WRITE);
    // Zero makes the allocation in the conversion fail. The counter is global, so it must go back
    // to -1 before the next conversion, which has to succeed.
    LabelFailAfter = 0;
    EXPECT_EQ(ConvertRawTrianglesToScene(good.c_str(), out.c_str()), RAW_NO_MEMORY);
    LabelFailAfter = -1;
    // A line longer than 240 characters ends the usable part of the file.
    std::string longLine = "1 2 3 4 5 6 7 8 9 0 0 0 0 0 0 0 0 0\n" + std::string(300, '1') + "\n9 9 9 8 8 8 7 7 7 xxxxxxxxxx\n";
    std::string cut = WriteTempFile(longLine, ".raw");
    // The overlong line is not an error: what was read before it is still converted, and the
    // result is RAW_CONVERTED.
    EXPECT_EQ(ConvertRawTrianglesToScene(cut.c_str(), out.c_str()), RAW_CONVERTED);
    EXPECT_EQ(Count(ReadFile(out), "<object tri"), 1);
    // No label table entry may be left over, also after the conversions that returned early with
    // an error.
    EXPECT_EQ(LabelTableCount, 0);
    for (const std::string& path : {shortLines, good, cut, out}) remove(path.c_str());
}

// A line of more than 32 characters that holds no nine numbers (a remark, a long name, too few
// numbers, a number past single precision) cannot be read: code 1, its triangle keeps zero
// vertices and takes no part in the extents, so three triangles between 10 and 12 still fill
// -0.5 .. 0.5. A short remark is skipped as before.
TEST_F(RawConvertTest, LinesThatCannotBeReadSetCodeOneAndLeaveTheModelAlone)
{
    const std::string triangles[3] = {"10.0 10.0 10.0 12.0 10.0 10.0 10.0 12.0 10.0\n",
                                      "10.0 10.0 12.0 12.0 12.0 12.0 11.0 11.0 11.0\n",
                                      "12.0 12.0 10.0 10.0 12.0 12.0 11.0 10.0 12.0\n"};
    const std::string zero = "  <vtx0 0.000000 0.000000 0.000000>\n  <vtx1 0.000000 0.000000 0.000000>\n"
                             "  <vtx2 0.000000 0.000000 0.000000>\n";
    // The cases with RAW_BAD_LINE are all longer than 32 characters, while "# units: metres" has
    // 15. The value 1e39 is above the largest float, about 3.4e38, so that line fails although it
    // holds nine numbers.
    struct Case {
        const char* What;
        std::string Line;   // put before the triangle of index At
        int At;
        int32_t Code;
    } cases[] = {
        {"a remark of 53 characters", "# exported by a modeller, version 3.2, units: metres\n", 0, RAW_BAD_LINE},
        {"a name line of 41 characters", "Object1 exported from the modelling tool\n", 0, RAW_BAD_LINE},
        {"a remark between triangles", "# second object, scaled 1:100 in the model\n", 1, RAW_BAD_LINE},
        {"eight numbers and words", "1 2 3 4 5 6 7 8 and nothing more to read here\n", 2, RAW_BAD_LINE},
        {"a number past single precision", "1e39 1 1 2 2 2 3 3 3 with some words after\n", 1, RAW_BAD_LINE},
        {"a short remark is skipped", "# units: metres\n", 0, RAW_CONVERTED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        std::string raw;
        // The extra line goes in front of triangle At, so At triangles are read before it and it
        // takes the index At itself.
        for (int i = 0; i < 3; i++) raw += (i == c.At ? c.Line : "") + triangles[i];
        std::string in = WriteTempFile(raw, ".raw"), out = TempPath(".l3d");
        EXPECT_EQ(ConvertRawTrianglesToScene(in.c_str(), out.c_str()), c.Code);
        std::string scene = ReadFile(out);
        // The header shows the extents before scaling. If the zero vertices of the unread triangle
        // took part, the minimum would be 0 instead of 10.
        EXPECT_NE(scene.find("minx=10.000000 maxx=12.000000\nminy=10.000000 maxy=12.000000\n"
                             "minz=10.000000 maxz=12.000000\n"),
                  std::string::npos);
        bool bad = c.Code == RAW_BAD_LINE;
        EXPECT_EQ(Count(scene, "<object tri"), bad ? 4 : 3);
        // The unread triangle keeps zero vertices; the first read one starts at the corner.
        char name[32];
        snprintf(name, sizeof name, "<object tri \"t%d\">", c.At);
        // Vertices stand before the object line that uses them, so the zero block directly
        // followed by the name ties it to this triangle. For the short remark, t0 is a real
        // triangle and the text must be absent.
        EXPECT_EQ(scene.find(zero + name) != std::string::npos, bad);
        EXPECT_NE(scene.find("  <vtx0 -0.500000 -0.500000 -0.500000>\n  <vtx1 0.500000 -0.500000 -0.500000>"),
                  std::string::npos);
        // With centre 11 and size 2, 10 becomes -0.5, 12 becomes 0.5 and 11 becomes 0. The search
        // also matches inside "-0.500000". The three triangles hold 9, 6 and 8 such coordinates,
        // 23 together.
        EXPECT_EQ(Count(scene, "0.500000"), 23) << "each 10 and 12 of the triangles at -0.5 and 0.5";
        remove(in.c_str());
        remove(out.c_str());
    }
}

TEST_F(RawConvertTest, ReadRawLineEndsAtLineFeedsEndOfFileAndLongLines)
{
    std::string path = WriteTempFile("ab\r\ncd\n" + std::string(250, 'x') + "\nlast", ".raw");
    FILE* f = fopen(path.c_str(), "rb");
    // A cut line fills 241 characters plus the terminating zero, so the buffer needs 242 bytes.
    char line[242];
    EXPECT_EQ(ReadRawLine(line, f), 0);
    EXPECT_STREQ(line, "ab");
    EXPECT_EQ(ReadRawLine(line, f), 0);
    EXPECT_STREQ(line, "cd");
    // The result 1 tells the caller to stop. The buffer still holds the first 241 of the 250
    // characters.
    EXPECT_EQ(ReadRawLine(line, f), 1);
    EXPECT_EQ(std::string(line), std::string(241, 'x'));
    fclose(f);
    std::string only = WriteTempFile("only", ".raw");
    f = fopen(only.c_str(), "rb");
    // Text that ends at the end of the file still counts as a line with result 0; the call after
    // it, with nothing left to read, returns 1.
    EXPECT_EQ(ReadRawLine(line, f), 0);
    EXPECT_STREQ(line, "only");
    EXPECT_EQ(ReadRawLine(line, f), 1);
    fclose(f);
    remove(path.c_str());
    remove(only.c_str());
}

}  // namespace
