// The clipboard as X11 sees it through Wine: texts read back by xclip, a copied image read
// by xclip as a BMP and as a PNG with its alpha and decoded by ImageMagick, a BMP that ImageMagick wrote offered by xclip
// and pasted as "Glue_1" and "Glue_2", a PNG offered alone pasted by Ctrl+V; packed bitmaps
// and PNG left by Windows programs, and broken ones refused. The HTML gradient dialog's copy
// goes the same way.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/host.h"
#include "core/image.h"
#include "core/messages.h"
#include "display/displaysettings.h"
#include "display/htmlgradient.h"
#include "display/imagelist.h"
#include "display/newimage.h"
#include "display/views.h"
#include "display/win/htmlgradientwin.h"
#include "qv_res.h"
#include "services/globaltables.h"
#include "services/win/appwin.h"
#include "shell/win/clipboard.h"
#include "tests/display/newimagetext.h"
#include "tests/win/bmpfixture.h"
#include "tests/win/dialogdriver.h"
#include "tests/win/keyinput.h"
#include "tests/win/programrun.h"
#include "tests/win/programstart.h"
#include "tests/win/unixtools.h"

namespace {

FixtureRgb Pattern(int32_t x, int32_t y)
{
    return FixtureRgb{(uint8_t)(x * 40 + 3), (uint8_t)(y * 60 + 7), (uint8_t)((x * 13 + y * 29) ^ 0x5a)};
}

// Numbered messages and "Note!" boxes shown while it lives, as "title|text" (a numbered
// message's detail line for its text), instead of on the screen.
struct NoteRecorder {
    static std::vector<std::string>*& Current()
    {
        static std::vector<std::string>* current;
        return current;
    }
    static int Numbered(int)
    {
        Current()->push_back(std::string(MsgBuf.Title) + "|" + MsgBuf.Detail);
        return 1;
    }
    static int Box(const char* text, const char* caption, int)
    {
        Current()->push_back(std::string(caption) + "|" + text);
        return 1;
    }
    std::vector<std::string> Seen;
    int (*KeptDialog)(int) = Host.RunMessageDialog;
    int (*KeptBox)(const char*, const char*, int) = Host.MessageBox;
    NoteRecorder()
    {
        Current() = &Seen;
        Host.RunMessageDialog = Numbered;
        Host.MessageBox = Box;
    }
    ~NoteRecorder()
    {
        Host.RunMessageDialog = KeptDialog;
        Host.MessageBox = KeptBox;
    }
};

class ClipboardTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ProgramTestFolderMake("qvclip")); }
    static void TearDownTestSuite() { ProgramTestFolderRemove(); }
    void SetUp() override
    {
        std::string settings = std::string("[LumQv]\nTodPath=") + ProgramTestFolder() + "\\\n";
        ASSERT_TRUE(StartProgramInTestFolder(settings.c_str()));
        ClipboardReset();
    }
    void TearDown() override
    {
        // Taking the clipboard back ends any xclip that still offers it.
        CopyTextToClipboard("done");
        StopProgramInTestFolder();
    }
    static std::string Unix(const std::string& command) { return UnixOutput(InProgramTestFolder(""), command); }
    static bool HaveXclip() { return Unix("command -v xclip >/dev/null && echo yes") == "yes\n"; }
    // Polls until the clipboard offers the format (X11 owners reach Wine a moment later).
    static bool WaitForFormat(UINT format)
    {
        for (int i = 0; i < 100; i++) {
            if (IsClipboardFormatAvailable(format)) return true;
            MSG msg;
            while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
            Sleep(50);
        }
        return false;
    }
    static ImageRecord* PatternImage(int32_t width, int32_t height, const char* name)
    {
        ImageRecord* image = ImageCreate(width, height, "itst");
        if (!image || ImageLock(image)) return nullptr;
        for (int32_t y = 0; y < height; y++)
            for (int32_t x = 0; x < width; x++) {
                FixtureRgb c = Pattern(x, y);
                uint8_t* p = ImagePixel(image, x, y);
                p[0] = c.R, p[1] = c.G, p[2] = c.B, p[3] = 100;
            }
        ImageUnlock(image);
        snprintf(image->Name, sizeof image->Name, "%s", name);
        if (ImageAddAndView(image, 1)) return nullptr;
        return image;
    }
    // The image's pixels as R, G, B, A bytes, row by row.
    static std::string Rgba(ImageRecord* image)
    {
        if (ImageLock(image)) return "";
        std::string bytes;
        for (int32_t y = 0; y < image->Height; y++)
            bytes.append((const char*)ImagePixel(image, 0, y), (size_t)image->Width * 4);
        ImageUnlock(image);
        return bytes;
    }
    // The 9 x 4 pattern as a packed bitmap: an information header of headerSize bytes, the
    // masks of compression 3 inside it, a grey table at 8 bits (each pixel's index its own
    // grey, the table holding the pattern's colours instead), rows bottom-up or top-down.
    static std::vector<uint8_t> PackedDib(uint32_t headerSize, uint16_t bits, uint32_t compression, bool topDown)
    {
        const int32_t w = 9, h = 4;
        std::vector<uint8_t> b(headerSize, 0);
        auto put = [&](size_t at, uint32_t v, int n) {
            for (int i = 0; i < n; i++) b[at + i] = (uint8_t)(v >> (8 * i));
        };
        put(0, headerSize, 4), put(4, (uint32_t)w, 4), put(8, (uint32_t)(topDown ? -h : h), 4);
        put(12, 1, 2), put(14, bits, 2), put(16, compression, 4);
        if (compression == 3) put(40, 0xFF0000, 4), put(44, 0xFF00, 4), put(48, 0xFF, 4);
        if (bits == 8) {
            put(32, (uint32_t)(w * h), 4);
            for (int32_t i = 0; i < w * h; i++) {
                FixtureRgb c = Pattern(i % w, i / w);
                b.push_back(c.B), b.push_back(c.G), b.push_back(c.R), b.push_back(0);
            }
        }
        size_t rowBytes = ((size_t)w * bits + 31) / 32 * 4;
        for (int32_t row = 0; row < h; row++) {
            int32_t y = topDown ? row : h - 1 - row;
            std::vector<uint8_t> line(rowBytes, 0);
            for (int32_t x = 0; x < w; x++) {
                FixtureRgb c = Pattern(x, y);
                if (bits == 8) line[(size_t)x] = (uint8_t)(y * w + x);
                else {
                    uint8_t* p = &line[(size_t)x * bits / 8];
                    p[0] = c.B, p[1] = c.G, p[2] = c.R;
                }
            }
            b.insert(b.end(), line.begin(), line.end());
        }
        return b;
    }
    // The block on the clipboard in that format, as another program leaves it.
    static bool OfferOnClipboard(UINT format, const std::vector<uint8_t>& block)
    {
        HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, block.size());
        if (!memory) return false;
        memcpy(GlobalLock(memory), block.data(), block.size());
        GlobalUnlock(memory);
        if (!OpenClipboardWaiting(FrameWindow)) return GlobalFree(memory), false;
        EmptyClipboard();
        bool taken = SetClipboardData(format, memory) != nullptr;
        CloseClipboard();
        if (!taken) GlobalFree(memory);
        return taken;
    }
    static std::string PatternBytes(int32_t width, int32_t height)
    {
        std::string bytes;
        for (int32_t y = 0; y < height; y++)
            for (int32_t x = 0; x < width; x++) {
                FixtureRgb c = Pattern(x, y);
                bytes += (char)c.R, bytes += (char)c.G, bytes += (char)c.B;
            }
        return bytes;
    }
};

