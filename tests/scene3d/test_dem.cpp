// The DEM reader against GDAL: heights written by numpy into a GeoTIFF and turned into a USGS
// DEM by gdal_translate must come back as the grey levels the scaling gives, north on top;
// hostile variants edited from that file end in the reader's messages, never past the image.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/host.h"
#include "scene3d/terrain.h"
#include "tests/ops/filtertest.h"

namespace {

// Writes the heights (seeded) as dem.tif and dem.dem in the folder, and the expected greys as
// grey.raw; prints the header's min and max.
static const char MakeDemScript[] = R"(
import sys, os, subprocess, numpy as np
from osgeo import gdal, osr
folder, seed = sys.argv[1], int(sys.argv[2])
rng = np.random.default_rng(seed)
n = 1201
y, x = np.mgrid[0:n, 0:n]
e = (300 + 900 * np.sin(x / 170.0) * np.cos(y / 230.0) + rng.integers(-40, 40, (n, n))).astype(np.int16)
e[600, 600] = 2500
tif = os.path.join(folder, 'dem.tif')
d = gdal.GetDriverByName('GTiff').Create(tif, n, n, 1, gdal.GDT_Int16)
d.SetGeoTransform((-106.0 - 0.5 / 1200, 1.0 / 1200, 0, 40.0 + 0.5 / 1200, 0, -1.0 / 1200))
srs = osr.SpatialReference(); srs.ImportFromEPSG(4267)
d.SetProjection(srs.ExportToWkt())
d.GetRasterBand(1).WriteArray(e)
d = None
dem = os.path.join(folder, 'dem.dem')
subprocess.run(['gdal_translate', '-q', '-of', 'USGSDEM', '-co', 'PRODUCT=DEFAULT', tif, dem], check=True)
head = open(dem, 'rb').read(1024).decode('ascii')
lo = float(head[738:762].replace('D', 'E')); hi = float(head[762:786].replace('D', 'E'))
back = gdal.Open(dem).ReadAsArray().astype(np.int64)
rng_ = int(np.trunc(hi - lo))
above = np.trunc(back.astype(np.float32) - np.float32(lo)).astype(np.float32)
grey = (np.trunc(above * np.float32(255.0 / rng_)).astype(np.int64) & 0xFF).astype(np.uint8)
assert (back == e).all(), 'GDAL changed the heights'
grey.tofile(os.path.join(folder, 'grey.raw'))
print(lo, hi)
)";

class DemTest : public FilterTest {
protected:
    static std::string Folder, Dem, Expected;
    std::vector<std::string> Notes;
    static std::vector<std::string>* Recorder;
    static int Note(const char* text, const char*, int)
    {
        if (Recorder) Recorder->push_back(text);
        return 1;
    }
    void SetUp() override
    {
        FilterTest::SetUp();
        Recorder = &Notes;
        Host.MessageBox = Note;
    }
    // The fixture's folder goes with the suite.
    static void TearDownTestSuite()
    {
        if (!Folder.empty() && std::system(("rm -rf '" + Folder + "'").c_str())) ADD_FAILURE() << "rm -rf " << Folder;
        Folder.clear(), Dem.clear(), Expected.clear();
    }
    void TearDown() override
    {
        Recorder = nullptr;
        FilterTest::TearDown();
    }
    static bool HaveGdal(void)
    {
        return std::system("/usr/bin/python3 -c 'from osgeo import gdal' >/dev/null 2>&1") == 0 &&
               std::system("gdal_translate --version >/dev/null 2>&1") == 0;
    }
    // The GDAL fixture, made once for the suite.
    bool Fixture(void)
    {
        if (!Dem.empty()) return true;
        if (!HaveGdal()) return false;
        Folder = TempPath("-dem");
        if (std::system(("mkdir -p '" + Folder + "'").c_str())) return false;
        std::string out = Python(MakeDemScript, Folder + " 7");
        if (out.empty() || out[0] == '!') {
            ADD_FAILURE() << out;
            return false;
        }
        Dem = FileText(Folder + "/dem.dem");
        Expected = FileText(Folder + "/grey.raw");
        return !Dem.empty() && Expected.size() == 1201u * 1201u;
    }
    // Reads the bytes as a DEM; the image's greys row after row, or "" for none.
    std::string Read(const std::string& bytes)
    {
        ImageRecord* image = ReadUsgsDem(WriteBytes(bytes, ".dem").c_str(), "dem.dem");
        if (!image) return "";
        EXPECT_EQ(image->Width, 1201);
        EXPECT_STREQ(image->Name, "dem.dem");
        std::string all = Pixels(image), grey;
        for (size_t i = 0; i < all.size(); i += 4) {
            EXPECT_TRUE(all[i] == all[i + 1] && all[i] == all[i + 2] && (uint8_t)all[i + 3] == 255) << i;
            if (HasFailure()) break;
            grey += all[i];
        }
        ImageDestroy(image);
        return grey;
    }
    // The starts of the profile records: 1024-byte blocks that begin with "1", a column and m.
    static std::vector<size_t> ProfileStarts(const std::string& dem)
    {
        std::vector<size_t> starts;
        for (size_t at = 1024; at + 18 <= dem.size(); at += 1024)
            if (atoi(dem.substr(at, 6).c_str()) == 1 && atoi(dem.substr(at + 12, 6).c_str()) == 1201) starts.push_back(at);
        return starts;
    }
    // The elevations of the profile at start that end before start + length: its words ended
    // by a blank, less the profile's own header (n, then x, y, datum and the two extremes;
    // row, column and m were read with the profile before).
    static int32_t ElevationsBefore(const std::string& dem, size_t start, size_t length)
    {
        int32_t words = 0;
        for (size_t i = start + 1; i < start + length; i++) words += !isspace((uint8_t)dem[i - 1]) && isspace((uint8_t)dem[i]);
        return words - 9;
    }
    static void Put(std::string* dem, size_t at, size_t width, const std::string& text)
    {
        std::string field = std::string(width - text.size(), ' ') + text;
        dem->replace(at, width, field);
    }
};
std::string DemTest::Folder, DemTest::Dem, DemTest::Expected;
std::vector<std::string>* DemTest::Recorder;

