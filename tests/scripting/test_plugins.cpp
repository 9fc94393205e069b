// The plug-in host with small plug-ins linked in under module file names: the plug-ins menu
// lists only modules that identify themselves as plug-in operations; choosing keeps each
// plug-in's values across choices and through LUMQVpu.ini; scripts cannot choose importers;
// the Plugin operation's worker runs a module that inverts the selection through the
// services and leaves the host to free its memory, lent images and points; the services'
// cases on a record.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "areas/selection.h"
#include "core/blend.h"
#include "core/image.h"
#include "core/labelalloc.h"
#include "core/lists.h"
#include "core/memory.h"
#include "core/transfer.h"
#include "imagefiles/moduleloader.h"
#include "opframework/opregion.h"
#include "opframework/opstate.h"
#include "scripting/plugins.h"
#include "scripting/script.h"
#include "scripting/scriptbindings.h"
#include "scripting/scriptops.h"
#include "scripting/scriptsettings.h"
#include "services/inifile.h"
#include "services/settings.h"
#include "tests/testutil.h"

// ---- The fake modules ----

struct FakePlugin {
    const char* Name;
    uint32_t DevKey;
    uint32_t Ident;
    int Inits;      // Dirty found set on entry
    int Runs;       // mode 2 calls
};
static FakePlugin Fakes[5];
static void (*InsideCall)(PluginHostServiceFn service, PlugStruct* plug);   // run in mode 1
static int32_t InnerResetOk;   // after service 20, the lent image was still readable

static int32_t Service(PluginHostServiceFn service, PluginServiceRecord* r, uint32_t code)
{
    r->Code = code;
    service(r);
    return (int32_t)r->Code;
}

// Mode 2: inverts the region where Mask is set, through services 6 and 8; lends an image,
// takes points, re-initialises itself and leaves a block allocated.
static void Execute(FakePlugin* f, PluginHostServiceFn service, ModuleMemAllocFn alloc, PlugStruct* p)
{
    f->Runs++;
    alloc(100, "left");
    PluginServiceRecord r;
    memset(&r, 0, sizeof r);
    PluginImageDescriptor lent;
    memset(&lent, 0, sizeof lent);
    ServiceSetImageIn(&r, &lent, 0, nullptr);
    r.X = 5;
    r.Y = 4;
    Service(service, &r, 36);
    uintptr_t lentHandle = (uintptr_t)r.Tail.InHandle;
    void* lentPixels = (void*)(uintptr_t)r.Tail.InPixels;
    memset(&r, 0, sizeof r);
    ServiceSetImageIn(&r, &p->Image[1], PlugImageHandle(p, 1), PlugImagePixels(p, 1));
    r.X = 7;
    Service(service, &r, 18);
    Service(service, &r, 20);
    PluginServiceRecord check;
    memset(&check, 0, sizeof check);
    ServiceSetImageIn(&check, &lent, lentHandle, lentPixels);
    InnerResetOk = Service(service, &check, 6) == 6;
    const uint8_t* mask = (const uint8_t*)(uintptr_t)p->Tail.Mask;
    for (int32_t y = p->RegionTop; y <= p->RegionBottom; y++)
        for (int32_t x = p->RegionLeft; x <= p->RegionRight; x++) {
            if (!mask[y * p->TargetWidth + x]) continue;
            r.X = x;
            r.Y = y;
            Service(service, &r, 6);
            for (int c = 0; c < 3; c++) r.Rgba[c] = (uint8_t)(255 - r.Rgba[c]);
            Service(service, &r, 8);
        }
}

static int32_t FakeCall(FakePlugin* f, PluginHostServiceFn service, ModuleMemAllocFn alloc, PlugStruct* p)
{
    if (p->Dirty && p->Mode != PLUGMODE_IDENTIFY && p->Mode != PLUGMODE_DESCRIBE) {
        f->Inits++;
        p->Longs[0] = 3;
        p->CMin[0] = 0;
        p->CMax[0] = 9;
        p->ControlEnabled[6] = 1;
        snprintf(p->ControlLabel[6], 32, "Amount");
        p->Dirty = 0;
    }
    switch (p->Mode) {
    case PLUGMODE_IDENTIFY: p->IdentAnswer = f->Ident; break;
    case PLUGMODE_DESCRIBE:
        snprintf(p->Name, sizeof p->Name, "%s", f->Name);
        p->Version = 1;
        p->Revision = 0;
        p->DevKey = f->DevKey;
        break;
    case PLUGMODE_COMMAND:
        if (p->Command == 0) snprintf(p->ErrorText, sizeof p->ErrorText, "button %d", p->Command);
        if (InsideCall) InsideCall(service, p);
        break;
    case PLUGMODE_EXECUTE: Execute(f, service, alloc, p); break;
    }
    return 0;
}

