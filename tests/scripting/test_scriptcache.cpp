// What the interpreter keeps of scanned expressions and jump targets: a program that edits
// itself, a variable released or reshaped, a user function defined after a word was read as
// a variable, a line replaced between runs, and errors that name the line that raised them.
// Every program runs with the kept scans and without them and must give the same output.
#include <gtest/gtest.h>

#include "scripting/exprcache.h"
#include "scripting/script.h"
#include "tests/scripting/scripttest.h"

namespace {

struct CacheCase {
    const char* Program;    // NAME stands for the path of the patch file
    const char* Patch;      // the patch file's text, or null
    const char* Boxes;      // joined with '|'
};

class ScriptCacheTest : public ScriptTest {
protected:
    std::string Joined(const ScriptOutcome& outcome)
    {
        std::string joined;
        for (size_t i = 0; i < outcome.Boxes.size(); i++) joined += (i ? "|" : "") + outcome.Boxes[i];
        return joined;
    }
    // Runs the case with the scans kept and without; both must give the expected boxes and
    // the same output streams.
    void Expect(const CacheCase& c)
    {
        SCOPED_TRACE(c.Program);
        std::string program = c.Program;
        if (c.Patch) {
            std::string patch = File(".lvs");
            WriteWholeFile(patch, c.Patch);
            for (size_t at; (at = program.find("NAME")) != std::string::npos;) program.replace(at, 4, patch);
        }
        ScriptExprCacheEnabled = 0;
        ScriptOutcome plain = Run(program);
        ScriptExprCacheEnabled = 1;
        ScriptOutcome kept = Run(program);
        EXPECT_EQ(Joined(plain), c.Boxes);
        EXPECT_EQ(Joined(kept), c.Boxes);
        EXPECT_EQ(kept.Out, plain.Out);
        EXPECT_EQ(kept.Err, plain.Err);
    }
};

TEST_F(ScriptCacheTest, AProgramThatEditsItselfRunsItsNewText)
{
    static const CacheCase cases[] = {
        // line 20 is replaced while the loop goes on: its new text runs from then on
        {"10 FOR I = 1 TO 3\n20 PRINT I * 10\n30 IF I > 1 THEN GOTO 60\n40 DELETE 20\n50 MERGEP \"NAME\"\n60 NEXT I\n",
         "20 PRINT I * 100 + 1\n", " 10| 201| 301"},
        // the same text on a new line number, reached by GOTO after the old target went
        {"10 N = 0\n20 N = N + 1: IF N > 2 THEN END\n30 GOTO 100\n100 PRINT \"old\"; N\n110 DELETE 100\n"
         "120 MERGEP \"NAME\"\n130 GOTO 20\n",
         "100 PRINT \"new\"; N\n110 GOTO 20\n", "old 1|new 2"},
        // a subroutine replaced between two calls of it
        {"10 GOSUB 100\n20 DELETE 100-110\n30 MERGEP \"NAME\"\n40 GOSUB 100\n50 END\n100 PRINT \"old\"\n110 RETURN\n",
         "100 PRINT \"new\"\n110 RETURN\n", "old|new"},
        // a target deleted while the program runs is not found any more
        {"10 GOSUB 100\n20 DELETE 100-110\n30 GOSUB 100\n100 PRINT \"sub\"\n110 RETURN\n", nullptr,
         "sub|Error in line 30: Line number 100 not found"},
        {"10 FOR I = 1 TO 2\n20 IF I = 2 THEN DELETE 100\n30 GOTO 100\n40 NEXT I\n50 END\n100 PRINT \"at\"; I\n110 GOTO 40\n",
         nullptr, "at 1|Error in line 30: Line number 100 not found"},
    };
    for (const CacheCase& c : cases) Expect(c);
}

TEST_F(ScriptCacheTest, VariablesReleasedOrReshapedAreFoundAgain)
{
    static const CacheCase cases[] = {
        // the record of "X + 1" met X, which ERASE released: the new X is read
        {"10 X = 5: GOSUB 100: ERASE X: X = 7: GOSUB 100: END\n100 PRINT X + 1\n110 RETURN\n", nullptr, " 6| 8"},
        // an array released and made again with another shape
        {"10 DIM A(3): A(2) = 4: GOSUB 100\n20 ERASE A: DIM A(5): A(2) = 9: GOSUB 100: END\n100 PRINT A(2) * 2\n110 RETURN\n",
         nullptr, " 8| 18"},
        // the word that was an array element is a plain variable beside a parenthesis now
        {"10 DIM A(3): A(2) = 4: GOSUB 100\n20 ERASE A: A = 1: GOSUB 100: END\n100 PRINT A(2)\n110 RETURN\n", nullptr,
         " 4|Error in line 100: Syntax error"},
        // an array named like a user function, released: the word is a missing function again
        {"10 DIM UFA(3): UFA(1) = 5\n20 FOR I = 1 TO 2\n30 PRINT UFA(1)\n40 IF I = 1 THEN ERASE UFA\n50 NEXT I\n", nullptr,
         " 5|Error in line 30: Undefined function"},
        // SWAP moves the shapes between two names without releasing either
        {"10 DIM A(3): A(1) = 3: B = 2\n20 FOR I = 1 TO 2\n30 PRINT A(1) + 0\n40 SWAP A, B\n50 NEXT I\n", nullptr,
         " 3|Error in line 30: Syntax error"},
        // CHAINP keeps only COMMON variables: the chained program's same text finds the new ones
        {"10 K = 5: L = 6: COMMON K\n20 FOR I = 1 TO 2: PRINT K + L: NEXT I\n30 CHAINP \"NAME\"\n",
         "10 FOR I = 1 TO 2: PRINT K + L: NEXT I\n", " 11| 11| 5| 5"},
    };
    for (const CacheCase& c : cases) Expect(c);
}

TEST_F(ScriptCacheTest, LoopsAndSubroutinesEndWithWhatTheyStoodOn)
{
    static const CacheCase cases[] = {
        // ERASE releases the loop's variable: its NEXT has no open FOR left
        {"10 FOR I = 1 TO 3\n20 ERASE I\n30 PRINT \"X\"\n40 NEXT I\n", nullptr, "X|Error in line 40: NEXT without FOR"},
        {"10 DIM A(2)\n20 FOR A = 1 TO 2\n30 ERASE A\n40 NEXT A\n", nullptr, "Error in line 40: NEXT without FOR"},
        // an outer loop on another variable goes on
        {"10 FOR J = 1 TO 2\n20 FOR I = 1 TO 3\n30 ERASE I\n40 NEXT J\n50 PRINT J\n", nullptr, " 3"},
        // CHAINP from inside a loop into a program with its own loop
        {"10 FOR I = 1 TO 3\n20 CHAINP \"NAME\"\n", "10 FOR J = 1 TO 2: PRINT J: NEXT J\n20 NEXT I\n",
         " 1| 2|Error in line 20: NEXT without FOR"},
        // a COMMON loop variable survives, its loop does not
        {"10 COMMON I\n20 FOR I = 1 TO 3\n30 CHAINP \"NAME\"\n", "10 PRINT I\n20 NEXT I\n",
         " 1|Error in line 20: NEXT without FOR"},
        // nor the subroutine and WHILE that were open
        {"10 GOSUB 100\n100 CHAINP \"NAME\"\n", "10 PRINT \"c\"\n20 RETURN\n",
         "c|Error in line 20: RETURN without GOSUB"},
        {"10 WHILE X = 0\n20 CHAINP \"NAME\"\n30 WEND\n", "10 PRINT \"c\"\n20 WEND\n", "c|Error in line 20: Syntax error"},
    };
    for (const CacheCase& c : cases) Expect(c);
}

TEST_F(ScriptCacheTest, AUserFunctionDefinedLaterChangesWhatAWordIs)
{
    static const CacheCase cases[] = {
        // UFX stays the variable that its first reading made: DEF does not hide it
        {"10 FOR I = 1 TO 2\n20 PRINT UFX + 1\n30 IF I = 1 THEN DEF UFX = 41\n40 NEXT I\n", nullptr, " 1| 1"},
        // the function until a variable of its name is made, then the variable
        {"10 DEF UFX = 41\n20 FOR I = 1 TO 2\n30 PRINT UFX + 1\n40 IF I = 1 THEN UFX = 5\n50 NEXT I\n", nullptr, " 42| 6"},
        // the array before '(' until it is released, then the function
        {"10 DIM UFA(3)\n20 FOR I = 1 TO 3\n30 PRINT UFA(1) + 1\n40 IF I = 1 THEN DEF UFA(X) = X * 10\n"
         "50 IF I = 2 THEN ERASE UFA\n60 NEXT I\n",
         nullptr, " 1| 1| 11"},
        // SWAP gives the plain variable beside the function an array's shape, and back
        {"10 DEF UFA(X) = X * 10\n20 DIM B(2): B(1) = 3: UFA = 1\n30 FOR I = 1 TO 3\n40 PRINT UFA(1)\n50 SWAP UFA, B\n"
         "60 NEXT I\n",
         nullptr, " 10| 3| 10"},
        // the text that compared the function's value assigns on another line
        {"10 DEF UFK = 4\n20 FOR I = 1 TO 2\n30 PRINT UFK = 4\n40 NEXT I\n50 UFK = 4\n60 PRINT UFK + 1\n", nullptr,
         " -1| -1| 5"},
        {"10 DEF UFA(P) = P * 2\n20 FOR I = 1 TO 3: PRINT UFA(I) + UFA(I + 1): NEXT I\n", nullptr, " 6| 10| 14"},
        // nested parentheses and arguments in a loop
        {"10 FOR I = 1 TO 3\n20 PRINT MAX((I + 1) * 2, MIN(I, (3 - I) * (2 + 1))); LEN(LEFT$(\"abc\", I))\n30 NEXT I\n",
         nullptr, " 4 1| 6 2| 8 3"},
        {"10 A$ = \"\"\n20 FOR I = 1 TO 4: A$ = A$ + CHR$(64 + I): IF LEN(A$) > 2 THEN PRINT A$\n30 NEXT I\n", nullptr,
         "ABC|ABCD"},
        // a sign belongs to a number only where no value stands before it
        {"10 FOR I = 1 TO 3: PRINT 0 - I; 2 - -1 * I; (I = 2); NOT I\n20 NEXT I\n", nullptr,
         " -1 3 0 -2| -2 4 -1 -3| -3 5 0 -4"},
        {"10 FOR I = 1 TO 2: PRINT -I\n20 NEXT I\n", nullptr, "Error in line 10: Syntax error"},
    };
    for (const CacheCase& c : cases) Expect(c);
}

TEST_F(ScriptCacheTest, ErrorsNameTheLineThatRaisedThem)
{
    static const CacheCase cases[] = {
        // the same expression on two lines: the second raises the error, in its own line
        {"10 FOR I = 1 TO 2\n20 X = 6 / (3 - I)\n30 NEXT I\n40 X = 6 / (3 - I)\n", nullptr,
         "Error in line 40: Divide by zero"},
        {"10 FOR I = 1 TO 3\n20 X = 6 / (3 - I)\n30 NEXT I\n", nullptr, "Error in line 20: Divide by zero"},
        // a trapped error goes on with the value 0, every time round
        {"10 ON ERROR GOSUB 100\n20 FOR I = 1 TO 3: PRINT 6 / (2 - I): NEXT I\n30 END\n100 PRINT \"trap\"\n110 RETURN\n",
         nullptr, " 6|trap| -1| -6"},
        {"10 FOR I = 1 TO 3\n20 PRINT A$(I)\n30 NEXT I\n", nullptr, "Error in line 20: Syntax error"},
    };
    for (const CacheCase& c : cases) Expect(c);
}

TEST_F(ScriptCacheTest, ALineReplacedBetweenRunsRunsItsNewText)
{
    // The second run's lines may lie where the first run's were; their text decides.
    for (int round = 0; round < 2; round++) {
        EXPECT_EQ(Boxes("10 FOR I = 1 TO 3: X = X + I: NEXT I\n20 PRINT X\n"), " 6");
        EXPECT_EQ(Boxes("10 FOR I = 1 TO 3: X = X * I + 1: NEXT I\n20 PRINT X\n"), " 10");
        EXPECT_EQ(Boxes("10 DIM X(3): FOR I = 1 TO 3: X(I) = I: NEXT I\n20 PRINT X(3)\n"), " 3");
        EXPECT_EQ(Boxes("10 FOR I = 1 TO 3: X = X + I: NEXT I\n20 PRINT X\n"), " 6");
    }
}

} // namespace