TEST_F(DemTest, GdalsDemReadsBackExactly)
{
    if (!Fixture()) GTEST_SKIP() << "GDAL not installed";
    EXPECT_EQ(ProfileStarts(Dem).size(), 1201u);
    std::string grey = Read(Dem);
    ASSERT_EQ(grey.size(), Expected.size()) << (Notes.empty() ? "" : Notes[0]);
    EXPECT_TRUE(grey == Expected);
    EXPECT_TRUE(Notes.empty());
    // The highest point, put at column 600 row 600, wraps to 255 at most and is there.
    EXPECT_EQ((uint8_t)grey[600 * 1201 + 600], (uint8_t)Expected[600 * 1201 + 600]);
}

TEST_F(DemTest, HostileVariants)
{
    if (!Fixture()) GTEST_SKIP() << "GDAL not installed";
    const std::vector<size_t> starts = ProfileStarts(Dem);
    ASSERT_EQ(starts.size(), 1201u);
    struct Case {
        const char* What;
        std::string Bytes;
        int Image;            // 0 none; 1 the whole expected image; 2 the first Columns columns
        int32_t Columns;
        const char* Note;     // the start of the note shown, "" none
    };
    std::string stuck = Dem, sides = Dem, flat = Dem, narrow = Dem, narrowLater = Dem, foreign = Dem;
    for (size_t at : starts) Put(&stuck, at + 6, 6, "1");
    Put(&sides, 540, 6, "3");
    flat.replace(762, 24, flat.substr(738, 24));
    Put(&narrow, starts[0] + 12, 6, "1200");
    Put(&narrowLater, starts[10] + 12, 6, "1200");
    foreign.replace(0, 14, "Vista DEM File");
    std::vector<Case> cases = {
        {"column ids stuck at 1", stuck, 1, 1201, ""},
        {"3 sides", sides, 0, 0, "polygon not 4-sided... can't read =[3]"},
        {"zero range", flat, 0, 0, "Elevation range is zero... can't read"},
        {"m 1200", narrow, 0, 0, "not 1201 rows wide... can't read =[1200]"},
        {"m 1200 later", narrowLater, 2, 10, "nonlinear DEM record... can't finish reading =[1200] profile width"},
        {"foreign", foreign, 0, 0, "["},
        {"cut in the name", Dem.substr(0, 100), 0, 0, "DEM header cut short"},
        {"cut in the header", Dem.substr(0, 800), 0, 0, "DEM header cut short"},
        {"cut in the first profile header", Dem.substr(0, starts[0] + 10), 0, 0, "DEM header cut short"},
        {"cut in profile 20", Dem.substr(0, starts[20] + 3000), 2, 20, "DEM file ends early... read =[20] profiles"},
        {"empty", "", 0, 0, "DEM header cut short"},
    };
    for (const Case& c : cases) {
        Notes.clear();
        std::string grey = Read(c.Bytes);
        if (c.Note[0]) {
            ASSERT_EQ(Notes.size(), 1u) << c.What;
            EXPECT_EQ(Notes[0].compare(0, strlen(c.Note), c.Note), 0) << c.What << ": " << Notes[0];
        } else {
            EXPECT_TRUE(Notes.empty()) << c.What;
        }
        if (c.Image == 0) {
            EXPECT_EQ(grey, "") << c.What;
            continue;
        }
        ASSERT_EQ(grey.size(), Expected.size()) << c.What;
        if (c.Image == 1) {
            EXPECT_TRUE(grey == Expected) << c.What;
            continue;
        }
        int wrong = 0;
        for (int32_t y = 0; y < 1201; y++)
            for (int32_t x = 0; x < 1201; x++) {
                size_t i = (size_t)y * 1201 + x;
                if (x < c.Columns) wrong += grey[i] != Expected[i];
                if (x > c.Columns) wrong += grey[i] != 0;
            }
        EXPECT_EQ(wrong, 0) << c.What;
        // The cut profile holds the elevations before the cut, from the bottom up, black above.
        int32_t read = c.Columns == 20 ? ElevationsBefore(Dem, starts[20], 3000) : 0;
        for (int32_t y = 0; y < 1201; y++) {
            size_t i = (size_t)y * 1201 + c.Columns;
            wrong += grey[i] != (y >= 1201 - read ? Expected[i] : 0);
        }
        EXPECT_EQ(wrong, 0) << c.What << ", " << read << " elevations in the cut profile";
    }
    EXPECT_NE(Notes.size(), 0u);
    // The foreign file's note names it.
    Notes.clear();
    std::string path = WriteBytes(foreign, ".dem");
    EXPECT_EQ(ReadUsgsDem(path.c_str(), "x"), nullptr);
    ASSERT_EQ(Notes.size(), 1u);
    EXPECT_EQ(Notes[0], "[" + path + "] is not a DEM - it's another program's binary landscape file.");
    Notes.clear();
    EXPECT_EQ(ReadUsgsDem("/nonexistent/none.dem", "x"), nullptr);
    ASSERT_EQ(Notes.size(), 1u);
    EXPECT_EQ(Notes[0], "could not open [/nonexistent/none.dem]");
}

}  // namespace