TEST_F(ClipboardTest, TextsGoOutAsPlainTextAndAnEmptyTextChangesNothing)
{
    if (!HaveXclip()) GTEST_SKIP() << "no xclip";
    CopyTextToClipboard("C:\\pictures\\first image.bmp");
    EXPECT_EQ(Unix("xclip -selection clipboard -o"), "C:\\pictures\\first image.bmp");
    CopyTextToClipboard("");
    CopyTextToClipboard(nullptr);
    EXPECT_EQ(Unix("xclip -selection clipboard -o"), "C:\\pictures\\first image.bmp");
}

TEST_F(ClipboardTest, ACopiedImageIsTheBitmapImageMagickDecodes)
{
    if (!HaveXclip()) GTEST_SKIP() << "no xclip";
    ImageRecord* image = PatternImage(7, 5, "pattern");
    ASSERT_NE(image, nullptr);
    // The only open image is the one Copy takes.
    ASSERT_EQ(CopyImageToClipboard(nullptr), 0);
    std::string pixels = Unix("xclip -selection clipboard -t image/bmp -o > clip.bmp && convert clip.bmp -depth 8 rgb:-");
    EXPECT_EQ(pixels, PatternBytes(7, 5));
    EXPECT_EQ(Unix("identify -format '%w %h' clip.bmp"), "7 5");
}

