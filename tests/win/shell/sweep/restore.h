// Back to the start between items: the pictures put back in place, or opened again from their
// files when a command closed or rebuilt them, and the windows a command opened closed.
#pragma once
#include "tests/win/shell/sweep/fixture.h"

namespace sweep {

// Whether every picture of the start is there as it was made: the same records, sizes and
// layers (their pixels may differ), and no view of them lost.
inline bool SweepProgramTest::StartStillStands() const
{
    return StartBrokenAt().empty();
}

// The entry of the record where the start no longer stands, or "".
inline std::string SweepProgramTest::StartBrokenAt() const
{
    for (const PictureState& b : Base) {
        if (ImageListIndexOf(b.Record) < 0) return "picture " + Lower(b.Name) + ": record";
        ImageRecord* r = b.Record;
        std::string key = PictureKey(r);
        std::vector<ImageRecord*> layers;
        LayerList(r, &layers);
        int kind = r->IsMaster ? 2 : r->IsLayer ? 1 : 0;
        if (r->Name != b.Name) return key + ": Name";
        if (r->FileName != b.FileName) return key + ": FileName";
        if (r->Width != b.Width || r->Height != b.Height) return key + ": Width";
        if (kind != b.Kind) return key + ": IsMaster";
        // Layers added, moved or set otherwise are put back in place; a layer gone or resized is not.
        for (size_t k = 0; k < b.Layers.size(); k++)
            if (std::find(layers.begin(), layers.end(), b.Layers[k]) == layers.end() ||
                b.Layers[k]->Width != b.LayerKept[k].Width || b.Layers[k]->Height != b.LayerKept[k].Height)
                return key + " layer " + std::to_string(k);
    }
    for (HWND v : BaseViews)
        if (ViewIndexFromWindow(v) < 0) return "view of *: shown";
    // The undo levels the picture's own changes left (a run of the time line empties them).
    for (const UndoKept& k : BaseUndo)
        if (!k.Undone && (!UndoIsLevel(k.Level) || k.Level->Origin != k.Origin)) return PictureKey(k.Origin) + ": undo levels";
    return "";
}

// What the part's state holds of its own (the time line, the sheet, the caddy, the brush and
// source, the windows shown), to see whether making it again put something back.
inline Snapshot PartStateRecord()
{
    Snapshot s, windows;
    PutAnimation(&s);
    std::string caddy;
    for (int32_t i = 0; i < CaddyCount(); i++) caddy += (i ? " " : "") + std::to_string(CaddyEntryAt(i)->OpId);
    s["caddy: entries"] = caddy;
    s["operation: source"] = PictureKey(SourceImage);
    s["operation: brush"] = PictureKey(BrushImage);
    PutWindows(&windows);
    for (const auto& e : windows)
        if (e.first.size() > 7 && e.first.compare(e.first.size() - 7, 7, ": shown") == 0) s[e.first] = e.second;
    return s;
}

// Pictures that came since the start go without a question.
inline void SweepProgramTest::DropNewPictures()
{
    std::set<ImageRecord*> kept;
    for (const PictureState& b : Base) kept.insert(b.Record);
    for (int32_t i = ViewCount - 1; i >= 0; i--) {
        ImageRecord* image = i < ViewCount ? ViewTable[i].Image : nullptr;
        if (!image || kept.count(image) || (image->IsLayer && kept.count(image->Master))) continue;
        Unmark(image->IsLayer && image->Master ? image->Master : image);
        LayeredViewClose(ViewTable[i].Window);
    }
    for (int32_t i = ImageCount - 1; i >= 0; i--) {
        ImageRecord* image = i < ImageCount ? ImageList[i] : nullptr;
        if (!image || kept.count(image) || image->IsLayer) continue;
        Unmark(image);
        ImageDiscard(image);
    }
    ForgetGonePictures();
}

inline void SweepProgramTest::Unmark(ImageRecord* image)
{
    image->ChangeCount = 0;
    std::vector<ImageRecord*> layers;
    LayerList(image, &layers);
    for (ImageRecord* l : layers)
        if (l) l->ChangeCount = 0;
}

inline void SweepProgramTest::Restore()
{
    CloseNewWindows();
    for (const auto& kept : {std::make_pair(PathA(), &FileA), std::make_pair(PathB(), &FileB), std::make_pair(PathC(), &FileC),
                             std::make_pair(PathD(), &FileD)}) {
        if (FileBytes(kept.first) == *kept.second) continue;
        Repairs.push_back({"file " + Lower(kept.first.substr(kept.first.find_last_of('\\') + 1)), "its file written back"});
        PutFileBytes(kept.first, *kept.second);
    }
    std::string broken = StartBrokenAt();
    bool reloaded = !broken.empty();
    // (Where only the windows the sweep closed took the start away, that is no item's doing.)
    if (reloaded && !BrokenByItem.empty()) Repairs.push_back({BrokenByItem, "every picture opened again from its file"});
    BrokenByItem.clear();
    if (!reloaded) {
        DropNewPictures();
        for (int32_t i = ViewCount - 1; i >= 0; i--)
            if (i < ViewCount && !BaseViews.count((HWND)ViewTable[i].Window)) ViewClose(ViewTable[i].Window);
        // Only what changed is put back, so that views are drawn again only where needed.
        for (const PictureState& b : Base) {
            PutRecordBack(b.Record);
            PutLayersBack(b);
            if (programrun::Pixels(b.Record) != b.Bytes) SetBytes(b.Record, b.Bytes);
            b.Record->ChangeCount = b.ChangeCount;
            for (size_t k = 0; k < b.Layers.size(); k++) {
                if (programrun::Pixels(b.Layers[k]) != b.LayerBytes[k]) SetBytes(b.Layers[k], b.LayerBytes[k]);
                b.Layers[k]->ChangeCount = b.LayerChanges[k];
            }
        }
    } else {
        Reload();
    }
    for (int32_t i = 0; i < ViewCount; i++)
        if (IsZoomed((HWND)ViewTable[i].Window) || IsIconic((HWND)ViewTable[i].Window))
            SendMessageA(MdiClientWindow, WM_MDIRESTORE, (WPARAM)ViewTable[i].Window, 0);
    PutUndoBack();
    PutZoomAway();
    // A view zoomed by the item shows its picture as it did: an area drawn again is then
    // drawn over the same pixels.
    for (int32_t v = 0; v < ViewCount; v++) {
        auto base = BaseZoom.find((HWND)ViewTable[v].Window);
        if (base == BaseZoom.end() || !(base->second != ZoomOf(v))) continue;
        ViewEntry& e = ViewTable[v];
        e.Zoomed = base->second.Zoomed, e.X0 = base->second.X0, e.Y0 = base->second.Y0, e.X1 = base->second.X1, e.Y1 = base->second.Y1;
        e.NeedsRender = 1;
        InvalidateRect((HWND)e.Window, nullptr, FALSE);
    }
    if (CurrentOpId != BaseOp) SendMessageA(FrameWindow, WM_COMMAND, (WPARAM)BaseOp, 0);
    WorkMethod = BaseMethod;
    PutAreaOptions(BaseOptions);
    Arrange();
    ActivateBase();
    if (Fixture) {
        Snapshot was = reloaded ? Snapshot() : PartStateRecord();
        Fixture();
        if (!reloaded)
            for (const SnapshotChange& c : Differences(was, PartStateRecord())) Repairs.push_back({c.Key, PartStateMadeAgain});
        Arrange();
        ActivateBase();
    }
    // The keyboard back where it was (a click into the view would race the windows the
    // part's state has just made).
    if (GetFocus() != BaseFocus && BaseFocus && IsWindow(BaseFocus)) SetFocus(BaseFocus);
    BaseWindows.clear();
    for (HWND w : OpenWindows()) BaseWindows.insert(w);
}

// The magnifier the op bar's ZOOM armed put away as a user does, by the button again (its
// other half) or a click on the frame, so that no later click in a view zooms.
inline void SweepProgramTest::PutZoomAway()
{
    if (MagnifierLatched) MagnifierRelease();
    int32_t row = SoftButtonRowOf(FrameWindow, 9722);
    for (int tries = 0; tries < 2 && (ZoomInPending || ZoomOutPending); tries++) {
        LPARAM at = row >= 0 ? MAKELPARAM(SoftButtons.bx1[row] + 2, SoftButtons.by2[row] - 2) : MAKELPARAM(2, 2);
        if (ZoomOutPending && row >= 0) at = MAKELPARAM(SoftButtons.bx2[row] - 2, SoftButtons.by1[row] + 2);
        SendMessageA(FrameWindow, WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageA(FrameWindow, WM_LBUTTONUP, 0, at);
        RunFor(5);
    }
}

// Two more changes of the picture, each kept as an operation keeps it (its undo level taken
// first, its count raised after), taken back by Undo: the levels Redo puts back, and lines
// for both choosers. No operation runs, so the area stays as it is.
inline void SweepProgramTest::MakeRedoLevels(ImageRecord* image)
{
    // The count as it was (Undo's own count is judged by the items, not by the start).
    auto counts = Counts(image);
    for (int change = 0; change < 2; change++) {
        UndoDropRedo(image);
        if (CaptureUndo(0, 0, image->Width - 1, image->Height - 1, image)) return;
        ImageUnlock(CurrentUndoCapture);
        if (ImageLock(image)) return;
        for (int32_t y = 0; y < image->Height; y++)
            for (int32_t x = 0; x < image->Width; x++) ImagePixel(image, x, y)[change] ^= 0xFF;
        ImageUnlock(image);
        image->ChangeCount++;
    }
    UndoToChosenLevel(0);
    UndoToChosenLevel(0);
    PutCounts(counts);
    RunFor(5);
}

// The undo levels as they were at the start: those that came since go, and those an Undo
// took back hold again what they held, as undone as they were. Levels to redo that a run
// dropped (as every run does on its picture) are made again.
inline void SweepProgramTest::PutUndoBack()
{
    auto known = [this](const ImageRecord* level) {
        for (const UndoKept& k : BaseUndo)
            if (k.Level == level) return true;
        return false;
    };
    for (int guard = 0; guard < 4096 && UndoStack && UndoStack[0] && !known(UndoStack[0]); guard++) {
        ImageRecord* newest = UndoStack[0];
        if (newest->Origin) UndoDropNewest(newest->Origin);
        if (UndoStack[0] == newest) break;
    }
    for (const UndoKept& k : BaseUndo) {
        if (!UndoIsLevel(k.Level) || k.Level->Origin != k.Origin) continue;
        k.Level->Undone = k.Undone;
        if (programrun::Pixels(k.Level) != k.Bytes && !ImageLock(k.Level)) {
            if (k.Bytes.size() == (size_t)k.Level->Width * k.Level->Height * 4) memcpy(k.Level->Pixels, k.Bytes.data(), k.Bytes.size());
            ImageUnlock(k.Level);
        }
    }
    bool lost = false;
    for (const UndoKept& k : BaseUndo) lost = lost || (k.Undone && !UndoIsLevel(k.Level));
    ImageRecord* a = ImageOfFile(PathA());
    if (!lost || !a) return;
    auto counts = Counts(a);
    for (int32_t slot = 0; UndoStack && slot < UndoStackSlots && UndoStack[slot]; slot++)
        if (UndoStack[slot]->Origin == a && UndoStack[slot]->Undone) lost = false;
    // Only when none of the picture's own levels to redo is left: else they are the start's.
    if (lost) MakeRedoLevels(a);
    PutCounts(counts);
    BaseUndo = UndoLevelsNow();
}

// A master's layers as they were: the ones added since go, the others go back to their
// order and fields.
inline void SweepProgramTest::PutLayersBack(const PictureState& b)
{
    ImageRecord* master = b.Record;
    if (!master->IsMaster) return;
    std::vector<ImageRecord*> now;
    LayerList(master, &now);
    if (now == b.Layers && LayerFieldsOf(master, now) == b.LayerFields) return;
    for (ImageRecord* l : now)
        if (l && std::find(b.Layers.begin(), b.Layers.end(), l) == b.Layers.end()) LayerDestroy(master, l);
    size_t k = 0;
    for (ListNode* n = master->Layers->First; n && n->Key == ListNodeKey && k < b.Layers.size(); n = n->ln_succ)
        n->Data = (uintptr_t)b.Layers[k++];
    snprintf(master->MasterName, sizeof master->MasterName, "%s", b.MasterName.c_str());
    for (k = 0; k < b.Layers.size(); k++) {
        ImageRecord* l = b.Layers[k];
        const PictureState::Fields& f = b.LayerKept[k];
        memcpy(l->Name, f.Name, sizeof f.Name), memcpy(l->MasterName, f.MasterName, sizeof f.MasterName);
        l->OffsetX = f.OffsetX, l->OffsetY = f.OffsetY, l->TransferMode = f.TransferMode, l->Flags = f.Flags;
        l->Opacity = f.Opacity, l->Factor = f.Factor;
    }
    master->LayersChanged = 1;
}

// The values of the picture's record as the start made them, field by field by the record's
// own table (its places of memory, links and locks aside), each one put back named.
inline void SweepProgramTest::PutRecordBack(ImageRecord* image)
{
    auto kept = BaseRecords.find(image);
    if (kept == BaseRecords.end()) return;
    const void* was = kept->second.Bytes.data();
    for (int32_t i = RecordNextDifference(&ImageRecordFields, was, image, 0); i >= 0;
         i = RecordNextDifference(&ImageRecordFields, was, image, i + 1)) {
        const RecordField& f = ImageRecordFields.Fields[i];
        if (f.Kind == &RecordImageLink || !strcmp(f.Name, "LockCount") || !strcmp(f.Name, "Width") || !strcmp(f.Name, "Height"))
            continue;
        if (f.Kind == &RecordTextBlock) {
            const std::string& text = kept->second.Annotation;
            if (text.empty() && image->Annotation) image->Annotation[0] = 0;
            else if (!text.empty() && ImageAllocAnnotation(image, (uint32_t)text.size() + 1) == 0)
                memcpy(image->Annotation, text.c_str(), text.size() + 1);
        } else {
            memcpy((char*)image + f.Offset, (const char*)was + f.Offset, f.Bytes);
        }
        if (strcmp(f.Name, "ChangeCount")) Repairs.push_back({PictureKey(image) + ": " + f.Name, "its record's field put back"});
        if (!strcmp(f.Name, "Name")) ViewUpdateTitles(image);
    }
}

inline void SweepProgramTest::SetBytes(ImageRecord* image, const std::string& bytes)
{
    if (!image || ImageLock(image)) return;
    if (bytes.size() == (size_t)image->Width * image->Height * 4) memcpy(image->Pixels, bytes.data(), bytes.size());
    ImageUnlock(image);
    for (int32_t i = 0; i < ViewCount; i++)
        if (ViewTable[i].Image == image || (image->IsLayer && ViewTable[i].Image == image->Master)) {
            ViewTable[i].NeedsRender = 1;
            InvalidateRect((HWND)ViewTable[i].Window, nullptr, FALSE);
        }
    if (image->IsLayer && image->Master) image->Master->LayersChanged = 1;
}

// Every picture goes without a question; the three come back from their files, a.png
// changed again, and the part's state (and the pass's) is made again.
inline void SweepProgramTest::Reload()
{
    for (int32_t i = 0; i < ImageCount; i++) Unmark(ImageList[i]);
    while (ViewCount > 0) {
        int32_t n = ViewCount;
        LayeredViewClose(ViewTable[ViewCount - 1].Window);
        if (ViewCount == n) break;
    }
    while (ImageCount > 0) {
        int32_t n = ImageCount;
        Unmark(ImageList[ImageCount - 1]);
        ImageDiscard(ImageList[ImageCount - 1]);
        if (ImageCount == n) break;
    }
    // The new records may take the memory of gone ones in another order: named afresh.
    PictureKeys().clear();
    OpenAnyFile(PathA().c_str());
    OpenAnyFile(PathB().c_str());
    OpenAnyFile(PathC().c_str());
    RunFor(50);
    ImageRecord* a = ImageOfFile(PathA());
    if (a) {
        // Changed as at the start, with its undo levels and two to redo.
        HWND view = ViewOfImage(a);
        RunNegative(view, ViewIndexFromWindow(view), 1);
        RunNegative(view, ViewIndexFromWindow(view), 0);
        MakeRedoLevels(a);
    }
    Arrange();
    ClickView(ViewOfFile(PathB()));
    ChooseBrushAndSource();
    if (Fixture) Fixture();
    Arrange();
    UnmarkAllButA();
    RunFor(20);
    Rebase();
    if (ChangedPass) EnterChangedState(AreaMethod);
}

inline BOOL CALLBACK SweepProgramTest::TakeWindow(HWND window, LPARAM lParam)
{
    if (IsWindowVisible(window)) ((WindowList*)lParam)->Found.push_back(window);
    return TRUE;
}

inline std::vector<HWND> SweepProgramTest::OpenWindows()
{
    WindowList list;
    EnumThreadWindows(GetCurrentThreadId(), TakeWindow, (LPARAM)&list);
    for (HWND child = MdiClientWindow ? GetWindow(MdiClientWindow, GW_CHILD) : nullptr; child;
         child = GetWindow(child, GW_HWNDNEXT))
        if (ClassOf(child) != "viewClass") list.Found.push_back(child);
    return list.Found;
}

inline void SweepProgramTest::CloseNewWindows()
{
    int closed = 0;
    for (HWND w : OpenWindows()) {
        if (!IsWindow(w) || BaseWindows.count(w) || w == FrameWindow || w == OpPanelDialog || ClassOf(w) == "viewClass")
            continue;
        closed = 1;
        if (GetWindowLongA(w, GWL_EXSTYLE) & WS_EX_MDICHILD)
            SendMessageA(w, WM_SYSCOMMAND, SC_CLOSE, 0);
        else if (ClassOf(w) == "#32770")
            SendMessageA(w, WM_COMMAND, IDCANCEL, 0);
        else
            SendMessageA(w, WM_CLOSE, 0, 0);
    }
    if (closed) RunFor(5);
    if (!OpPanelDialog && BasePanel) OpenOpPanel(0, CurrentOpId);
    // A panel the item opened (O) goes as Shift+O takes it away: it would keep the keyboard.
    if (OpPanelDialog && !BasePanel) CloseOpPanel();
}

}  // namespace sweep
