// The sweep's start: the program started on a.png, b.png and c.png, a.png changed, b.png
// active and the part's own state made; and the views placed where a user can click them.
#pragma once
#include "tests/win/shell/sweep/fixture.h"

namespace sweep {

inline void SweepProgramTest::SetUpTestSuite()
{
    ASSERT_TRUE(programrun::StartSuite("qvsweep"));
    SetUnhandledExceptionFilter(NameTheCommand);
    ASSERT_TRUE(programrun::WritePngFixture(PathA(), WidthA, HeightA, PatternA));
    ASSERT_TRUE(programrun::WritePngFixture(PathB(), WidthB, HeightB, PatternB));
    ASSERT_TRUE(programrun::WritePngFixture(PathC(), WidthC, HeightC, PatternC));
    ASSERT_TRUE(programrun::WritePngFixture(PathD(), 40, 30, PatternB));
    FileA = FileBytes(PathA());
    FileB = FileBytes(PathB());
    FileC = FileBytes(PathC());
    FileD = FileBytes(PathD());
}

inline void SweepProgramTest::TearDown()
{
    DisarmAnswers();
    Answers.Meanwhile = nullptr;
    if (Answers.Timer) KillTimer(nullptr, Answers.Timer);
    Answers.Timer = 0;
    if (KeptHelp) Host.ShowHelpTopic = KeptHelp;
    // The part's time line and pictures go without the exit's questions.
    int (*kept[EXIT_QUESTION_COUNT])(void);
    for (int q = 0; q < EXIT_QUESTION_COUNT; q++) kept[q] = ExitQuestions[q], ExitQuestions[q] = [] { return 0; };
    StopProgramInTestFolder();
    for (int q = 0; q < EXIT_QUESTION_COUNT; q++) ExitQuestions[q] = kept[q];
    MdiClientWindow = nullptr;
    LogClose();
    CloseGate(&Gate);
    StopWatchingKeys();
}


// The program started on the three pictures, with every file dialog starting in the test's
// folder (settings holds the part's own lines); a.png changed by a user's Negative; b.png
// clicked; the part's state made, and every picture but a.png unmarked.
inline void SweepProgramTest::Begin(const std::string& settings, std::function<void()> fixture)
{
    std::string f = ScratchFolder() + "\\";
    std::string text = "[LumQv]\nOpenSplash=0\nUserPrefs018=0\n" + settings;
    for (const char* key : {"ImagePath", "SavePath", "CSepPath", "OutPath", "SeqImagesPath", "SeqListPath", "FilmPath",
                            "FilmAVIPath", "FilmFLCPath", "FilmMNGPath", "FilmGIFPath", "TimeLinePath", "ProjPath",
                            "ProjectPath", "PartiPath", "PartiPalPath", "ConvoPath", "SettingsPath", "CaddyPath",
                            "PalUsePath", "TTR_Path", "ScriptPath", "DEMPath", "RawTriPath", "L3DPath", "ScenePath",
                            "AreaPath", "SpacePath", "TodPath", "HelpLoc"})
        text += std::string(key) + "=" + f + "\n";
    text += "[IShapes]\nIShapePath=" + f + "\n" + Sections;
    ASSERT_EQ(programrun::Start("\"" + PathA() + "\" \"" + PathB() + "\" \"" + PathC() + "\"", text.c_str()), 1);
    // While a question of the main menus is open and the frame still takes clicks, another
    // picture's view is clicked, as a user may do before answering (a part's state may put
    // its own act in place).
    Answers.Meanwhile = [](HWND) {
        if (!IsWindowEnabled(FrameWindow) || !MdiClientWindow || !IsWindowEnabled(MdiClientWindow)) return 0;
        HWND other = ViewOfFile(PathC()) != (HWND)ActiveViewWindow ? ViewOfFile(PathC()) : ViewOfFile(PathB());
        return other && IsWindowEnabled(other) && ClickView(other) ? 1 : 0;
    };
    WatchKeys();
    Host.KeyDown = programrun::FakeKeyDown;
    // Help pages would open in the system's browser: the request is taken and dropped.
    KeptHelp = Host.ShowHelpTopic;
    Host.ShowHelpTopic = [](const char*) {};
    RunFor(300);
    ASSERT_EQ(ImageCount, 3);
    ASSERT_EQ(ViewCount, 3);
    Watched = WatchedFolders();
    Listed = ListFolders(Watched);
    OpenGate(Watched, &Gate);
    if (Trace()) fprintf(Trace(), "== %d watches, %s, %d files\n", (int)Gate.Handles.size(), Gate.Trusted ? "trusted" : "not trusted", (int)Listed.size());
    PartMethod = WorkMethod;
    ViewSizes.clear();
    Arrange();
    FilePixels.clear();
    for (int32_t i = 0; i < ImageCount; i++) FilePixels[Lower(ImageList[i]->FileName)] = programrun::Pixels(ImageList[i]);
    ASSERT_TRUE(ClickView(ViewOfFile(PathA())));
    SendMessageA(FrameWindow, WM_COMMAND, OP_NEGATIVE, 0);
    SendMessageA(FrameWindow, WM_COMMAND, 124, 0);
    RunFor(100);
    ImageRecord* a = ImageOfFile(PathA());
    ASSERT_NE(a, nullptr);
    ASSERT_NE(a->ChangeCount, 0);
    // A second change, so that Undo has a level to take back that leaves a.png changed; of the
    // red channel alone, so that the two do not give the file's pixels back.
    RunNegative(ViewOfFile(PathA()), ViewIndexFromWindow(ViewOfFile(PathA())), 0);
    RunFor(100);
    ASSERT_EQ(a->ChangeCount, 2);
    ChangedA = programrun::Pixels(a);
    MakeRedoLevels(a);
    ASSERT_EQ(programrun::Pixels(a), ChangedA);
    ASSERT_TRUE(ClickView(ViewOfFile(PathB())));
    ChooseBrushAndSource();
    Fixture = std::move(fixture);
    if (Fixture) Fixture();
    Arrange();
    UnmarkAllButA();
    RunFor(50);
    Rebase();
}

// c.png given as the brush and the source from its view's menu, as a user gives them, so
// that a command that forgets either shows.
inline void SweepProgramTest::ChooseBrushAndSource()
{
    HWND c = ViewOfFile(PathC());
    if (!c) return;
    if (!BrushImage) SendMessageA(c, WM_SYSCOMMAND, 9885, 0);
    if (!SourceImage) SendMessageA(c, WM_SYSCOMMAND, 9884, 0);
    RunFor(5);
}

// The picture opened from the file (a layered one by its master, whose base layer is the
// picture that was opened).
inline ImageRecord* SweepProgramTest::ImageOfFile(const std::string& path)
{
    for (int32_t i = 0; i < ImageCount; i++)
        if (ImageList[i] && !ImageList[i]->IsLayer && OfFile(ImageList[i], path)) return ImageList[i];
    return nullptr;
}

// The first view of the picture, or of one of its layers.
inline HWND SweepProgramTest::ViewOfImage(const ImageRecord* image)
{
    for (int32_t i = 0; image && i < ViewCount; i++)
        if (ViewTable[i].Image == image || (ViewTable[i].Image && ViewTable[i].Image->IsLayer && ViewTable[i].Image->Master == image))
            return (HWND)ViewTable[i].Window;
    return nullptr;
}

// Whether the picture, or the layered picture it is part of, was opened from the file.
inline bool SweepProgramTest::OfFile(ImageRecord* image, const std::string& path)
{
    ImageRecord* own = image && image->IsLayer && image->Master ? image->Master : image;
    if (!own) return false;
    if (_stricmp(own->FileName, path.c_str()) == 0) return true;
    std::vector<ImageRecord*> layers;
    LayerList(own, &layers);
    for (const ImageRecord* l : layers)
        if (l && _stricmp(l->FileName, path.c_str()) == 0) return true;
    return false;
}

inline void SweepProgramTest::UnmarkAllButA()
{
    for (int32_t i = 0; i < ImageCount; i++)
        if (ImageList[i] && !ImageList[i]->IsLayer && !OfFile(ImageList[i], PathA())) Unmark(ImageList[i]);
}

// A click on the view where no other window covers it (views cascade), as a user makes
// it active.
inline bool SweepProgramTest::ClickView(HWND view)
{
    if (!view) return false;
    RECT r;
    GetClientRect(view, &r);
    POINT at = {-1, -1};
    for (int32_t y = r.bottom - 4; y > 2 && at.x < 0; y -= 6)
        for (int32_t x = r.right - 4; x > 2 && at.x < 0; x -= 6) {
            POINT p = {x, y};
            ClientToScreen(view, &p);
            if (WindowFromPoint(p) == view) at = p;
        }
    if (at.x < 0) return false;
    // The click taken before anything else is made: one still on its way lands on whatever
    // lies there by then.
    ClicksTaken.clear();
    ClickScreen(at);
    for (int i = 0; i < 100 && std::find(ClicksTaken.begin(), ClicksTaken.end(), view) == ClicksTaken.end(); i++) RunFor(10);
    for (int i = 0; i < 100 && ActiveViewWindow != view; i++) RunFor(10);
    RunFor(30);
    return ActiveViewWindow == view;
}

// The views side by side at the top of the frame, each at its first size, and the small
// tool windows beside them, so that nothing covers a view a user would click; the time line,
// sheet and filmstrip below them.
inline void SweepProgramTest::Arrange()
{
    int32_t x = 0;
    for (const std::string& path : {PathA(), PathB(), PathC()}) {
        HWND view = ViewOfFile(path);
        if (!view) continue;
        RECT r;
        GetWindowRect(view, &r);
        if (!ViewSizes.count(path)) ViewSizes[path] = {r.right - r.left, r.bottom - r.top};
        x = Place(view, x, 0, ViewSizes[path].cx, ViewSizes[path].cy) + 8;
    }
    for (HWND tool : {CaddyWindow, AreaToolsWindow, (HWND)WindowOfClass("mapClass"), (HWND)WindowOfClass("profileClass")})
        x = Place(tool, x, 0, 0, 0) + 8;
    Place((HWND)TimeLineWindow, 0, 150, 0, 0);
    Place((HWND)FilmWindow, 0, 340, 0, 0);
}

// The window's left top at (x, y) of its parent's client area, and its size when one is
// given; its right edge.
inline int32_t SweepProgramTest::Place(HWND window, int32_t x, int32_t y, int32_t width, int32_t height)
{
    if (!window || !IsWindow(window)) return x;
    RECT r;
    GetWindowRect(window, &r);
    POINT at = {r.left, r.top};
    if (GetParent(window)) ScreenToClient(GetParent(window), &at);
    if (!width) width = r.right - r.left, height = r.bottom - r.top;
    if (at.x != x || at.y != y || r.right - r.left != width || r.bottom - r.top != height)
        SetWindowPos(window, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    return x + width;
}

inline void SweepProgramTest::ActivateView(HWND view)
{
    if (view && (HWND)ActiveViewWindow != view && !ClickView(view)) {
        SendMessageA(MdiClientWindow, WM_MDIACTIVATE, (WPARAM)view, 0);
        RunFor(20);
    }
}

// The view's zoom and the part of its picture it shows.
inline SweepProgramTest::ViewZoom SweepProgramTest::ZoomOf(int32_t v)
{
    const ViewEntry& e = ViewTable[v];
    return {e.Zoomed, e.X0, e.Y0, e.X1, e.Y1};
}

// What the commands are measured against, taken once the part's state is in place.
inline void SweepProgramTest::Rebase()
{
    Base = Pictures();
    BaseRecords.clear();
    for (const PictureState& b : Base) {
        BaseRecords[b.Record].Bytes.assign((const char*)b.Record, sizeof(ImageRecord));
        BaseRecords[b.Record].Annotation = b.Record->Annotation ? b.Record->Annotation : "";
    }
    BaseUndo = UndoLevelsNow();
    BaseActive = (HWND)ActiveViewWindow;
    BaseFocus = GetFocus();
    int32_t i = ViewIndexFromWindow(BaseActive);
    BaseActiveImage = i >= 0 ? ViewTable[i].Image : nullptr;
    BaseOp = CurrentOpId;
    BaseMethod = WorkMethod;
    BaseAreaTool = AreaToolMode;
    BaseOptions = TakeAreaOptions();
    BaseWindows.clear();
    for (HWND w : OpenWindows()) BaseWindows.insert(w);
    BasePanel = OpPanelDialog != nullptr;
    BaseViews.clear();
    BaseZoom.clear();
    for (int32_t v = 0; v < ViewCount; v++) {
        BaseViews.insert((HWND)ViewTable[v].Window);
        BaseZoom[(HWND)ViewTable[v].Window] = ZoomOf(v);
    }
    Verified.clear();
}

}  // namespace sweep
