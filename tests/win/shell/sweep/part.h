// A part of the sweep: its items run with Cancel, again with the changed picture active and
// an area drawn on it, and by their defaults where they asked.
#pragma once
#include "tests/win/shell/sweep/fixture.h"

namespace sweep {

// Whether the name holds one of the '|'-separated parts of the pick.
inline bool SweepProgramTest::Picked(const std::string& name, const std::string& pick)
{
    for (size_t at = 0; at <= pick.size();) {
        size_t bar = pick.find('|', at);
        if (bar == std::string::npos) bar = pick.size();
        if (bar > at && name.find(pick.substr(at, bar - at)) != std::string::npos) return true;
        at = bar + 1;
    }
    return false;
}

// The items the collector reads are run with Cancel in the first state; then, under each
// method named (the part's own when none is), with a.png active and an area drawn on it,
// where the items read again add those live only there; then by their defaults where they
// asked in the first state.
inline void SweepProgramTest::Sweep(const std::function<std::vector<SweepItem>()>& collect, std::vector<int16_t> methods,
           const std::function<bool(const SweepItem&)>& underEvery)
{
    std::vector<SweepItem> items = collect();
    ASSERT_FALSE(items.empty());
    if (methods.empty()) methods.push_back(PartMethod);
    if (Trace()) fprintf(Trace(), "== %s\n", ::testing::UnitTest::GetInstance()->current_test_info()->name());
    DWORD started = GetTickCount();
    Memory.clear();
    WarmSystemDialogs();
    // The level the part starts at, once the checks' own first use has taken what it keeps
    // (the record, the run of Negative): the first item is held to it as the others are.
    TakeSnapshot();
    NegativeMarks(ViewOfFile(PathC()));
    PutUndoBack();
    TakeSnapshot();
    Settled = HeldBytes();
    Runs.clear();
    // The default answers differ from Cancel only where a box or dialog came up. Every item
    // runs again with a.png active, changed with undo levels, but an operation that did
    // nothing with b.png active or only changed its pixels in place, counted, with no box
    // (its work does not reach the area or the picture's records; the runs among the
    // operations show a box).
    std::vector<int> did(items.size(), 0);
    const char* only = getenv("QV_SWEEP_ONLY");   // a part of the items' names, for a look at one
    int16_t method = PartMethod;
    auto sweepPass = [&](int pass, unsigned live) {
        for (size_t i = 0; i < items.size(); i++) {
            if (!(items[i].Live & live)) continue;
            if (pass == PASS_DEFAULT && !(did[i] & ASKED)) continue;
            bool firstToo = (items[i].Live & LIVE_FIRST) != 0;
            bool pixelsOnly = !(did[i] & (ASKED | ACTED)) && (!(did[i] & PIXELS) || IsOperationItem(items[i]));
            if (pass == PASS_CHANGED && firstToo && pixelsOnly && IsOperationItem(items[i])) continue;
            if (pass == PASS_CHANGED && method != methods[0] && !(underEvery && underEvery(items[i]))) continue;
            if (only && *only && !Picked(items[i].Name, only)) continue;
            int now = SweepOne(items[i], pass);
            if (pass == PASS_CANCEL) did[i] = now;
            // A dialog whose OK changed a picture's record: once more per field, each alone;
            // every other dialog, once more per preset.
            bool everyField = (now & RECORDED) != 0;
            std::set<int> presets = PresetFields;
            for (int fields = std::min(TypedFields, 24), k = 0; pass == PASS_DEFAULT && k < fields; k++) {
                if (!everyField && !presets.count(k)) continue;
                if (!FrameWindow || !IsWindow(FrameWindow)) break;
                TypeOnly = k;
                SweepOne(items[i], pass);
                TypeOnly = -1;
            }
            if (!FrameWindow || !IsWindow(FrameWindow)) return false;
        }
        return true;
    };
    if (!sweepPass(PASS_CANCEL, LIVE_FIRST)) return;
    for (int16_t m : methods) {
        method = m;
        EnterChangedState(m);
        ASSERT_FALSE(HasFatalFailure());
        for (SweepItem& more : collect()) {
            bool known = false;
            for (SweepItem& item : items)
                if (item.Kind == more.Kind && item.Id == more.Id && item.Held == more.Held && item.Context == more.Context &&
                    item.OfChanged == more.OfChanged && item.Before.size() == more.Before.size()) {
                    item.Live |= LIVE_CHANGED;
                    known = true;
                }
            if (known) continue;
            more.Live = LIVE_CHANGED;
            items.push_back(more);
            did.push_back(0);
        }
        if (!sweepPass(PASS_CHANGED, LIVE_CHANGED)) return;
    }
    LeaveChangedState();
    if (!sweepPass(PASS_DEFAULT, LIVE_FIRST)) return;
    if (Trace()) fprintf(Trace(), "== %d items in %lu ms\n", (int)items.size(), (unsigned long)(GetTickCount() - started));
    CheckMemory();
    std::set<std::string> swept;
    for (const SweepItem& item : items) {
        swept.insert(item.Name);
        const ItemRule* rule = RuleOf(item);
        if (rule && rule->Skipped)
            printf("not judged%s: %s (%s)\n", rule->Skipped == PASS_DEFAULT ? " with its default" : "", item.Name.c_str(), rule->Why);
    }
    for (const std::string& name : Greyed())
        if (!swept.count(name)) printf("greyed in every state, not run: %s\n", name.c_str());
    Greyed().clear();
}


// A file dialog and a folder chooser opened once and cancelled: the system's first one loads
// its libraries for good, which is no item's growth.
inline void SweepProgramTest::WarmSystemDialogs()
{
    ArmAnswers(PASS_CANCEL);
    char name[MAX_PATH] = "";
    OPENFILENAMEA dialog = {};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = FrameWindow;
    dialog.lpstrFile = name;
    dialog.nMaxFile = sizeof name;
    dialog.Flags = OFN_EXPLORER;
    GetOpenFileNameA(&dialog);
    BROWSEINFOA folder = {};
    folder.hwndOwner = FrameWindow;
    folder.ulFlags = BIF_RETURNONLYFSDIRS;
    LPITEMIDLIST chosen = SHBrowseForFolderA(&folder);
    if (chosen) CoTaskMemFree(chosen);
    Settle(2000);
    DisarmAnswers();
    RunFor(20);
    // The sweep's own records, made once, so that the heap they take is there before the first item.
    Snapshot was = TakeSnapshot(), now = TakeSnapshot();
    Differences(was, now);
}

// The private bytes after the last item are within a bound of those after the first; where
// they are not, the items over which they grew most are named.
inline void SweepProgramTest::CheckMemory()
{
    const uint64_t bound = 32ull << 20;
    if (Memory.size() < 2 || Memory.front().second == 0) return;
    uint64_t first = Memory.front().second, last = Memory.back().second;
    if (Trace()) fprintf(Trace(), "== private bytes %llu after the first item, %llu after the last\n", (unsigned long long)first, (unsigned long long)last);
    if (last <= first + bound) return;
    std::vector<std::pair<int64_t, std::string>> grew;
    for (size_t i = 1; i < Memory.size(); i++)
        grew.push_back({(int64_t)Memory[i].second - (int64_t)Memory[i - 1].second, Memory[i].first});
    std::sort(grew.begin(), grew.end(), [](const auto& x, const auto& y) { return x.first > y.first; });
    std::string names;
    for (size_t i = 0; i < grew.size() && i < 5 && grew[i].first >= (1 << 20); i++)
        names += "\n  " + grew[i].second + ": " + std::to_string(grew[i].first >> 20) + " MB";
    ADD_FAILURE() << "the program's private bytes grew by " << ((last - first) >> 20) << " MB from the first item to the last ("
                  << (bound >> 20) << " MB allowed); most over" << names;
}

// A feathered area drawn on the active view as a user drags it (rectangles under Immediate
// Painting, ellipses from their centre under Draw First): a second shape over part of an
// earlier one, which stays behind as the mask a combine mode pressed afterwards would take
// in. What the drags themselves painted is put back.
inline void SweepProgramTest::DrawArea()
{
    HWND view = (HWND)ActiveViewWindow;
    int32_t index = ViewIndexFromWindow(view);
    if (index < 0 || !ViewTable[index].Image) return;
    ImageRecord* image = ViewTable[index].Image;
    auto counts = Counts(image);
    std::string was = programrun::Pixels(image);
    // Drawn from nothing each time, so that no area left behind combines with it.
    BoxesClosed closed;
    SendMessageA(FrameWindow, WM_COMMAND, 609, 0);
    Feathering = 60;
    AreaToolMode = WorkMethod ? AREA_ELLIPSE : AREA_RECT;
    static const int32_t Shapes[2][2][4] = {{{12, 10, 44, 36}, {28, 22, 58, 44}},    // rectangles: corner to corner
                                            {{36, 27, 52, 40}, {50, 36, 64, 48}}};   // ellipses: centre to edge
    for (const auto& shape : Shapes[WorkMethod ? 1 : 0]) {
        int32_t x0 = shape[0], y0 = shape[1], x1 = shape[2], y1 = shape[3];
        SendMessageA(view, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x0, y0));
        SendMessageA(view, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM((x0 + x1) / 2, (y0 + y1) / 2));
        SendMessageA(view, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x1, y1));
        SendMessageA(view, WM_LBUTTONUP, 0, MAKELPARAM(x1, y1));
        RunFor(20);
        if (ImageListIndexOf(image) < 0) return;
    }
    if (ImageListIndexOf(image) < 0) return;
    SetBytes(image, was);
    PutCounts(counts);
}