#define FAKE_ENTRY(n)                                                                                          \
    static int32_t QVAPI FakeEntry##n(void*, void*, ModuleBeginProgressFn, ModuleBeginProgressFn,             \
                                      ModuleStepProgressFn, ModuleEndProgressFn, PluginHostServiceFn service,   \
                                      ModuleMemAllocFn alloc, ModuleMemFreeFn, ModuleMessageFn, PlugStruct* p) \
    {                                                                                                          \
        return FakeCall(&Fakes[n], service, alloc, p);                                                         \
    }
FAKE_ENTRY(0)
FAKE_ENTRY(1)
FAKE_ENTRY(2)
FAKE_ENTRY(3)
FAKE_ENTRY(4)

static void FakeFolder(const char* folder, const char* pattern, ModuleFileFound found, void* context)
{
    if (strcmp(folder, "c:\\plugs\\") || strcmp(pattern, "*.lvp")) return;
    for (const char* name : {"inv.lvp", "imp.lvp", "key2.lvp", "bad.lvp", "second.lvp", "missing.lvp"})
        found(name, context);
}

static std::string IniFolder;

class PluginHostTest : public QvTest {
protected:
    void SetUp() override
    {
        QvTest::SetUp();
        ModuleLoaderReset();
        PluginHostReset();
        Fakes[0] = {"Invert Test", 0x00000007, PluginIdentWord, 0, 0};
        Fakes[1] = {"Importer", 0x01000002, PluginIdentWord, 0, 0};
        Fakes[2] = {"Key Two", 0x02000000, PluginIdentWord, 0, 0};
        Fakes[3] = {"Wrong Word", 0x00000008, 0x12345678, 0, 0};
        Fakes[4] = {"Second", 0x00000009, PluginIdentWord, 0, 0};
        ModuleLinkEntry("inv.lvp", "PluginLoad", (ModuleProc)FakeEntry0);
        ModuleLinkEntry("imp.lvp", "PluginLoad", (ModuleProc)FakeEntry1);
        ModuleLinkEntry("key2.lvp", "PluginLoad", (ModuleProc)FakeEntry2);
        ModuleLinkEntry("bad.lvp", "PluginLoad", (ModuleProc)FakeEntry3);
        ModuleLinkEntry("second.lvp", "PLUGINLOAD", (ModuleProc)FakeEntry4);
        ModuleLoader.FindFiles = FakeFolder;
        snprintf(PlugPath, sizeof PlugPath, "c:\\plugs");
        InsideCall = nullptr;
        IniFileReset();
        IniFolder = TempPath("-plughost");
        ASSERT_EQ(system(("mkdir -p '" + IniFolder + "'").c_str()), 0);
        IniFolderQuery = [](char* out, int32_t size) { snprintf(out, size, "%s/", IniFolder.c_str()); };
        IniFilePath();
        PluginHostInit();
    }
    void TearDown() override
    {
        PluginHostReset();
        ModuleLoaderReset();
        IniFileReset();
        remove((IniFolder + "/LUMQVpu.ini").c_str());
        rmdir(IniFolder.c_str());
        QvTest::TearDown();
    }
};

TEST_F(PluginHostTest, MenuListsOnlyModulesThatAnswerAsPluginOperations)
{
    ASSERT_EQ(PluginMenuBuild(), 0);
    ASSERT_EQ(PluginEntryCount, 2);
    const PluginMenuEntry* first = (const PluginMenuEntry*)ListNodeAt(PluginList, 0)->Data;
    const PluginMenuEntry* second = (const PluginMenuEntry*)ListNodeAt(PluginList, 1)->Data;
    EXPECT_STREQ(first->Name, "Invert Test");
    EXPECT_STREQ(first->FileName, "inv.lvp");
    EXPECT_STREQ(first->Folder, "c:\\plugs\\");
    EXPECT_STREQ(second->Name, "Second");
    // A rebuild starts over.
    ASSERT_EQ(PluginMenuBuild(), 0);
    EXPECT_EQ(PluginEntryCount, 2);
}