// Ctrl+C offers the picture as PNG beside the bitmap, with its alpha: xclip takes it as
// image/png, as Linux programs ask for pictures, and ImageMagick decodes it pixel for pixel.
TEST_F(ClipboardTest, CtrlCOffersAPngWithItsAlphaBesideTheBitmap)
{
    if (!HaveXclip()) GTEST_SKIP() << "no xclip";
    ImageRecord* image = PatternImage(7, 5, "pattern");
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(ImageLock(image), 0);
    for (int32_t y = 0; y < 5; y++)
        for (int32_t x = 0; x < 7; x++) ImagePixel(image, x, y)[3] = (uint8_t)(x * 40 + y * 9);
    image->HasAlpha = 1;
    ImageUnlock(image);
    std::string expected = Rgba(image);
    SetForegroundWindow(FrameWindow);
    Chord({VK_CONTROL, 'C'});
    UINT png = RegisterClipboardFormatA("PNG");
    for (int i = 0; i < 100 && !IsClipboardFormatAvailable(CF_BITMAP); i++) {
        programrun::Pump();
        Sleep(20);
    }
    ASSERT_TRUE(IsClipboardFormatAvailable(CF_BITMAP)) << "Ctrl+C copied nothing";
    EXPECT_TRUE(IsClipboardFormatAvailable(png));
    EXPECT_NE(Unix("xclip -selection clipboard -t TARGETS -o").find("image/png"), std::string::npos);
    std::string pixels = Unix("xclip -selection clipboard -t image/png -o > clip.png && convert clip.png -depth 8 rgba:-");
    EXPECT_EQ(pixels, expected);
    EXPECT_EQ(Unix("identify -format '%m %w %h %[png:IHDR.color-type-orig]' clip.png"), "PNG 7 5 6");
}

TEST_F(ClipboardTest, APastedBitmapBecomesGlueImagesWithTheirOwnSettings)
{
    if (!HaveXclip()) GTEST_SKIP() << "no xclip";
    ASSERT_TRUE(WritePpmFixture(InProgramTestFolder("in.ppm"), 9, 4, Pattern));
    Unix("convert in.ppm BMP3:in.bmp && xclip -selection clipboard -t image/bmp -i in.bmp; echo ok");
    ASSERT_TRUE(WaitForFormat(CF_BITMAP));
    NewImageWidth = 33, NewImageHeight = 44, NewImageXRes = 300, NewImageYRes = 200, TransNewImage = 1;
    snprintf(NewImageName, sizeof NewImageName, "NEW_7");
    const std::string users = NewImageSettingsText();
    int32_t before = ImageCount;
    EXPECT_NE(PasteClipboardImage(), 0);
    EXPECT_NE(PasteClipboardImage(), 0);
    ASSERT_EQ(ImageCount, before + 2);
    EXPECT_EQ(NewImageSettingsText(), users);
    const char* names[] = {"Glue_1", "Glue_2"};
    for (int i = 0; i < 2; i++) {
        ImageRecord* image = ImageList[before + i];
        EXPECT_STREQ(image->Name, names[i]);
        ASSERT_EQ(image->Width, 9);
        ASSERT_EQ(image->Height, 4);
        EXPECT_EQ(image->XResNum, 75);
        EXPECT_EQ(image->YResNum, 75);
        ASSERT_EQ(ImageLock(image), 0);
        std::string got;
        int opaque = 1;
        for (int32_t y = 0; y < 4; y++)
            for (int32_t x = 0; x < 9; x++) {
                const uint8_t* p = ImagePixel(image, x, y);
                got += (char)p[0], got += (char)p[1], got += (char)p[2];
                opaque &= p[3] == 255;
            }
        ImageUnlock(image);
        EXPECT_EQ(got, PatternBytes(9, 4)) << names[i];
        EXPECT_TRUE(opaque) << names[i];
    }
    EXPECT_EQ(PasteCounter, 3);
}

