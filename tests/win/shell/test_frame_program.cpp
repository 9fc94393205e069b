// End to end: the real Qv.exe started with "/icon" comes up minimised and ends when its
// frame is asked to close.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

struct FrameSearch {
    DWORD ProcessId;
    HWND Found;
};

static BOOL CALLBACK FindProgramFrame(HWND window, LPARAM lParam)
{
    FrameSearch* search = (FrameSearch*)lParam;
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    char name[32] = "";
    GetClassNameA(window, name, sizeof name);
    if (owner != search->ProcessId || std::string(name) != "mainClass") return TRUE;
    search->Found = window;
    return FALSE;
}

static std::string ProgramPath(void)
{
    char path[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, path, sizeof path);
    std::string folder(path);
    return folder.substr(0, folder.find_last_of('\\') + 1) + "Qv.exe";
}

TEST(FrameProgramTest, IconStartsMinimisedAndCloseEndsTheProcess)
{
    std::string program = ProgramPath();
    std::string commandLine = "\"" + program + "\" /icon";
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    ASSERT_TRUE(CreateProcessA(program.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                               &startup, &process))
        << program;
    WaitForInputIdle(process.hProcess, 15000);

    FrameSearch search = {process.dwProcessId, nullptr};
    for (int i = 0; i < 150 && !search.Found; i++) {
        EnumWindows(FindProgramFrame, (LPARAM)&search);
        if (!search.Found) Sleep(100);
    }
    ASSERT_NE(search.Found, nullptr);
    EXPECT_TRUE(IsIconic(search.Found));
    char title[64] = "";
    GetWindowTextA(search.Found, title, sizeof title);
    EXPECT_STREQ(title, "Lumivexor:Q/v");

    PostMessageA(search.Found, WM_CLOSE, 0, 0);
    DWORD waited = WaitForSingleObject(process.hProcess, 20000);
    EXPECT_EQ(waited, WAIT_OBJECT_0);
    DWORD exitCode = 1;
    GetExitCodeProcess(process.hProcess, &exitCode);
    EXPECT_EQ(exitCode, 0u);
    if (waited != WAIT_OBJECT_0) TerminateProcess(process.hProcess, 1);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
}
