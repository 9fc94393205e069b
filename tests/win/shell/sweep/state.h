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
    std::vector<const SettingsKeyRow*> Rows;   // the row of each of Bytes
    std::vector<std::pair<const SettingsKeyRow*, std::vector<int32_t>>> Through;
};

inline SettingsSnapshot TakeSettings()
{
    SettingsSnapshot s;
    const SettingsKeyRow* row = nullptr;
    auto keep = [&s, &row](void* at, size_t n) {
        if (at && n) s.Bytes.push_back({at, std::string((const char*)at, n)}), s.Rows.push_back(row);
    };
    for (int32_t i = 0; i < SettingsKeyCount; i++) {
        row = SettingsKeys[i];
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

// A setting's bytes as the settings file would show them: a text, or its numbers.
inline std::string ValueText(const SettingsKeyRow* row, const std::string& bytes)
{
    if (row->Kind == SK_TEXT || row->Kind == SK_TEXT_ALWAYS) return "\"" + std::string(bytes.c_str()) + "\"";
    std::string out;
    for (size_t at = 0; at + 4 <= bytes.size() && row->Kind == SK_I32; at += 4) {
        int32_t v;
        memcpy(&v, bytes.data() + at, 4);
        out += (out.empty() ? "" : " ") + std::to_string(v);
    }
    for (size_t at = 0; at + 2 <= bytes.size() && row->Kind == SK_I16; at += 2) {
        int16_t v;
        memcpy(&v, bytes.data() + at, 2);
        out += (out.empty() ? "" : " ") + std::to_string(v);
    }
    if (out.empty())
        for (unsigned char c : bytes) out += (out.empty() ? "" : " ") + std::to_string(c);
    return out;
}

// Whether the setting only follows where the user was: the recent files and folders, the
// windows' places, and the folder a file dialog was left in.
inline bool FollowsTheUser(const SettingsKeyRow* row, const std::string& was, const std::string& now)
{
    for (const char* lead : {"LastDir", "LastFile", "Pos"})
        if (!strncmp(row->Key, lead, strlen(lead))) return true;
    bool text = row->Kind == SK_TEXT || row->Kind == SK_TEXT_ALWAYS;
    return text && strstr(now.c_str(), ":\\") && (!was[0] || strstr(was.c_str(), ":\\"));
}

// The keys of the settings whose values differ from the snapshot's ("Section/Key").
inline std::set<std::string> ChangedSettings(const SettingsSnapshot& was)
{
    std::set<std::string> keys;
    for (size_t i = 0; i < was.Bytes.size(); i++) {
        const SettingsKeyRow* row = was.Rows[i];
        std::string now((const char*)was.Bytes[i].first, was.Bytes[i].second.size());
        bool text = row->Kind == SK_TEXT || row->Kind == SK_TEXT_ALWAYS;
        if (text ? strcmp(now.c_str(), was.Bytes[i].second.c_str()) == 0 : now == was.Bytes[i].second) continue;
        if (FollowsTheUser(row, was.Bytes[i].second, now)) continue;
        keys.insert(std::string(was.Rows[i]->Section) + "/" + was.Rows[i]->Key + " (" + ValueText(was.Rows[i], was.Bytes[i].second) +
                        " to " + ValueText(was.Rows[i], now) + ")");
    }
    for (const auto& t : was.Through) {
        std::vector<int32_t> now(t.second.size());
        ((const SettingsAccess*)t.first->Target)->Get(t.first->Param, now.data());
        if (memcmp(now.data(), t.second.data(), 4 * (size_t)t.first->FieldCount) != 0)
            keys.insert(std::string(t.first->Section) + "/" + t.first->Key);
    }
    return keys;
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
const char* const AreaOptionNames[] = {"area tool",  "colour key", "splatter", "exclude", "combine mode",
                                       "hold mode",  "AutoFill",   "AutoClose", "Antialias", "edit"};
static_assert(sizeof AreaOptionNames / sizeof AreaOptionNames[0] == sizeof(AreaOptions) / sizeof(int32_t), "a name per option");

// "Antialias from 1 to 0, ..." for the options that differ; empty when none does.
inline std::string OptionsChanged(const AreaOptions& was, const AreaOptions& now)
{
    std::string out;
    // The first is the area tool, judged on its own.
    for (size_t i = 1; i < sizeof was.Values / sizeof was.Values[0]; i++)
        if (was.Values[i] != now.Values[i])
            out += std::string(out.empty() ? "" : ", ") + AreaOptionNames[i] + " from " + std::to_string(was.Values[i]) + " to " +
                   std::to_string(now.Values[i]);
    return out;
}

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