TEST_F(ClipboardTest, PasteWithoutAPictureMakesNothingAndSaysSo)
{
    CopyTextToClipboard("just text");
    int32_t before = ImageCount;
    NoteRecorder notes;
    EXPECT_NE(PasteClipboardImage(), 0);
    EXPECT_EQ(ImageCount, before);
    EXPECT_EQ(PasteCounter, 1);
    EXPECT_EQ(notes.Seen,
              std::vector<std::string>{"Message 096|The clipboard holds no picture as PNG, DIB or bitmap."});
}

// A picture a Linux program offers only as PNG (as browsers do): Ctrl+V on the keyboard pastes
// it through the PNG reader, its alpha with it, as ImageMagick decodes the same file.
TEST_F(ClipboardTest, APictureOfferedOnlyAsPngPastesByCtrlV)
{
    if (!HaveXclip()) GTEST_SKIP() << "no xclip";
    ASSERT_TRUE(WritePpmFixture(InProgramTestFolder("in.ppm"), 9, 4, Pattern));
    std::string expected = Unix("convert in.ppm \\( in.ppm -channel G -separate \\) -alpha off -compose CopyOpacity "
                                "-composite PNG32:in.png && convert in.png -depth 8 rgba:-");
    ASSERT_EQ(expected.size(), 9u * 4 * 4);
    Unix("xclip -selection clipboard -t image/png -i in.png; echo ok");
    ASSERT_TRUE(WaitForFormat(RegisterClipboardFormatA("PNG")));
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_DIB) || IsClipboardFormatAvailable(CF_BITMAP));
    int32_t before = ImageCount;
    SetForegroundWindow(FrameWindow);
    Chord({VK_CONTROL, 'V'});
    for (int i = 0; i < 100 && ImageCount == before; i++) {
        programrun::Pump();
        Sleep(20);
    }
    ASSERT_EQ(ImageCount, before + 1);
    ImageRecord* image = ImageList[before];
    char facts[100];
    snprintf(facts, sizeof facts, "%s %dx%d at %d dpi, alpha %d", image->Name, (int)image->Width, (int)image->Height,
             (int)image->XResNum, (int)image->HasAlpha);
    EXPECT_STREQ(facts, "Glue_1 9x4 at 75 dpi, alpha 1");
    EXPECT_EQ(Rgba(image), expected);
}

