// A record written out whole by its own field table ("Name value; ..."), for tests that compare
// a set-aside record before and after something that borrows it, and name what differs.
#pragma once
#include <string>

#include "core/recordfields.h"

inline std::string RecordText(const RecordFieldTable& table, const void* record)
{
    std::string out;
    for (int32_t i = 0; i < table.Count; i++) {
        char value[4096];
        RecordFieldText(&table, i, record, value, (int32_t)sizeof value);
        out += std::string(i ? "; " : "") + table.Fields[i].Name + " " + value;
    }
    return out;
}

// The names of the fields that differ between the records, parted by blanks; empty when none.
inline std::string RecordDifferences(const RecordFieldTable& table, const void* a, const void* b)
{
    std::string out;
    for (int32_t i = RecordNextDifference(&table, a, b, 0); i >= 0; i = RecordNextDifference(&table, a, b, i + 1))
        out += std::string(out.empty() ? "" : " ") + table.Fields[i].Name;
    return out;
}
