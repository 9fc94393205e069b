// The installer's sample image application, driven as another program would: commands
// 40005 to 40017 posted to the main window while the wizard waits, its dialogs worked by
// their controls, the mouse posted to the image windows; the gamma result judged against
// ImageMagick's pow.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/win/installer/setupdriver.h"
#include "tests/win/unixtools.h"

enum { ID_FILE_NAME = 0x47C, ID_TEXT_OF_BOX = 0xFFFF };

class SampleAppWinTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string medium = Env("QV_INSTALL_MEDIUM"), fixtures = Env("QV_INSTALL_FIXTURES");
        if (medium.empty() || fixtures.empty()) GTEST_SKIP() << "setup_check.sh gives the medium and the pictures";
        Medium = Folder(medium);
        Fixtures = Folder(fixtures);
        ASSERT_TRUE(P.Start(Medium));
        ASSERT_NE(P.WaitDialog("Welcome"), nullptr);
        Main = P.Find("KVS Install", "Kestrovane Installer");
        ASSERT_NE(Main, nullptr);
    }

    void TearDown() override
    {
        HWND welcome = P.Find("#32770", "Welcome");
        if (welcome) {
            Press(welcome, 2);
            EXPECT_EQ(P.WaitExit(), 0);
        }
    }

    static std::string Folder(std::string unixPath)
    {
        std::string w = "Z:" + unixPath;
        std::replace(w.begin(), w.end(), '/', '\\');
        return w.back() == '\\' ? w : w + "\\";
    }

    void Command(int id) { PostMessageA(Main, WM_COMMAND, (WPARAM)id, 0); }

    // The text of the message box with that caption, closed afterwards.
    std::string BoxText(const char* caption)
    {
        HWND box = P.WaitDialog(caption, 20000);
        if (!box) return "(no box)";
        std::string text = ItemText(box, ID_TEXT_OF_BOX);
        Press(box, IDOK);
        WaitGone(box);
        return text;
    }

    // 40005 with a file typed into the open dialog.
    void Open(const std::string& name)
    {
        Command(40005);
        HWND dialog = P.WaitDialog("Open Image");
        ASSERT_NE(dialog, nullptr);
        SetItemText(dialog, ID_FILE_NAME, Fixtures + name);
        Press(dialog, IDOK);
        ASSERT_TRUE(WaitGone(dialog));
    }

    HWND ImageWindow(const std::string& title) { return P.WaitWindow("mf_kidz_clazz", title.c_str(), 20000); }

    static SIZE ClientSize(HWND window)
    {
        RECT r = {};
        GetClientRect(window, &r);
        return SIZE{r.right - r.left, r.bottom - r.top};
    }

    static void Mouse(HWND window, UINT message, int x, int y, WPARAM keys = 0)
    {
        PostMessageA(window, message, keys, MAKELPARAM(x, y));
    }

    SetupProcess P;
    HWND Main = nullptr;
    std::string Medium, Fixtures;
};

