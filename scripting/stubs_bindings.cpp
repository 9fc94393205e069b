// Stand-in for the script functions of plug-ins, transfer modes, profiles, palettes and
// program information, until those bindings land: a script that uses one stops with a
// report, whatever its error trap.
#include "scripting/functions.h"

ScriptValue* ScriptBindingFunction(int32_t, ScriptValue*)
{
    ReportScriptError(ScriptErrorTable[SERR_FUNCTION]);
}
