// The installer end to end in its own Wine prefix (made fresh by setup_check.sh, with the
// shell's menu builder off): the wizard driven by its buttons and edits, the copied files
// compared with the medium, the expanded settings read by crudini, the shortcuts read by
// lnkinfo, the final texts; then what the run made is deleted and the prefix's files and
// software keys must be as before. Also Stop then "Abort Installation", a folder below a
// missing one, and a reinstall that keeps the user's settings beside the new ones.
#include <windows.h>

#include <shellapi.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "tests/win/installer/setupdriver.h"
#include "tests/win/unixtools.h"

enum {
    ID_EXIT = 2, ID_BACK = 3, ID_DEFAULTS = 4, ID_NEXT = 1013, ID_MAIN = 1007, ID_SIBLING = 1008,
    ID_PROGRAM = 1000, ID_PICTURES = 1001, ID_HELP = 1002, ID_DATA = 1003, ID_BROWSE_PROGRAM = 1008,
    ID_STOP = 8824
};

// The medium folder, from the Unix path the check script gives.
static std::string WindowsFolder(const std::string& unixPath)
{
    std::string w = "Z:" + unixPath;
    std::replace(w.begin(), w.end(), '/', '\\');
    if (w.back() != '\\') w += '\\';
    return w;
}

static std::string TempFolder(void)
{
    char path[MAX_PATH];
    GetTempPathA(MAX_PATH, path);
    return path;
}

struct Folders {
    std::string Program, Pictures, Help, Data, Group;
};

static const Folders Chosen = {"C:\\Q v 7", "C:\\Q v 7\\Images", "C:\\Q v 7\\Html docs", "C:\\Q v 7\\Data",
                               "Lumivexor Test"};

class SetupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string unix = Env("QV_INSTALL_MEDIUM");
        if (unix.empty()) GTEST_SKIP() << "setup_check.sh gives the medium";
        Medium = WindowsFolder(unix);
        char windows[MAX_PATH];
        GetWindowsDirectoryA(windows, MAX_PATH);
        WindowsDir = windows;
        char programs[MAX_PATH] = "";
        SHGetFolderPathA(nullptr, CSIDL_PROGRAMS, nullptr, 0, programs);
        ProgramsDir = programs;
    }

    // Files of the medium the installer copies one by one: help pages, plug-in modules.
    int MediumFileCount(const char* pattern)
    {
        WIN32_FIND_DATAA found;
        HANDLE h = FindFirstFileA((Medium + pattern).c_str(), &found);
        if (h == INVALID_HANDLE_VALUE) return 0;
        int n = 0;
        do n++;
        while (FindNextFileA(h, &found));
        FindClose(h);
        return n;
    }

    // Next through the wizard with the folders, up to the space dialog.
    HWND WalkToSpace(SetupProcess& p, const Folders& f)
    {
        const char* steps[] = {"Welcome", "Choose Components", "Large Component Query"};
        for (const char* caption : steps) {
            HWND d = p.WaitDialog(caption);
            if (!d) return nullptr;
            Press(d, ID_NEXT);
        }
        HWND locations = p.WaitDialog("Install Locations");
        if (!locations) return nullptr;
        SetItemText(locations, ID_PROGRAM, f.Program);
        SetItemText(locations, ID_PICTURES, f.Pictures);
        SetItemText(locations, ID_HELP, f.Help);
        SetItemText(locations, ID_DATA, f.Data);
        Press(locations, ID_NEXT);
        HWND group = p.WaitDialog("Program Group Selection");
        if (!group) return nullptr;
        SetItemText(group, 1000, f.Group);
        Press(group, ID_NEXT);
        HWND confirm = p.WaitDialog("Installation Confirmation");
        if (!confirm) return nullptr;
        Press(confirm, ID_NEXT);
        return p.WaitDialog("Storage Requirements");
    }

    // The explorer window the installer opens on the new group.
    void CloseExplorer(const Folders& f)
    {
        for (int i = 0; i < 200; i++) {
            HWND w = FindWindowA(nullptr, f.Group.c_str());
            if (!w) {
                std::string full = ProgramsDir + "\\" + f.Group;
                w = FindWindowA(nullptr, full.c_str());
            }
            if (w) {
                PostMessageA(w, WM_CLOSE, 0, 0);
                return;
            }
            Sleep(20);
        }
    }

    // Deletes what an installation into f made.
    void RemoveInstall(const Folders& f)
    {
        std::string tree = UnixName(f.Program + "\\");
        std::string group = UnixName(ProgramsDir + "\\" + f.Group + "\\");
        std::string windows = UnixName(WindowsDir + "\\");
        UnixOutput(TempFolder(), "rm -rf '" + tree + "' '" + group + "'; cd '" + windows +
                                     "' && rm -f lumqv.ini twistel.ini colorset.ini lumqv.ini.bak twistel.ini.bak "
                                     "colorset.ini.bak; echo done");
    }

    std::string Medium, WindowsDir, ProgramsDir;
};

