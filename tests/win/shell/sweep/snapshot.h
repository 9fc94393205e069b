// One record of what a user relies on, made from the program's own records: every picture by
// its record's fields, its pixels' digest (a layered picture's: the composite its views show)
// and its undo levels; the area and the area tools' record; the caddy, the time line, the
// film's frames and the exposure sheet as the program writes them; the brush,
// the source, the current operation and every operation's settings as a settings file holds
// them; every row of the settings file; the windows, the keyboard, the mouse and the frame; the
// test folder's files. Each entry is "owner: field"; two snapshots are compared entry by entry.
#pragma once
#include "tests/win/shell/sweep/pictures.h"
#include "tests/win/shell/sweep/files.h"
#include "tests/win/shell/sweep/state.h"

#include "animation/filmstore.h"
#include "animation/sheet.h"
#include "animation/timelinefile.h"
#include "animation/trends.h"
#include "core/recordfields.h"
#include "core/safefile.h"
#include "execution/settingsfile.h"
#include "layers/composite.h"
#include "opframework/caddy.h"
#include "services/areatoolstate.h"

namespace sweep {

using Snapshot = std::map<std::string, std::string>;

inline std::string Digest(const std::string& bytes)
{
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
    char text[24];
    snprintf(text, sizeof text, "%016llx", (unsigned long long)h);
    return text;
}

// The name a picture goes by in a snapshot, kept for the record as long as it lives: the file it
// came from, else its own name (a second picture of a name, "#2"); a layer by its master's and
// its place among the layers.
inline std::map<const ImageRecord*, std::string>& PictureKeys()
{
    static std::map<const ImageRecord*, std::string> keys;
    return keys;
}

// Records gone from the list lose their names (their memory may come back as another picture).
inline void ForgetGonePictures()
{
    std::set<const ImageRecord*> live(ImageList, ImageList + ImageCount);
    for (auto k = PictureKeys().begin(); k != PictureKeys().end();) k = live.count(k->first) ? std::next(k) : PictureKeys().erase(k);
}

inline std::string PictureKey(const ImageRecord* image)
{
    if (!image) return "none";
    auto known = PictureKeys().find(image);
    if (known != PictureKeys().end()) return known->second;
    if (image->IsLayer && image->Master) {
        std::vector<ImageRecord*> layers;
        LayerList(image->Master, &layers);
        size_t at = std::find(layers.begin(), layers.end(), image) - layers.begin();
        std::string key = PictureKey(image->Master) + " layer " + std::to_string(at);
        for (const auto& k : PictureKeys())
            if (k.second == key) key += "'";
        return PictureKeys()[image] = key;
    }
    std::string file = image->FileName;
    size_t slash = file.find_last_of('\\');
    std::string name = "picture " + Lower(file.empty() ? std::string(image->Name) : file.substr(slash == std::string::npos ? 0 : slash + 1));
    std::string key = name;
    for (int n = 2;; n++) {
        bool taken = false;
        for (const auto& k : PictureKeys()) taken = taken || k.second == key;
        if (!taken) break;
        key = name + " #" + std::to_string(n);
    }
    PictureKeys()[image] = key;
    return key;
}

// Every field of the record by its table, "owner: field".
inline void PutRecord(Snapshot* s, const std::string& owner, const RecordFieldTable& table, const void* record)
{
    static char value[8192];
    for (int32_t i = 0; i < table.Count; i++) {
        if (table.Fields[i].Kind->Same && table.Fields[i].Kind->Same((const char*)record + table.Fields[i].Offset,
                                                                     (const char*)record + table.Fields[i].Offset, 0) &&
            (table.Fields[i].Kind == &RecordAddress || table.Fields[i].Kind == &RecordRedraw))
            continue;
        RecordFieldText(&table, i, record, value, (int32_t)sizeof value);
        std::string v = value;
        // Long arrays (a palette) go in as a digest.
        (*s)[owner + ": " + table.Fields[i].Name] = v.size() > 120 ? "digest " + Digest(v) : v;
    }
}

// What a master's views show: its own pixels, or where its layers changed since they were last
// drawn, the composite the next drawing makes of them (made here and the pixels put back).
inline std::string ShownComposite(ImageRecord* master)
{
    std::string kept = programrun::Pixels(master);
    if (!master->LayersChanged || kept.empty() || ImageLock(master)) return kept;
    CompositeLayers(master);
    std::string shown((const char*)master->Pixels, kept.size());
    memcpy(master->Pixels, kept.data(), kept.size());
    ImageUnlock(master);
    return shown;
}

inline void PutPictures(Snapshot* s)
{
    for (int32_t i = 0; i < ImageCount; i++) {
        ImageRecord* image = ImageList[i];
        if (!image) continue;
        std::string owner = PictureKey(image);
        PutRecord(s, owner, ImageRecordFields, image);
        // The resolution by its value: 7200/100 and 72/1 are one resolution.
        for (const char* f : {"XResNum", "XResDen", "YResNum", "YResDen"}) s->erase(owner + ": " + f);
        char dpi[64];
        snprintf(dpi, sizeof dpi, "%.4f x %.4f", (double)image->XResNum / (image->XResDen ? image->XResDen : 1),
                 (double)image->YResNum / (image->YResDen ? image->YResDen : 1));
        (*s)[owner + ": resolution"] = dpi;
        if (!image->IsMaster) (*s)[owner + ": pixels"] = Digest(programrun::Pixels(image));
        else (*s)[owner + ": composite"] = Digest(ShownComposite(image));
    }
    // The undo levels, newest first: whose, whether taken back, what they give back (the
    // pixels, and the record's fields: where they go back, the information they restore).
    for (int32_t slot = 0; UndoStack && slot < UndoStackSlots && UndoStack[slot]; slot++) {
        ImageRecord* level = UndoStack[slot];
        std::string owner = PictureKey(level->Origin);
        Snapshot fields;
        PutRecord(&fields, "", ImageRecordFields, level);
        std::string record;
        for (const auto& f : fields) record += f.first + "=" + f.second + "\n";
        std::string& line = (*s)[owner + ": undo levels"];
        line += (line.empty() ? "" : ", ") + std::string(level->Undone ? "undone " : "") + std::to_string(level->Width) + "x" +
                std::to_string(level->Height) + " " + Digest(programrun::Pixels(level)) + " record " + Digest(record).substr(0, 8);
    }
}

// A file the program writes of its own record, read back as text (the caller puts back the
// program's marks of a saved record: changed, its file's name).
inline std::string Written(const std::string& name, const std::function<int(const char*)>& write)
{
    std::string path = ScratchFolder() + "\\snapshot";
    CreateDirectoryA(path.c_str(), nullptr);
    path += "\\" + name;
    DeleteFileA(path.c_str());
    if (write(path.c_str())) return "(not written)";
    return FileBytes(path);
}

inline void PutAnimation(Snapshot* s)
{
    const int16_t changed = TimeLineChanged;
    char file[QV_MAX_PATH];
    memcpy(file, TimeLineFileName, sizeof file);
    const int16_t sheetChanged = SheetChanged;
    (*s)["time line: record"] = Written("timeline.tml", [](const char* path) { return TimeLineWrite(path); });
    (*s)["time line: changed"] = std::to_string(changed);
    (*s)["time line: frames"] = std::to_string(TimeLineModel.FrameCount) + " from " + std::to_string(TimeLineModel.FirstFrame) +
                                " to " + std::to_string(TimeLineModel.LastFrame) + " at " + std::to_string(TimeLineModel.CurrentFrame);
    // The film's frames as the filmstrip holds them.
    for (int32_t f = 0; FilmFrames && f < TimeLineModel.FrameCount; f++) {
        ImageRecord* frame = FilmFrames[f];
        (*s)["film: frame " + std::to_string(f)] =
            frame ? std::to_string(frame->Width) + "x" + std::to_string(frame->Height) + " " + Digest(programrun::Pixels(frame)) : "empty";
    }
    (*s)["exposure sheet: record"] = Written("sheet.tml", [](const char* path) { return SheetWrite(path); });
    (*s)["exposure sheet: changed"] = std::to_string(sheetChanged);
    TimeLineChanged = changed;
    memcpy(TimeLineFileName, file, sizeof file);
    SheetChanged = sheetChanged;
}

inline void PutOperations(Snapshot* s)
{
    std::string caddy;
    for (int32_t i = 0; i < CaddyCount(); i++) caddy += (i ? " " : "") + std::to_string(CaddyEntryAt(i)->OpId);
    (*s)["caddy: entries"] = caddy;
    (*s)["operation: current"] = std::to_string(CurrentOpId);
    (*s)["operation: source"] = PictureKey(SourceImage);
    (*s)["operation: brush"] = PictureKey(BrushImage);
    // Every operation's settings as a settings file holds them, one entry each: written into
    // one file, each block after a line of its own that names its operation.
    std::string text = Written("ops.qvs", [](const char* path) {
        SafeFile out;
        if (SafeFileOpen(&out, path)) return 1;
        int rc = 0;
        for (int32_t i = 0; i < OpCount; i++) {
            char mark[32];
            int n = snprintf(mark, sizeof mark, "\n#op %d\n", (int)OpTable[i].OpId);
            rc |= SafeFileWrite(&out, mark, (uint32_t)n) | WriteOpSettings(OpTable[i].OpId, &out);
        }
        if (rc || SafeFileCommit(&out)) {
            SafeFileAbort(&out);
            return 1;
        }
        return 0;
    });
    for (size_t at = text.find("\n#op "); at != std::string::npos;) {
        size_t line = text.find('\n', at + 1), next = text.find("\n#op ", at + 1);
        if (line == std::string::npos) break;
        (*s)["operation " + text.substr(at + 5, line - at - 5) + ": settings"] =
            text.substr(line + 1, next == std::string::npos ? std::string::npos : next - line - 1);
        at = next;
    }
}

inline void PutSettings(Snapshot* s)
{
    static char text[4096];
    for (int32_t i = 0; i < SettingsKeyCount; i++) {
        const SettingsKeyRow* row = SettingsKeys[i];
        if (!row) continue;
        text[0] = 0;
        if (!SettingsFormatRow(row, text, (int32_t)sizeof text)) text[0] = 0;
        (*s)[std::string("setting ") + row->Section + "/" + row->Key] = text;
    }
    // What the area tools hold besides the settings file's rows.
    PutRecord(s, "area tools", AreaToolStateFields, &AreaToolState);
    const char* const names[] = {"tool", "colour key", "splatter", "exclude", "combine mode", "hold mode", "AutoFill", "AutoClose",
                                 "antialias", "edit"};
    AreaOptions o = TakeAreaOptions();
    for (int k = 0; k < 10; k++) (*s)[std::string("area tools: ") + names[k]] = std::to_string(o.Values[k]);
    (*s)["area: record"] = Digest(AreaState());
    (*s)["area: picture"] = MaskViewIndex >= 0 && MaskViewIndex < ViewCount ? PictureKey(ViewTable[MaskViewIndex].Image) : "none";
    (*s)["working method"] = std::to_string(WorkMethod);
}

// A window by its class, a dialog by its caption too (a window's caption, which may tell what it
// shows, is an entry of its own).
inline std::string WindowKey(HWND w)
{
    char text[120] = "", name[64] = "";
    GetWindowTextA(w, text, sizeof text);
    GetClassNameA(w, name, sizeof name);
    return std::string("window ") + name + (strcmp(name, "#32770") ? "" : std::string(" \"") + text + "\"");
}

inline BOOL CALLBACK PutTopWindow(HWND w, LPARAM lParam)
{
    Snapshot* s = (Snapshot*)lParam;
    // The operation panel follows the current operation, an entry of its own.
    if (SystemHelper(w) || w == OpPanelDialog) return TRUE;
    if (!IsWindowVisible(w) && ClassOf(w) == "#32770") return TRUE;
    RECT r;
    GetWindowRect(w, &r);
    HWND owner = GetWindow(w, GW_OWNER);
    std::string key = WindowKey(w);
    while (s->count(key + ": shown")) key += "'";
    (*s)[key + ": shown"] = IsWindowVisible(w) ? "yes" : "no";
    (*s)[key + ": caption"] = Caption(w);
    (*s)[key + ": enabled"] = IsWindowEnabled(w) ? "yes" : "no";
    (*s)[key + ": owner"] = owner ? WindowKey(owner) : "none";
    // A trend window shows a trend of the time line, which it names.
    if (ClassOf(w) == "trendClass") {
        std::string shows = "no trend";
        for (int32_t t = 0; TrendTable && t < TrendCount; t++)
            if (TrendTable[t] && TrendTable[t]->Window == (HostWindow)w)
                shows = "trend of level " + std::to_string(TrendTable[t]->Level) + ", parameter " + std::to_string(TrendTable[t]->ParamId);
        (*s)[key + ": shows"] = shows;
    }
    (*s)[key + ": place"] = std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.right - r.left) + "x" +
                            std::to_string(r.bottom - r.top);
    return TRUE;
}

