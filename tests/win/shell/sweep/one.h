// One item run as the user gives it, its boxes answered, and what it did judged against the
// invariants a user relies on.
#pragma once
#include "tests/win/shell/sweep/fixture.h"

namespace sweep {

inline void SweepProgramTest::Fail(const SweepItem& item, int pass, const std::string& what)
{
    // A press that proved no preset was another door than the item's fields: what it changed
    // is kept in the trace, not judged as the item's; the program ended, hung or a box left
    // open is judged all the same.
    bool noPreset = pass == PASS_DEFAULT && TypeOnly >= 0 && PresetVerdict.compare(0, 9, "no preset") == 0;
    for (const char* grave : {"the program ended", "did not come back", "stayed open", "did not close"})
        if (what.find(grave) != std::string::npos) noPreset = false;
    if (Trace()) fprintf(Trace(), "  FINDING%s %s\n", noPreset ? " (of a press that was no preset, not judged)" : "", what.c_str());
    if (noPreset) return;
    std::string as = pass == PASS_CANCEL ? "Cancel" : pass == PASS_CHANGED ? "changed picture, area drawn" : "default";
    if (pass == PASS_DEFAULT && TypeOnly >= 0) as += ", only " + TypedAlone + (PresetVerdict.empty() ? " changed" : " pressed, " + PresetVerdict);
    ADD_FAILURE() << "[" << as << "] " << item.Name << ": " << what;
}

// The item as the user gives it: a menu choice, a view's menu choice, a key where the
// keyboard is. An operation chosen from the menu is run as well, with what its panel shows.
// False when the item's window or button was not there to be clicked.
inline bool SweepProgramTest::Run(const SweepItem& item, int pass)
{
    if (item.DuringSave) return RunDuringSave(item, pass);
    if (item.Kind == FRAME_ITEM) {
        SendMessageA(FrameWindow, WM_COMMAND, (WPARAM)item.Id, 0);
        if (IsOperationItem(item) && FrameWindow) {
            Settle(8000);
            SendMessageA(FrameWindow, WM_COMMAND, 124, 0);
        }
    } else if (item.Kind == LAYER_BUTTON) {
        // The Layer Control opened by L on the layered view, its deepest row selected (the
        // top one for Deeper, which can go deeper), in the default pass its fields given
        // other values as a user types them first, and the button pressed; then the dialog
        // is answered as any other.
        int pressed = 0;
        int32_t button = item.Id;
        Answers.Drive = [&pressed, button, pass](HWND dialog) {
            if (pressed || !GetDlgItem(dialog, IDC_LAYER_LIST)) return 0;
            SelectLayerRow(dialog, button == IDC_LAYER_DEEPER ? 0 : -1);
            if (pass == PASS_DEFAULT) TypeOver(dialog);
            HWND b = GetDlgItem(dialog, button);
            if ((GetWindowLongA(b, GWL_STYLE) & 0x0F) == BS_AUTOCHECKBOX)
                SendMessageA(b, BM_SETCHECK, !SendMessageA(b, BM_GETCHECK, 0, 0), 0);
            PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), (LPARAM)b);
            pressed = 1;
            return 1;
        };
        programrun::Key(GetFocus() ? GetFocus() : FrameWindow, 'L', 0);
        Answers.Drive = nullptr;
    } else if (item.Kind == LAYER_BOX) {
        // The Layer Control opened by L, its deepest row selected, and the box given another
        // value as a user does: the next mode in the list, or a number typed and left (in
        // Factor, once a mode that takes one is chosen).
        int done = 0;
        int32_t box = item.Id;
        Answers.Drive = [&done, box](HWND dialog) {
            if (done || !GetDlgItem(dialog, IDC_LAYER_LIST)) return 0;
            SelectLayerRow(dialog, -1);
            HWND control = GetDlgItem(dialog, box);
            HWND modes = GetDlgItem(dialog, IDC_LAYER_MODE);
            int count = (int)SendMessageA(modes, CB_GETCOUNT, 0, 0);
            // The mode list moved on one row; for Factor, on to the first mode that has one.
            for (int step = 0; step < count && (box == IDC_LAYER_MODE ? step < 1 : !IsWindowEnabled(control)); step++) {
                int now = (int)SendMessageA(modes, CB_GETCURSEL, 0, 0);
                SendMessageA(modes, CB_SETCURSEL, (now + 1) % count, 0);
                SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_LAYER_MODE, CBN_SELCHANGE), (LPARAM)modes);
            }
            if (box != IDC_LAYER_MODE && IsWindowEnabled(control)) {
                char text[40] = "";
                GetWindowTextA(control, text, sizeof text);
                SetWindowTextA(control, atoi(text) == 50 ? "60" : "50");
                SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(box, EN_KILLFOCUS), (LPARAM)control);
            }
            done = 1;
            return 1;
        };
        programrun::Key(GetFocus() ? GetFocus() : FrameWindow, 'L', 0);
        Answers.Drive = nullptr;
    } else if (item.Kind == TOOL_BUTTON) {
        // A click on the button where the window draws it.
        HWND window = (HWND)ToolWindows[item.Context].Window();
        int32_t row = window ? SoftButtonRowOf(window, item.Id) : -1;
        if (row < 0) return false;
        int32_t x = (SoftButtons.bx1[row] + SoftButtons.bx2[row]) / 2, y = (SoftButtons.by1[row] + SoftButtons.by2[row]) / 2;
        // The lower-left half of a split button a quarter in from its corner.
        if (item.Held) x = (SoftButtons.bx1[row] + x) / 2, y = (SoftButtons.by2[row] + y) / 2;
        LPARAM at = MAKELPARAM(x, y);
        SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageA(window, WM_LBUTTONUP, 0, at);
    } else if (item.Kind == STATUS_ITEM) {
        // The time line's Generate chosen from its menu, and the status bar's button clicked
        // where the bar draws it once the run is under way: Stop once; Pause once, and once
        // more a while later to let the run go on.
        int32_t row = StatusWindow ? SoftButtonRowOf(StatusWindow, item.Id) : -1;
        if (row < 0 || !TimeLineWindow) return false;
        LPARAM at = MAKELPARAM((SoftButtons.bx1[row] + SoftButtons.bx2[row]) / 2, (SoftButtons.by1[row] + SoftButtons.by2[row]) / 2);
        StatusRun = {};
        bool pause = item.Id == 9728;
        Answers.During = [at, pause] {
            bool again = pause && StatusRun.Clicks == 1 && GetTickCount() - StatusRun.At > 200;
            if (!(StatusRun.Clicks == 0 && IsProgressActive()) && !again) return;
            if (again) StatusRun.Held = IsProgressActive() && ProgressPaused;
            if (!StatusRun.Clicks) StatusRun.At = GetTickCount();
            StatusRun.Clicks++;
            SendMessageA(StatusWindow, WM_LBUTTONDOWN, MK_LBUTTON, at);
            SendMessageA(StatusWindow, WM_LBUTTONUP, 0, at);
        };
        SendMessageA(FrameWindow, WM_COMMAND, 201, 0);
        Answers.During = nullptr;
        if (!StatusRun.Clicks) Fail(item, pass, "the run ended before the button could be clicked");
        else if (pause && !StatusRun.Held) Fail(item, pass, "Pause did not hold the run");
        else if (!pause && GetTickCount() - StatusRun.At > 3000) Fail(item, pass, "Stop did not end the run within 3 s");
    } else if (item.Kind == MANAGER_ITEM) {
        // b.png clicked alone, then its menu's item chosen or the key pressed in the pane.
        ImageManagerState* m = &ImageManagerLive;
        if (!m->Open || !PaneOf(m)) return false;
        ClickManagerCell("b.png", 0);
        if (item.Id < 0) {
            programrun::Key(PaneOf(m), (WPARAM)-item.Id, 0);
        } else {
            SendMessageA(PaneOf(m), WM_COMMAND, (WPARAM)item.Id, 0);
        }
    } else if (item.Kind == CLICK_VIEW) {
        // The view of the picture of that file clicked, as a user makes it active.
        if (!ClickView(ViewOfFile(ScratchFolder() + "\\" + item.Handler))) return false;
    } else if (item.Kind == VIEW_ITEM) {
        HWND view = item.OfChanged ? ViewOfFile(PathA()) : (HWND)ActiveViewWindow;
        if (view) SendMessageA(view, WM_SYSCOMMAND, (WPARAM)item.Id, 0);
    } else {
        HWND to = GetFocus() ? GetFocus() : FrameWindow;
        if (item.Context == KEYCTX_TIMELINE && TimeLineWindow) to = (HWND)TimeLineWindow;
        programrun::Key(to, (WPARAM)item.Id, item.Held);
    }
    return true;
}