// An exported key file as text, without the network cards Wine enters on its own whenever
// it first looks at the machine's network (no program of ours can write them).
static std::string KeysWithoutHardware(const std::vector<uint8_t>& exported)
{
    std::string text, line, out;
    for (uint8_t b : exported)
        if (b != 0 && b != '\r') text += (char)b;
    bool skipping = false;
    for (size_t at = 0; at <= text.size(); at++) {
        if (at < text.size() && text[at] != '\n') {
            line += text[at];
            continue;
        }
        if (!line.empty() && line[0] == '[') skipping = line.find("\\NetworkCards") != std::string::npos;
        if (!skipping) out += line + "\n";
        line.clear();
    }
    return out;
}

// A listing of the prefix's files and its software keys, as a snapshot to compare.
static std::string PrefixSnapshot(void)
{
    std::string drive = UnixName("C:\\");
    std::string listing = UnixOutput(TempFolder(), "cd '" + drive + "' && find . -path ./windows/temp -prune -o "
                                                                     "-path ./users -prune -o -print | sort");
    std::string users = UnixOutput(TempFolder(), "cd '" + drive + "' && find ./users -path '*/Temp' -prune -o "
                                                                   "-path '*/Local Settings' -prune -o -print | sort");
    std::string keys;
    for (const char* key : {"HKLM\\Software", "HKCU\\Software"}) {
        std::string file = TempFolder() + "qvkeys.reg";
        DeleteFileA(file.c_str());
        std::string line = std::string("reg.exe export ") + key + " \"" + file + "\" /y";
        STARTUPINFOA start = {};
        start.cb = sizeof start;
        PROCESS_INFORMATION info;
        std::vector<char> buffer(line.begin(), line.end());
        buffer.push_back(0);
        if (CreateProcessA(nullptr, buffer.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &start,
                           &info)) {
            WaitForSingleObject(info.hProcess, 60000);
            CloseHandle(info.hThread);
            CloseHandle(info.hProcess);
        }
        keys += KeysWithoutHardware(ReadFileBytes(file));
    }
    return listing + users + keys;
}

// The lines of one snapshot that the other lacks, each marked by where it is.
static std::string Difference(const std::string& before, const std::string& after)
{
    auto lines = [](const std::string& text) {
        std::vector<std::string> out;
        std::string line;
        for (char c : text) {
            if (c == '\n') {
                out.push_back(line);
                line.clear();
            } else if (c != '\0' && c != '\r') {
                line += c;
            }
        }
        out.push_back(line);
        std::sort(out.begin(), out.end());
        return out;
    };
    std::vector<std::string> a = lines(before), b = lines(after), gone, added;
    std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(gone));
    std::set_difference(b.begin(), b.end(), a.begin(), a.end(), std::back_inserter(added));
    std::string text;
    for (const std::string& l : gone) text += "- " + l + "\n";
    for (const std::string& l : added) text += "+ " + l + "\n";
    return text;
}

