// The New Image settings written out whole by their record's own fields, for a test that
// compares them before and after something that borrows them.
#pragma once
#include <string>

#include "display/displaysettings.h"
#include "display/newimage.h"
#include "tests/core/recordtext.h"

inline std::string NewImageSettingsText(void)
{
    return RecordText(NewImageSettingsFields, &NewImageSettings);
}