// File > Save Image on the active picture (its image choice answered with the picture it
// proposes), and the item given as a user gives it while the save's progress lets the
// messages through: at the save's first pump, once. False when the save gave no chance.
inline bool SweepProgramTest::RunDuringSave(const SweepItem& item, int pass)
{
    static std::function<void()> pending;
    static int (*pump)(void);
    SweepItem inner = item;
    inner.DuringSave = 0;
    int given = 0;
    pending = [this, &inner, &given, pass] {
        given = 1;
        Run(inner, pass);
    };
    pump = Host.ProgressPump;
    Host.ProgressPump = [] {
        int quitting = pump();
        if (pending && OperationRunning) {
            std::function<void()> now = std::move(pending);
            pending = nullptr;
            now();
        }
        return quitting;
    };
    int chosen = 0;
    Answers.Drive = [&chosen](HWND dialog) {
        if (chosen || GetWindowLongPtrA(dialog, DWLP_DLGPROC) != (LONG_PTR)SelectImageDlgProc) return 0;
        chosen = 1;
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
        return 1;
    };
    SendMessageA(FrameWindow, WM_COMMAND, 118, 0);
    Answers.Drive = nullptr;
    Host.ProgressPump = pump;
    pending = nullptr;
    return given != 0;
}

// The row of the Layer Control's list selected as a user clicks it (-1: the deepest).
inline void SweepProgramTest::SelectLayerRow(HWND dialog, int row)
{
    HWND list = GetDlgItem(dialog, IDC_LAYER_LIST);
    if (row < 0) row = (int)SendMessageA(list, LB_GETCOUNT, 0, 0) - 1;
    SendMessageA(list, LB_SETSEL, FALSE, -1);
    SendMessageA(list, LB_SETSEL, TRUE, row);
    SendMessageA(list, LB_SETCARETINDEX, row, 0);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_LAYER_LIST, LBN_SELCHANGE), (LPARAM)list);
}

