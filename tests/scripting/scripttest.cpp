/*
 * Runs script programs inside a test and collects what they emit. SetUp puts recorders in place of
 * the message box, the output streams, the input and the clock; they are plain functions, so they
 * reach the running test through two static pointers. Run writes the program to a file, points
 * Current at a local outcome for the length of the script, and returns that outcome. TearDown
 * clears both pointers and removes the files that were handed out.
 */
#include "tests/scripting/scripttest.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <unistd.h>

#include "scripting/script.h"

// Set only while Run is executing, as it points at a local there. The recorders drop their text
// when it is null.
static ScriptOutcome* Current;
static std::vector<std::string>* InputLines;

static int RecordOutputBox(const char* text, const char* caption, int)
{
    if (Current && strcmp(caption, "Script Output") == 0) Current->Boxes.push_back(text);
    return 1;
}

static void RecordOut(const char* text)
{
    if (Current) Current->Out += text;
}

static void RecordErr(const char* text)
{
    if (Current) Current->Err += text;
}

static int NextInputLine(char* out, int32_t size)
{
    // A result of 1 tells the script that the input has run out.
    if (!InputLines || InputLines->empty()) return 1;
    snprintf(out, (size_t)size, "%s\n", InputLines->front().c_str());
    InputLines->erase(InputLines->begin());
    return 0;
}

// 5 March 2004, 9:05:07.
static void FixedNow(struct tm* out)
{
    memset(out, 0, sizeof *out);
    // The C library counts years from 1900 and months from 0, so 104 is 2004 and 2 is March.
    out->tm_year = 104;
    out->tm_mon = 2;
    out->tm_mday = 5;
    out->tm_hour = 9;
    out->tm_min = 5;
    out->tm_sec = 7;
}

void ScriptTest::SetUp()
{
    QvTest::SetUp();
    Host.MessageBox = RecordOutputBox;
    ScriptSeam.WriteOut = RecordOut;
    ScriptSeam.WriteErr = RecordErr;
    ScriptSeam.ReadInputLine = NextInputLine;
    ScriptSeam.Now = FixedNow;
    ScriptStatementBudget = 200000;
    InputLines = &Input;
}

void ScriptTest::TearDown()
{
    // Failures are ignored, since a script may have deleted a file or never made it.
    for (const std::string& path : Made) remove(path.c_str());
    InputLines = nullptr;
    Current = nullptr;
    QvTest::TearDown();
}

std::string ScriptTest::File(const char* name)
{
    std::string path = TempPath(name);
    Made.push_back(path);
    return path;
}

ScriptOutcome ScriptTest::Run(const std::string& program)
{
    std::string path = File(".lvs");
    WriteWholeFile(path, program);
    ScriptOutcome outcome;
    Current = &outcome;
    const char* vector[2] = {"qv", path.c_str()};
    RunScript(2, vector);
    Current = nullptr;
    return outcome;
}

std::string ScriptTest::Boxes(const std::string& program)
{
    ScriptOutcome outcome = Run(program);
    std::string joined;
    for (size_t i = 0; i < outcome.Boxes.size(); i++) joined += (i ? "|" : "") + outcome.Boxes[i];
    return joined;
}

std::string ReadWholeFile(const std::string& path)
{
    std::string bytes;
    FILE* f = fopen(path.c_str(), "rb");
    // A missing file reads as "", the same as an empty one.
    if (!f) return bytes;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
    fclose(f);
    return bytes;
}

void WriteWholeFile(const std::string& path, const std::string& bytes)
{
    FILE* f = fopen(path.c_str(), "wb");
    // This leaves only WriteWholeFile when it fails; the caller carries on.
    ASSERT_NE(f, nullptr);
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

std::string ErrorReport(int line, const char* message)
{
    return "Error in line " + std::to_string(line) + ": " + message;
}

bool HaveProgram(const char* path)
{
    return access(path, X_OK) == 0;
}
