// The handlers of the built-in script functions, one per row of ScriptFunctionTable: each
// checks its own argument count, computes, and returns its own static result value.
#pragma once
#include "scripting/script.h"

// Gives built-in functions one shared signature, so a table can hold them as the same kind of
// pointer and call them without knowing which one it has. The arguments lie side by side, the
// first at arguments[0] and the last at arguments[count - 1]. SwapImageFunction and
// CalculateFunction in imagestack.cpp show how such a handler works: it checks count before it
// reads an argument, returns null when the count is wrong, and otherwise returns the address of a
// static result. That storage stays with the handler, so its next call overwrites the value and
// nobody may free it.
ScriptValue* AbsFunction(int32_t count, ScriptValue* arguments);
ScriptValue* AscFunction(int32_t count, ScriptValue* arguments);
ScriptValue* AtnFunction(int32_t count, ScriptValue* arguments);
ScriptValue* CeilFunction(int32_t count, ScriptValue* arguments);
ScriptValue* ChrFunction(int32_t count, ScriptValue* arguments);
ScriptValue* CintFunction(int32_t count, ScriptValue* arguments);
ScriptValue* ClampFunction(int32_t count, ScriptValue* arguments);
ScriptValue* CosFunction(int32_t count, ScriptValue* arguments);
ScriptValue* CsngFunction(int32_t count, ScriptValue* arguments);
ScriptValue* CvdFunction(int32_t count, ScriptValue* arguments);
ScriptValue* CviFunction(int32_t count, ScriptValue* arguments);
ScriptValue* CvsFunction(int32_t count, ScriptValue* arguments);
ScriptValue* DateFunction(int32_t count, ScriptValue* arguments);
ScriptValue* DayFunction(int32_t count, ScriptValue* arguments);
ScriptValue* DegFunction(int32_t count, ScriptValue* arguments);
ScriptValue* EofFunction(int32_t count, ScriptValue* arguments);
ScriptValue* ExpFunction(int32_t count, ScriptValue* arguments);
ScriptValue* FloorFunction(int32_t count, ScriptValue* arguments);
ScriptValue* HexFunction(int32_t count, ScriptValue* arguments);
ScriptValue* HilimFunction(int32_t count, ScriptValue* arguments);
ScriptValue* HourFunction(int32_t count, ScriptValue* arguments);
ScriptValue* InstrFunction(int32_t count, ScriptValue* arguments);
// IntFunction and CintFunction are separate handlers with the same parameters, so the compiler
// accepts either one in the other's place; check the name when wiring a row.
ScriptValue* IntFunction(int32_t count, ScriptValue* arguments);
ScriptValue* LeftFunction(int32_t count, ScriptValue* arguments);
ScriptValue* LenFunction(int32_t count, ScriptValue* arguments);
ScriptValue* LocFunction(int32_t count, ScriptValue* arguments);
ScriptValue* LofFunction(int32_t count, ScriptValue* arguments);
ScriptValue* LogFunction(int32_t count, ScriptValue* arguments);
ScriptValue* LowlimFunction(int32_t count, ScriptValue* arguments);
// The count travels with the array because the array carries no length of its own; reading
// arguments[1] is valid only once count is known to be at least 2.
ScriptValue* MaxFunction(int32_t count, ScriptValue* arguments);
ScriptValue* MidFunction(int32_t count, ScriptValue* arguments);
ScriptValue* MinFunction(int32_t count, ScriptValue* arguments);
ScriptValue* MinuteFunction(int32_t count, ScriptValue* arguments);
ScriptValue* MkdFunction(int32_t count, ScriptValue* arguments);
ScriptValue* MkiFunction(int32_t count, ScriptValue* arguments);
ScriptValue* MksFunction(int32_t count, ScriptValue* arguments);
ScriptValue* MonthFunction(int32_t count, ScriptValue* arguments);
ScriptValue* PosFunction(int32_t count, ScriptValue* arguments);
ScriptValue* RadFunction(int32_t count, ScriptValue* arguments);
ScriptValue* RightFunction(int32_t count, ScriptValue* arguments);
ScriptValue* RndFunction(int32_t count, ScriptValue* arguments);
ScriptValue* SecondFunction(int32_t count, ScriptValue* arguments);
ScriptValue* SgnFunction(int32_t count, ScriptValue* arguments);
ScriptValue* SinFunction(int32_t count, ScriptValue* arguments);
ScriptValue* SmoothstepFunction(int32_t count, ScriptValue* arguments);
ScriptValue* SpaceFunction(int32_t count, ScriptValue* arguments);
ScriptValue* SpcFunction(int32_t count, ScriptValue* arguments);
ScriptValue* SqrFunction(int32_t count, ScriptValue* arguments);
ScriptValue* StepFunction(int32_t count, ScriptValue* arguments);
// StrFunction and StringFunction differ only in the ending of their names and share a signature,
// so a mix-up compiles without a warning.
ScriptValue* StrFunction(int32_t count, ScriptValue* arguments);
ScriptValue* StringFunction(int32_t count, ScriptValue* arguments);
ScriptValue* StripFunction(int32_t count, ScriptValue* arguments);
ScriptValue* TabFunction(int32_t count, ScriptValue* arguments);
ScriptValue* TanFunction(int32_t count, ScriptValue* arguments);
ScriptValue* TimeFunction(int32_t count, ScriptValue* arguments);
// TlposFunction and TposFunction are likewise two handlers one letter apart.
ScriptValue* TlposFunction(int32_t count, ScriptValue* arguments);
ScriptValue* TposFunction(int32_t count, ScriptValue* arguments);
ScriptValue* ValFunction(int32_t count, ScriptValue* arguments);
ScriptValue* YearFunction(int32_t count, ScriptValue* arguments);
// Rows whose functions act on images, masks, operations and plug-ins.
ScriptValue* ScriptBindingFunction(int32_t count, ScriptValue* arguments);
