// The sweep's fixture: the program started on three pictures, the state each command is
// measured against, and the steps of a part, defined in the headers beside this one.
#pragma once
#include "tests/win/shell/sweep/pictures.h"
#include "tests/win/shell/sweep/files.h"
#include "tests/win/shell/sweep/state.h"
#include "tests/win/shell/sweep/answers.h"
#include "tests/win/shell/sweep/snapshot.h"

namespace sweep {

class SweepProgramTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite() { programrun::EndSuite(); }
    void TearDown() override;

    // ---- The start: a.png changed, b.png active, and the part's own state ----

    void Begin(const std::string& settings, std::function<void()> fixture);
    static ImageRecord* ImageOfFile(const std::string& path);
    static HWND ViewOfImage(const ImageRecord* image);
    static bool OfFile(ImageRecord* image, const std::string& path);
    static void UnmarkAllButA();
    static void ChooseBrushAndSource();
    static HWND ViewOfFile(const std::string& path) { return ViewOfImage(ImageOfFile(path)); }
    static bool ClickView(HWND view);
    void Arrange();
    static int32_t Place(HWND window, int32_t x, int32_t y, int32_t width, int32_t height);
    // The view made active again as a user clicks it, or as the Window menu does it where a
    // window the command left covers it.
    void ActivateBase() { ActivateView(BaseActive); }
    static void ActivateView(HWND view);
    void Rebase();
    struct ViewZoom {
        uint16_t Zoomed;
        int32_t X0, Y0, X1, Y1;
        bool operator!=(const ViewZoom& o) const { return Zoomed != o.Zoomed || X0 != o.X0 || Y0 != o.Y0 || X1 != o.X1 || Y1 != o.Y1; }
    };
    static ViewZoom ZoomOf(int32_t v);

    // ---- The items ----

    static void WalkMenu(HMENU menu, const std::string& path, int kind, std::vector<SweepItem>* items);
    static std::set<std::string>& Greyed();
    static std::vector<SweepItem> FrameItems(const std::vector<std::string>& names);
    static std::vector<SweepItem> ViewItems(HWND view);
    static std::vector<SweepItem> KeyItems(const std::function<bool(const KeyRow&)>& take);
    static std::vector<SweepItem> LayerButtons();
    static std::vector<SweepItem> ToolButtons(const std::vector<int>& windows);
    static std::vector<SweepItem> StatusItems();
    static std::vector<SweepItem> DuringSaveItems(const std::vector<SweepItem>& items);
    static std::vector<SweepItem> Share(const std::vector<SweepItem>& items, int share, int shares);
    static bool IsOperationItem(const SweepItem& item);
    static std::vector<SweepItem> ManagerItems();
    static int ManagerCell(const std::string& name);
    static void ClickManagerCell(const std::string& name, WPARAM keys);

    // ---- One item ----

    void Fail(const SweepItem& item, int pass, const std::string& what);
    bool Run(const SweepItem& item, int pass);
    bool RunDuringSave(const SweepItem& item, int pass);
    static void SelectLayerRow(HWND dialog, int row);
    // What a run of an item did, as SweepOne returns it.
    enum Did { ASKED = 1, ACTED = 2, PIXELS = 4, RECORDED = 8 };
    int SweepOne(const SweepItem& item, int pass);
    void CheckProposed(const SweepItem& item, int pass);
    void CheckWindows(const SweepItem& item, int pass, const std::set<HWND>& before);
    void CheckSettings(const SweepItem& item, int pass, const SettingsSnapshot& was, unsigned sets);
    bool OpenedWindows() const;
    static AreaOptions& Options();
    static bool SameSettings(const SettingsSnapshot& was);
    static FILE* Trace();
    static std::string Join(const std::vector<std::string>& list);
    static bool AskedToClose();
    bool IsActivePicture(const ImageRecord* image) const;
    // What CheckPictures saw the item do to the pictures.
    enum Touched { NO_PICTURE, ACTIVE_PIXELS, PICTURES };
    int CheckPictures(const SweepItem& item, int pass, const std::vector<PictureState>& before);
    void CheckKeyAnswered(const SweepItem& item, int pass, const std::set<HWND>& before);
    bool HadLevels(const ImageRecord* image) const;
    void CheckCountKept(const SweepItem& item, int pass, const PictureState& before, const PictureState& after);
    static std::vector<std::pair<ImageRecord*, uint16_t>> Counts(ImageRecord* image);
    static void PutCounts(const std::vector<std::pair<ImageRecord*, uint16_t>>& counts);
    static std::string NegativeMarks(HWND window, bool rebuilt = false);
    static void RunNegative(HWND window, int32_t view, int all);
    static std::string Describe(const std::string& marks, int32_t width);
    void CheckWholePictureRun(const SweepItem& item, int pass);
    void CheckAreaKept(const SweepItem& item, int pass, bool always = false);
    void CheckFiles(const SweepItem& item, int pass);
    std::string MayOf(const SweepItem& item) const;
    static bool Matches(const std::string& key, const std::string& patterns);
    void CheckSnapshot(const SweepItem& item, int pass, bool asked, bool toggled, const Snapshot& was, const Snapshot& now);
    void CheckSavedFiles(const SweepItem& item, int pass, const Snapshot& was, const Snapshot& now,
                         const std::vector<PictureState>& before);
    void CheckItemMemory(const SweepItem& item, int pass, uint64_t before);
    void CheckCountFell(const SweepItem& item, int pass, const Snapshot& was, const Snapshot& now);
    static std::string ExpandMay(const std::string& may, const std::string& activeKey, const std::string& key, bool came);
    void CheckRepairs(const SweepItem& item, int pass);
    static uint64_t HeldBytes();
    void CheckWorkedWhole(const SweepItem& item, int pass, const Snapshot& was, const Snapshot& now);
    void CheckShiftedByOne(const SweepItem& item, int pass, const Snapshot& was);

