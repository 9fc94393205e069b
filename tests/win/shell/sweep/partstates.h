// The parts' own states: the time line, the exposure sheet, the caddy, the filmstrip, the Area
// Tools and a layered picture, made as a user makes them.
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

// The filmstrip open with b.png in its last frame.
inline void SweepProgramTest::FilmState()
{
    if (!FilmWindow) FilmStripOpen();
    if (FilmWindow && !FilmHasFrames() && ViewOfFile(PathB()))
        SendMessageA(ViewOfFile(PathB()), WM_SYSCOMMAND, VIEWMENU_FILMSTRIP, 0);
}

// The exposure sheet opened as a user opens it, X, P, O and Z typed where the keyboard is
// (the zoom tool the Z arms put away again by the other zoom key), moved below the views;
// the current operation dropped into its first operation cell, which is selected.
inline void SweepProgramTest::SheetState()
{
    if (!SheetWindow) {
        HWND to = GetFocus() ? GetFocus() : FrameWindow;
        for (WPARAM key : {'X', 'P', 'O', 'Z'}) programrun::Key(to, key, 0);
        for (int32_t r = 0; ZoomInPending && r < KeyRowCount; r++)
            if (!strcmp(KeyRows[r].Handler, "KeyZoomOutTool"))
                programrun::Key(to, KeyRows[r].Key, (KeyRows[r].Want & KeyRows[r].Care & KEYMOD_SHIFT) ? 1 : 0);
        if (SheetWindow) MoveWindow((HWND)SheetWindow, 380, 150, 620, 280, TRUE);
    }
    if (SheetGridWindow && !SheetCellAt(1, 0)) {
        int32_t x = SheetLayout.HeaderWidth + (1 - SheetFirstColumn) * (SheetCellWidth() + 1) + SheetCellWidth() / 2;
        SheetDropItem(CurrentOpId, x, SheetLayout.HeaderHeight + SheetCellHeight() / 2, 0);
    }
    if (SheetWindow) SheetSetSelection(1, 0, 1, 0);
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

}  // namespace sweep
