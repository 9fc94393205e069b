// What the run fixtures share: the resets of a run's state, a recording host and headless views,
// images made pixel by pixel, and a way to put a test operation in place of a registered one.
// The framework's fixture (tests/opframework/runfixture.h) registers test operations of its own;
// the operations' fixture (tests/ops/runfixture.h) makes the real start-up tables.
#pragma once
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

#include "core/image.h"
#include "core/transfer.h"
#include "display/displaysettings.h"
#include "display/undo.h"
#include "display/viewhost.h"
#include "display/viewtable.h"
#include "opframework/applydrivers.h"
#include "opframework/geometry.h"
#include "opframework/lookuptables.h"
#include "opframework/opregion.h"
#include "opframework/opregistry.h"
#include "opframework/opstate.h"
#include "opframework/runsettings.h"
#include "services/selectionstate.h"
#include "tests/testutil.h"
#include "tests/tools/headless.h"

class RunBase : public QvTest {
protected:
    // The tables a run needs, made after the resets and forgotten before them.
    virtual void ForgetTables() = 0;
    virtual void ResetSelection() = 0;
    virtual void MakeTables() = 0;
    virtual void FreeTables() = 0;

    void SetUp() override
    {
        QvTest::SetUp();
        ForgetTables();   // a test that sets up again has had its memory taken
        ViewTablesReset();
        ViewHostReset();
        UndoReset();
        OpStateReset();
        LookupTablesReset();
        ResetSelection();
        InstallHostRecorder();
        headless::InstallViewHost();
        MakeTables();
        ASSERT_EQ(AllocHistogramTables(), 0);
        UndoWant = 20;
        WorkMethod = 1;   // Draw First: the selection is what the test sets
        ModAlpha = 0;
    }
    void TearDown() override
    {
        FreeTables();
        QvTest::TearDown();
    }

    // A new image of w x h filled by f(x, y) -> RGBA word, with a view; the view's index.
    int32_t MakeView(int32_t w, int32_t h, const std::function<uint32_t(int32_t, int32_t)>& f, int alpha = 0)
    {
        ImageRecord* image = ImageCreate(w, h, "test");
        EXPECT_NE(image, nullptr);
        EXPECT_EQ(ImageLock(image), 0);
        for (int32_t y = 0; y < h; y++)
            for (int32_t x = 0; x < w; x++) Store(image, x, y, f(x, y));
        ImageUnlock(image);
        image->HasAlpha = (int16_t)alpha;
        return headless::AddView(image);
    }
    static ImageRecord* ImageOf(int32_t view) { return ViewTable[view].Image; }
    static void Store(ImageRecord* image, int32_t x, int32_t y, uint32_t v)
    {
        uint8_t* p = ImagePixel(image, x, y);
        for (int k = 0; k < 4; k++) p[k] = (uint8_t)(v >> (8 * k));
    }
    static uint32_t At(ImageRecord* image, int32_t x, int32_t y)
    {
        ImageLock(image);
        const uint8_t* p = ImagePixel(image, x, y);
        uint32_t v = (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
        ImageUnlock(image);
        return v;
    }
    static std::string Pixels(ImageRecord* image)
    {
        ImageLock(image);
        std::string s((const char*)image->Pixels, (size_t)image->Width * image->Height * 4);
        ImageUnlock(image);
        return s;
    }
    // The image's R, G, B bytes row after row (alpha dropped).
    static std::string Rgb(ImageRecord* image)
    {
        std::string all = Pixels(image), rgb;
        for (size_t i = 0; i < all.size(); i += 4) rgb += all.substr(i, 3);
        return rgb;
    }
    // The image as a binary PPM, for the outside tools the results are compared with.
    static void WritePpm(ImageRecord* image, const std::string& path)
    {
        std::ofstream(path, std::ios::binary) << "P6\n" << image->Width << " " << image->Height << "\n255\n" << Rgb(image);
    }
    // A shell command with its output dropped; its exit status.
    static int Shell(const std::string& command)
    {
        return std::system((command + " >/dev/null 2>&1").c_str());
    }
    // The whole image selected, as Draw First leaves it.
    static void SelectAll(int32_t view)
    {
        ImageRecord* image = ImageOf(view);
        SelectionBox[0] = SelectionBox[1] = 0;
        SelectionBox[2] = image->Width - 1;
        SelectionBox[3] = image->Height - 1;
    }
    // A mask of the image's size with every byte from f(x, y).
    static void SetMask(int32_t view, const std::function<uint8_t(int32_t, int32_t)>& f)
    {
        ImageRecord* image = ImageOf(view);
        ASSERT_EQ(EnsureSelectionMask(image->Width, image->Height), 0);
        for (int32_t y = 0; y < image->Height; y++)
            for (int32_t x = 0; x < image->Width; x++) SelectionMask[y * image->Width + x] = f(x, y);
        ReleaseSelectionMask();
    }
    // Puts the entry in the place of the registered operation with the entry's op id.
    static void Substitute(const OpSpec& entry)
    {
        int32_t index = FindOpIndex(entry.OpId);
        ASSERT_EQ(OpTable[index].OpId, entry.OpId);
        // The stand-in answers to the real operation's keywords and panel rows.
        const OperationDescriptor real = OpTable[index];
        OpSpec stand = entry;
        if (!stand.Keywords.Rows) stand.Keywords = {real.Keywords, real.KeywordCount};
        if (!stand.Dialog.Bars.Rows) stand.Dialog.Bars = {real.PanelBars, real.PanelBarCount};
        if (!stand.Dialog.Fills.Rows) stand.Dialog.Fills = {real.PanelFills, real.PanelFillCount};
        if (!stand.Dialog.Commands.Rows) stand.Dialog.Commands = {real.PanelCommands, real.PanelCommandCount};
        RegisterOp(index, OpTable[index].GroupId, stand);
        CurrentOpId = entry.OpId;
    }
    static int32_t UndoLevelCount(void)
    {
        int32_t n = 0;
        for (int32_t i = 0; UndoStack && i < UndoStackSlots; i++) n += UndoStack[i] != nullptr;
        return n;
    }
};