    // ---- Back to the start ----

    bool StartStillStands() const;
    std::string StartBrokenAt() const;
    void DropNewPictures();
    static void Unmark(ImageRecord* image);
    void Restore();
    static void PutLayersBack(const PictureState& b);
    void PutUndoBack();
    void MakeRedoLevels(ImageRecord* image);
    static void PutZoomAway();
    static void SetBytes(ImageRecord* image, const std::string& bytes);
    void Reload();
    struct WindowList {
        std::vector<HWND> Found;
    };
    static BOOL CALLBACK TakeWindow(HWND window, LPARAM lParam);
    static std::vector<HWND> OpenWindows();
    void CloseNewWindows();

    // ---- A part ----

    static bool Picked(const std::string& name, const std::string& pick);
    void CheckMemory();
    static void WarmSystemDialogs();
    void Sweep(const std::function<std::vector<SweepItem>()>& collect, std::vector<int16_t> methods = {},
               const std::function<bool(const SweepItem&)>& underEvery = nullptr);

    // ---- The changed picture's pass ----

    void DrawArea();
    void EnterChangedState(int16_t method);
    void LeaveChangedState();
    void ArrangeAround(const std::string& path);

    // ---- The parts' states ----

    static void TimeLineState();
    static void LayeredState();
    static void FilmState();
    static void SheetState();
    static void CaddyState();
    static void AreaToolsState();
    static void HistogramMapState(int independent);
    static void TrendState();
    static int32_t FirstOpThat(int (*takes)(int32_t opId));
    static void ManagerState();
    void CheckManagerFiles(const SweepItem& item, int pass);

    // ---- What a part holds ----

    inline static std::string FileA, FileB, FileC, FileD;
    std::string Sections;   // more sections of the settings file
    void (*KeptHelp)(const char*) = nullptr;
    std::function<void()> Fixture;
    std::string ChangedA;
    std::map<std::string, std::string> FilePixels;   // each picture's pixels as its file holds them, by file (lower case)
    std::vector<UndoKept> BaseUndo;                  // the undo levels of the start
    WatchedSet Watched;
    std::map<std::string, FileEntry> Listed;   // the watched folders' files at the last walk
    WatchGate Gate;
    std::vector<PictureState> Base;
    // Each picture's record as the start made it, and its annotation's text.
    struct KeptRecord {
        std::string Bytes, Annotation;
    };
    std::map<ImageRecord*, KeptRecord> BaseRecords;
    void PutRecordBack(ImageRecord* image);
    std::vector<PictureState> LastBefore;   // the pictures as the item being judged found them
    HWND BaseActive = nullptr;
    HWND BaseFocus = nullptr;   // the window with the keyboard at the start
    ImageRecord* BaseActiveImage = nullptr;
    std::set<HWND> BaseWindows, BaseViews;
    std::map<HWND, ViewZoom> BaseZoom;   // each view's zoom at the start
    std::set<std::string> Verified;   // area states in which the next run was seen to work as it should
    int ChangedPass = 0;    // 1 while a.png is active with the area drawn
    int16_t AreaMethod = 0; // the method the area was drawn under
    int16_t PartMethod = 0; // the part's own method, with b.png active
    std::string AreaMarks;  // what Negative changes within the area drawn, before any item
    std::map<std::string, SIZE> ViewSizes;   // the views' first sizes, by file
    bool BasePanel = false;
    int32_t BaseOp = 0;
    int16_t BaseMethod = 0, BaseAreaTool = 0;
    AreaOptions BaseOptions = {};
    std::vector<std::pair<std::string, uint64_t>> Memory;   // the private bytes after each item, by item
    uint64_t Settled = 0;   // the part's settled private bytes: the most seen at its start or after an item so far
    std::map<std::string, int> Runs;   // how often each item ran in the part
    std::string JudgedMay, JudgedActive;   // what the item last judged declared, and its active picture
    std::set<std::string> JudgedChanged;   // the entries the item changed
    static constexpr const char* PartStateMadeAgain = "the part's state made again";
    // What the sweep put back after an item: the entry of the record, and how.
    struct Repair {
        std::string Entry, What;
    };
    std::vector<Repair> Repairs;
    std::string BrokenByItem;   // where the item itself left the start no longer standing
};

}  // namespace sweep
