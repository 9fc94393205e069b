// The FITS importer that native builds link in: the program enters it under its module's file
// name at start-up and again after every reset of the module loader.
#include "imagefiles/importers.h"
#include "imagefiles/moduleloader.h"
#include "plugins/fits/fits.h"
#include "tests/testutil.h"

class ModulesTest : public QvTest {
protected:
    void SetUp() override
    {
        QvTest::SetUp();
        ModuleLoaderReset();
        ImportersReset();
    }
    void TearDown() override
    {
        ImportersReset();
        ModuleLoaderReset();
        QvTest::TearDown();
    }
};

TEST_F(ModulesTest, TheLinkedFitsImporterIsFoundByItsFileNameAfterEveryReset)
{
    for (int round = 0; round < 2; round++) {
        void* module = ModuleLoader.Open(FITS_MODULE_FILE);
        ASSERT_NE(module, nullptr) << round;
        EXPECT_EQ(ModuleLoader.Entry(module, "PluginLoad"), (ModuleProc)FitsPluginLoad) << round;
        ModuleLoader.Close(module);
        ModuleLoaderReset();
    }
}