// The window that has the keyboard, by what holds it: a view by its picture, else the
// top-level window or tool window it is in, and the control's class where a control has it.
inline std::string KeyboardHolder(HWND focus)
{
    if (!focus) return "none";
    HWND holder = focus;
    for (HWND w = focus; w; w = GetParent(w)) {
        int32_t view = ViewIndexFromWindow((HostWindow)w);
        if (view >= 0) return "view of " + PictureKey(ViewTable[view].Image);
        holder = w;
        if (GetParent(w) == MdiClientWindow || !(GetWindowLongA(w, GWL_STYLE) & WS_CHILD)) break;
    }
    return WindowKey(holder) + (holder == focus ? "" : ", in a " + ClassOf(focus));
}

inline void PutWindows(Snapshot* s)
{
    EnumThreadWindows(GetCurrentThreadId(), PutTopWindow, (LPARAM)s);
    // The tool windows that live in the frame's client area, beside the views.
    for (HWND child = MdiClientWindow ? GetWindow(MdiClientWindow, GW_CHILD) : nullptr; child; child = GetWindow(child, GW_HWNDNEXT))
        if (ClassOf(child) != "viewClass") PutTopWindow(child, (LPARAM)s);
    for (int32_t v = 0; v < ViewCount; v++) {
        HWND w = (HWND)ViewTable[v].Window;
        // A view by its picture and what of it it shows; then its entry's fields (the zoom,
        // the rectangle shown), the picture aside, which its name gives.
        std::string key = std::string(ViewTable[v].ViewKind ? "alpha " : "") + "view of " + PictureKey(ViewTable[v].Image);
        while (s->count(key + ": shown")) key += "'";
        PutRecord(s, key, ViewEntryFields, &ViewTable[v]);
        s->erase(key + ": Image");
        (*s)[key + ": shown"] = IsWindowVisible(w) ? (IsIconic(w) ? "minimised" : IsZoomed(w) ? "maximised" : "yes") : "no";
    }
    int32_t active = ViewIndexFromWindow(ActiveViewWindow);
    ImageRecord* shown = active >= 0 ? ViewTable[active].Image : nullptr;
    (*s)["view: active"] = PictureKey(shown);
    // The records of the active picture's family (its master and every layer), by the names
    // they go by, which were given before a picture became a layer.
    ImageRecord* master = shown && shown->IsLayer && shown->Master ? shown->Master : shown;
    std::vector<ImageRecord*> layers;
    if (master && master->IsMaster) LayerList(master, &layers);
    std::string family = PictureKey(master);
    for (ImageRecord* l : layers)
        if (l) family += "|" + PictureKey(l);
    (*s)["view: active family"] = family;
    HWND focus = GetFocus(), capture = GetCapture();
    (*s)["keyboard: with"] = KeyboardHolder(focus);
    (*s)["mouse: captured by"] = capture ? WindowKey(capture) : "none";
    (*s)["frame: enabled"] = FrameWindow && IsWindowEnabled(FrameWindow) ? "yes" : "no";
}

