// The parts' own states: the time line, the exposure sheet, the caddy, the filmstrip, the Area
// Tools, Histogram's curve windows and a layered picture, made as a user makes them.
#pragma once
#include "tests/win/shell/sweep/fixture.h"

namespace sweep {

// The time line open, with the current operation's cell at its first frame (dropped there
// from the op bar when a command took it away).
inline void SweepProgramTest::TimeLineState()
{
    if (!TimeLineWindow) SendMessageA(FrameWindow, WM_COMMAND, 209, 0);
    if (TimeLineWindow && TimeLineLevelCount() == 0)
        TimeLineDropItem(CurrentOpId, TimeLineLayout.LabelWidth + TimeLineCellWidth() / 2, TimeLineCellHeight() / 2, 0);
}

// b.png layered, with a second layer made by Layer Control's Create: L on its view, the
// conversion asked for answered with OK; then b.png's own view, now its base layer's, clicked.
inline void SweepProgramTest::LayeredState()
{
    int32_t view = ViewIndexFromWindow(ActiveViewWindow);
    ImageRecord* shown = view >= 0 ? ViewTable[view].Image : nullptr;
    std::vector<ImageRecord*> layers;
    if (shown && shown->IsLayer && shown->Master) LayerList(shown->Master, &layers);
    if (layers.size() >= 2) return;
    HWND own = (HWND)ActiveViewWindow;
    int created = 0;
    ArmAnswers(PASS_CANCEL);
    Answers.Drive = [&created](HWND dialog) {
        if (Caption(dialog).compare(0, 7, "Convert") == 0) {
            PostMessageA(dialog, WM_COMMAND, IDOK, 0);
            return 1;
        }
        if (!GetDlgItem(dialog, IDC_LAYER_LIST)) return 0;
        PostMessageA(dialog, WM_COMMAND, created++ ? IDOK : IDC_LAYER_CREATE, 0);
        return 1;
    };
    programrun::Key(GetFocus() ? GetFocus() : FrameWindow, 'L', 0);
    Settle(3000);
    DisarmAnswers();
    ClickView(own);
}

// The filmstrip open with c.png, a.png and b.png in its last three frames, each put there
// from its view's menu (again where a command took one away).
inline void SweepProgramTest::FilmState()
{
    if (!FilmWindow) FilmStripOpen();
    int32_t frames = 0;
    for (int32_t f = 0; FilmWindow && FilmFrames && f < TimeLineModel.FrameCount; f++) frames += FilmFrames[f] != nullptr;
    if (!FilmWindow || frames >= 3) return;
    for (const std::string& path : {PathC(), PathA(), PathB()})
        if (ViewOfFile(path)) SendMessageA(ViewOfFile(path), WM_SYSCOMMAND, VIEWMENU_FILMSTRIP, 0);
}

// The exposure sheet opened as a user opens it, X, P, O and Z typed where the keyboard is
// (the zoom tool the Z arms put away again by the other zoom key), moved below the views;
// d.png in its cells with operations beside them, all of them selected.
inline void SweepProgramTest::SheetState()
{
    if (!SheetWindow) {
        HWND to = GetFocus() ? GetFocus() : FrameWindow;
        for (WPARAM key : {'X', 'P', 'O', 'Z'}) programrun::Key(to, key, 0);
        for (int32_t r = 0; ZoomInPending && r < KeyRowCount; r++)
            if (!strcmp(KeyRows[r].Handler, "KeyZoomOutTool"))
                programrun::Key(to, KeyRows[r].Key, (KeyRows[r].Want & KeyRows[r].Care & KEYMOD_SHIFT) ? 1 : 0);
        // Tall enough for its column of buttons: lower, Perform and Preview lie over Close.
        if (SheetWindow) MoveWindow((HWND)SheetWindow, 380, 150, 620, 450, TRUE);
    }
    // d.png, dropped as the background and as two actors; the current operation beside the
    // background, one that takes a source beside the first actor and one that takes a brush
    // (c.png, given from its view's menu) beside the second, so that Run works the actors as
    // sources and brushes too, and Perform and Preview work the image cells.
    if (!BrushImage && ViewOfFile(PathC())) SendMessageA(ViewOfFile(PathC()), WM_SYSCOMMAND, 9885, 0);
    ImageCellRecord cell = {};
    cell.StartFrame = cell.Increment = 1;
    for (int32_t column : {0, 2, 4}) {
        if (!SheetGridWindow || SheetCellAt(column, 0)) continue;
        SheetSetSelection(column, 0, column, 0);
        SheetFillWithFiles(PathD().c_str(), &cell);
    }
    const int32_t ops[] = {CurrentOpId, FirstOpThat(OpNeedsSource), FirstOpThat(OpNeedsBrush)};
    for (int32_t k = 0; k < 3; k++) {
        int32_t column = 1 + 2 * k;
        if (!SheetGridWindow || SheetCellAt(column, 0) || !ops[k]) continue;
        int32_t x = SheetLayout.HeaderWidth + (column - SheetFirstColumn) * (SheetCellWidth() + 1) + SheetCellWidth() / 2;
        SheetDropItem(ops[k], x, SheetLayout.HeaderHeight + SheetCellHeight() / 2, 0);
    }
    if (SheetWindow) SheetSetSelection(0, 0, 5, 0);
}

// The first operation of the table that the test answers for (one that takes a source, or a
// brush); 0 when none does.
inline int32_t SweepProgramTest::FirstOpThat(int (*takes)(int32_t opId))
{
    for (int32_t i = 0; i < OpCount; i++)
        if (takes(OpTable[i].OpId)) return OpTable[i].OpId;
    return 0;
}

// Histogram chosen from the Operations menu, and its panel's Show Map pressed with the
// channels independent (the colour-map window) or locked (the profile window), as a user
// opens either; the two share one window, so a part shows one of them.
inline void SweepProgramTest::HistogramMapState(int independent)
{
    if (WindowOfClass(independent ? "mapClass" : "profileClass")) return;
    if (CurrentOpId != OP_HISTOGRAM) SendMessageA(FrameWindow, WM_COMMAND, OP_HISTOGRAM, 0);
    HWND panel = OpPanelDialog;
    HWND box = panel ? GetDlgItem(panel, 6062) : nullptr, show = panel ? GetDlgItem(panel, 6011) : nullptr;
    if (box && (SendMessageA(box, BM_GETCHECK, 0, 0) == BST_CHECKED) != (independent == 1)) SendMessageA(box, BM_CLICK, 0, 0);
    if (show) SendMessageA(show, BM_CLICK, 0, 0);
    RunFor(20);
}

// The trend window of the time line's operation cell, opened as a user opens it: the cell
// clicked and Enter pressed, its editor's Set Trends pressed, the first parameter chosen and
// opened, and the list closed with OK.
inline void SweepProgramTest::TrendState()
{
    if (WindowOfClass("trendClass") || !TimeLineWindow || TimeLineLevelCount() == 0) return;
    ArmAnswers(PASS_CANCEL);
    Answers.Drive = [](HWND dialog) {
        if (Caption(dialog).compare(0, 19, "Time Line Operation") == 0) {
            PostMessageA(dialog, WM_COMMAND, 6015, 0);
            return 1;
        }
        if (Caption(dialog).compare(0, 10, "Set Trends") != 0) return 0;
        if (!WindowOfClass("trendClass")) {
            HWND list = GetDlgItem(dialog, 6011);
            SendMessageA(list, LB_SETCURSEL, 0, 0);
            SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(6011, LBN_SELCHANGE), (LPARAM)list);
            SendMessageA(dialog, WM_COMMAND, 6042, 0);
        }
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
        return 1;
    };
    LPARAM at = MAKELPARAM(TimeLineLayout.LabelWidth + TimeLineCellWidth() / 2, TimeLineCellHeight() / 2);
    SendMessageA((HWND)TimeLineWindow, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageA((HWND)TimeLineWindow, WM_LBUTTONUP, 0, at);
    programrun::Key((HWND)TimeLineWindow, VK_RETURN, 0);
    Settle(3000);
    DisarmAnswers();
}

// The op caddy opened from its menu item, holding Negative as a drop from the op bar leaves it.
inline void SweepProgramTest::CaddyState()
{
    if (!CaddyWindow) SendMessageA(FrameWindow, WM_COMMAND, 40246, 0);
    if (CaddyWindow && SoftButtonRowOf(CaddyWindow, OP_NEGATIVE) < 0) {
        DraggedOp = OP_NEGATIVE;
        AddOpToCaddy();
        DraggedOp = 0;
    }
}

// The Area Tools open, and AutoFill off (which AutoClose needs) from the Area menu.
inline void SweepProgramTest::AreaToolsState()
{
    if (!AreaToolsWindow) SendMessageA(FrameWindow, WM_COMMAND, 616, 0);
    if (AreaAutoFill) SendMessageA(FrameWindow, WM_COMMAND, 40016, 0);
}

// The image manager opened from the File menu on the test's folder, its pictures thumbnailed
// (again where a command took one away); b.png selected. While a question is open, c.png is
// clicked alone: as a user may do where the manager still takes clicks, and where its own
// question holds it, as what the messages pumped meanwhile do may change its selection.
inline void SweepProgramTest::ManagerState()
{
    ImageManagerState* m = &ImageManagerLive;
    if (!m->Open) SendMessageA(FrameWindow, WM_COMMAND, 40158, 0);
    if (!m->Open) return;
    // Below the views, so that a click reaches them.
    RECT r;
    GetWindowRect(FrameOf(m), &r);
    if (r.top != 430) MoveWindow(FrameOf(m), 0, 430, 700, 360, TRUE);
    if (EqualNoCase(m->FolderPath, (ScratchFolder() + "\\").c_str()) != 0) SelectManagerFolder(m, ScratchFolder());
    if (ManagerCell("a.png") < 0 || ManagerCell("b.png") < 0 || ManagerCell("c.png") < 0 || ManagerCell("d.png") < 0)
        SendMessageA(PaneOf(m), WM_COMMAND, IDM_TV2_THUMB_FOLDER, 0);
    ClickManagerCell("b.png", 0);
    Answers.Meanwhile = [](HWND) {
        ImageManagerState* live = &ImageManagerLive;
        if (!live->Open || ManagerCell("c.png") < 0) return 0;
        ClickManagerCell("c.png", 0);
        return 1;
    };
}

// The cell of the entry of that name among those shown, or -1.
inline int SweepProgramTest::ManagerCell(const std::string& name)
{
    int cell = 0;
    for (ListNode* n = ImageManagerLive.Entries ? ImageManagerLive.Entries->First : nullptr; n; n = n->ln_succ) {
        if (EntryOf(n)->Removed) continue;
        if (_stricmp(EntryOf(n)->Name, name.c_str()) == 0) return cell;
        cell++;
    }
    return -1;
}

inline void SweepProgramTest::ClickManagerCell(const std::string& name, WPARAM keys)
{
    int cell = ManagerCell(name);
    ImageManagerState* m = &ImageManagerLive;
    if (cell < 0 || !PaneOf(m)) return;
    CellRect r = PaneCellRect(m, cell, 0, 0);
    LPARAM at = MAKELPARAM((r.X0 + r.X1) / 2, (r.Y0 + r.Y1) / 2);
    SendMessageA(PaneOf(m), WM_LBUTTONDOWN, keys, at);
    SendMessageA(PaneOf(m), WM_LBUTTONUP, keys, at);
    UpdateWindow(PaneOf(m));
}

// The files a command of the manager acted on are the one selected when it was chosen, b.png:
// no other picture of the folder was changed, moved or removed.
inline void SweepProgramTest::CheckManagerFiles(const SweepItem& item, int pass)
{
    for (const auto& kept : {std::make_pair(PathA(), &FileA), std::make_pair(PathC(), &FileC), std::make_pair(PathD(), &FileD)})
        if (FileBytes(kept.first) != *kept.second)
            Fail(item, pass, "acted on " + kept.first.substr(kept.first.find_last_of('\\') + 1) +
                                 ", which was not selected when the item was chosen" +
                                 (Answers.MeanwhileActed ? " (it was selected while the question was open)" : ""));
}

}  // namespace sweep