TEST_F(PluginHostTest, ChoosingKeepsEachPluginsValuesAcrossChoicesAndTheSettingsFile)
{
    ASSERT_EQ(PluginMenuBuild(), 0);
    PluginMenuRun(0);
    EXPECT_STREQ(CurrentPluginPath, "c:\\plugs\\inv.lvp");
    EXPECT_STREQ(CurrentPlugStruct.Name, "Invert Test");
    EXPECT_EQ(Fakes[0].Inits, 1);
    EXPECT_EQ(CurrentPlugStruct.Longs[0], 3);
    EXPECT_STREQ(PlugFile, "inv.lvp");
    CurrentPlugStruct.Longs[0] = 7;

    PluginMenuRun(1);
    EXPECT_STREQ(CurrentPlugStruct.Name, "Second");
    EXPECT_EQ(CurrentPlugStruct.Longs[0], 3);
    PluginMenuRun(0);
    EXPECT_EQ(CurrentPlugStruct.Longs[0], 7);   // restored, not initialised again
    EXPECT_EQ(Fakes[0].Inits, 1);
    PluginMenuRun(5);                           // no such entry: nothing changes
    EXPECT_STREQ(CurrentPlugStruct.Name, "Invert Test");

    // Through the settings file and back into a fresh list.
    PreferenceTable[PREF_SAVE_PLUGIN_SETTINGS].Value = 1;
    PluginRememberSettings();
    ASSERT_EQ(PluginSettingsSave(), 0);
    PluginHostReset();
    PluginHostInit();
    PluginSettingsLoad();
    PluginMenuBuild();
    PluginMenuRun(0);
    EXPECT_EQ(CurrentPlugStruct.Longs[0], 7);
    EXPECT_EQ(Fakes[0].Inits, 1);

    // A new version starts from the module's defaults.
    Fakes[0].Name = "invert test";   // case is ignored
    PluginMenuRun(1);
    PluginMenuRun(0);
    EXPECT_EQ(CurrentPlugStruct.Longs[0], 7);
    Fakes[0].DevKey = 0x0000000A;
    PluginMenuRun(0);
    EXPECT_EQ(CurrentPlugStruct.Longs[0], 3);
}

TEST_F(PluginHostTest, ScriptsAndThePanelRefuseImportersAndUnknownModules)
{
    struct Case {
        const char* Path;
        bool Chosen;
    } cases[] = {
        {"c:\\plugs\\inv.lvp", true},   {"c:\\plugs\\imp.lvp", false},     {"c:\\plugs\\key2.lvp", false},
        {"c:\\plugs\\bad.lvp", false},  {"c:\\plugs\\missing.lvp", false},
    };
    for (const Case& c : cases) {
        PluginHostReset();
        PluginSelectByPath(c.Path);
        EXPECT_EQ(strcmp(CurrentPluginPath, c.Path) == 0, c.Chosen) << c.Path;
        PluginHostReset();
        EXPECT_EQ(PluginChooseFile(c.Path) == 0, c.Chosen) << c.Path;
        EXPECT_EQ(strcmp(CurrentPluginPath, c.Path) == 0, c.Chosen) << c.Path;
    }
}

// An 8 x 6 image, the left half selected.
class PluginWorkerTest : public PluginHostTest {
protected:
    ImageRecord* Image = nullptr;
    uint8_t Mask[48];
    void SetUp() override
    {
        PluginHostTest::SetUp();
        ASSERT_EQ(BlendTablesBuild(), 0);
        Image = ImageCreate(8, 6, "plgt");
        ASSERT_EQ(ImageLock(Image), 0);
        for (int32_t i = 0; i < 48; i++) {
            uint8_t* p = ImagePixel(Image, i % 8, i / 8);
            p[0] = (uint8_t)(i * 5);
            p[1] = 100;
            p[2] = 7;
            p[3] = 255;
            Mask[i] = i % 8 < 4 ? 255 : 0;
        }
        ImageUnlock(Image);
        ActionImage = Image;
        SourceImage = BrushImage = nullptr;
        OpRegion = {0, 0, 7, 5};
        SelectionMask = Mask;
        MaskWidth = 8;
        MaskHeight = 6;
        PluginSelectByPath("c:\\plugs\\inv.lvp");
    }
    void TearDown() override
    {
        SelectionMask = nullptr;
        MaskWidth = MaskHeight = 0;
        ActionImage = nullptr;
        ImageDestroy(Image);
        BlendTablesFree();
        PluginHostTest::TearDown();
    }
};

