// The importer plug-ins through the plug-in host, with small fake importers linked in as
// modules: the list holds only the importers, none without the host, and the surer answer
// wins while a failed load asks the next.
#include <cstdio>
#include <cstring>
#include <string>

#include "core/image.h"
#include "core/lists.h"
#include "imagefiles/filehooks.h"
#include "imagefiles/filesettings.h"
#include "imagefiles/importers.h"
#include "imagefiles/moduleloader.h"
#include "imagefiles/plugstruct.h"
#include "scripting/plugins.h"
#include "tests/imagefiles/formattest.h"

// Each fake importer claims files whose name holds its letter, with the answer Answer.
struct FakeImporter {
    char Letter;
    uint32_t DevKey;
    int32_t Answer;
    bool Fails;
    float Aspect;
    int Loads;
};
static FakeImporter Fakes[3];

static int32_t FakeCall(FakeImporter* f, PlugStruct* plug)
{
    switch (plug->Mode) {
    case PLUGMODE_IDENTIFY: plug->IdentAnswer = f->Letter == 'x' ? 0 : PluginIdentWord; break;
    case PLUGMODE_DESCRIBE:
        snprintf(plug->Name, sizeof plug->Name, "fake %c", f->Letter);
        plug->DevKey = f->DevKey;
        break;
    case PLUGMODE_COMMAND:
        if (strchr(plug->Str2, f->Letter)) {
            plug->Dirty = 1;
            plug->CentreX = f->Answer;
            plug->RegionLeft = 3;
            plug->RegionTop = 2;
        }
        break;
    case PLUGMODE_EXECUTE: {
        f->Loads++;
        uint8_t* pixels = (uint8_t*)PlugImagePixels(plug, 1);
        pixels[0] = (uint8_t)f->Letter;
        plug->Floats[0] = f->Aspect;
        if (!f->Fails) plug->Dirty = 0;
        break;
    }
    }
    return 0;
}

#define FAKE_ENTRY(n)                                                                                          \
    static int32_t QVAPI FakeEntry##n(void*, void*, ModuleBeginProgressFn, ModuleBeginProgressFn,             \
                                      ModuleStepProgressFn, ModuleEndProgressFn, PluginHostServiceFn,           \
                                      ModuleMemAllocFn alloc, ModuleMemFreeFn, ModuleMessageFn, PlugStruct* p) \
    {                                                                                                          \
        alloc(64, "leak");                                                                                     \
        return FakeCall(&Fakes[n], p);                                                                         \
    }
FAKE_ENTRY(0)
FAKE_ENTRY(1)
FAKE_ENTRY(2)

static void FakeFolder(const char* folder, const char* pattern, ModuleFileFound found, void* context)
{
    if (strcmp(folder, "c:\\data\\plugins\\") || strcmp(pattern, "*.lvp")) return;
    found("a.lvp", context);
    found("b.lvp", context);
    found("c.lvp", context);
    found("missing.lvp", context);
}

class ImporterTest : public FormatTest {
protected:
    void SetUp() override
    {
        FormatTest::SetUp();
        ModuleLoaderReset();
        ImportersReset();
        // The importers are called through the plug-in host, as the program has it.
        ImageFileHooks.CallPlugin = LoadPluginModule;
        Fakes[0] = {'a', 0x01000001, 1, false, 1.0f, 0};
        Fakes[1] = {'b', 0x01000002, 2, false, 1.5f, 0};
        Fakes[2] = {'c', 0x00000003, 2, false, 1.0f, 0};   // a plug-in operation, not an importer
        ModuleLinkEntry("a.lvp", "PluginLoad", (ModuleProc)FakeEntry0);
        ModuleLinkEntry("b.lvp", "PLUGINLOAD", (ModuleProc)FakeEntry1);
        ModuleLinkEntry("c.lvp", "PluginLoad", (ModuleProc)FakeEntry2);
        ModuleLoader.FindFiles = FakeFolder;
        snprintf(ImporterPath, sizeof ImporterPath, "c:\\data\\plugins");
        BuildImporterList();
    }
    void TearDown() override
    {
        ImportersReset();
        ModuleLoaderReset();
        ImageFileHooksReset();
        FormatTest::TearDown();
    }
};

TEST_F(ImporterTest, ListHoldsOnlyModulesThatDescribeThemselvesAsImporters)
{
    ASSERT_EQ(ImporterCount, 2);
    const ImporterEntry* first = (const ImporterEntry*)ListNodeAt(ImporterList, 0)->Data;
    EXPECT_STREQ(first->Name, "fake a");
    EXPECT_STREQ(first->FileName, "a.lvp");
    EXPECT_STREQ(first->Folder, "c:\\data\\plugins\\");
}

TEST_F(ImporterTest, WithoutThePluginHostNoModuleIsTakenForAnImporter)
{
    ImageFileHooksReset();
    BuildImporterList();
    EXPECT_EQ(ImporterCount, 0);
    EXPECT_EQ(ImportWithPlugins("d:\\pics\\ab.fit"), nullptr);
}

TEST_F(ImporterTest, SurerAnswerWinsAndAFailedLoadAsksTheNext)
{
    struct Case {
        const char* Path;
        bool BFails;
        char Loaded;        // 0: no image
        int32_t XRes;
        int ALoads, BLoads;
    } cases[] = {
        {"d:\\pics\\ab.fit", false, 'b', 108, 0, 1},   // b answers 2 and wins over the earlier a
        {"d:\\pics\\ab.fit", true, 'a', 72, 1, 1},     // b fails: a is asked in the next pass
        {"d:\\pics\\a.fit", false, 'a', 72, 1, 0},
        {"d:\\pics\\z.fit", false, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        Fakes[0].Loads = Fakes[1].Loads = 0;
        Fakes[1].Fails = c.BFails;
        ImageRecord* image = ImportWithPlugins(c.Path);
        EXPECT_EQ(Fakes[0].Loads, c.ALoads) << c.Path;
        EXPECT_EQ(Fakes[1].Loads, c.BLoads) << c.Path;
        if (!c.Loaded) {
            EXPECT_EQ(image, nullptr);
            continue;
        }
        ASSERT_NE(image, nullptr) << c.Path;
        EXPECT_EQ(ImageRgba(image)[0], (uint8_t)c.Loaded);
        EXPECT_EQ(image->XResNum, c.XRes);
        EXPECT_EQ(image->YResNum, 72);
        EXPECT_STREQ(image->FileName, c.Path);
        EXPECT_EQ(image->LockCount, 0);
        EXPECT_EQ(ImageRegistryCount, 1);   // the failed importer's image is gone
        ImageDestroy(image);
    }

    // A folder longer than the record's field would reach the importers cut, naming another
    // file: such a path is not offered to them.
    std::string deep = "d:\\" + std::string(210, 'f') + "\\ab.fit";
    Fakes[0].Loads = Fakes[1].Loads = 0;
    EXPECT_EQ(ImportWithPlugins(deep.c_str()), nullptr);
    EXPECT_EQ(Fakes[0].Loads + Fakes[1].Loads, 0);
}
