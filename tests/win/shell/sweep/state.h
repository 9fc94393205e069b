// The state a command may leave behind for the next one: every setting of the settings
// file, the area the next operation would work on, and the area tool's options.
#pragma once
#include "tests/win/shell/sweep/items.h"

namespace sweep {

// ---- The settings, put back after each command ----

// Every value of the settings file's rows, as bytes at its address (or through its owner's
// access), so that a toggle or a mode one command sets does not carry into the next.
struct SettingsSnapshot {
    std::vector<std::pair<void*, std::string>> Bytes;
    std::vector<std::pair<const SettingsKeyRow*, std::vector<int32_t>>> Through;
};

inline SettingsSnapshot TakeSettings()
{
    SettingsSnapshot s;
    auto keep = [&s](void* at, size_t n) {
        if (at && n) s.Bytes.push_back({at, std::string((const char*)at, n)});
    };
    for (int32_t i = 0; i < SettingsKeyCount; i++) {
        const SettingsKeyRow* row = SettingsKeys[i];
        if (!row) continue;
        switch (row->Kind) {
        case SK_I32: keep(row->Target, 4 * (size_t)row->FieldCount); break;
        case SK_I16: keep(row->Target, 2 * (size_t)row->FieldCount); break;
        case SK_RGB:
        case SK_FLOAT: keep(row->Target, 4); break;
        case SK_TEXT:
        case SK_TEXT_ALWAYS: keep(row->Target, (size_t)row->TargetSize); break;
        case SK_FIELDS:
            for (int32_t f = 0; f < row->FieldCount; f++)
                keep(row->Fields[f].Address, row->Fields[f].Type == SF_I32 ? 4 : row->Fields[f].Type == SF_I16 ? 2 : 1);
            break;
        case SK_THROUGH: {
            std::vector<int32_t> values((size_t)row->FieldCount + 4);
            ((const SettingsAccess*)row->Target)->Get(row->Param, values.data());
            s.Through.push_back({row, values});
            break;
        }
        }
    }
    return s;
}

inline void PutSettingsBack(const SettingsSnapshot& s)
{
    for (const auto& b : s.Bytes) memcpy(b.first, b.second.data(), b.second.size());
    for (const auto& t : s.Through) ((const SettingsAccess*)t.first->Target)->Set(t.first->Param, t.second.data());
}

// ---- The area an operation would work on ----

// What decides the area of the next run: whether there is a mask and whether it is the one that
// stands for none, its size and bytes, how far it reaches past the box, the box, centre and
// radii, the view it was made for, and a region a script placed. Two equal states make the
// same next run.
inline std::string AreaState()
{
    std::string s((const char*)SelectionBox, sizeof SelectionBox);
    int32_t words[] = {SelectionMaskHandle != 0, SelectionMaskHandle && SelectionMaskHandle == WholeMaskHandle,
                       MaskWidth,        MaskHeight,         RegionPreset,       MaskReach[0],       MaskReach[1],
                       MaskReach[2],     MaskReach[3],       SelectionCentre[0], SelectionCentre[1], SelectionRadii[0],
                       SelectionRadii[1], MaskViewIndex};
    s.append((const char*)words, sizeof words);
    const uint8_t* mask = SelectionMask;
    int locked = 0;
    if (!mask && SelectionMaskHandle) mask = (const uint8_t*)MemLock(SelectionMaskHandle), locked = mask != nullptr;
    if (mask && MaskWidth > 0 && MaskHeight > 0) s.append((const char*)mask, (size_t)MaskWidth * (size_t)MaskHeight);
    if (locked) MemUnlock(SelectionMaskHandle);
    return s;
}

// The area tool's options a user sets from the Area Tools and the Area menu, put back after
// each command as the area tool is.
struct AreaOptions {
    int32_t Values[10];
};

inline AreaOptions TakeAreaOptions()
{
    return {{AreaToolMode, ColorKeyOption, SplatterOption, ExcludeArea, SelectionCombineMode, AreaHoldMode, AreaAutoFill,
             AreaAutoClose, AreaAntialias, AreaEditOn}};
}

inline void PutAreaOptions(const AreaOptions& o)
{
    AreaToolMode = (int16_t)o.Values[0], ColorKeyOption = o.Values[1], SplatterOption = o.Values[2], ExcludeArea = o.Values[3];
    SelectionCombineMode = o.Values[4], AreaHoldMode = o.Values[5], AreaAutoFill = (int16_t)o.Values[6];
    AreaAutoClose = (int16_t)o.Values[7], AreaAntialias = o.Values[8], AreaEditOn = o.Values[9];
}

}  // namespace sweep