static std::string Crudini(const std::string& file, const char* section, const char* key)
{
    std::string out = UnixOutput(TempFolder(), "crudini --get '" + UnixName(file) + "' " + section + " " + key);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

// The style's button kind of a button of the other process's dialog.
static LONG ButtonKind(HWND dialog, int id)
{
    return GetWindowLongA(GetDlgItem(dialog, id), GWL_STYLE) & BS_TYPEMASK;
}

// The window with the keyboard focus in the installer's thread.
static HWND FocusOf(const SetupProcess& p)
{
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    return GetGUIThreadInfo(p.Info.dwThreadId, &info) ? info.hwndFocus : nullptr;
}

// The text between the two marks, the first found from at; empty without them.
static std::string Between(const std::string& text, const char* before, const char* after, size_t at)
{
    size_t start = text.find(before, at);
    if (start == std::string::npos) return "";
    start += strlen(before);
    size_t end = text.find(after, start);
    return end == std::string::npos ? "" : text.substr(start, end - start);
}

// "1,234,567": one to three digits, then groups of ',' and three digits, and more than 999.
static bool IsGroupedCount(const std::string& number)
{
    size_t first = number.find(',');
    if (first == std::string::npos || first == 0 || first > 3) return false;
    for (size_t i = 0; i < number.size(); i++) {
        bool comma = i >= first && (i - first) % 4 == 0;
        if (comma ? number[i] != ',' : !isdigit((unsigned char)number[i])) return false;
    }
    return (number.size() - first) % 4 == 0;
}

static bool SameFile(const std::string& a, const std::string& b)
{
    return UnixOutput(TempFolder(), "cmp '" + UnixName(a) + "' '" + UnixName(b) + "' && echo same") == "same\n";
}

TEST_F(SetupTest, ExitInTheFirstDialogEndsWithoutCopying)
{
    SetupProcess p;
    ASSERT_TRUE(p.Start(Medium));
    HWND welcome = p.WaitDialog("Welcome");
    ASSERT_NE(welcome, nullptr);
    ASSERT_NE(p.Find("KVS Install", "Kestrovane Installer"), nullptr);
    Press(welcome, ID_EXIT);
    EXPECT_EQ(p.WaitExit(), 0);
    EXPECT_FALSE(FolderIs("C:\\Program Files\\Lumivexo7"));
}

// Wine's own keys appear the first time a folder window is shown (its explorer's view and
// the mouse settings it takes over): one is shown and closed before the first snapshot, so
// that the two snapshots differ only by what the installer did.
static void ShowAFolderOnce(void)
{
    ShellExecuteA(nullptr, "explore", "C:\\windows", nullptr, nullptr, SW_SHOWMINNOACTIVE);
    for (int i = 0; i < 500; i++) {
        HWND w = FindWindowA(nullptr, "windows");
        if (!w) w = FindWindowA(nullptr, "C:\\windows");
        if (w) {
            PostMessageA(w, WM_CLOSE, 0, 0);
            Sleep(500);
            return;
        }
        Sleep(20);
    }
}

TEST_F(SetupTest, FreshInstallThenRemovalLeavesThePrefixAsItWas)
{
    ShowAFolderOnce();
    std::string before = PrefixSnapshot();
    SetupProcess p;
    ASSERT_TRUE(p.Start(Medium));

    ASSERT_NE(p.WaitDialog("Welcome"), nullptr);
    Press(p.WaitDialog("Welcome"), ID_NEXT);

    // Components: the sibling program is not on the medium, so it is not offered, and its box
    // says so; without Q/v Next is off; Set Defaults does not offer the sibling either.
    HWND components = p.WaitDialog("Choose Components");
    ASSERT_NE(components, nullptr);
    EXPECT_TRUE(ItemChecked(components, ID_MAIN));
    EXPECT_FALSE(ItemEnabled(components, ID_SIBLING));
    EXPECT_FALSE(ItemChecked(components, ID_SIBLING));
    EXPECT_EQ(ItemText(components, ID_SIBLING), "Twistel (not on this medium)");
    Click(components, ID_MAIN);
    EXPECT_TRUE(Eventually([&] { return !ItemEnabled(components, ID_NEXT); }));
    EXPECT_FALSE(ItemEnabled(components, ID_SIBLING));
    EXPECT_FALSE(ItemChecked(components, ID_SIBLING));
    Press(components, ID_DEFAULTS);
    EXPECT_TRUE(Eventually([&] { return ItemEnabled(components, ID_NEXT) && ItemChecked(components, ID_MAIN); }));
    EXPECT_FALSE(ItemChecked(components, ID_SIBLING));
    EXPECT_FALSE(ItemEnabled(components, ID_SIBLING));
    Press(components, ID_NEXT);
    // Unchecking Q/v took the documentation with it; Set Default checks it again.
    HWND docs = p.WaitDialog("Large Component Query");
    ASSERT_NE(docs, nullptr);
    EXPECT_FALSE(ItemChecked(docs, ID_MAIN));
    Press(docs, ID_DEFAULTS);
    EXPECT_TRUE(Eventually([&] { return ItemChecked(docs, ID_MAIN); }));
    Press(docs, ID_NEXT);

    // Locations: a cancelled folder picker changes nothing; a bad name keeps the dialog.
    HWND locations = p.WaitDialog("Install Locations");
    ASSERT_NE(locations, nullptr);
    std::string suggested = ItemText(locations, ID_PROGRAM);
    EXPECT_EQ(suggested.substr(suggested.size() - 10), "\\Lumivexo7");
    Press(locations, ID_BROWSE_PROGRAM);
    HWND picker = p.WaitDialog("Browse for Folder", 10000);
    ASSERT_NE(picker, nullptr);
    Press(picker, IDCANCEL);
    ASSERT_TRUE(WaitGone(picker));
    EXPECT_EQ(ItemText(locations, ID_PROGRAM), suggested);
    SetItemText(locations, ID_PROGRAM, "C:\\my.dir");
    Press(locations, ID_NEXT);
    HWND problem = p.WaitDialog("Information Requires Change");
    ASSERT_NE(problem, nullptr);
    EXPECT_EQ(ItemText(problem, 1016), "There is a problem with the name of the...\n\n\t\t\"Lumivexor folder\"\n\nThe "
                                       "error is...\n\n\"Illegal character in filename [.]\"");
    Press(problem, IDOK);
    ASSERT_TRUE(WaitGone(problem));
    Press(locations, ID_DEFAULTS);
    EXPECT_TRUE(Eventually([&] { return ItemText(locations, ID_PROGRAM) == suggested; }));
    SetItemText(locations, ID_PROGRAM, Chosen.Program);
    SetItemText(locations, ID_PICTURES, Chosen.Pictures);
    SetItemText(locations, ID_HELP, Chosen.Help);
    SetItemText(locations, ID_DATA, Chosen.Data);
    Press(locations, ID_NEXT);

    HWND group = p.WaitDialog("Program Group Selection");
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(ItemText(group, 1000), "Lumivexor7");
    SetItemText(group, 1000, Chosen.Group);
    Press(group, ID_NEXT);

    // Back from the confirmation reaches the locations again, as chosen.
    HWND confirm = p.WaitDialog("Installation Confirmation");
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(ItemText(confirm, 1015), "Shortcuts will be placed in the \"Lumivexor Test\" Group");
    EXPECT_EQ(ItemText(confirm, 1014), "Help will be installed in your computer");
    EXPECT_EQ(ItemText(confirm, 1017), "Twistel will not be installed");
    EXPECT_EQ(ItemText(confirm, ID_DATA), Chosen.Data);
    Press(confirm, ID_BACK);
    Press(p.WaitDialog("Program Group Selection"), ID_BACK);
    locations = p.WaitDialog("Install Locations");
    ASSERT_NE(locations, nullptr);
    EXPECT_EQ(ItemText(locations, ID_DATA), Chosen.Data);
    Press(locations, ID_NEXT);
    Press(p.WaitDialog("Program Group Selection"), ID_NEXT);
    Press(p.WaitDialog("Installation Confirmation"), ID_NEXT);

    HWND space = p.WaitDialog("Storage Requirements");
    ASSERT_NE(space, nullptr);
    EXPECT_EQ(ItemText(space, 1019), "Using the locations you selected, there is enough free space to install.");
    EXPECT_EQ(ItemText(space, 1020).substr(0, 22), "Space used on \"C:\\\" wi");
    EXPECT_EQ(ItemText(space, 1021), "--");
    EXPECT_TRUE(ItemEnabled(space, ID_NEXT));
    // Enter goes on: Next has the focus and is the default button, not "< Back".
    EXPECT_TRUE(Eventually([&] { return FocusOf(p) == GetDlgItem(space, ID_NEXT); }));
    EXPECT_EQ(ButtonKind(space, ID_NEXT), BS_DEFPUSHBUTTON);
    EXPECT_EQ(ButtonKind(space, ID_BACK), BS_PUSHBUTTON);
    const std::string spaceLine = ItemText(space, 1020);
    Press(space, ID_NEXT);

    HWND done = p.WaitDialog("Wizard Finished", 120000);
    ASSERT_NE(done, nullptr);
    std::string text = ItemText(done, 1018);
    // The program, its AVI worker, its libraries (the TWAIN one too), the three settings files,
    // the sample picture, the tips file, every plug-in module and every help page of the medium.
    int files = 12 + MediumFileCount("nt9895\\data\\plugins\\*.lvp") + MediumFileCount("nt9895\\html_docs\\*.html");
    std::string copied = "Install Complete\n\n\t" + std::to_string(files) + " files copied\n";
    EXPECT_EQ(text.substr(0, copied.size()), copied) << text;
    // Byte counts are written one way in both dialogs: ',' every three digits.
    EXPECT_TRUE(IsGroupedCount(Between(text, "\n\t", " bytes copied", copied.size()))) << text;
    EXPECT_TRUE(IsGroupedCount(Between(spaceLine, "will be ", " bytes", 0))) << spaceLine;
    Press(done, IDOK);
    EXPECT_EQ(p.WaitExit(), 0);
    CloseExplorer(Chosen);

    // Every file of the medium in place and equal to it.
    struct Placed {
        const char* Medium;
        std::string Installed;
    } placed[] = {
        {"nt9895\\qv.exe", Chosen.Program + "\\qv.exe"},
        {"nt9895\\qvavird.exe", Chosen.Program + "\\qvavird.exe"},
        {"nt9895\\qvpal.dll", Chosen.Program + "\\qvpal.dll"},
        {"nt9895\\qvldjpeg.dll", Chosen.Program + "\\qvldjpeg.dll"},
        {"nt9895\\qvsvjpeg.dll", Chosen.Program + "\\qvsvjpeg.dll"},
        {"nt9895\\qvldtiff.dll", Chosen.Program + "\\qvldtiff.dll"},
        {"nt9895\\eztw32.dll", Chosen.Program + "\\eztw32.dll"},
        {"nt9895\\colorset.ini", WindowsDir + "\\colorset.ini"},
        {"nt9895\\images\\lumivexor_sample.png", Chosen.Pictures + "\\lumivexor_sample.png"},
        {"nt9895\\html_docs\\f_toc.html", Chosen.Help + "\\f_toc.html"},
        {"nt9895\\html_docs\\f_op_encrypt.html", Chosen.Help + "\\f_op_encrypt.html"},
        {"nt9895\\html_docs\\f_layers.html", Chosen.Help + "\\f_layers.html"},
        {"nt9895\\data\\qv.tod", Chosen.Data + "\\qv.tod"},
    };
    for (const Placed& f : placed) EXPECT_TRUE(SameFile(Medium + f.Medium, f.Installed)) << f.Installed;
    for (const char* sub : {"\\plugins", "\\scripts", "\\psys\\pals", "\\land_pals"})
        EXPECT_TRUE(FolderIs(Chosen.Data + sub)) << sub;

    // The settings templates with the chosen folders.
    std::string settings = WindowsDir + "\\lumqv.ini", sibling = WindowsDir + "\\twistel.ini";
    EXPECT_EQ(Crudini(settings, "LumQv", "ImagePath"), Chosen.Pictures);
    EXPECT_EQ(Crudini(settings, "LumQv", "LastDir1"), Chosen.Pictures);   // Load Image's first folder
    EXPECT_EQ(Crudini(settings, "LumQv", "PlugPath"), Chosen.Data + "\\plugins");
    EXPECT_EQ(Crudini(settings, "LumQv", "HelpLoc"), Chosen.Help);
    EXPECT_EQ(Crudini(settings, "LumQv", "TodPath"), Chosen.Data + "\\");
    EXPECT_EQ(Crudini(sibling, "Twistel", "DataPathNoSpaces"), "C:\\Q|v|7\\Data");

    // The shortcuts, as lnkinfo reads them.
    std::string links = ProgramsDir + "\\" + Chosen.Group + "\\";
    std::string qv = UnixOutput(TempFolder(), "lnkinfo '" + UnixName(links + "Qv_7.lnk") + "'");
    EXPECT_NE(qv.find("Shortcut to qv.exe"), std::string::npos) << qv;
    EXPECT_NE(qv.find("C:\\Q v 7\\qv.exe"), std::string::npos) << qv;
    std::string manual = UnixOutput(TempFolder(), "lnkinfo '" + UnixName(links + "R7 Manual.lnk") + "'");
    EXPECT_NE(manual.find("Shortcut to f_toc.html"), std::string::npos) << manual;
    EXPECT_NE(manual.find("C:\\Q v 7\\Html docs\\f_toc.html"), std::string::npos) << manual;
    EXPECT_FALSE(FileIs(links + "Twistel_7.lnk"));   // the sibling program is not on the medium

    // No uninstaller and no registry: deleting what the run made restores the prefix.
    RemoveInstall(Chosen);
    std::string after = PrefixSnapshot();
    EXPECT_TRUE(after == before) << Difference(before, after);
}

TEST_F(SetupTest, ReinstallKeepsTheUsersSettingsBeside)
{
    for (int run = 0; run < 2; run++) {
        SetupProcess p;
        ASSERT_TRUE(p.Start(Medium));
        HWND space = WalkToSpace(p, Chosen);
        ASSERT_NE(space, nullptr);
        Press(space, ID_NEXT);
        HWND done = p.WaitDialog("Wizard Finished", 120000);
        ASSERT_NE(done, nullptr);
        Press(done, IDOK);
        EXPECT_EQ(p.WaitExit(), 0);
        CloseExplorer(Chosen);
        if (run == 0) {
            FILE* f = fopen((WindowsDir + "\\lumqv.ini").c_str(), "ab");
            ASSERT_NE(f, nullptr);
            fputs("Mine=kept\n", f);
            fclose(f);
        }
    }
    EXPECT_EQ(Crudini(WindowsDir + "\\lumqv.ini.bak", "LumQv", "Mine"), "kept");
    EXPECT_EQ(Crudini(WindowsDir + "\\lumqv.ini", "LumQv", "Mine"), "");
    EXPECT_TRUE(SameFile(Medium + "nt9895\\colorset.ini", WindowsDir + "\\colorset.ini.bak"));
    RemoveInstall(Chosen);
}

TEST_F(SetupTest, FolderBelowAMissingOneHaltsAndRemovesWhatItMade)
{
    Folders f = Chosen;
    f.Pictures = "C:\\qv missing\\deeper\\Images";
    SetupProcess p;
    ASSERT_TRUE(p.Start(Medium));
    HWND space = WalkToSpace(p, f);
    ASSERT_NE(space, nullptr);
    Press(space, ID_NEXT);
    HWND halt = p.WaitDialog("Wizard Halted");
    ASSERT_NE(halt, nullptr);
    EXPECT_EQ(ItemText(halt, 1015),
              "The Install Wizard was unable to create all of the directories required.\n\nInstallation terminated.");
    EXPECT_EQ(ItemText(halt, 1017),
              "You may have used a file's name, or you may not have write permission in one or more locations.");
    EXPECT_FALSE(FolderIs(f.Program));   // made first, removed again
    Press(halt, IDOK);
    EXPECT_EQ(p.WaitExit(), 0);
    EXPECT_FALSE(FolderIs(f.Program));
    EXPECT_FALSE(FileIs(WindowsDir + "\\lumqv.ini"));
}

TEST_F(SetupTest, StopThenAbortMakesNoShortcutsAndSaysSo)
{
    std::string big = Env("QV_INSTALL_BIG_MEDIUM");
    if (big.empty()) GTEST_SKIP() << "setup_check.sh gives the large medium";
    SetupProcess p;
    ASSERT_TRUE(p.Start(WindowsFolder(big)));
    HWND space = WalkToSpace(p, Chosen);
    ASSERT_NE(space, nullptr);
    Press(space, ID_NEXT);
    HWND progress = p.WaitWindow("mf_prgz_clazz", nullptr, 60000);
    ASSERT_NE(progress, nullptr);
    PostMessageA(GetDlgItem(progress, ID_STOP), BM_CLICK, 0, 0);
    HWND ask = p.WaitDialog("Abort Installation?");
    ASSERT_NE(ask, nullptr);
    Press(ask, 1);
    HWND halt = p.WaitDialog("Wizard Halted", 120000);
    ASSERT_NE(halt, nullptr);
    EXPECT_EQ(ItemText(halt, 1015), "User aborted the install process.\n\nInstallation terminated.\n\nLumivexor may be "
                                    "unstable or dangerous to run.");
    EXPECT_EQ(ItemText(halt, 1017), "Please re-run the installer at a later time.");
    Press(halt, IDOK);
    EXPECT_EQ(p.WaitExit(), 0);
    CloseExplorer(Chosen);
    std::string links = ProgramsDir + "\\" + Chosen.Group + "\\";
    EXPECT_FALSE(FileIs(links + "Qv_7.lnk"));
    EXPECT_TRUE(FolderIs(links));
    RemoveInstall(Chosen);
}
