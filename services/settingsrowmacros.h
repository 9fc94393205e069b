// Short forms of the settings rows, for the files that hold a floor's row table only: their
// names are common words (and some are the platform's macros), so no header includes this one.
#pragma once
#include "services/settingsrows.h"

#define LUMQV "LumQv"
#define VALUE SETTINGS_VALUE_SIZE

// Numbers of section "LumQv": key, kind, write format, default text, start value (null: the
// default text), first value, count, ranges (one per field), correction, own write text.
#define NUM(key, kind, fmt, def, init, target, n, range, fix, own) \
    {LUMQV, key, kind, VALUE, def, init, fmt, target, 0, nullptr, n, 0, 0, range, fix, own}
#define INT(key, fmt, def, var, range, fix) NUM(key, SK_I32, fmt, def, nullptr, &var, 1, range, fix, nullptr)
#define SHORT(key, fmt, def, var, range, fix) NUM(key, SK_I16, fmt, def, nullptr, &var, 1, range, fix, nullptr)
#define INTS(key, fmt, def, arr, n, range, fix) NUM(key, SK_I32, fmt, def, nullptr, arr, n, range, fix, nullptr)
#define FLAG(key, def, var) INT(key, "%d", def, var, SettingsFlag, nullptr)
#define FLAG16(key, def, var) SHORT(key, "%d", def, var, SettingsFlag, nullptr)
#define RGB(key, fmt, def, arr) NUM(key, SK_RGB, fmt, def, nullptr, arr, 3, SettingsBytes, nullptr, nullptr)
#define FIELDS(key, fmt, def, init, list, range, fix, flags) \
    {LUMQV, key, SK_FIELDS, VALUE, def, init, fmt, nullptr, 0, list, (int32_t)(sizeof list / sizeof list[0]), 0, flags, range, fix, nullptr}
// Texts: section, key, kind, buffer limit, start value; the default text is empty.
#define TEXTK(section, key, kind, limit, init, var) \
    {section, key, kind, limit, "", init, nullptr, var, (int32_t)sizeof var, nullptr, 1, 0, 0, nullptr, nullptr, nullptr}
#define TEXT(key, limit, init, var) TEXTK(LUMQV, key, SK_TEXT, limit, init, var)