TEST_F(SampleAppWinTest, CommandsOfTheSampleApplication)
{
    Command(40012);
    EXPECT_EQ(BoxText("Info"), "No files to save!");

    // Count Colors of a one-colour picture: a click acts on the whole image.
    Open("one.png");
    HWND one = ImageWindow("[0] - one.png");
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(ClientSize(one).cx, 160);
    EXPECT_EQ(ClientSize(one).cy, 120);
    Command(40015);
    Mouse(one, WM_LBUTTONDOWN, 3, 3, MK_LBUTTON);
    Mouse(one, WM_LBUTTONUP, 3, 3);
    EXPECT_EQ(BoxText("SA Program Message"), "This image has 1 colors. 0.01% utilization.");

    // Clipping Region: the dragged rectangle becomes a new image.
    Command(40009);
    Mouse(one, WM_LBUTTONDOWN, 10, 10, MK_LBUTTON);
    Mouse(one, WM_MOUSEMOVE, 130, 70, MK_LBUTTON);
    Mouse(one, WM_LBUTTONUP, 130, 70);
    HWND clip = ImageWindow("[1] - one.png");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(ClientSize(clip).cx, 120);
    EXPECT_EQ(ClientSize(clip).cy, 60);

    // A RAW file asks its size and channel order first.
    Open("x.raw");
    HWND raw = P.WaitDialog("RAW Image Loader Guide");
    ASSERT_NE(raw, nullptr);
    SetItemText(raw, 1000, "128");
    SetItemText(raw, 1001, "8");
    SendMessageA(GetDlgItem(raw, 1002), CB_SETCURSEL, 4, 0);
    Press(raw, IDOK);
    HWND rawWindow = ImageWindow("[2] - x.raw");
    ASSERT_NE(rawWindow, nullptr);
    EXPECT_EQ(ClientSize(rawWindow).cx, 128);
    EXPECT_EQ(ClientSize(rawWindow).cy, 8);

    // An animation asks for its frame; the load is repeated with the answer.
    Open("x.avi");
    HWND frame = P.WaitDialog("Extract Image from Sequence");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(ItemText(frame, 1010), "2");
    PostMessageA(frame, WM_HSCROLL, SB_LINERIGHT, (LPARAM)GetDlgItem(frame, 1005));
    PostMessageA(frame, WM_HSCROLL, SB_LINERIGHT, (LPARAM)GetDlgItem(frame, 1005));
    EXPECT_TRUE(Eventually([&] { return ItemText(frame, 1009) == "2"; }));
    Press(frame, IDOK);
    ASSERT_NE(ImageWindow("[3] - x.avi {fr #2}"), nullptr);

    // Apply Gamma on a grey ramp, then save it as PNG through #106, #107 and the save dialog.
    Open("ramp.png");
    HWND ramp = ImageWindow("[4] - ramp.png");
    ASSERT_NE(ramp, nullptr);
    Command(40008);
    HWND gamma = P.WaitDialog("Apply Gamma Correction");
    ASSERT_NE(gamma, nullptr);
    EXPECT_EQ(ItemText(gamma, 1000), "1.000000");
    SetItemText(gamma, 1000, "2.2");
    Press(gamma, IDOK);
    ASSERT_TRUE(WaitGone(gamma));
    // Sent, not posted: the save below must find the gamma applied.
    DWORD_PTR result = 0;
    SendMessageTimeoutA(ramp, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 1), SMTO_NORMAL, 20000, &result);
    SendMessageTimeoutA(ramp, WM_LBUTTONUP, 0, MAKELPARAM(5, 1), SMTO_NORMAL, 20000, &result);

    Command(40012);
    HWND pick = P.WaitDialog("Select File to Save");
    ASSERT_NE(pick, nullptr);
    LRESULT at = SendMessageA(GetDlgItem(pick, 1000), LB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM) "[4] ramp.png");
    ASSERT_NE(at, LB_ERR);
    SendMessageA(GetDlgItem(pick, 1000), LB_SETCURSEL, (WPARAM)at, 0);
    Press(pick, IDOK);
    HWND render = P.WaitDialog("Output Render Choices");
    ASSERT_NE(render, nullptr);
    HWND types = GetDlgItem(render, 1002);
    LRESULT png = SendMessageA(types, CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM) "PNG (*.png)");
    ASSERT_NE(png, CB_ERR);
    SendMessageA(types, CB_SETCURSEL, (WPARAM)png, 0);
    PostMessageA(render, WM_COMMAND, MAKEWPARAM(1002, CBN_SELCHANGE), (LPARAM)types);
    EXPECT_TRUE(Eventually([&] { return SendMessageA(GetDlgItem(render, 1003), CB_GETCOUNT, 0, 0) == 3; }));
    EXPECT_EQ(ItemText(render, 1006), "[Disabled]");
    SendMessageA(GetDlgItem(render, 1003), CB_SETCURSEL, 1, 0);
    Press(render, IDOK);
    HWND save = P.WaitDialog("Save As PNG (*.png) Image in 24-bit (16m colors) mode");
    ASSERT_NE(save, nullptr);
    std::string saved = Fixtures + "ramp_gamma.png";
    SetItemText(save, ID_FILE_NAME, saved);
    Press(save, IDOK);
    ASSERT_TRUE(Eventually([&] { return FileIs(saved); }, 20000));
    ASSERT_TRUE(WaitGone(save));

    // Against ImageMagick: 255 (v / 255)^2.2, which it rounds where the program truncates.
    std::string verdict = UnixOutput(
        Fixtures, "/usr/bin/convert ramp.png -evaluate pow 2.2 -depth 8 gray:ref.gray && "
                  "/usr/bin/convert ramp_gamma.png -colorspace gray -depth 8 gray:ours.gray && "
                  "/usr/bin/python3 -c \\\"a=open('ref.gray','rb').read(); b=open('ours.gray','rb').read(); "
                  "r=bytes(range(256))*4; d=[abs(x-y) for x,y in zip(a,b)]; "
                  "print('close' if len(a)==len(b)==1024 and max(d)<=1 and b!=r else 'far', max(d), sum(d))\\\"");
    EXPECT_EQ(verdict.substr(0, 6), "close ") << verdict;

    // Merge asks which image is the source when several are open; Cancel keeps the first.
    Command(40016);
    HWND source = P.WaitDialog("Select Image to use as Source");
    ASSERT_NE(source, nullptr);
    Press(source, IDCANCEL);
    ASSERT_TRUE(WaitGone(source));
    Command(40017);

    // Closing every image window leaves the wizard where it was.
    for (const char* title : {"[0] - one.png", "[1] - one.png", "[2] - x.raw", "[3] - x.avi {fr #2}", "[4] - ramp.png"})
        PostMessageA(P.Find("mf_kidz_clazz", title), WM_CLOSE, 0, 0);
    EXPECT_TRUE(Eventually([&] { return P.Find("mf_kidz_clazz", nullptr) == nullptr; }));
}