// Pictures other Windows programs leave on the clipboard, put there by this test: packed
// bitmaps as CF_DIB and CF_DIBV5 and a PNG under the registered format "PNG" paste pixel for
// pixel; a header that claims more than its block holds, or a PNG cut short, pastes nothing
// and says so.
TEST_F(ClipboardTest, PackedBitmapsAndPngFromWindowsProgramsPasteAndBrokenOnesAreRefused)
{
    ASSERT_TRUE(WritePpmFixture(InProgramTestFolder("in.ppm"), 9, 4, Pattern));
    Unix("convert in.ppm PNG24:in.png; echo ok");
    std::vector<uint8_t> png = ReadFileBytes(InProgramTestFolder("in.png"));
    ASSERT_GT(png.size(), 60u);
    std::string opaque;
    for (char c : PatternBytes(9, 4)) {
        opaque += c;
        if (opaque.size() % 4 == 3) opaque += (char)255;
    }
    UINT pngFormat = RegisterClipboardFormatA("PNG");
    std::vector<uint8_t> tall = PackedDib(40, 24, 0, false);
    tall[8] = 0xA0, tall[9] = 0x0F;   // 4000 rows
    struct Case {
        const char* What;
        UINT Format;
        std::vector<uint8_t> Block;
        const char* Note;   // what the paste says instead of pasting, or null
    } cases[] = {
        {"CF_DIB at 24 bits, bottom-up", CF_DIB, PackedDib(40, 24, 0, false), nullptr},
        {"CF_DIB at 8 bits with its colour table", CF_DIB, PackedDib(40, 8, 0, false), nullptr},
        {"CF_DIBV5 at 32 bits with masks, top-down", CF_DIBV5, PackedDib(124, 32, 3, true), nullptr},
        {"PNG", pngFormat, png, nullptr},
        {"CF_DIB claiming 4000 rows", CF_DIB, tall, "Message 096|The picture on the clipboard could not be read."},
        {"PNG cut short", pngFormat, std::vector<uint8_t>(png.begin(), png.begin() + (long)png.size() / 2),
         "Message 025|Clipboard PNG"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(OfferOnClipboard(c.Format, c.Block)) << c.What;
        int32_t before = ImageCount;
        NoteRecorder notes;
        EXPECT_NE(PasteClipboardImage(), 0) << c.What;
        if (c.Note) {
            EXPECT_EQ(ImageCount, before) << c.What;
            EXPECT_EQ(notes.Seen, std::vector<std::string>{c.Note}) << c.What;
            continue;
        }
        ASSERT_EQ(ImageCount, before + 1) << c.What;
        EXPECT_TRUE(notes.Seen.empty()) << c.What << ": " << notes.Seen[0];
        EXPECT_EQ(Rgba(ImageList[before]), opaque) << c.What;
    }
}

// Another window holding the clipboard open for a moment (a clipboard manager taking in what
// was just set) delays a copy or a paste; it does not make it fail.
struct ClipboardHolder {
    HANDLE Opened = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE Thread = nullptr;
    static DWORD WINAPI Hold(void* self)
    {
        ClipboardHolder* holder = (ClipboardHolder*)self;
        HWND window = CreateWindowA("STATIC", "holder", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
        // Wine's clipboard manager may still hold it a moment after the last change.
        BOOL opened = FALSE;
        for (int tries = 0; tries < 250 && !(opened = OpenClipboard(window)); tries++) Sleep(20);
        SetEvent(holder->Opened);
        Sleep(300);
        if (opened) CloseClipboard();
        DestroyWindow(window);
        return opened ? 0 : 1;
    }
    // Returns once the clipboard is held.
    void Start()
    {
        Thread = CreateThread(nullptr, 0, Hold, this, 0, nullptr);
        WaitForSingleObject(Opened, 5000);
    }
    DWORD End()
    {
        DWORD code = 2;
        WaitForSingleObject(Thread, 5000);
        GetExitCodeThread(Thread, &code);
        CloseHandle(Thread);
        CloseHandle(Opened);
        return code;
    }
};

TEST_F(ClipboardTest, ABusyClipboardDelaysCopyAndPasteButTheyHappen)
{
    ASSERT_NE(PatternImage(3, 2, "held"), nullptr);
    const char* steps[] = {"copy text", "copy image", "paste"};
    for (const char* step : steps) {
        ClipboardHolder holder;
        holder.Start();
        int32_t before = ImageCount;
        std::string name = step;
        int rc = 1;
        if (name == "copy text") CopyTextToClipboard("while held");
        if (name == "copy image") rc = CopyImageToClipboard(nullptr) == 0;
        if (name == "paste") rc = PasteClipboardImage() != 0;
        EXPECT_TRUE(rc) << step;
        ASSERT_EQ(holder.End(), 0u) << step << ": the other window could not hold the clipboard";
        if (name == "copy text") {
            ASSERT_TRUE(OpenClipboard(FrameWindow));
            HANDLE text = GetClipboardData(CF_TEXT);
            EXPECT_STREQ(text ? (const char*)GlobalLock(text) : "(none)", "while held");
            if (text) GlobalUnlock(text);
            CloseClipboard();
        }
        if (name == "copy image") {
            EXPECT_TRUE(IsClipboardFormatAvailable(CF_BITMAP));
        }
        if (name == "paste") {
            EXPECT_EQ(ImageCount, before + 1);
        }
    }
}

TEST_F(ClipboardTest, AcquireWithoutTheLibraryLeavesTheClipboardAlone)
{
    TwainLibraryName = "qv-no-such-twain.dll";
    CopyTextToClipboard("kept");
    EXPECT_EQ(AcquireTwainToClipboard(FrameWindow), 0);
    EXPECT_EQ(SelectTwainSource(FrameWindow), 0);
    ASSERT_TRUE(OpenClipboardWaiting(FrameWindow));
    HANDLE text = GetClipboardData(CF_TEXT);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ((const char*)GlobalLock(text), "kept");
    GlobalUnlock(text);
    CloseClipboard();
    TwainLibraryName = "eztw32.dll";
}

// The program's own eztw32.dll beside the test: menu 40013 / 40014 through Wine's source
// manager, which has no device behind its source, and through a source manager of ours
// (bin\testtwain) whose source delivers a 3 x 2 picture, cancels or sends a short block; its
// log shows that what was opened is closed.
class TwainTest : public ClipboardTest {
protected:
    std::string Log;
    void SetUp() override
    {
        ClipboardTest::SetUp();
        Log = InProgramTestFolder("twain.log");
        SetEnvironmentVariableA("QV_TEST_TWAIN_LOG", Log.c_str());
        SetEnvironmentVariableA("QV_TEST_TWAIN", nullptr);
        DeleteFileA(Log.c_str());
    }
    void TearDown() override
    {
        SetDllDirectoryA(nullptr);
        SetEnvironmentVariableA("QV_TEST_TWAIN_LOG", nullptr);
        SetEnvironmentVariableA("QV_TEST_TWAIN", nullptr);
        DeleteFileA(Log.c_str());
        ClipboardTest::TearDown();
    }
    static void UseTestSourceManager()
    {
        char exe[MAX_PATH];
        GetModuleFileNameA(nullptr, exe, sizeof exe);
        std::string folder(exe);
        folder = folder.substr(0, folder.find_last_of('\\')) + "\\testtwain";
        SetDllDirectoryA(folder.c_str());
    }
    std::string Calls()
    {
        std::string text;
        FILE* f = fopen(Log.c_str(), "r");
        if (!f) return text;
        char line[64];
        while (fgets(line, sizeof line, f)) text += line;
        fclose(f);
        return text;
    }
    // Acquire Twain from the menu: the note it shows as "title|text|detail", closed with OK;
    // empty when none showed.
    static std::string NoteOfAcquire()
    {
        std::string seen;
        WhenShown("Note !", [&](HWND d) {
            char title[64] = "", text[128] = "", detail[128] = "";
            GetDlgItemTextA(d, IDC_MSG_TITLE, title, sizeof title);
            GetDlgItemTextA(d, IDC_MSG_TEXT, text, sizeof text);
            GetDlgItemTextA(d, IDC_MSG_DETAIL, detail, sizeof detail);
            seen = std::string(title) + "|" + text + "|" + detail;
            ShotWindow(d, "twain_nosource");
            PostMessageA(d, WM_COMMAND, IDOK, 0);
        });
        SendMessageA(FrameWindow, WM_COMMAND, 40013, 0);
        if (DriveTimer) KillTimer(nullptr, DriveTimer);
        DriveTimer = 0;
        return seen;
    }
    static std::string ClipboardText()
    {
        std::string text = "(none)";
        if (!OpenClipboardWaiting(FrameWindow)) return text;
        HANDLE h = GetClipboardData(CF_TEXT);
        if (h) text = (const char*)GlobalLock(h), GlobalUnlock(h);
        CloseClipboard();
        return text;
    }
};

// Wine's manager lists its camera source, with no camera behind it: nothing is acquired and
// its own "Select Source" dialog, cancelled, chooses nothing.
TEST_F(TwainTest, WinesSourceManagerIsReachedAndNoDeviceAnswers)
{
    HMODULE wine = LoadLibraryA("TWAIN_32.DLL");
    ASSERT_NE(wine, nullptr) << "no source manager in this prefix";
    FreeLibrary(wine);
    CopyTextToClipboard("kept");
    int32_t before = ImageCount;
    EXPECT_EQ(AcquireTwainToClipboard(FrameWindow), 0);
    EXPECT_EQ(TwainAcquireFailure(), TWAIN_NO_SOURCE);
    std::string note = NoteOfAcquire();
    EXPECT_EQ(note, "Message 023|Problem opening the window.|No TWAIN source could be opened.");
    EXPECT_EQ(ImageCount, before);
    EXPECT_EQ(PasteCounter, 1);
    EXPECT_EQ(ClipboardText(), "kept");
    for (int viaMenu : {0, 1}) {
        std::string listed;
        WhenShown("Select Source", [&](HWND dialog) {
            HWND list = FindWindowExA(dialog, nullptr, "ListBox", nullptr);
            char item[64] = "";
            if (list && SendMessageA(list, LB_GETTEXTLEN, 0, 0) < (LRESULT)sizeof item)
                SendMessageA(list, LB_GETTEXT, 0, (LPARAM)item);
            listed = item;
            PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        });
        int chosen = 0;
        if (viaMenu)
            SendMessageA(FrameWindow, WM_COMMAND, 40014, 0);
        else
            chosen = SelectTwainSource(FrameWindow);
        EXPECT_EQ(Driven, 1) << viaMenu;
        EXPECT_NE(listed, "") << viaMenu;
        EXPECT_EQ(chosen, 0);
    }
    EXPECT_NE(GetModuleHandleA("eztw32.dll"), nullptr);
    EXPECT_EQ(ClipboardText(), "kept");
    EXPECT_EQ(Calls(), "");   // ours was not asked
}

TEST_F(TwainTest, AnAcquiredPictureBecomesGlueAndLeavesTheClipboard)
{
    UseTestSourceManager();
    CopyTextToClipboard("kept");
    int32_t before = ImageCount;
    SendMessageA(FrameWindow, WM_COMMAND, 40013, 0);
    ASSERT_EQ(ImageCount, before + 1);
    ImageRecord* image = ImageList[before];
    EXPECT_STREQ(image->Name, "Glue_1");
    ASSERT_EQ(image->Width, 3);
    ASSERT_EQ(image->Height, 2);
    EXPECT_EQ(image->XResNum, 75);
    ASSERT_EQ(ImageLock(image), 0);
    const uint32_t expected[2][3] = {{0xFF0000, 0x00FF00, 0x0000FF}, {0xFFFFFF, 0x808080, 0x000000}};
    for (int32_t y = 0; y < 2; y++)
        for (int32_t x = 0; x < 3; x++) {
            const uint8_t* p = ImagePixel(image, x, y);
            EXPECT_EQ((uint32_t)(p[0] << 16 | p[1] << 8 | p[2]), expected[y][x]) << x << "," << y;
            EXPECT_EQ(p[3], 255);
        }
    ImageUnlock(image);
    // The picture does not stay on the clipboard; the manager saw a whole session.
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_DIB));
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_EQ(Calls(), "0004 0301\n0003 0003\n0003 0401\n0009 0502\n0002 0601\n0104 0001\n0005 0701\n"
                       "0009 0501\n0003 0402\n0004 0302\n");
}