TEST_F(PluginWorkerTest, ModuleInvertsTheSelectionAndTheHostFreesWhatItLeft)
{
    int32_t places = MemPlacesInUse;
    int32_t images = ImageRegistryCount;
    ASSERT_EQ(PluginOpWorker(nullptr, Mask), 0);
    EXPECT_EQ(Fakes[0].Runs, 1);
    EXPECT_EQ(Fakes[0].Inits, 2);   // Dirty from the choice, then service 20 inside the call
    EXPECT_EQ(InnerResetOk, 1);     // the inner call spared the outer call's lent image
    EXPECT_EQ(ImageRegistryCount, images);
    EXPECT_EQ(MemPlacesInUse, places);
    EXPECT_EQ(PluginPendingPoints, nullptr);
    EXPECT_EQ(PlugImagePixels(&CurrentPlugStruct, 1), nullptr);
    EXPECT_EQ(Image->LockCount, 0);
    ASSERT_EQ(ImageLock(Image), 0);
    // Inside: the inverted colour combined in by the transfer mode at full strength.
    for (int32_t i = 0; i < 48; i++) {
        uint32_t was = (uint32_t)(i * 5) | 100u << 8 | 7u << 16 | 0xFF000000u;
        uint32_t inverted = (uint32_t)(255 - i * 5) | 155u << 8 | 248u << 16 | 0xFF000000u;
        uint32_t now;
        memcpy(&now, ImagePixel(Image, i % 8, i / 8), 4);
        EXPECT_EQ(now, i % 8 < 4 ? inverted : was) << i;   // opaque at full strength: exactly
    }
    ImageUnlock(Image);
}

TEST_F(PluginWorkerTest, AModuleThatCannotBeCalledFailsTheWorker)
{
    snprintf(CurrentPluginPath, sizeof CurrentPluginPath, "c:\\plugs\\missing.lvp");
    EXPECT_EQ(PluginOpWorker(nullptr, Mask), 1);
    EXPECT_EQ(Image->LockCount, 0);
}

// ---- Services on a record, run inside a module call ----

static ImageRecord* ServiceImage;
static int32_t ServiceResults[32];

