// Plug-in control from scripts: choose a module by path, fill the current plug-in record's
// fields (indexes and values clamped, never refused), press a function button, and run the
// Plugin operation on the script's view. Every function gives the double 0.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "display/palette.h"
#include "scripting/functions.h"
#include "scripting/opkeywords.h"
#include "scripting/plugins.h"
#include "scripting/scriptbindings.h"
#include "scripting/scriptops.h"
#include "services/opids.h"

// Script functions that work on one shared record, CurrentPlugStruct. A script picks a module by
// path, the setters write straight into the record, and a command hands the record to the module.
// The setters neither call the module nor refresh the panel; of the functions here only
// PuCmdFunction does both itself. A function that takes arguments returns null, with nothing
// changed, when the check of their count reports a mismatch.
enum { PLUGIN_COMMANDS = 30, PLUGIN_PROFILE_LAST = 200 };

static int32_t IntegerArgument(ScriptValue* arguments, int32_t k)
{
    return ScriptTruncToInt(VariableAsDouble(&arguments[k]));
}

// The lower limit is applied first, then the upper: with limits 0 and 7, -3 gives 0 and 9 gives 7.
// Most callers index an array with the result without another check, so the limits must match the
// field's size.
static int32_t ClampedArgument(ScriptValue* arguments, int32_t k, int32_t low, int32_t high)
{
    return std::min(std::max(IntegerArgument(arguments, k), low), high);
}

// The value is static because the caller gets a pointer, which has to stay valid after the
// function has returned.
static ScriptValue* Zero(void)
{
    static ScriptValue result;
    return ScriptResultDouble(&result, 0);
}

ScriptValue* LoadPlugFunction(int32_t count, ScriptValue* arguments)
{
    if (CheckExactArgCount(count, arguments, 1)) return nullptr;
    char path[SCRIPT_TEXT_SIZE];
    ScriptStringToText(path, VariableAsString(&arguments[0]));
    PluginSelectByPath(path);
    return Zero();
}

// Any arguments are ignored.
ScriptValue* PluginFunction(int32_t, ScriptValue*)
{
    RunOperationById(OP_PLUGIN);
    return Zero();
}

// As a press of the panel's function button n: the module sees the command, then the panel
// shows what it changed.
ScriptValue* PuCmdFunction(int32_t count, ScriptValue* arguments)
{
    if (CheckExactArgCount(count, arguments, 1)) return nullptr;
    CurrentPlugStruct.Command = ClampedArgument(arguments, 0, 0, PLUGIN_COMMANDS - 1);
    // With no module chosen the command is still stored and the panel still refreshed; only the
    // call is left out.
    if (CurrentPluginPath[0]) LoadPluginModule(&CurrentPlugStruct, CurrentPluginPath, PLUGMODE_COMMAND);
    PluginDialogRefresh();
    return Zero();
}

ScriptValue* PuRgbaFunction(int32_t count, ScriptValue* arguments)
{
    if (CheckExactArgCount(count, arguments, 5)) return nullptr;
    const int32_t i = ClampedArgument(arguments, 0, 0, 3);
    // Colour parts wrap instead of being clamped: the cast keeps the low eight bits, so 300
    // becomes 44 and -1 becomes 255.
    for (int32_t c = 0; c < 3; c++) CurrentPlugStruct.Color[i][c] = (uint8_t)IntegerArgument(arguments, 1 + c);
    CurrentPlugStruct.ColorValue[i] = IntegerArgument(arguments, 4) % 256;
    return Zero();
}

ScriptValue* PuIntegerFunction(int32_t count, ScriptValue* arguments)
{
    if (CheckExactArgCount(count, arguments, 2)) return nullptr;
    CurrentPlugStruct.Longs[ClampedArgument(arguments, 0, 0, 7)] = IntegerArgument(arguments, 1);
    return Zero();
}