// A cancelled scan says nothing (the user saw the source); a picture whose header lies about
// its block is dropped and said in numbered message 110. Neither pastes anything, and the
// clipboard keeps what it had.
TEST_F(TwainTest, ACancelledSourceGivesNothingABrokenPictureIsToldAndASourceCanBeChosen)
{
    UseTestSourceManager();
    static const char Transfer[] = "0004 0301\n0003 0003\n0003 0401\n0009 0502\n0002 0601\n0104 0001\n0005 0701\n"
                                   "0009 0501\n0003 0402\n0004 0302\n";
    static const char Broken[] = "Message 110|Problem Loading Image File|The TWAIN source's picture could not be read.";
    const struct {
        const char* Mode;
        const char* Note;
        const char* Calls;
    } cases[] = {
        {"cancel", "", "0004 0301\n0003 0003\n0003 0401\n0009 0502\n0002 0601\n0009 0501\n0003 0402\n0004 0302\n"},
        {"short", Broken, Transfer},     // rows past the block
        {"header", Broken, Transfer},    // a header longer than the block
        {"colours", Broken, Transfer},   // a colour table past the block
    };
    for (const auto& c : cases) {
        SetEnvironmentVariableA("QV_TEST_TWAIN", c.Mode);
        DeleteFileA(Log.c_str());
        CopyTextToClipboard("kept");
        int32_t before = ImageCount;
        EXPECT_EQ(NoteOfAcquire(), c.Note) << c.Mode;
        EXPECT_EQ(ImageCount, before) << c.Mode;
        EXPECT_EQ(ClipboardText(), "kept") << c.Mode;
        EXPECT_EQ(Calls(), c.Calls) << c.Mode;
    }
    DeleteFileA(Log.c_str());
    EXPECT_EQ(SelectTwainSource(FrameWindow), 1);
    EXPECT_EQ(Calls(), "0004 0301\n0003 0403\n0004 0302\n");
}

