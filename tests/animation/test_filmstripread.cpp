// A film-strip or FLIC file read into the filmstrip while there is none, and files that are
// no film: each is refused with its message and leaves no image behind.
#include <string>

#include "animation/filmstore.h"
#include "core/image.h"
#include "imagefiles/filehooks.h"
#include "imagefiles/filmarray.h"
#include "imagefiles/filmstrip.h"
#include "imagefiles/flic.h"
#include "tests/imagefiles/animtest.h"

namespace {

class FilmStripTest : public AnimTest {
protected:
    // A film read from a file goes to the filmstrip, as the program has it.
    void SetUp() override
    {
        AnimTest::SetUp();
        ImageFileHooks.InstallFilm = FilmInstallFrames;
    }
    void TearDown() override
    {
        ImageFileHooksReset();
        AnimTest::TearDown();
    }
};

}  // namespace

// The film-strip file and a FLIC both reach the filmstrip, which refuses when its window
// cannot open (message 23); the film read is freed. Anything else is not a film strip.
TEST_F(FilmStripTest, ReadIntoTheFilmstrip)
{
    ImageRecord** film = MakeWaveFilm(2, 4, 4);
    std::string flm = Temp(".flm"), flc = Temp(".flc"), other = Temp(".bin");
    ASSERT_EQ(WriteFilmStripFile(flm.c_str(), film), 0);
    ASSERT_EQ(SaveFilmAsFlic(flc.c_str(), film), 0);
    FilmFreeImageArray(film, 2);
    WriteBytes(other, {'B', 'M', 0, 0, 0, 0, 0, 0});
    int32_t images = ImageRegistryCount;
    for (const std::string& path : {flm, flc}) {
        Recorded = HostRecord();
        EXPECT_EQ(ReadFilmStripFile(path.c_str()), 1) << path;
        EXPECT_EQ(MessagesShown(), std::vector<int>({23})) << path;
        EXPECT_EQ(ImageRegistryCount, images) << path;
    }
    Recorded = HostRecord();
    EXPECT_EQ(ReadFilmStripFile(other.c_str()), 1);
    ASSERT_EQ(Recorded.Boxes.size(), 1u);
    EXPECT_EQ(Recorded.Boxes[0].rfind("File is not a valid filmstrip", 0), 0u);
    // Too short to tell, or not there at all.
    WriteBytes(other, {'T', 'F', 'L'});
    Recorded = HostRecord();
    EXPECT_EQ(ReadFilmStripFile(other.c_str()), 1);
    EXPECT_EQ(MessagesShown(), std::vector<int>({92}));
    Recorded = HostRecord();
    EXPECT_EQ(ReadFilmStripFile((other + ".missing").c_str()), 1);
    EXPECT_EQ(MessagesShown(), std::vector<int>({71}));
}
