// The statement handlers of the script language, one per row of ScriptStatementTable; each
// reads its arguments from the line's Position and returns the line to run next.
#pragma once
#include "scripting/script.h"

ScriptLine* ChainpStatement(ScriptLine* line);
ScriptLine* ClearStatement(ScriptLine* line);
ScriptLine* CloseStatement(ScriptLine* line);
ScriptLine* CommonStatement(ScriptLine* line);
ScriptLine* DataStatement(ScriptLine* line);
ScriptLine* DefdblStatement(ScriptLine* line);
ScriptLine* DefineUserFunction(ScriptLine* line);
ScriptLine* DefintStatement(ScriptLine* line);
ScriptLine* DefsngStatement(ScriptLine* line);
ScriptLine* DefstrStatement(ScriptLine* line);
ScriptLine* DeleteStatement(ScriptLine* line);
ScriptLine* DimStatement(ScriptLine* line);
ScriptLine* EndStatement(ScriptLine* line);
ScriptLine* EnvironStatement(ScriptLine* line);
ScriptLine* EraseStatement(ScriptLine* line);
ScriptLine* ErrorStatement(ScriptLine* line);
ScriptLine* FieldStatement(ScriptLine* line);
ScriptLine* ForStatement(ScriptLine* line);
ScriptLine* GetStatement(ScriptLine* line);
ScriptLine* GosubStatement(ScriptLine* line);
ScriptLine* GotoStatement(ScriptLine* line);
ScriptLine* IfStatement(ScriptLine* line);
ScriptLine* InputStatement(ScriptLine* line);
ScriptLine* KillStatement(ScriptLine* line);
ScriptLine* LetStatement(ScriptLine* line);
ScriptLine* LineInputStatement(ScriptLine* line);
ScriptLine* ListStatement(ScriptLine* line);
ScriptLine* LsetStatement(ScriptLine* line);
ScriptLine* MergepStatement(ScriptLine* line);
ScriptLine* NameStatement(ScriptLine* line);
ScriptLine* NewStatement(ScriptLine* line);
ScriptLine* NextStatement(ScriptLine* line);
ScriptLine* OnStatement(ScriptLine* line);
ScriptLine* OpenStatement(ScriptLine* line);
ScriptLine* OptionStatement(ScriptLine* line);
ScriptLine* PloadStatement(ScriptLine* line);
ScriptLine* PrintStatement(ScriptLine* line);
ScriptLine* PsaveStatement(ScriptLine* line);
ScriptLine* PutStatement(ScriptLine* line);
ScriptLine* RandomizeStatement(ScriptLine* line);
ScriptLine* ReadStatement(ScriptLine* line);
ScriptLine* RemStatement(ScriptLine* line);
ScriptLine* RestoreStatement(ScriptLine* line);
ScriptLine* ReturnStatement(ScriptLine* line);
ScriptLine* RsetStatement(ScriptLine* line);
ScriptLine* RunStatement(ScriptLine* line);
ScriptLine* StopStatement(ScriptLine* line);
ScriptLine* SwapStatement(ScriptLine* line);
ScriptLine* TroffStatement(ScriptLine* line);
ScriptLine* TronStatement(ScriptLine* line);
ScriptLine* WendStatement(ScriptLine* line);
ScriptLine* WhileStatement(ScriptLine* line);
ScriptLine* WidthStatement(ScriptLine* line);
ScriptLine* WriteStatement(ScriptLine* line);

// Runs a statement text in the place of the given line (IF, ON, the error trap).
ScriptLine* ExecuteStatementText(ScriptLine* line, const char* text);
// ON ERROR GOSUB n, after ON has read the word ERROR: sets the error trap's line.
ScriptLine* OnErrorStatement(ScriptLine* line);