ScriptValue* PuFloatFunction(int32_t count, ScriptValue* arguments)
{
    if (CheckExactArgCount(count, arguments, 2)) return nullptr;
    CurrentPlugStruct.Floats[ClampedArgument(arguments, 0, 0, 7)] = (float)VariableAsDouble(&arguments[1]);
    return Zero();
}

ScriptValue* PuCheckFunction(int32_t count, ScriptValue* arguments)
{
    if (CheckExactArgCount(count, arguments, 2)) return nullptr;
    CurrentPlugStruct.Switches[ClampedArgument(arguments, 0, 0, 7)] = ClampedArgument(arguments, 1, 0, 1);
    return Zero();
}

ScriptValue* PuRadioFunction(int32_t count, ScriptValue* arguments)
{
    static const int32_t lastButton[5] = {7, 3, 3, 1, 1};   // the groups' sizes less one
    if (CheckExactArgCount(count, arguments, 2)) return nullptr;
    // The group must be limited before it looks up its last button. Group 3 ends at button 1, so a
    // request for button 5 there selects 1.
    const int32_t g = ClampedArgument(arguments, 0, 0, 4);
    CurrentPlugStruct.Rads[g] = ClampedArgument(arguments, 1, 0, lastButton[g]);
    return Zero();
}

// The text is cut to what the field holds, its terminator included.
ScriptValue* PuStringFunction(int32_t count, ScriptValue* arguments)
{
    if (CheckExactArgCount(count, arguments, 2)) return nullptr;
    char text[SCRIPT_TEXT_SIZE];
    ScriptStringToText(text, VariableAsString(&arguments[1]));
    // A first argument of 1 or more chooses Str2, one of 0 or less Str1.
    char* field = ClampedArgument(arguments, 0, 0, 1) ? CurrentPlugStruct.Str2 : CurrentPlugStruct.Str1;
    // The text is passed as an argument and not as the format, so a percent sign in it is copied
    // as it stands.
    snprintf(field, PLUGIN_STRING_SIZE, "%.*s", PLUGIN_STRING_SIZE - 1, text);
    return Zero();
}

ScriptValue* PuPalNcFunction(int32_t count, ScriptValue* arguments)
{
    if (CheckExactArgCount(count, arguments, 2)) return nullptr;
    // A request for 0 or 1 entries gives 2.
    CurrentPlugStruct.Palette[ClampedArgument(arguments, 0, 0, 1)].Count =
        (uint32_t)ClampedArgument(arguments, 1, 2, PALETTE_MAX_ENTRIES);
    return Zero();
}

ScriptValue* PuPalRgbFunction(int32_t count, ScriptValue* arguments)
{
    if (CheckExactArgCount(count, arguments, 5)) return nullptr;
    PaletteRecord& palette = CurrentPlugStruct.Palette[ClampedArgument(arguments, 0, 0, 1)];
    // The index is limited by the table's size and not by Count, so entries past the present count
    // can be filled too.
    const int32_t i = ClampedArgument(arguments, 1, 0, PALETTE_MAX_ENTRIES - 1);
    palette.Red[i] = (uint8_t)IntegerArgument(arguments, 2);
    palette.Green[i] = (uint8_t)IntegerArgument(arguments, 3);
    palette.Blue[i] = (uint8_t)IntegerArgument(arguments, 4);
    return Zero();
}

ScriptValue* PuProfileFunction(int32_t count, ScriptValue* arguments)
{
    if (CheckExactArgCount(count, arguments, 3)) return nullptr;
    const int32_t p = ClampedArgument(arguments, 0, 0, 1);
    const int32_t i = ClampedArgument(arguments, 1, 0, PLUGIN_PROFILE_LAST);
    // The remainder lies between -255 and 255 and so fits the 16-bit field; 300 is stored as 44.
    CurrentPlugStruct.Profile[p][i] = (int16_t)(IntegerArgument(arguments, 2) % 256);
    return Zero();
}
