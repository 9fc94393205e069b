// The operation keywords of the script language: a keyword stores its arguments into the
// parameter variables of one operation (the rows the panel and the time line use) and runs it
// on the script's view. Each keyword's row, which says which argument goes where, is written
// with its operation's descriptor (opframework/opkeyword.h); the function list and the
// statement table name the keywords and hand them to the handlers here.
#pragma once
#include <cstdint>

#include "display/viewtable.h"
#include "opframework/opkeyword.h"
#include "scripting/script.h"

struct ImageRecord;

// Runs after the arguments were stored and before the operation runs (which is skipped when
// it returns non-zero): a keyword's own exceptions to the common pattern, kept here by its name.
typedef int (*OpKeywordSpecialFn)(int32_t opId, int32_t count, ScriptValue* arguments);
// The special of the keyword, or null when it follows the common pattern.
OpKeywordSpecialFn OpKeywordSpecial(const char* keyword);

// The keyword row of that name among the registered operations' keywords, and its operation's
// id in *opId; null when no operation has it.
const OpKeywordSpec* FindOpKeyword(const char* keyword, int32_t* opId);

// The first registered statement keyword that begins the word (a statement matches every word
// that begins with it), or null.
const OpKeywordSpec* FindOpStatementKeyword(const char* word);

// The image the script works on: the Script operation's action image, or the focused view's
// image for a function-key script.
extern ImageRecord* ScriptTargetImage;
// A step of the running script closed its image: the script goes on without one (its pixel
// functions give 0, its keywords run nothing) until a new target is set.
extern int32_t ScriptTargetClosed;
// The image a script is about to work on (null when the run ends); a closed one is forgotten.
void SetScriptTarget(ImageRecord* image);
// The run's own undo level (the Script operation's or the key script's capture), which the
// U functions read; null when there is none.
extern ImageRecord* ScriptRunCapture;

// Runs the operation on a view of the script's image (the view the driver last ran on while it
// shows that image) and takes away the undo level that run added, so the script's own level
// covers the whole run. 0 applied, 1 failed or no view of the image, 2 refused.
int RunOperationById(int32_t opId);
// The road RunOperationById takes to the execution driver (tests put a recorder here).
extern int (*OpKeywordRunner)(HostWindow window, int32_t viewIndex);

// The common keyword: count check, stores, special, run, for the keyword row of that name.
// Returns the keyword's result value; null (the script gives up) when the count is wrong or no
// operation has the keyword.
ScriptValue* RunOpKeyword(const char* keyword, int32_t count, ScriptValue* arguments, ScriptValue* result);
// The handler of every operation keyword's row in the function list: runs the keyword the
// called row names (ScriptCalledFunction).
ScriptValue* OpKeywordFunction(int32_t count, ScriptValue* arguments);
// The statement handler of the operations without parameters: runs the keyword the line's
// statement names.
ScriptLine* OpKeywordStatement(ScriptLine* line);
// The value address of the operation's parameter row, or null when it has no such row.
void* OpKeywordRowValue(int32_t opId, int32_t row, int32_t* kind);
