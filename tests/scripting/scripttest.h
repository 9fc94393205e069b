// Running scripts in native tests: the program text goes to a temporary file, the console's
// boxes, the standard streams and the input come from recorders, and the clock is fixed.
#pragma once
#include <string>
#include <vector>

#include "tests/testutil.h"

struct ScriptOutcome {
    std::vector<std::string> Boxes;   // texts of the "Script Output" boxes, in order
    std::string Out;                  // what went to the standard output stream
    std::string Err;                  // what went to the standard error stream
    // The last box, "" when none.
    std::string Last() const { return Boxes.empty() ? "" : Boxes.back(); }
};

class ScriptTest : public QvTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Runs the program text (lines separated by '\n') as a script file.
    ScriptOutcome Run(const std::string& program);
    // Runs and joins the boxes with '|'.
    std::string Boxes(const std::string& program);
    // A file in the test's own folder, removed at tear-down.
    std::string File(const char* name);
    std::vector<std::string> Input;   // lines handed to INPUT and LINE INPUT, in order
    std::vector<std::string> Made;
};

std::string ReadWholeFile(const std::string& path);
void WriteWholeFile(const std::string& path, const std::string& bytes);
// "Error in line N: message".
std::string ErrorReport(int line, const char* message);
bool HaveProgram(const char* path);