// a.png active under the method, with the part's state made on it and the area drawn; what
// Negative changes there is measured once and for all of the pass.
inline void SweepProgramTest::EnterChangedState(int16_t method)
{
    ChangedPass = 1;
    AreaMethod = method;
    WorkMethod = method;
    ArrangeAround(PathA());
    int32_t active = ViewIndexFromWindow(ActiveViewWindow);
    ASSERT_TRUE(active >= 0 && OfFile(ViewTable[active].Image, PathA())) << "a.png's view could not be made active";
    DrawArea();
    Rebase();
    std::string drawn = AreaState();
    AreaMarks = NegativeMarks(BaseActive);
    PutUndoBack();
    Verified.insert(drawn);
    int32_t view = ViewIndexFromWindow(BaseActive);
    ASSERT_GE(view, 0);
    ASSERT_TRUE(AreaMarks.find('1') != std::string::npos && AreaMarks.find('0') != std::string::npos)
        << "the area drawn on a.png changes " << Describe(AreaMarks, ViewTable[view].Image->Width);
    if (Trace()) fprintf(Trace(), "== a.png active, method %d, area %s\n", method, Describe(AreaMarks, ViewTable[view].Image->Width).c_str());
}

// The views arranged with that file's view active, before and after the part's fixture
// (which may open windows that take the activation).
inline void SweepProgramTest::ArrangeAround(const std::string& path)
{
    Arrange();
    ActivateView(ViewOfFile(path));
    if (Fixture) Fixture();
    Arrange();
    ActivateView(ViewOfFile(path));
    RunFor(20);
}

// Back to b.png active with no area, under the part's method.
inline void SweepProgramTest::LeaveChangedState()
{
    ChangedPass = 0;
    SendMessageA(FrameWindow, WM_COMMAND, 609, 0);
    WorkMethod = PartMethod;
    ArrangeAround(PathB());
    int32_t active = ViewIndexFromWindow(ActiveViewWindow);
    ASSERT_TRUE(active >= 0 && OfFile(ViewTable[active].Image, PathB())) << "b.png's view could not be made active";
    Rebase();
}

}  // namespace sweep