static void RunServiceCases(PluginHostServiceFn service, PlugStruct*)
{
    ImageLock(ServiceImage);
    PluginImageDescriptor d;
    memset(&d, 0, sizeof d);
    d.Width = ServiceImage->Width;
    d.Height = ServiceImage->Height;
    PluginServiceRecord r;
    int n = 0;
    auto reset = [&](int withImage) {
        memset(&r, 0, sizeof r);
        if (withImage) ServiceSetImageIn(&r, &d, ImageToPluginHandle(ServiceImage), ServiceImage->Pixels);
    };
    reset(1);
    ServiceResults[n++] = Service(service, &r, 0);
    ServiceResults[n++] = Service(service, &r, 46);
    ServiceResults[n++] = Service(service, &r, 57);
    r.X = 1, r.Y = 1;
    ServiceResults[n++] = Service(service, &r, 6);   // 6: read
    ServiceResults[n++] = r.Rgba[3];                  // 255: no alpha
    r.Rgba[0] = 9, r.Rgba[3] = 3;
    ServiceResults[n++] = Service(service, &r, 7);   // 7: write, alpha kept
    ServiceResults[n++] = ImagePixel(ServiceImage, 1, 1)[0] * 1000 + ImagePixel(ServiceImage, 1, 1)[3];
    r.X = 4;                                          // outside the 4-pixel width
    ServiceResults[n++] = Service(service, &r, 6);
    r.X = -1;
    ServiceResults[n++] = Service(service, &r, 7);
    reset(0);
    ServiceResults[n++] = Service(service, &r, 6);   // no image named
    reset(1);
    r.Value = 34;
    ServiceResults[n++] = Service(service, &r, 53);
    ServiceResults[n++] = r.Value * 100 + PixelTransferMode;
    r.Value = 5;
    Service(service, &r, 53);
    ServiceResults[n++] = r.Value * 100 + PixelTransferMode;
    reset(0);
    r.X = 2;
    ServiceResults[n++] = Service(service, &r, 13);   // does nothing, does not fail
    reset(1);
    PluginImageDescriptor notLent;
    memset(&notLent, 0, sizeof notLent);
    ServiceSetImageOut(&r, &notLent, ImageToPluginHandle(ServiceImage), ServiceImage->Pixels);
    ServiceResults[n++] = Service(service, &r, 16);   // lent = 0: fails, destroys nothing
    r.X = 5;
    ServiceResults[n++] = Service(service, &r, 18);
    ServiceResults[n++] = Service(service, &r, 18);   // one set a call
    ServiceResults[n++] = Service(service, &r, 17);   // not while a set is pending
    std::string longText(199, 'a');
    memcpy(r.Text, longText.c_str(), 200);
    memset(r.Text, 'b', sizeof r.Text);               // no terminator at all
    ServiceResults[n++] = Service(service, &r, 31);
    ServiceResults[n++] = (int32_t)strlen(ServiceImage->Author);
    reset(0);
    ServiceResults[n++] = Service(service, &r, 2);    // empty text
    reset(1);
    r.X = 0, r.Y = 100000;
    ServiceResults[n++] = Service(service, &r, 1);    // a size beyond the cap
    r.X = 3, r.Y = 2;
    PluginImageDescriptor copy;
    memset(&copy, 0, sizeof copy);
    ServiceSetImageOut(&r, &copy, 0, nullptr);
    ServiceResults[n++] = Service(service, &r, 1);
    ServiceResults[n++] = copy.Lent * 100 + copy.Width * 10 + copy.Height;
    ServiceResults[n++] = ImageRegistryCount;
    ServiceResults[n++] = Service(service, &r, 16);   // released early
    ServiceResults[n++] = ImageRegistryCount;
    reset(1);
    r.Value = 0;
    ServiceResults[n++] = Service(service, &r, 35);   // a blur of radius 0: nothing to do
    ServiceResults[n++] = (int32_t)MessagesShown().size();
    reset(1);
    ServiceResults[n++] = Service(service, &r, 28);
    ServiceResults[n++] = r.X * 100 + r.Y;
    ServiceResults[n++] = r.Value;
    ImageUnlock(ServiceImage);
}

TEST_F(PluginHostTest, ServicesCheckTheirInputsAndFailOnlyThroughCode)
{
    ServiceImage = ImageCreate(4, 3, "svct");
    ASSERT_NE(ServiceImage, nullptr);
    InstallHostRecorder();
    PixelTransferMode = 2;
    PluginSelectByPath("c:\\plugs\\inv.lvp");
    InsideCall = RunServiceCases;
    CurrentPlugStruct.Command = -1;
    LoadPluginModule(&CurrentPlugStruct, CurrentPluginPath, PLUGMODE_COMMAND);
    const int32_t expected[] = {
        0, 0, 0,        // codes 0, 46, 57
        6, 255,         // read on an image without alpha
        7, 9255,        // write keeps the alpha byte (opaque in a new image)
        0, 0,           // coordinates outside the image
        0,              // no descriptor
        53, 202,        // 34 only returns the mode
        205,            // 5 becomes the mode
        13,             // X = 2
        0,              // release of an image that was not lent
        18, 0, 0,       // points: once a call, and no length while they wait
        31, 99,         // author copied bounded
        0,              // About with no text
        0,              // a resampled copy beyond the cap
        1, 132, 2,      // a 3 x 2 copy lent
        16, 1,          // and released
        35, 0,          // a blur of radius 0 done, without a message
        28, 750,        // the version
    };
    for (size_t i = 0; i < sizeof expected / sizeof expected[0]; i++)
        EXPECT_EQ(ServiceResults[i], expected[i]) << "case " << i;
    // the edition letter is the one that the script's LEVEL gives
    ScriptValue* level = LevelFunction(0, nullptr);
    ASSERT_EQ(level->Type, STYPE_STRING);
    const ScriptString* letter = (const ScriptString*)level->Data;
    ASSERT_EQ(letter->Length, 1);
    EXPECT_EQ(ServiceResults[sizeof expected / sizeof expected[0]], (unsigned char)letter->Text[0]);
    EXPECT_EQ(PluginPendingPoints, nullptr);   // freed when the call returned
    ImageDestroy(ServiceImage);
    PixelTransferMode = 0;
}
