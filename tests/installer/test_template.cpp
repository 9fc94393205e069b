// The template expander: the four markers, dropped bytes, markers split across chunks,
// the names that are templates, and CopyFileExpandPaths on real files (the old file kept
// when the new one cannot be written).
#include <cstring>
#include <string>

#include "installer/copyengine.h"
#include "installer/pathtemplate.h"
#include "tests/imagefiles/animtest.h"
#include "tests/installer/insttest.h"

// Template text is pushed through the expander in chunks, and the output gathered by a sink is
// compared with the expected text. The expander keeps its state between chunks, so one object must
// serve a whole text. The last test runs the same expansion from file to file, with the folders
// taken from the wizard's state.
class TemplateTest : public InstallerTest {};

// The bytes come with a count and need no closing zero; returning 0 lets the expansion go on.
static int Append(const char* bytes, uint32_t count, void* context)
{
    ((std::string*)context)->append(bytes, count);
    return 0;
}

// The last entry is the data folder with its space written as a bar, the form that %D% inserts.
static const TemplatePaths Paths = {"E:\\My Pics", "D:\\Q v\\Data", "", "D:\\Q|v\\Data"};

static std::string Expand(const std::string& text, uint32_t chunk)
{
    std::string out;
    TemplateExpander e = {TPL_TEXT, &Paths, Append, &out};
    for (size_t at = 0; at < text.size(); at += chunk) {
        uint32_t n = (uint32_t)std::min<size_t>(chunk, text.size() - at);
        EXPECT_EQ(ExpandTemplateChunk(&e, (const uint8_t*)text.data() + at, n), 0);
    }
    return out;
}

TEST_F(TemplateTest, MarkersBecomeTheChosenFolders)
{
    struct Case {
        const char* In;
        const char* Out;
    } cases[] = {
        {"PluginPath=%d%\\plugins\n", "PluginPath=D:\\Q v\\Data\\plugins\n"},
        {"ImagePath=%i%\r\n", "ImagePath=E:\\My Pics\r\n"},
        {"Bars=%D%;", "Bars=D:\\Q|v\\Data;"},
        {"Help=%h%|", "Help=|"},
        {"a%xyd%b", "aD:\\Q v\\Datab"},      // 'x' and 'y' dropped until a marker letter
        {"%d", ""},                           // a marker cut off by the end writes nothing
        {"100%", "100"},                      // no escape for a literal '%'
        {"plain text", "plain text"},
        {"%i%%d%", "E:\\My PicsD:\\Q v\\Data"},
    };
    // Chunks of 1, 2 and 3 bytes cut the three-character markers at different places; 4096 passes
    // each text whole.
    for (const Case& c : cases)
        for (uint32_t chunk : {1u, 2u, 3u, 4096u}) EXPECT_EQ(Expand(c.In, chunk), c.Out) << c.In << " by " << chunk;
}

static int FailingSink(const char*, uint32_t, void*)
{
    // The unusual value shows that the sink's own code comes back, not a general failure code.
    return 7;
}

TEST_F(TemplateTest, SinkFailureStopsTheExpansion)
{
    TemplateExpander e = {TPL_TEXT, &Paths, FailingSink, nullptr};
    EXPECT_EQ(ExpandTemplateChunk(&e, (const uint8_t*)"abc", 3), 7);
}

TEST_F(TemplateTest, TemplateNames)
{
    for (const char* name : {"lumqv.ini", "a.TML", "x.tpt", "y.Tpr", "z.psy"}) EXPECT_TRUE(IsTemplateName(name)) << name;
    // A bare suffix is not a template name; something must stand before the dot.
    for (const char* name : {".ini", "qv.exe", "ini", "colorset.in", ""}) EXPECT_FALSE(IsTemplateName(name)) << name;
}

TEST_F(TemplateTest, CopyExpandsTemplatesAndKeepsTheOldFileOnFailure)
{
    std::string source = Temp(".ini"), destination = Temp(".ini");
    WriteBytes(source, Bytes{'P', '=', '%', 'd', '%', '\n'});
    snprintf(WizardState.DataFolder, WIZ_PATH, "C:\\Data Folder");
    // Called after the folder is set, so that the expansion uses it.
    SetTemplatePaths();
    ASSERT_EQ(CopyFileExpandPaths(source.c_str(), destination.c_str()), 0);
    Bytes got = ReadBytes(destination);
    EXPECT_EQ(std::string(got.begin(), got.end()), "P=C:\\Data Folder\n");

    std::string big(100000, 'x');
    WriteBytes(source, Bytes(big.begin(), big.end()));
    // The source has no markers, so the output would be 100000 bytes, twice the limit. The
    // destination must still hold the first copy's text.
    WithFileSizeLimit(50000, [&] { EXPECT_EQ(CopyFileExpandPaths(source.c_str(), destination.c_str()), 1); });
    got = ReadBytes(destination);
    EXPECT_EQ(std::string(got.begin(), got.end()), "P=C:\\Data Folder\n");
}