// Acquire Twain where no source can be opened (the source manager's only source refuses to
// open, or there is no TWAIN library at all) says so in numbered message 023; nothing is
// pasted and the clipboard keeps what it had.
TEST_F(TwainTest, AcquireWithNoSourceToOpenSaysSo)
{
    UseTestSourceManager();
    const struct {
        const char* What;
        const char* Mode;
        const char* Library;
    } cases[] = {
        {"a source that will not open", "closed", "eztw32.dll"},
        {"no TWAIN library", "", "qv-no-such-twain.dll"},
    };
    for (const auto& c : cases) {
        SetEnvironmentVariableA("QV_TEST_TWAIN", c.Mode);
        ClipboardReset();
        TwainLibraryName = c.Library;
        CopyTextToClipboard("kept");
        int32_t before = ImageCount;
        EXPECT_EQ(NoteOfAcquire(), "Message 023|Problem opening the window.|No TWAIN source could be opened.") << c.What;
        EXPECT_EQ(ImageCount, before) << c.What;
        EXPECT_EQ(ClipboardText(), "kept") << c.What;
    }
    TwainLibraryName = "eztw32.dll";
}

TEST_F(ClipboardTest, TheGradientDialogCopiesColouredHtml)
{
    if (!HaveXclip()) GTEST_SKIP() << "no xclip";
    ASSERT_NE(HtmlGradientPalette, nullptr);
    HtmlGradientReset();
    HWND dialog = OpenHtmlTextGradient();
    ASSERT_NE(dialog, nullptr);
    char title[64] = "";
    GetWindowTextA(dialog, title, sizeof title);
    EXPECT_STREQ(title, "HTML Text Gradient");
    EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_TGRAD_HUMAN), BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_TGRAD_WHITESPACE), BST_UNCHECKED);
    // Activation makes it the loop's tool dialog.
    SendMessageA(dialog, WM_ACTIVATE, WA_ACTIVE, 0);
    EXPECT_EQ(GradientTextDialog, dialog);
    EXPECT_EQ(ActiveModelessDialog, 1);
    CheckDlgButton(dialog, IDC_TGRAD_HUMAN, BST_UNCHECKED);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_TGRAD_HUMAN, BN_CLICKED), 0);
    EXPECT_EQ(HtmlHumanReadable, 0);
    SetDlgItemTextA(dialog, IDC_TGRAD_TEXT, "<b>Hi</b>");
    SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_EQ(GradientTextDialog, nullptr);
    EXPECT_STREQ(HtmlGradientText, "<b>Hi</b>");
    const PaletteRecord* pal = HtmlGradientPalette;
    char want[200];
    snprintf(want, sizeof want, "<b><font color=\"#%02x%02x%02x\">H</font><font color=\"#%02x%02x%02x\">i</font></b>", pal->Red[0],
             pal->Green[0], pal->Blue[0], pal->Red[255], pal->Green[255], pal->Blue[255]);
    EXPECT_EQ(Unix("xclip -selection clipboard -o"), want);
    // Cancel builds nothing.
    dialog = OpenHtmlTextGradient();
    SetDlgItemTextA(dialog, IDC_TGRAD_TEXT, "other");
    SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_EQ(Unix("xclip -selection clipboard -o"), want);
    HtmlGradientReset();
}

}  // namespace
