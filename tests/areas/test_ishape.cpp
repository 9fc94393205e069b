// I-shapes: the default triangle's file byte for byte, the loader's variants as a table
// (case, blanks, comments, any scale, one vertical line, refusals), and a round trip.
#include <cstdio>
#include <string>
#include <vector>

#include "areas/ishape.h"
#include "display/outline.h"
#include "tests/areas/areatest.h"

namespace {

class IShapeTest : public AreaTest {
protected:
    void SetUp() override
    {
        AreaTest::SetUp();
        ASSERT_EQ(InitShapeBuffers(), 0);
    }
    void TearDown() override
    {
        FreeShapeBuffers();
        AreaTest::TearDown();
    }
};

std::string WriteText(const std::string& text)
{
    std::string path = TempPath(".ish");
    FILE* f = fopen(path.c_str(), "wb");
    fwrite(text.data(), 1, text.size(), f);
    fclose(f);
    return path;
}

// The shape as x, y, flag triples.
std::vector<int32_t> Points(void)
{
    std::vector<int32_t> v;
    for (int32_t i = 0; i < IShapeTemplate.Count; i++) v.insert(v.end(), {IShapeTemplate.X[i], IShapeTemplate.Y[i], IShapeTemplate.Stroke[i]});
    return v;
}

}  // namespace

TEST_F(IShapeTest, TheDefaultTriangleSaved)
{
    std::string path = TempPath(".ish");
    ASSERT_EQ(WriteIShapeFile(path.c_str(), "tri.ish"), 0);
    EXPECT_EQ(FileText(path), "ISHAPE\r\ntri.ish\r\n\r\n 500 1000\r\n   0    0\r\n1000    0\r\n 500 1000\r\n");
    // Back again: the same shape.
    std::vector<int32_t> before = Points();
    IShapeTemplate.Count = 0;
    ASSERT_EQ(ReadIShapeFile(path.c_str()), 0);
    EXPECT_EQ(Points(), before);
    remove(path.c_str());
    EXPECT_EQ(WriteIShapeFile("/nonexistent/folder/x.ish", "x"), 1);
    EXPECT_EQ(MessagesShown(), std::vector<int>{84});
}

TEST_F(IShapeTest, LoaderVariants)
{
    struct Case {
        const char* Name;
        const char* Text;
        int Result;
        int Message;
        std::vector<int32_t> Shape;   // when loaded
    };
    const std::vector<int32_t> triangle = {500, 0, 0, 0, 1000, 255, 1000, 1000, 255, 500, 0, 255};
    const Case cases[] = {
        {"lower case magic continuing", "ishape and more\nname\n\n500 1000\n0 0\n1000 0\n500 1000\n", 0, 0, triangle},
        {"blanks, tabs and CRs", "ISHAPE \r\nname\t\r\n \t\r\n500 1000 \t\r\n0 0\r\n1000 0  \r\n500 1000\r\n", 0, 0, triangle},
        {"comments anywhere", "ISHAPE\n* c\nname\n*\n\n500 1000\n* mid\n0 0\n1000 0\n500 1000\n", 0, 0, triangle},
        {"any scale and contours", "ISHAPE\nn\n\n-2 0.5\n2 -0.5\n\n0 0\n", 0, 0, {0, 0, 0, 1000, 1000, 255, 500, 500, 0}},
        {"one vertical line", "ISHAPE\nn\n\n7 1\n7 3\n", 0, 0, {0, 1000, 0, 0, 0, 255}},
        {"a missing field keeps the last", "ISHAPE\nn\n\n1 1\n3\n", 0, 0, {0, 1000, 0, 1000, 1000, 255}},
        {"header only: an empty shape", "ISHAPE\nn\n", 0, 0, {}},
        {"comments and empty lines only", "ISHAPE\n* one\n\n* two\n", 1, 42, triangle},
        {"an empty file", "", 1, 42, triangle},
        {"another magic", "ISHAPF\nn\n\n1 1\n", 1, 42, triangle},
        {"not a number", "ISHAPE\nn\n\nnan 1\n2 2\n", 1, 42, triangle},
        {"infinite", "ISHAPE\nn\n\n1 1\n2 inf\n", 1, 42, triangle},
        {"a span past doubles", "ISHAPE\nn\n\n1e308 1\n-1e308 2\n", 1, 42, triangle},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        InitShapeBuffers();
        Recorded = HostRecord();
        std::string path = WriteText(c.Text);
        EXPECT_EQ(ReadIShapeFile(path.c_str()), c.Result);
        remove(path.c_str());
        EXPECT_EQ(MessagesShown(), c.Message ? std::vector<int>{c.Message} : std::vector<int>{});
        EXPECT_EQ(Points(), c.Shape);
    }
    EXPECT_EQ(ReadIShapeFile("/nonexistent/folder/x.ish"), 1);
}