// ASKED when the item showed a box or dialog (the default answers differ from Cancel only
// then); PIXELS when it changed only the active picture's pixels, in place and counted;
// ACTED when it changed anything else the checks look at or opened a window.
inline int SweepProgramTest::SweepOne(const SweepItem& item, int pass)
{
    const ItemRule* rule = RuleOf(item);
    if (rule && (rule->Skipped & pass)) return 0;
    unsigned sets = rule ? rule->Sets : 0;
    uint64_t bytesBefore = HeldBytes();
    // The steps of a door before its last are its setting, not judged.
    if (!item.Before.empty()) {
        ArmAnswers(pass);
        for (const SweepItem& step : item.Before) Run(step, pass);
        Settle(8000);
        DisarmAnswers();
    }
    Snapshot was = TakeSnapshot();
    std::vector<PictureState> before = Pictures();
    LastBefore = before;
    std::set<HWND> tops = TopWindows();
    SettingsSnapshot settings = TakeSettings();
    UINT checked = item.Kind == FRAME_ITEM ? GetMenuState(GetMenu(FrameWindow), (UINT)item.Id, MF_BYCOMMAND) & MF_CHECKED : 0;
    std::string area = AreaState();
    AreaOptions options = TakeAreaOptions();
    Running = item.Name;
    if (TypeOnly < 0) TypedFields = 0, PresetFields.clear();
    PresetVerdict.clear();
    DWORD started = GetTickCount();
    ArmAnswers(pass);
    bool ran = Run(item, pass);
    // Where the keyboard is as the item ends, before the system may hand it on by itself.
    HWND keyboard = GetFocus();
    int settled = Settle(8000);
    DisarmAnswers();
    DWORD ranFor = GetTickCount() - started;
    if (!ran) Fail(item, pass, item.DuringSave ? "the save gave no chance to give it" : "its window or button was not there to click");
    int did = 0;
    for (const std::string& seen : Answers.Seen)
        if (item.Kind != LAYER_BUTTON || seen.compare(0, 3, "[M-") != 0) did |= ASKED;
    if (!FrameWindow || !IsWindow(FrameWindow)) {
        Fail(item, pass, "the program ended");
        return did;
    }
    if (Answers.Hung) Fail(item, pass, "did not come back within 30 s");
    if (IsProgressActive()) Fail(item, pass, "left a run under way");
    if (ProgressPaused) Fail(item, pass, "left the run paused");
    if (!settled) Fail(item, pass, "a box or dialog stayed open");
    for (const std::string& s : Answers.Stuck) Fail(item, pass, "\"" + s + "\" did not close on Cancel or Escape");
    for (const std::string& s : Answers.Misplaced) Fail(item, pass, "showed a box where a user cannot see it: " + s);
    CheckProposed(item, pass);
    CheckWindows(item, pass, tops);
    int pictures = CheckPictures(item, pass, before);
    if (pictures == ACTIVE_PIXELS) did |= PIXELS;
    if (pictures == PICTURES || AreaState() != area || memcmp(&options, &Options(), sizeof options) != 0 ||
        (CurrentOpId != BaseOp && !IsOperationItem(item)) || WorkMethod != BaseMethod || (HWND)ActiveViewWindow != BaseActive ||
        ViewCount != (int32_t)BaseViews.size() || OpenedWindows() || (!SameSettings(settings) && !IsOperationItem(item)))
        did |= ACTED;
    // A choice of the menu that sets its check mark sets its setting or option; so does a
    // dialog's OK.
    UINT checkedNow = item.Kind == FRAME_ITEM && FrameWindow ? GetMenuState(GetMenu(FrameWindow), (UINT)item.Id, MF_BYCOMMAND) & MF_CHECKED : 0;
    std::string optionsChanged = OptionsChanged(options, TakeAreaOptions());
    if (!(sets & (SETS_AREA_TOOL | SETS_AREA_OPTION)) && checked == checkedNow && !optionsChanged.empty())
        Fail(item, pass, "changed the area tool's options: " + optionsChanged);
    if (checked == checkedNow && !(pass == PASS_DEFAULT && (did & ASKED))) CheckSettings(item, pass, settings, sets);
    if (!(sets & SETS_METHOD) && WorkMethod != BaseMethod)
        Fail(item, pass, "changed the working method from " + std::to_string(BaseMethod) + " to " + std::to_string(WorkMethod));
    if (!(sets & SETS_AREA_TOOL) && AreaToolMode != BaseAreaTool)
        Fail(item, pass, "changed the area tool from " + std::to_string(BaseAreaTool) + " to " + std::to_string(AreaToolMode));
    if (CurrentOpId != BaseOp && !IsOperationItem(item) && !(sets & SETS_OPERATION))
        Fail(item, pass, "changed the current operation from " + std::to_string(BaseOp) + " to " + std::to_string(CurrentOpId));
    bool viewGone = ViewIndexFromWindow(BaseActive) < 0;
    bool newView = ViewCount > (int32_t)BaseViews.size();
    // (A door's steps may have made another view active: the record judges it then.)
    if (!(sets & SETS_ACTIVE_VIEW) && !Answers.MeanwhileActed && (HWND)ActiveViewWindow != BaseActive && !newView && !viewGone &&
        item.Before.empty())
        Fail(item, pass, "activated another view");
    CheckFiles(item, pass);
    Snapshot now = TakeSnapshot();
    BrokenByItem = StartBrokenAt();
    CheckSnapshot(item, pass, (did & ASKED) != 0, checked != checkedNow, was, now);
    // A dialog's OK that changed what a picture's file holds besides its pixels.
    for (const SnapshotChange& c : Differences(was, now)) {
        if (pass != PASS_DEFAULT || TypedFields == 0 || c.Key.compare(0, 8, "picture ") != 0 || c.Now == "(gone)" || c.Was == "(none)")
            continue;
        std::string field = c.Key.substr(OwnerOf(c.Key).size() + 2);
        if (field != "pixels" && !Matches(field, NotInTheFile)) did |= RECORDED;
    }
    if (item.Whole) CheckWorkedWhole(item, pass, was, now);
    // (With the area drawn the module's region is the area's box, feathered at its edge.)
    if (item.Shifted && pass != PASS_CHANGED) CheckShiftedByOne(item, pass, was);
    CheckSavedFiles(item, pass, was, now, before);
    CheckCountFell(item, pass, was, now);
    if (Trace())
        for (const SnapshotChange& c : Differences(was, now))
            fprintf(Trace(), "  ~ %s: %s -> %s\n", c.Key.c_str(), Brief(c.Was).c_str(), Brief(c.Now).c_str());
    if (item.Kind == MANAGER_ITEM) CheckManagerFiles(item, pass);
    if (!keyboard && FrameWindow && IsWindow(FrameWindow))
        Fail(item, pass, "left no window with the keyboard as it ended");
    else
        CheckKeyAnswered(item, pass, tops);
    // An option of the area tools chosen with an area drawn leaves the next run within that area
    // as it was: tried before the options are put back.
    if (pass == PASS_CHANGED && (sets & SETS_AREA_OPTION) && !(sets & SETS_AREA)) CheckAreaKept(item, pass, true);
    // What the command opened goes and its settings come back; then the next operation is tried.
    CloseNewWindows();
    PutSettingsBack(settings);
    Restore();
    CheckRepairs(item, pass);
    // An area the command drew goes as a user clears it (or the area drawn for the pass
    // comes back); else the next operation is tried.
    if (pass == PASS_CHANGED && (sets & SETS_AREA))
        DrawArea();
    else if (pass == PASS_CHANGED)
        CheckAreaKept(item, pass);
    else if (sets & SETS_AREA)
        SendMessageA(FrameWindow, WM_COMMAND, 609, 0);
    else
        CheckWholePictureRun(item, pass);
    if (Trace() && Answers.MeanwhileActed) fprintf(Trace(), "  another picture was clicked while a question was open\n");
    if (Trace())
        fprintf(Trace(), "%s [%s%s] %lu ms, %lu ms with the checks%s\n", item.Name.c_str(),
                pass == PASS_CANCEL ? "C" : pass == PASS_CHANGED ? "A" : "D",
                TypeOnly < 0 ? "" : (", only " + TypedAlone + (PresetVerdict.empty() ? "" : " pressed, " + PresetVerdict)).c_str(), (unsigned long)ranFor,
                (unsigned long)(GetTickCount() - started), Answers.Seen.empty() ? "" : (" boxes: " + Join(Answers.Seen)).c_str());
    CheckItemMemory(item, pass, bytesBefore);
    if (Trace()) fprintf(Trace(), "  bytes %llu KB\n", (unsigned long long)(HeldBytes() >> 10));
    Memory.push_back({"[" + std::string(pass == PASS_CANCEL ? "Cancel" : pass == PASS_CHANGED ? "changed picture, area drawn" : "default") +
                          "] " + item.Name,
                      PrivateBytes()});
    return did;
}

