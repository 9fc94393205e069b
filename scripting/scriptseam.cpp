// The interpreter's one way out to files, the environment, the standard streams and the
// clock. The program uses the real ones; tests and the fuzz target put their own in place.
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <ctime>

#include "core/safefile.h"
#include "scripting/script.h"
#include "services/chrono.h"

// A table of function pointers through which the interpreter reaches the system. ScriptSeamReset
// fills it with the Real functions below, and a replacement is made by assigning another function
// to a member. Those that can fail by a code return 0 for success and nonzero for failure,
// whatever the system call behind them uses; RealOpen returns null instead.
ScriptSeamRecord ScriptSeam;

static FILE* RealOpen(const char* name, const char* mode)
{
    return fopen(name, mode);
}

static int RealRemove(const char* name)
{
    return remove(name) == 0 ? 0 : 1;
}

static int RealRename(const char* from, const char* to)
{
    return rename(from, to) == 0 ? 0 : 1;
}

static int RealFileSize(const char* name, int64_t* size)
{
    struct stat info;
    // On failure the caller's size is left untouched.
    if (stat(name, &info) != 0) return 1;
    *size = (int64_t)info.st_size;
    return 0;
}

static int RealSetEnv(const char* name, const char* value)
{
#if defined(_WIN32)
    // An empty value removes the variable here, while setenv below stores it as empty.
    return _putenv_s(name, value) == 0 ? 0 : 1;
#else
    return setenv(name, value, 1) == 0 ? 0 : 1;
#endif
}

static int RealReadInputLine(char* out, int32_t size)
{
    // At end of input the caller finds an empty string and not old contents. A line that was read
    // keeps its newline if it fitted.
    out[0] = 0;
    fflush(stdin);
    return fgets(out, size, stdin) ? 0 : 1;
}

static void RealNow(struct tm* out)
{
    LocalTimeOf(time(nullptr), out);
}

static void RealWriteOut(const char* text)
{
    fputs(text, stdout);
    // Flushed at once so that output without a newline, such as a trace mark, is not held back in
    // the buffer.
    fflush(stdout);
}

static void RealWriteErr(const char* text)
{
    fputs(text, stderr);
}

static void RealMathError(const char* description)
{
    char text[512];
    snprintf(text, sizeof text, "Error: %s\n", description);
    // Goes through the table and not to stderr directly, so a replaced WriteErr receives these
    // messages too.
    ScriptSeam.WriteErr(text);
}

static int RealSaveFile(const char* name, const char* bytes, int32_t length)
{
    SafeFile file;
    if (SafeFileOpen(&file, name)) return 1;
    // A length of 0 skips the write but still commits, while a failed write aborts the file and
    // never reaches the commit.
    if (length > 0 && SafeFileWrite(&file, bytes, (uint32_t)length)) {
        SafeFileAbort(&file);
        return 1;
    }
    return SafeFileCommit(&file);
}

void ScriptSeamReset(void)
{
    ScriptSeam.Open = RealOpen;
    ScriptSeam.Remove = RealRemove;
    ScriptSeam.Rename = RealRename;
    ScriptSeam.FileSize = RealFileSize;
    ScriptSeam.SetEnv = RealSetEnv;
    ScriptSeam.ReadInputLine = RealReadInputLine;
    ScriptSeam.Now = RealNow;
    ScriptSeam.WriteOut = RealWriteOut;
    ScriptSeam.WriteErr = RealWriteErr;
    ScriptSeam.MathError = RealMathError;
    ScriptSeam.SaveFile = RealSaveFile;
}

// The real seam and a fresh console from program start.
static struct SeamAtStart {
    SeamAtStart()
    {
        ScriptSeamReset();
        ScriptConsoleReset();
    }
} seamAtStart;