// The test folder's files, those of its folders too (the log, which every command adds to, the
// settings file, whose rows are entries of their own, and the snapshot's own folder aside).
inline void PutFolderFiles(Snapshot* s, const std::string& folder, const std::string& shown)
{
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        std::string name = Lower(found.cFileName);
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            if (name != "." && name != ".." && !(shown.empty() && name == "snapshot"))
                PutFolderFiles(s, folder + "\\" + found.cFileName, shown + name + "\\");
            continue;
        }
        if (shown.empty() && (name == "qvlog.txt" || name == "lumqv.ini")) continue;
        (*s)["file " + shown + name] = Digest(FileBytes(folder + "\\" + found.cFileName)) +
                                       ((found.dwFileAttributes & FILE_ATTRIBUTE_READONLY) ? " read-only" : "");
    } while (FindNextFileA(search, &found));
    FindClose(search);
}

inline void PutFiles(Snapshot* s)
{
    PutFolderFiles(s, ScratchFolder(), "");
}

inline Snapshot TakeSnapshot()
{
    ForgetGonePictures();
    Snapshot s;
    PutPictures(&s);
    PutAnimation(&s);
    PutOperations(&s);
    PutSettings(&s);
    PutWindows(&s);
    PutFiles(&s);
    return s;
}

// The entries that differ, came or went, each as "entry: was -> now".
struct SnapshotChange {
    std::string Key, Was, Now;
};

// The pictures' entries come first: what a user loses most.
inline std::vector<SnapshotChange> Differences(const Snapshot& was, const Snapshot& now)
{
    std::vector<SnapshotChange> out;
    for (const auto& e : was) {
        auto n = now.find(e.first);
        if (n == now.end()) out.push_back({e.first, e.second, "(gone)"});
        else if (n->second != e.second) out.push_back({e.first, e.second, n->second});
    }
    for (const auto& e : now)
        if (!was.count(e.first)) out.push_back({e.first, "(none)", e.second});
    std::stable_partition(out.begin(), out.end(), [](const SnapshotChange& c) { return c.Key.compare(0, 8, "picture ") == 0; });
    return out;
}

// The owner of an entry: the text before its ": ".
inline std::string OwnerOf(const std::string& key)
{
    size_t colon = key.find(": ");
    return colon == std::string::npos ? key : key.substr(0, colon);
}

// Shortens a value for a finding.
inline std::string Brief(const std::string& value)
{
    std::string v = value.size() > 80 ? value.substr(0, 77) + "..." : value;
    for (char& c : v)
        if (c == '\r' || c == '\n') c = ' ';
    return v;
}

}  // namespace sweep