// The image choice proposes the active picture (a choice of the source, the source).
inline void SweepProgramTest::CheckProposed(const SweepItem& item, int pass)
{
    if (Answers.Proposed < 0 || Answers.ProposedFor == 3) return;
    const ImageRecord* proposed = Answers.ProposedImage;
    if (proposed && IsActivePicture(proposed)) return;
    Fail(item, pass, std::string("the image choice proposed \"") + (proposed ? proposed->Name : "no picture") + "\" where \"" +
                         (BaseActiveImage ? BaseActiveImage->Name : "") + "\" is the active picture");
}

// Every top-level window came shown, and every shown one, and every view, lies where a user
// can reach it; one that does not is put back where it was.
inline void SweepProgramTest::CheckWindows(const SweepItem& item, int pass, const std::set<HWND>& before)
{
    std::vector<HWND> shown;
    for (HWND w : TopWindows()) {
        if (!IsWindow(w) || SystemHelper(w)) continue;
        if (IsWindowVisible(w)) shown.push_back(w);
        else if (!before.count(w)) Fail(item, pass, "made the window " + WindowName(w) + " and did not show it");
    }
    for (HWND child = MdiClientWindow ? GetWindow(MdiClientWindow, GW_CHILD) : nullptr; child; child = GetWindow(child, GW_HWNDNEXT))
        if (IsWindowVisible(child) && !IsIconic(child) && !IsZoomed(child)) shown.push_back(child);
    for (HWND w : shown) {
        std::string wrong = Misplaced(w);
        if (wrong.empty()) continue;
        Fail(item, pass, "left a window where a user cannot reach it: " + wrong);
        if (!OnScreen(w)) SetWindowPos(w, nullptr, 20, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

// The settings of the settings file stay as they were, but for those the item sets.
inline void SweepProgramTest::CheckSettings(const SweepItem& item, int pass, const SettingsSnapshot& was, unsigned sets)
{
    if (IsOperationItem(item) || (sets & SETS_SETTINGS)) return;
    std::set<std::string> changed = ChangedSettings(was);
    if (changed.empty()) return;
    std::string names;
    for (const std::string& key : changed) names += (names.empty() ? "" : ", ") + key;
    Fail(item, pass, "changed the settings " + names);
}

// Whether a window came that was not there at the start (the operation panel aside).
inline bool SweepProgramTest::OpenedWindows() const
{
    for (HWND w : OpenWindows())
        if (!BaseWindows.count(w) && w != OpPanelDialog) return true;
    return false;
}

inline AreaOptions& SweepProgramTest::Options()
{
    static AreaOptions now;
    now = TakeAreaOptions();
    return now;
}

inline bool SweepProgramTest::SameSettings(const SettingsSnapshot& was)
{
    for (const auto& b : was.Bytes)
        if (memcmp(b.first, b.second.data(), b.second.size()) != 0) return false;
    return true;
}

inline FILE* SweepProgramTest::Trace()
{
    static FILE* trace = getenv("QV_SWEEP_TRACE") ? fopen(getenv("QV_SWEEP_TRACE"), "a") : nullptr;
    return trace;
}

inline std::string SweepProgramTest::Join(const std::vector<std::string>& list)
{
    std::string out;
    for (const std::string& s : list) out += (out.empty() ? "\"" : ", \"") + s + "\"";
    return out;
}

// The questions that may let a changed picture go: closing its last view, and a project's.
inline bool SweepProgramTest::AskedToClose()
{
    for (const std::string& s : Answers.Seen)
        if (s.compare(0, 26, "Closing Last View on Image") == 0 || s.compare(0, 12, "Save Changes") == 0) return true;
    return false;
}

// The active picture, or the layered picture it is part of: its master and every layer.
inline bool SweepProgramTest::IsActivePicture(const ImageRecord* image) const
{
    const ImageRecord* family = BaseActiveImage && BaseActiveImage->IsLayer ? BaseActiveImage->Master : BaseActiveImage;
    return image == family || (image->IsLayer && image->Master == family);
}

}  // namespace sweep
