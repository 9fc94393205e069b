// Stand-ins for the statements and functions that act on images, masks, the image stack,
// operations and plug-ins, until those bindings land: a script that uses one stops with a
// report, whatever its error trap.
#include "scripting/functions.h"
#include "scripting/statements.h"

ScriptLine* ScriptBindingStatement(ScriptLine*)
{
    ReportScriptError(ScriptErrorTable[SERR_FUNCTION]);
}

ScriptValue* ScriptBindingFunction(int32_t, ScriptValue*)
{
    ReportScriptError(ScriptErrorTable[SERR_FUNCTION]);
}
