// The checks after an item: the pictures and their change counts, the keyboard, the area an
// operation run next works on, and the files written outside the test's folder.
#pragma once
#include "tests/win/shell/sweep/fixture.h"

#include "imagefiles/filesettings.h"
#include "imagefiles/readers.h"
#include "layers/layermodes.h"

namespace sweep {

// ---- Layered pictures: what counts for them, and what their files hold ----

inline const ImageRecord* MasterOrSelf(const ImageRecord* image)
{
    return image && image->IsLayer && image->Master ? image->Master : image;
}

// The names of the records whose change count stands for the picture's: its layered picture's
// master and every layer, as the item found them and as it left them. A picture attached as a
// layer, or a layer detached, keeps the name it went by, so names alone do not tell its family.
inline std::set<std::string> FamilyKeys(const ImageRecord* image, const std::vector<PictureState>& before)
{
    std::set<const ImageRecord*> family = {image};
    const ImageRecord* master = MasterOrSelf(image);
    std::vector<ImageRecord*> layers;
    if (master && master->IsMaster) LayerList((ImageRecord*)master, &layers);
    family.insert(master);
    family.insert(layers.begin(), layers.end());
    for (const PictureState& b : before)
        if (b.Kind == 2 && (b.Record == image || std::find(b.Layers.begin(), b.Layers.end(), image) != b.Layers.end())) {
            family.insert(b.Record);
            family.insert(b.Layers.begin(), b.Layers.end());
        }
    std::set<std::string> keys;
    for (const ImageRecord* r : family) {
        auto known = PictureKeys().find(r);
        if (known != PictureKeys().end()) keys.insert(known->second);
    }
    return keys;
}

// The layers of a master, each as a layered file keeps it: fields and pixels.
inline std::vector<std::string> LayersAsKept(ImageRecord* master)
{
    std::vector<ImageRecord*> layers;
    LayerList(master, &layers);
    std::vector<std::string> out;
    for (ImageRecord* l : layers) {
        std::string fields = l ? LayerFieldsOf(master, {l}) : "";
        out.push_back(fields.substr(fields.find('|') + 1) + " " + (l ? Digest(programrun::Pixels(l)) : ""));
    }
    return out;
}

// Whether the picture's layered picture, its counts cleared, is what the layered file its master
// is named after holds, layer by layer: a save of it wrote that file.
inline bool HeldByItsLayeredFile(const ImageRecord* image)
{
    ImageRecord* master = (ImageRecord*)MasterOrSelf(image);
    if (!master || !master->IsMaster || master->ChangeCount) return false;
    std::string name = Lower(master->Name);
    if (name.size() < 5 || name.compare(name.size() - 4, 4, ".elf") != 0) return false;
    std::vector<ImageRecord*> layers;
    LayerList(master, &layers);
    for (const ImageRecord* l : layers)
        if (!l || l->ChangeCount) return false;
    // Where the save put it: the save dialog's folder, which an earlier item may have moved.
    std::string folder = SavePath[0] ? std::string(SavePath) : ScratchFolder();
    if (folder.back() == '\\') folder.pop_back();
    ImageRecord* read = ReadElfFileQuiet((folder + "\\" + master->Name).c_str());
    bool same = read && LayersAsKept(read) == LayersAsKept(master);
    if (read) ImageDestroy(read);
    return same;
}

// Whether the picture is a plain one made layered and no more: its master holds one layer, the
// picture itself, whole at (0, 0), visible, Normal at full opacity, uncounted, and its pixels
// are what its PNG file holds. Such a picture shows its file as it is: nothing of it is lost
// when it goes without a question, though the conversion set its layer fields.
inline bool OneLayerShowingItsFile(const ImageRecord* image)
{
    ImageRecord* master = (ImageRecord*)MasterOrSelf(image);
    std::vector<ImageRecord*> layers;
    if (master && master->IsMaster) LayerList(master, &layers);
    if (layers.size() != 1 || !layers[0] || master->ChangeCount) return false;
    ImageRecord* l = layers[0];
    size_t length = strlen(l->FileName);
    if (l->ChangeCount || length < 4 || _stricmp(l->FileName + length - 4, ".png") != 0) return false;
    if (l->OffsetX || l->OffsetY || l->TransferMode != LAYER_MODE_NORMAL || l->Flags != LayerVisible || l->Opacity != 100 ||
        l->Factor != 100 || l->Width != master->Width || l->Height != master->Height)
        return false;
    ImageRecord* read = ReadPng(l->FileName);
    bool same = read && read->Width == l->Width && read->Height == l->Height && programrun::Pixels(read) == programrun::Pixels(l);
    if (read) ImageDestroy(read);
    return same;
}

// NO_PICTURE when none changed; ACTIVE_PIXELS when only the active picture's pixels or
// layers changed, in place and counted; else PICTURES (one went, came, grew or shrank).
inline int SweepProgramTest::CheckPictures(const SweepItem& item, int pass, const std::vector<PictureState>& before)
{
    const ItemRule* rule = RuleOf(item);
    bool undo = rule && (rule->Sets & SETS_UNDO);
    std::vector<PictureState> after = Pictures();
    bool madeNew = false, touched = false, other = after.size() != before.size();
    for (const PictureState& s : after) {
        bool known = false;
        for (const PictureState& b : before) known = known || b.Record == s.Record;
        madeNew = madeNew || (!known && s.Kind != 1);
    }
    for (const PictureState& b : before) {
        const PictureState* a = nullptr;
        for (const PictureState& s : after)
            if (s.Record == b.Record && s.FileName == b.FileName) a = &s;
        if (!a) {
            other = true;
            if (Marked(b) && !(pass == PASS_DEFAULT && AskedToClose()))
                Fail(item, pass, "closed or replaced the changed picture \"" + b.Name + "\" " +
                                     (AskedToClose() ? "although its question was answered Cancel" : "without asking"));
            continue;
        }
        // A master's own pixels are its layers' composite, made again when a view is drawn:
        // its layers are judged instead.
        bool bytes = (b.Kind != 2 && a->Bytes != b.Bytes) || a->Width != b.Width || a->Height != b.Height;
        bool layers = a->Layers != b.Layers || a->LayerBytes != b.LayerBytes || a->LayerFields != b.LayerFields;
        // A save may give the picture the name of the file it wrote.
        bool saved = a->Name != b.Name && GetFileAttributesA((ScratchFolder() + "\\" + a->Name).c_str()) != INVALID_FILE_ATTRIBUTES &&
                     a->Info == b.Info;
        bool info = a->Info != b.Info && !saved;
        CheckCountKept(item, pass, b, *a);
        if (!bytes && !layers && !info) continue;
        touched = true;
        // Undo and Redo work on the picture whose levels they take or put back, and count
        // each level one change less or more.
        bool undone = undo && HadLevels(b.Record) && a->ChangeCount != b.ChangeCount;
        bool counted = CountRose(b, *a) || undone || HeldByItsLayeredFile(a->Record);
        other = other || a->Width != b.Width || a->Height != b.Height || !IsActivePicture(b.Record) || !counted;
        if (!IsActivePicture(b.Record) && !(undo && HadLevels(b.Record)) && item.Before.empty())
            Fail(item, pass, "changed \"" + b.Name + "\", which is neither the active picture nor a new one");
        if (counted) continue;
        if (!madeNew && !bytes && !layers)
            Fail(item, pass, "changed the information of \"" + b.Name + "\" from " + b.Info + " to " + a->Info +
                                 " without raising its change count (" + std::to_string(b.ChangeCount) + ")");
        else if (!madeNew)
            Fail(item, pass, std::string("changed the ") + (bytes ? "pixels" : layers ? "layers" : "information") + " of \"" + b.Name +
                                 "\" without raising its change count (" + std::to_string(b.ChangeCount) + " before, " +
                                 std::to_string(a->ChangeCount) + " after" +
                                 (a->Width != b.Width || a->Height != b.Height ? ", " + std::to_string(b.Width) + " x " + std::to_string(b.Height) +
                                  " now " + std::to_string(a->Width) + " x " + std::to_string(a->Height) : "") + ")");
    }
    return other || madeNew ? PICTURES : touched ? ACTIVE_PIXELS : NO_PICTURE;
}

// Whether the picture (or one of its layers) had undo levels at the start.
inline bool SweepProgramTest::HadLevels(const ImageRecord* image) const
{
    for (const UndoKept& k : BaseUndo)
        if (k.Origin == image || (k.Origin && k.Origin->IsLayer && k.Origin->Master == image)) return true;
    return false;
}

// A picture that was changed stays marked while its pixels differ from its file, which it
// still is (a save makes the file the picture).
inline void SweepProgramTest::CheckCountKept(const SweepItem& item, int pass, const PictureState& before, const PictureState& after)
{
    if (before.Kind != 0 || before.ChangeCount == 0 || after.ChangeCount != 0) return;
    auto file = FilePixels.find(Lower(after.FileName));
    if (file == FilePixels.end() || file->second == after.Bytes) return;
    for (const auto& kept : {std::make_pair(PathA(), &FileA), std::make_pair(PathB(), &FileB), std::make_pair(PathC(), &FileC)})
        if (_stricmp(kept.first.c_str(), after.FileName.c_str()) == 0 && FileBytes(kept.first) != *kept.second) return;
    Fail(item, pass, "set the change count of \"" + after.Name + "\" from " + std::to_string(before.ChangeCount) +
                         " to 0 while its pixels differ from its file");
}

// A window of the program has the keyboard, and a key typed reaches it within a few seconds,
// as a user types it: X, the first key of the sequence that opens the exposure sheet, which
// the program's key dispatch answers; or Shift where the key would be text or a control's
// choice, which only has to arrive.
inline void SweepProgramTest::CheckKeyAnswered(const SweepItem& item, int pass, const std::set<HWND>& before)
{
    HWND focus = GetFocus();
    if (!focus || !IsWindowVisible(focus)) {
        Fail(item, pass, std::string("left no window with the keyboard") + (focus ? ": it is with the hidden " + WindowName(focus) : ""));
        return;
    }
    // A window the item opened, and the image manager, have keys of their own.
    WORD key = TakesText(focus) ? VK_SHIFT : 'X';
    HWND root = GetAncestor(focus, GA_ROOT);
    bool ownKeys = !before.count(root) || (ImageManagerLive.Open && root == FrameOf(&ImageManagerLive));
    KeySequenceState = 0;
    KeysTaken.clear();
    Keys({key});
    bool arrived = false, answered = key != 'X' || ownKeys;
    for (DWORD start = GetTickCount(); (!arrived || !answered) && GetTickCount() - start < 3000;) {
        programrun::Pump();
        for (const auto& k : KeysTaken) arrived = arrived || (k.first == focus && k.second == key);
        answered = answered || KeySequenceState == 1;
        if (!arrived || !answered) Sleep(1);
    }
    if (!arrived)
        Fail(item, pass, std::string("a key typed (") + (key == 'X' ? "X" : "Shift") + ") did not reach " + WindowName(focus) +
                             ", which has the keyboard, within 3 s");
    else if (!answered)
        Fail(item, pass, "the program did not answer a key (X) typed in " + WindowName(focus) + " within 3 s");
    KeySequenceState = 0;
}

// The family's change counts (the picture's, its master's and every layer's), to put back.
inline std::vector<std::pair<ImageRecord*, uint16_t>> SweepProgramTest::Counts(ImageRecord* image)
{
    std::vector<std::pair<ImageRecord*, uint16_t>> counts;
    ImageRecord* own = image->IsLayer && image->Master ? image->Master : image;
    counts.push_back({own, own->ChangeCount});
    std::vector<ImageRecord*> layers;
    LayerList(own, &layers);
    for (ImageRecord* l : layers)
        if (l) counts.push_back({l, l->ChangeCount});
    return counts;
}

inline void SweepProgramTest::PutCounts(const std::vector<std::pair<ImageRecord*, uint16_t>>& counts)
{
    for (const auto& c : counts)
        if (ImageListIndexOf(c.first) >= 0) c.first->ChangeCount = c.second;
}

// Negative over every channel, pasted plainly, run once on the view as Execute runs it;
// then the picture is put back. One byte per pixel, '1' where it changed; empty when the
// run left the picture of another size or gone.
inline std::string SweepProgramTest::NegativeMarks(HWND window, bool rebuilt)
{
    int32_t view = ViewIndexFromWindow(window);
    if (view < 0 || !ViewTable[view].Image || ViewTable[view].ViewKind != 0) return "";
    ImageRecord* image = ViewTable[view].Image;
    auto counts = Counts(image);
    std::string was = programrun::Pixels(image);
    ImageRecord* newest = UndoStack ? UndoStack[0] : nullptr;
    // Built again first, as the op bar's operation builds the area under Draw First.
    // A box the run shows (an area that leaves nothing to change, say) is closed, so that the
    // marks tell it.
    BoxesClosed closed;
    if (rebuilt) RebuildAreaSelection((HostWindow)window, view);
    RunNegative(window, view, 1);
    if (ImageListIndexOf(image) < 0) return "";
    // Its undo level goes with it, so that the pictures' own levels stay the newest.
    if (UndoStack && UndoStack[0] != newest && UndoStack[0] && UndoStack[0]->Origin == image) UndoDropNewest(image);
    std::string now = programrun::Pixels(image);
    SetBytes(image, was);
    PutCounts(counts);
    if (now.size() != was.size()) return "";
    std::string marks(now.size() / 4, '0');
    for (size_t p = 0; p < marks.size(); p++)
        if (memcmp(&now[p * 4], &was[p * 4], 3) != 0) marks[p] = '1';
    return marks;
}

// Negative over every channel (all), or the red one alone, pasted plainly, run on the view as
// Execute runs it.
inline void SweepProgramTest::RunNegative(HWND window, int32_t view, int all)
{
    int32_t op = CurrentOpId, mode = PixelTransferMode, splatter = SplatterOption, negative = NegativeMode;
    int32_t channels[3] = {NegativeChannel[0], NegativeChannel[1], NegativeChannel[2]};
    CurrentOpId = OP_NEGATIVE;
    PixelTransferMode = SplatterOption = NegativeMode = 0;
    NegativeChannel[0] = 1;
    NegativeChannel[1] = NegativeChannel[2] = all;
    RunOperationOnView((HostWindow)window, view);
    CurrentOpId = op;
    PixelTransferMode = mode, SplatterOption = splatter, NegativeMode = negative;
    for (int c = 0; c < 3; c++) NegativeChannel[c] = channels[c];
    RunFor(5);
}

// "N pixels, x 3..40, y 5..33" of a picture of that width.
inline std::string SweepProgramTest::Describe(const std::string& marks, int32_t width)
{
    int32_t n = 0, x0 = INT32_MAX, y0 = INT32_MAX, x1 = -1, y1 = -1;
    for (size_t p = 0; width > 0 && p < marks.size(); p++) {
        if (marks[p] != '1') continue;
        int32_t x = (int32_t)(p % width), y = (int32_t)(p / width);
        n++, x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    }
    if (!n) return "no pixel";
    return std::to_string(n) + " pixels, x " + std::to_string(x0) + ".." + std::to_string(x1) + ", y " + std::to_string(y0) +
           ".." + std::to_string(y1);
}

// With no area drawn, Negative run next on c.png, larger than the others, changes all of
// it: an area a command left behind (of the active picture's size, say) shows.
inline void SweepProgramTest::CheckWholePictureRun(const SweepItem& item, int pass)
{
    // An area in which a run was seen to change every pixel is still in force.
    std::string area = AreaState();
    if (Verified.count(area)) return;
    HWND view = ViewOfFile(PathC());
    std::string marks = NegativeMarks(view);
    PutUndoBack();
    if (marks.empty()) return;
    if (marks.find('0') == std::string::npos) {
        Verified.insert(area);
        return;
    }
    Fail(item, pass, "an operation run next with no area drawn changed only " + Describe(marks, WidthC) + " of \"c.png\" (" +
                         std::to_string(WidthC) + " x " + std::to_string(HeightC) + ")");
    // The area left behind goes as a user clears it, so the next command starts clean.
    SendMessageA(FrameWindow, WM_COMMAND, 609, 0);
}

// With the area drawn on the active picture, Negative run next changes exactly the pixels
// it changed before the item, its soft edge included.
inline void SweepProgramTest::CheckAreaKept(const SweepItem& item, int pass, bool always)
{
    // An area state in which the run was seen to change those pixels is still in force (but
    // where what the item left beside the area record, its options, may steer the run).
    std::string area = AreaState();
    if (Verified.count(area) && !always) return;
    int32_t view = ViewIndexFromWindow(BaseActive);
    int32_t width = view >= 0 && ViewTable[view].Image ? ViewTable[view].Image->Width : 0;
    std::string marks = NegativeMarks(BaseActive);
    PutUndoBack();
    // An option for the next shape leaves the area drawn as it was when it is built again too.
    if (always && marks == AreaMarks) {
        marks = NegativeMarks(BaseActive, true);
        PutUndoBack();
    }
    if (marks == AreaMarks) {
        Verified.insert(area);
        return;
    }
    Fail(item, pass, "an operation run next on the area drawn changed " + Describe(marks, width) +
                         ", where before the item it changed " + Describe(AreaMarks, width));
    DrawArea();
}

// The watched folders walked again where a watch fired, and compared with the last walk.
inline void SweepProgramTest::CheckFiles(const SweepItem& item, int pass)
{
    if (Gate.Trusted && !GateFired(&Gate)) return;
    // A folder made since has a watch of its own from now on.
    if (Gate.Trusted) {
        CloseGate(&Gate);
        for (const std::string& root : Watched.Roots) WatchFolder(root, Watched.Skipped, &Gate);
        Gate.Trusted = true;
    }
    std::map<std::string, FileEntry> after = ListFolders(Watched);
    for (auto f = after.begin(); f != after.end();) {
        auto was = Listed.find(f->first);
        if (was == Listed.end()) {
            Fail(item, pass, "wrote " + f->first + ", outside the test's folder");
            DeleteFileA(f->first.c_str());
            f = after.erase(f);
            continue;
        }
        if (was->second.Size != f->second.Size || was->second.Written != f->second.Written)
            Fail(item, pass, "changed " + f->first + ", outside the test's folder");
        ++f;
    }
    Listed = after;
}


// ---- The one record, before and after ----

// Whether the entry matches one of the '|'-separated patterns ('*' any text, case as given).
inline bool SweepProgramTest::Matches(const std::string& key, const std::string& patterns)
{
    std::function<bool(const char*, const char*)> glob = [&glob](const char* p, const char* k) {
        if (!*p) return !*k;
        if (*p == '*') return glob(p + 1, k) || (*k && glob(p, k + 1));
        return *k == *p && glob(p + 1, k + 1);
    };
    for (size_t at = 0; at <= patterns.size();) {
        size_t bar = patterns.find('|', at);
        if (bar == std::string::npos) bar = patterns.size();
        if (bar > at && glob(patterns.substr(at, bar - at).c_str(), key.c_str())) return true;
        at = bar + 1;
    }
    return false;
}

// What the item declares it may change: what every item may, its rule's kinds of change, an
// operation's own, and its own entries.
inline std::string SweepProgramTest::MayOf(const SweepItem& item) const
{
    std::string may = EveryItemMay;
    const ItemRule* rule = RuleOf(item);
    for (const SetsEntries& e : SetsMay)
        if (rule && (rule->Sets & e.Sets)) may += std::string("|") + e.Entries;
    if (IsOperationItem(item)) {
        std::string own = OperationMay;
        const std::string token = "{own operation}";
        own.replace(own.find(token), token.size(), std::to_string(item.Id));
        may += "|" + own;
    }
    // A command given during a save is declared by its own name, and the save by its own.
    std::string name = item.Name;
    if (item.DuringSave) {
        name.resize(name.size() - strlen(DuringSaveSuffix));
        may += std::string("|") + DuringSaveMay;
    }
    for (const DeclaredRow& d : Declared)
        if (Matches(name, d.Name)) may += std::string("|") + d.Entries;
    if (!item.May.empty()) may += "|" + item.May;
    return may;
}


// The declared entries for one entry of the record: "{active picture}" is the active picture
// as the item found it but for its undo levels, "{active}" with them, "{active file}" the file
// it names; "{new window}" and "{new picture}" hold for an entry whose owner came.
inline std::string SweepProgramTest::ExpandMay(const std::string& may, const std::string& activeFamily, const std::string& key, bool came)
{
    bool levels = key.size() > 13 && key.compare(key.size() - 13, 13, ": undo levels") == 0;
    std::vector<std::string> family;
    for (size_t at = 0; at <= activeFamily.size();) {
        size_t bar = std::min(activeFamily.find('|', at), activeFamily.size());
        family.push_back(activeFamily.substr(at, bar - at));
        at = bar + 1;
    }
    const std::string& activeKey = family[0];
    // Each pattern on its own: one that names the active picture stands once for each of its
    // family's records.
    std::string out;
    for (size_t at = 0; at <= may.size();) {
        size_t bar = std::min(may.find('|', at), may.size());
        std::string pattern = may.substr(at, bar - at);
        at = bar + 1;
        std::vector<std::string> expanded = {pattern};
        auto replace = [](std::string text, const char* token, const std::string& with) {
            for (size_t t; (t = text.find(token)) != std::string::npos;) text.replace(t, strlen(token), with);
            return text;
        };
        for (const char* token : {"{active picture}", "{active}"}) {
            if (pattern.find(token) == std::string::npos) continue;
            expanded.clear();
            if (!strcmp(token, "{active picture}") && levels) break;
            for (const std::string& k : family) expanded.push_back(replace(pattern, token, k + "*"));
        }
        for (std::string& e : expanded) {
            e = replace(e, "{active file}", activeKey.compare(0, 8, "picture ") == 0 ? "file " + activeKey.substr(8) : "(none)");
            e = replace(e, "{new window}", came ? "window *|view of *|alpha view of *" : "(none)");
            e = replace(e, "{new picture}", came ? "picture *" : "(none)");
            out += (out.empty() ? "" : "|") + e;
        }
    }
    return out;
}

// The '|'-separated patterns that hold the text.
inline std::string OnlyNaming(const std::string& patterns, const std::string& text)
{
    std::string out;
    for (size_t at = 0; at <= patterns.size();) {
        size_t bar = std::min(patterns.find('|', at), patterns.size());
        std::string p = patterns.substr(at, bar - at);
        if (p.find(text) != std::string::npos) out += (out.empty() ? "" : "|") + p;
        at = bar + 1;
    }
    return out;
}

// What the sweep had to put back after the item (a reload, a file written back, the part's
// state made again) is a finding unless the item declares the entry it put back.
inline void SweepProgramTest::CheckRepairs(const SweepItem& item, int pass)
{
    // A door's steps before its last leave their own state behind, which is no finding.
    if (!item.Before.empty()) Repairs.clear();
    for (const Repair& r : Repairs)
        // The part's state made again where only the sweep's own closing took it away.
        if ((r.What != PartStateMadeAgain || JudgedChanged.count(r.Entry)) && !Matches(r.Entry, ExpandMay(JudgedMay, JudgedActive, r.Entry, false)))
            Fail(item, pass, "left " + r.Entry + " for the sweep to put back (" + r.What + "), which the item does not declare");
    Repairs.clear();
}

// The window an item is given in, as the record names it: a tool window's, the image
// manager's, or the frame's (the op bar and the status bar); empty for the menus and keys.
inline std::string GivenIn(const SweepItem& item)
{
    HWND window = nullptr;
    if (item.Kind == TOOL_BUTTON && item.Context >= 0 && item.Context < TOOL_WINDOW_COUNT) window = (HWND)ToolWindows[item.Context].Window();
    if (item.Kind == MANAGER_ITEM && ImageManagerLive.Open) window = FrameOf(&ImageManagerLive);
    if (item.Kind == STATUS_ITEM) window = FrameWindow;
    return window ? WindowKey(window) : "";
}

// Every entry of the record that the item changed and does not declare fails, named; a picture
// whose fields or pixels changed as declared raised its change count, unless Undo or Redo
// took its levels.
inline void SweepProgramTest::CheckSnapshot(const SweepItem& item, int pass, bool asked, bool toggled, const Snapshot& was,
                                             const Snapshot& now)
{
    std::string may = MayOf(item);
    // A question or dialog answered by its default does what it asks: a save writes files of
    // the folder (each judged by what it holds), an OK keeps the dialog's settings.
    if (pass == PASS_DEFAULT && asked) may += std::string("|") + DefaultAnswerMay;
    // A view clicked while a question was open is made active.
    if (Answers.MeanwhileActed) may += "|view: active";
    // A choice of the menu that sets its check mark sets its setting or option.
    if (toggled) may += "|setting *|area tools: *";
    auto active = was.find("view: active family");
    std::string activeKey = active == was.end() ? "none" : active->second;
    JudgedMay = may;
    JudgedActive = activeKey;
    JudgedChanged.clear();
    for (const SnapshotChange& c : Differences(was, now)) JudgedChanged.insert(c.Key);
    std::set<std::string> owners;
    for (const auto& e : was) owners.insert(OwnerOf(e.first));
    const ItemRule* rule = RuleOf(item);
    bool undo = rule && (rule->Sets & SETS_UNDO);
    std::set<std::string> uncounted;
    int told = 0;
    for (const SnapshotChange& c : Differences(was, now)) {
        std::string owner = OwnerOf(c.Key);
        bool came = !owners.count(owner);
        std::string patterns = ExpandMay(may, activeKey, c.Key, came);
        bool ofPicture = c.Key.compare(0, 8, "picture ") == 0 && !came;
        if (ofPicture && !Matches(c.Key.substr(owner.size() + 2), NotInTheFile)) uncounted.insert(owner);
        // What a window shows changes while it stays open only where that is declared by name:
        // a door that opens or closes the window does not cover it.
        bool shows = c.Key.size() > 7 && c.Key.compare(c.Key.size() - 7, 7, ": shows") == 0 && c.Now != "(gone)";
        if (Matches(c.Key, shows ? OnlyNaming(patterns, ": shows") : patterns)) continue;
        // A picture that came is shown in the view made active; a setting that follows the
        // user (a folder, a recent file, a window's place) follows them.
        if (c.Key == "view: active" && !owners.count(c.Now)) continue;
        // The keyboard follows a window the item opened, the window it was given in (a click
        // there takes it), or the view it leaves active (the frame where it leaves none); a
        // control of the same window may take it from another.
        if (c.Key == "keyboard: with") {
            std::string holder = c.Now.substr(0, c.Now.find(", in a "));
            auto shown = now.find("view: active");
            if (holder == "none" || !owners.count(holder) || holder == c.Was.substr(0, c.Was.find(", in a ")) ||
                holder == GivenIn(item) || (shown != now.end() && holder == "view of " + shown->second) ||
                (shown != now.end() && shown->second == "none" && FrameWindow && holder == WindowKey(FrameWindow)))
                continue;
        }
        if (c.Key.compare(0, 8, "setting ") == 0 && (c.Now.find(":\\") != std::string::npos) &&
            (c.Was.empty() || c.Was.find(":\\") != std::string::npos))
            continue;
        if (told++ < 8)
            Fail(item, pass, "changed " + c.Key + " from " + Brief(c.Was) + " to " + Brief(c.Now) + ", which the item does not declare");
    }
    // Declared changes are judged too: a picture changed raised its count.
    for (const std::string& owner : uncounted) {
        auto a = was.find(owner + ": ChangeCount"), b = now.find(owner + ": ChangeCount");
        if (a == was.end() || b == now.end() || undo) continue;
        if (atoi(b->second.c_str()) > atoi(a->second.c_str())) continue;
        // A layer's change counts on its master and the other way round.
        std::string family = owner.substr(0, owner.find(" layer "));
        bool rose = false;
        // (a layer that came counts when it is marked).
        for (const auto& e : now)
            if (e.first.compare(0, family.size(), family) == 0 && e.first.size() > 13 &&
                e.first.compare(e.first.size() - 13, 13, ": ChangeCount") == 0 &&
                atoi(e.second.c_str()) > (was.count(e.first) ? atoi(was.at(e.first).c_str()) : 0))
                rose = true;
        ImageRecord* record = nullptr;
        for (int32_t i = 0; i < ImageCount; i++)
            if (ImageList[i] && PictureKey(ImageList[i]) == owner) record = ImageList[i];
        // ... and so does one of a layer attached or detached by the item.
        for (const std::string& key : record ? FamilyKeys(record, LastBefore) : std::set<std::string>()) {
            auto n = now.find(key + ": ChangeCount"), w = was.find(key + ": ChangeCount");
            if (n != now.end() && atoi(n->second.c_str()) > (w == was.end() ? 0 : atoi(w->second.c_str()))) rose = true;
        }
        if (rose || OneLayerShowingItsFile(record)) continue;
        // A save makes the file the picture: its count goes to 0 with the file written.
        std::string changed;
        for (const SnapshotChange& c : Differences(was, now))
            if (OwnerOf(c.Key) == owner && !Matches(c.Key.substr(owner.size() + 2), NotInTheFile))
                changed += (changed.empty() ? "" : ", ") + c.Key.substr(owner.size() + 2);
        auto fileWas = was.find(owner + ": FileName"), fileNow = now.find(owner + ": FileName");
        bool saved = (b->second == "0" && fileWas != was.end() && fileNow != now.end() && fileWas->second != fileNow->second) ||
                     HeldByItsLayeredFile(record);
        if (!saved && !changed.empty())
            Fail(item, pass, "changed " + changed + " of " + owner + " without raising its change count (" + a->second + " before, " +
                                 b->second + " after)");
    }
}

// A change count that fell (by no Undo) leaves the picture marked while its pixels differ from
// what its file holds.
inline void SweepProgramTest::CheckCountFell(const SweepItem& item, int pass, const Snapshot& was, const Snapshot& now)
{
    const ItemRule* rule = RuleOf(item);
    if (rule && (rule->Sets & SETS_UNDO)) return;
    for (const auto& e : now) {
        const std::string tail = ": ChangeCount";
        if (e.first.size() <= tail.size() || e.first.compare(e.first.size() - tail.size(), tail.size(), tail) != 0) continue;
        auto before = was.find(e.first);
        if (before == was.end() || atoi(e.second.c_str()) >= atoi(before->second.c_str())) continue;
        std::string owner = OwnerOf(e.first);
        ImageRecord* image = nullptr;
        for (int32_t i = 0; i < ImageCount; i++)
            if (ImageList[i] && PictureKey(ImageList[i]) == owner) image = ImageList[i];
        size_t length = image ? strlen(image->FileName) : 0;
        if (!image || image->IsMaster || image->IsLayer || length < 4 || _stricmp(image->FileName + length - 4, ".png") != 0) continue;
        ImageRecord* read = ReadPng(image->FileName);
        bool same = read && read->Width == image->Width && read->Height == image->Height && programrun::Pixels(read) == programrun::Pixels(image);
        if (read) ImageDestroy(read);
        if (!same)
            Fail(item, pass, "lowered the change count of " + owner + " from " + before->second + " to " + e.second +
                                 " while its pixels differ from its file");
    }
}

// A file of the test's folder that the item wrote holds what the picture of that file was
// before the item (a question's Yes saved the picture it named); the files of no picture the
// item named are judged by the record (they may not change).
inline void SweepProgramTest::CheckSavedFiles(const SweepItem& item, int pass, const Snapshot& was, const Snapshot& now,
                                               const std::vector<PictureState>& before)
{
    for (const SnapshotChange& c : Differences(was, now)) {
        if (c.Key.compare(0, 5, "file ") != 0 || c.Now == "(gone)") continue;
        std::string name = c.Key.substr(5);
        if (name.size() < 4 || name.compare(name.size() - 4, 4, ".png") != 0) continue;
        for (const PictureState& b : before) {
            std::string file = Lower(b.FileName);
            if (b.Kind == 1 || file.size() < name.size() || file.compare(file.size() - name.size(), name.size(), name) != 0 ||
                file[file.size() - name.size() - 1] != '\\')
                continue;
            std::string path = ScratchFolder() + "\\" + name;
            ImageRecord* read = ReadPng(path.c_str());
            std::string pixels = read ? programrun::Pixels(read) : "";
            bool same = read && read->Width == b.Width && read->Height == b.Height && pixels == b.Bytes;
            if (read) ImageDestroy(read);
            if (!same)
                Fail(item, pass, "wrote " + name + ", which now holds other pixels than \"" + b.Name + "\" had before the item");
        }
    }
    // A picture let go holds what its file holds, or a question was asked about it: one whose
    // pixels differ from its file counts as changed whatever its count says (a clone).
    for (const PictureState& b : before) {
        if (b.Kind != 0 || ImageListIndexOf(b.Record) >= 0 || !Answers.Seen.empty()) continue;
        ImageRecord* read = b.FileName.empty() ? nullptr : ReadPng(b.FileName.c_str());
        bool same = read && read->Width == b.Width && read->Height == b.Height && programrun::Pixels(read) == b.Bytes;
        if (read) ImageDestroy(read);
        if (!same)
            Fail(item, pass, "let \"" + b.Name + "\" go without a question, though its pixels differ from what " +
                                 (b.FileName.empty() ? std::string("no file") : "its file " + b.FileName.substr(b.FileName.find_last_of('\\') + 1)) +
                                 " holds");
    }
    // A changed picture let go after its question was answered by its default (Yes: save it)
    // went as saved: the file it names holds what it showed.
    for (const PictureState& b : before) {
        if (pass != PASS_DEFAULT || b.Kind == 1 || b.ChangeCount == 0 || ImageListIndexOf(b.Record) >= 0 || b.FileName.empty()) continue;
        ImageRecord* read = ReadPng(b.FileName.c_str());
        bool same = read && read->Width == b.Width && read->Height == b.Height && programrun::Pixels(read) == b.Bytes;
        if (read) ImageDestroy(read);
        if (!same)
            Fail(item, pass, "let the changed picture \"" + b.Name + "\" go after its question's default answer, but its file " +
                                 b.FileName.substr(b.FileName.find_last_of('\\') + 1) + " does not hold what it showed");
    }
}

// The private bytes after the item, less the freed blocks the memory manager keeps for reuse,
// are no more than 4 MB above the part's settled level (the most seen at its start or after any item before it).
inline void SweepProgramTest::CheckItemMemory(const SweepItem& item, int pass, uint64_t before)
{
    const uint64_t bound = 4ull << 20;
    uint64_t now = HeldBytes();
    ++Runs[item.Name];
    if (Settled && now > Settled + bound)
        Fail(item, pass, "left the private bytes " + std::to_string((now - Settled) >> 10) + " KB above the part's settled level (" +
                             std::to_string(Settled >> 10) + " KB; " + std::to_string(before >> 10) + " KB before the item)");
    if (now > Settled) Settled = now;
}

inline uint64_t SweepProgramTest::HeldBytes()
{
    uint64_t bytes = PrivateBytes(), kept = MemKeptBytes();
    return bytes > kept ? bytes - kept : 0;
}

// The active picture of the start of the item changed in every pixel: a script run in a view
// with no area of that picture's own works all of it.
inline void SweepProgramTest::CheckWorkedWhole(const SweepItem& item, int pass, const Snapshot& was, const Snapshot&)
{
    auto active = was.find("view: active");
    ImageRecord* image = nullptr;
    for (int32_t i = 0; i < ImageCount && active != was.end(); i++)
        if (ImageList[i] && PictureKey(ImageList[i]) == active->second) image = ImageList[i];
    const PictureState* before = nullptr;
    for (const PictureState& b : LastBefore)
        if (b.Record == image) before = &b;
    if (!image || !before) return;
    std::string now = programrun::Pixels(image);
    if (now.size() != before->Bytes.size()) return;
    size_t kept = 0, pixels = now.size() / 4;
    for (size_t p = 0; p < pixels; p++) kept += memcmp(&now[p * 4], &before->Bytes[p * 4], 3) == 0;
    if (kept)
        Fail(item, pass, "left " + std::to_string(kept) + " of the " + std::to_string(pixels) + " pixels of " + active->second +
                             " as they were, where with no area of its own the whole picture is worked");
}

// The active picture of the start of the item as a module that moves each pixel one to the
// right makes it from the unchanged copy: each pixel its left neighbour's of before, the first
// column its own. One read from the picture it writes smears the first column across instead.
inline void SweepProgramTest::CheckShiftedByOne(const SweepItem& item, int pass, const Snapshot& was)
{
    auto active = was.find("view: active");
    ImageRecord* image = nullptr;
    for (int32_t i = 0; i < ImageCount && active != was.end(); i++)
        if (ImageList[i] && PictureKey(ImageList[i]) == active->second) image = ImageList[i];
    const PictureState* before = nullptr;
    for (const PictureState& b : LastBefore)
        if (b.Record == image) before = &b;
    if (!image || !before) {
        Fail(item, pass, "left no picture active to judge the plug-in's work on");
        return;
    }
    std::string now = programrun::Pixels(image);
    if (now.size() != before->Bytes.size() || image->Width <= 0) {
        Fail(item, pass, "changed the size of " + active->second);
        return;
    }
    size_t wrong = 0, pixels = now.size() / 4, width = (size_t)image->Width;
    for (size_t p = 0; p < pixels; p++) {
        size_t from = p % width ? p - 1 : p;
        wrong += memcmp(&now[p * 4], &before->Bytes[from * 4], 3) != 0;
    }
    if (wrong)
        Fail(item, pass, std::to_string(wrong) + " of the " + std::to_string(pixels) + " pixels of " + active->second +
                             " are not their left neighbours' of before, where the module moves each one to the right from the copy made for undo");
}

}  // namespace sweep
