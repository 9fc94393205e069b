// The save settings written out whole by their record's own fields, for a test that compares
// them before and after something that borrows them.
#pragma once
#include <string>

#include "imagefiles/filesettings.h"
#include "tests/core/recordtext.h"

inline std::string SaveSettingsText(void)
{
    return RecordText(SaveSettingsFields, &CurrentSaveSettings);
}
