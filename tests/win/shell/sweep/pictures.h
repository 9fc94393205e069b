// The sweep's three pictures and every picture's state as its checks compare it: pixels,
// sizes, change counts and layers; and the files they come from.
#pragma once
#include "tests/win/shell/sweep/items.h"

namespace sweep {

// ---- The pictures ----

const int32_t WidthA = 72, HeightA = 54, WidthB = 96, HeightB = 64, WidthC = 128, HeightC = 88;

inline FixtureRgb PatternA(int32_t x, int32_t y)
{
    return {(uint8_t)(x * 3 + 10), (uint8_t)(y * 4 + 20), (uint8_t)((x ^ y) * 2 + 1)};
}

inline FixtureRgb PatternB(int32_t x, int32_t y)
{
    return {(uint8_t)(200 - y * 2), (uint8_t)(x * 2 + 5), (uint8_t)(((x / 8 + y / 8) & 1) ? 220 : 30)};
}

inline FixtureRgb PatternC(int32_t x, int32_t y)
{
    return {(uint8_t)(x + y), (uint8_t)(250 - x), (uint8_t)(y * 2 + 3)};
}

inline std::string ScratchFolder()
{
    return programrun::SettingsFolder();
}

inline std::string PathA()
{
    return ScratchFolder() + "\\a.png";
}

inline std::string PathB()
{
    return ScratchFolder() + "\\b.png";
}

// The exposure sheet's picture, which no view shows at the start.
inline std::string PathD()
{
    return ScratchFolder() + "\\d.png";
}

inline std::string PathC()
{
    return ScratchFolder() + "\\c.png";
}

// Every picture's state as the checks compare it.
struct PictureState {
    ImageRecord* Record;
    std::string Name, FileName, Bytes;
    std::string Info;                   // what Change Image Information shows of it
    int32_t Width, Height;
    uint16_t ChangeCount;
    std::vector<ImageRecord*> Layers;   // in order
    std::vector<std::string> LayerBytes;
    std::vector<uint16_t> LayerChanges;
    std::string LayerFields;            // what a layered file keeps of each layer besides its pixels
    int Kind;                           // 0 plain, 1 a layer, 2 a master
    std::string MasterName;
    struct Fields {
        char Name[256], MasterName[256];
        int32_t OffsetX, OffsetY, TransferMode;
        uint32_t Flags;
        int32_t Opacity, Factor, Width, Height;
    };
    std::vector<Fields> LayerKept;      // each layer's fields as they were, to put back
};

// The names, offsets, modes, flags, opacities and factors of the layers, and the master's name.
inline std::string LayerFieldsOf(const ImageRecord* master, const std::vector<ImageRecord*>& layers)
{
    std::string out = master->MasterName;
    for (const ImageRecord* l : layers) {
        if (!l) continue;
        char text[400];
        snprintf(text, sizeof text, "|%s %d %d %d %u %d %d %d %d", l->Name, (int)l->OffsetX, (int)l->OffsetY,
                 (int)l->TransferMode, (unsigned)l->Flags, (int)l->Opacity, (int)l->Factor, (int)l->Width, (int)l->Height);
        out += text;
    }
    return out;
}

inline void LayerList(ImageRecord* master, std::vector<ImageRecord*>* out)
{
    out->clear();
    if (!master->IsMaster || !master->Layers || master->Layers->Key != ListHeaderKey) return;
    for (ListNode* n = master->Layers->First; n && n->Key == ListNodeKey; n = n->ln_succ) out->push_back((ImageRecord*)n->Data);
}

// What the picture's file holds of what Change Image Information shows: resolution, alpha
// flag, author and annotation (its name and parent are the program's own).
inline std::string InfoOf(const ImageRecord* image)
{
    char text[200];
    // The resolution as the dialog shows it: 7200/100 is 72/1.
    snprintf(text, sizeof text, "%.4f %.4f %d|", (double)image->XResNum / (image->XResDen ? image->XResDen : 1),
             (double)image->YResNum / (image->YResDen ? image->YResDen : 1), (int)image->HasAlpha);
    return text + std::string(image->Author) + "|" + (image->Annotation ? image->Annotation : "");
}

inline std::vector<PictureState> Pictures()
{
    std::vector<PictureState> all;
    for (int32_t i = 0; i < ImageCount; i++) {
        ImageRecord* image = ImageList[i];
        if (!image) continue;
        PictureState s;
        s.Record = image;
        s.Name = image->Name;
        s.FileName = image->FileName;
        s.Info = InfoOf(image);
        s.Bytes = programrun::Pixels(image);
        s.Width = image->Width;
        s.Height = image->Height;
        s.ChangeCount = image->ChangeCount;
        LayerList(image, &s.Layers);
        for (ImageRecord* layer : s.Layers) {
            s.LayerBytes.push_back(layer ? programrun::Pixels(layer) : "");
            s.LayerChanges.push_back(layer ? layer->ChangeCount : 0);
        }
        if (image->IsMaster) s.LayerFields = LayerFieldsOf(image, s.Layers);
        s.Kind = image->IsMaster ? 2 : image->IsLayer ? 1 : 0;
        s.MasterName = image->MasterName;
        for (ImageRecord* l : s.Layers) {
            PictureState::Fields f = {};
            if (l) {
                memcpy(f.Name, l->Name, sizeof f.Name), memcpy(f.MasterName, l->MasterName, sizeof f.MasterName);
                f.OffsetX = l->OffsetX, f.OffsetY = l->OffsetY, f.TransferMode = l->TransferMode, f.Flags = l->Flags;
                f.Opacity = l->Opacity, f.Factor = l->Factor, f.Width = l->Width, f.Height = l->Height;
            }
            s.LayerKept.push_back(f);
        }
        all.push_back(s);
    }
    return all;
}

// An undo level as it was: what Undo gives back, and whether it was undone.
struct UndoKept {
    ImageRecord* Level;
    ImageRecord* Origin;
    uint16_t Undone;
    std::string Bytes;
};

inline std::vector<UndoKept> UndoLevelsNow()
{
    std::vector<UndoKept> levels;
    for (int32_t slot = 0; UndoStack && slot < UndoStackSlots && UndoStack[slot]; slot++)
        levels.push_back({UndoStack[slot], UndoStack[slot]->Origin, UndoStack[slot]->Undone, programrun::Pixels(UndoStack[slot])});
    return levels;
}

// Whether the picture counts as changed: its own count or one of its layers'.
inline bool Marked(const PictureState& s)
{
    bool marked = s.ChangeCount != 0;
    for (uint16_t c : s.LayerChanges) marked = marked || c != 0;
    return marked;
}

// Whether a count rose from the one state to the other: the picture's own, or a layer's (a
// layer that came since counts when it is marked).
inline bool CountRose(const PictureState& before, const PictureState& after)
{
    if (after.ChangeCount > before.ChangeCount) return true;
    for (size_t k = 0; k < after.Layers.size(); k++) {
        uint16_t was = 0;
        for (size_t j = 0; j < before.Layers.size(); j++)
            if (before.Layers[j] == after.Layers[k]) was = before.LayerChanges[j];
        if (after.LayerChanges[k] > was) return true;
    }
    return false;
}

inline std::string FileBytes(const std::string& path)
{
    std::string bytes;
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return bytes;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
    fclose(f);
    return bytes;
}

inline void PutFileBytes(const std::string& path, const std::string& bytes)
{
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return;
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

}  // namespace sweep
