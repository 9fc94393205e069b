// Program store, lexer, values, expressions, control flow and output: script text in, the
// "Script Output" boxes out.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>

#include "scripting/script.h"
#include "services/progress.h"
#include "tests/scripting/scripttest.h"

// Runs small BASIC programs and compares the message boxes they cause, joined into one string,
// with the text expected. Most tests hold a table of program and expected boxes and pass it
// through Expect, which runs the scripts inside the test process. A few also go through
// RunnerBoxes, which writes the program to a file and reads the output of the separate
// command-line runner, so that both ways of running a script are held to the same table. Tests
// that need more than the boxes call Run and look at the error text or standard output as well.
// State kept in globals, such as the storage cap, the statement budget and unfinished console
// text, has to be set before the run it is meant for, so the order of lines inside those tests
// matters.
struct BoxCase {
    const char* Program;
    // A bar printed by a script looks the same as the separator: the CLEAR case expects " 0|",
    // which is one box whose own text ends in a bar.
    const char* Boxes;      // joined with '|'
};

class LanguageTest : public ScriptTest {
protected:
    // Checks with EXPECT, so a failing program does not keep the rest of the table from running.
    // The scripts share one process, and a program that leaves console text without its line end
    // can change the first box of the next one.
    void Expect(const BoxCase* cases, size_t count)
    {
        for (size_t i = 0; i < count; i++) {
            // All cases fail at the same source line, so the program text is attached to the
            // failure to tell them apart.
            SCOPED_TRACE(cases[i].Program);
            EXPECT_EQ(Boxes(cases[i].Program), cases[i].Boxes);
        }
    }
    // The program through the command-line runner, which prints each box on a line; the
    // lines joined with '|'.
    std::string RunnerBoxes(const std::string& program)
    {
        std::string runner = BuildDir() + "/bin/qvscript";
        // The ASSERT macros work only in functions that return void. This one returns a string, so
        // a missing runner is recorded as a failure and the method goes on.
        EXPECT_TRUE(HaveProgram(runner.c_str())) << runner;
        std::string path = File(".lvs");
        WriteWholeFile(path, program);
        // Input comes from /dev/null, so a script that reads the keyboard meets the end of input
        // instead of blocking the test.
        std::string out = CommandOutput(runner + " " + path + " </dev/null");
        std::string joined;
        // Cuts the output at each newline and puts a bar before every line but the first. For
        // "sub\nback\n" it takes 0 to 3, then 4 to 8, and the search from 9 finds nothing, giving
        // "sub|back". Text after the last newline is dropped. The bar depends on the position and
        // not on whether anything was joined yet, so an empty first line still counts as a box.
        for (size_t at = 0, end; (end = out.find('\n', at)) != std::string::npos; at = end + 1)
            joined += (at ? "|" : "") + out.substr(at, end - at);
        return joined;
    }
};

// The count comes from sizeof, so the argument must be the array itself; a pointer to it would
// give a wrong count. It calls the fixture's Expect and therefore works only inside a LanguageTest
// body.
#define EXPECT_CASES(table) Expect(table, sizeof table / sizeof table[0])

TEST_F(LanguageTest, FileStructureIsCheckedBeforeAnyLineRuns)
{
    // The line reported for a wrong order is the one before the break in the sequence: 10, 30, 20
    // names 30. A fault in the very first number has no such line and gives -1.
    static const BoxCase cases[] = {
        {"10 PRINT 1\n30 PRINT 3\n20 PRINT 2\n", "Error in line 30: Duplicate or out-of-sequence line number"},
        {"10 PRINT 1\n10 PRINT 2\n", "Error in line 10: Duplicate or out-of-sequence line number"},
        {"0 PRINT 1\n", "Error in line -1: ZERO line number not allowed"},
        {"10PRINT X\n", "Error in line -1: Line number syntax error"},
        {"10 PRINT 1\n20 PRINT 2:\n", "Error in line 20: terminating ':' without following statement detected"},
        {"10 PRINT 1:", "Error in line 10: terminating ':' without following statement detected (last line)"},
        {"10 PRINT \"A\n", "Error in line 10: Unbalanced quotes detected"},
        {"10 PRINT \"A", "Error in line 10: Unbalanced quotes detected (last line)"},
        {"10 PRINT 1\n20\n30 PRINT 3\n", "1|Error in line 20: Unable to parse"},
        {"10 PRINT 1\n\n20 PRINT 2\n", " 1| 2"},
        {"\n\n\n", ""},
    };
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.Program);
        std::string got = Boxes(c.Program);
        // numbers print with their sign place
        std::string want = c.Boxes;
        // PRINT puts a blank where a minus would stand, and this one entry is written without it.
        // The match is on the entry's whole text, so changing that text in the table means
        // changing it here too.
        if (want == "1|Error in line 20: Unable to parse") want = " 1|Error in line 20: Unable to parse";
        EXPECT_EQ(got, want);
    }
}

TEST_F(LanguageTest, NameWithoutExtensionFindsTheScriptFile)
{
    // The file is written with the extension but the script is started by the bare path, so the
    // run succeeds only if the extension is added during the search.
    std::string path = File("");
    WriteWholeFile(path + ".lvs", "10 PRINT \"found\"\n");
    Made.push_back(path + ".lvs");
    ScriptOutcome outcome;
    const char* vector[2] = {"qv", path.c_str()};
    // This test calls RunScript itself instead of going through Boxes, so the recorder has to be
    // in place before the first run for the boxes to reach Recorded.
    InstallHostRecorder();
    RunScript(2, vector);
    // Stops the test here if the count is wrong, since the next lines index the first element.
    ASSERT_EQ(Recorded.Boxes.size(), 1u);
    EXPECT_EQ(Recorded.Boxes[0], "found");
    EXPECT_EQ(Recorded.Captions[0], "Script Output");

    const char* missing[2] = {"qv", "/nonexistent/folder/none"};
    RunScript(2, missing);
    EXPECT_EQ(Recorded.Boxes.back(), "Error in line 0: Failed to open /nonexistent/folder/none");

    const char* none[2] = {"qv", ""};
    RunScript(2, none);
    EXPECT_EQ(Recorded.Boxes.back(), "Error in line 0: No filename");
}

TEST_F(LanguageTest, LongPhysicalLinesAreStoredInPieces)
{
    // 255 characters per piece: the rest becomes a line of the same number.
    std::string first = "10 A$ = \"" + std::string(230, 'x') + "\": REM ";
    // The text so far is 9 + 230 + 7 = 246 characters, so 9 more fill the piece to exactly 255 and
    // PRINT opens the second piece. Were the line kept whole, REM would swallow the PRINT. Any
    // change to the text before it must keep this sum, or the cut falls inside a word.
    first += std::string(255 - first.size(), 'y');
    std::string program = first + "PRINT \"second piece\"\n20 PRINT LEN(A$)\n";
    EXPECT_EQ(Boxes(program), "second piece| 230");
}

TEST_F(LanguageTest, KeywordsMatchByPrefixAndAssignmentsNeedAnEquals)
{
    // A keyword is recognised at the start of a longer word, so PRINTX still prints, while FORMAT
    // and ORDER, which begin with FOR and OR, fail as variable names. An equals sign inside quotes
    // does not make a statement an assignment. REM takes the rest of its line, colons included, so
    // A stays 2 in the last case.
    static const BoxCase cases[] = {
        {"10 print 5\n", " 5"},
        {"10 PRINTX 5\n", " 5"},
        {"10 GOTO100\n", "Error in line 10: No linenumber"},
        {"10 X = 5: PRINT X\n", " 5"},
        {"10 X\n", "Error in line 10: Unable to parse"},
        {"10 A$ = \"A=B\": PRINT A$\n", "A=B"},
        {"10 PRINT \"X=1\"\n", "X=1"},
        {"10 FORMAT = 1\n", "Error in line 10: Syntax error"},
        {"10 LET ORDER = 5\n", "Error in line 10: Syntax error"},
        {"10 A = 1\n20 A = 2: REM : A = 3\n30 PRINT A\n", " 2"},
    };
    EXPECT_CASES(cases);
}

// '@' stands for ':', written once straight after the word before it and once after a
// blank: both lines give the same boxes. RND draws from the generator the Part gives
// (state x 214013 + 2531011, bits 16 to 30: 41, 18467, ... after RANDOMIZE 1).
static const BoxCase ColonCases[] = {
    {"10 RANDOMIZE 1@ X = RND@ PRINT INT(X * 32767 + .5)\n", " 41"},
    {"10 RANDOMIZE 1@ X = RND@ Y = RND@ PRINT INT(Y * 32767 + .5)\n", " 18467"},
    {"10 RANDOMIZE 1@ PRINT RND@ PRINT \"x\"\n", " 0.001251|x"},
    {"10 A$ = TIME$@ PRINT LEN(A$)\n", " 8"},
    {"10 A$ = DATE$@ PRINT LEN(A$)\n", " 10"},
    {"10 V = VERSION@ PRINT V@ PRINT REVISION@ PRINT 1\n", " 7| 50| 1"},
    // a user function stays a function for the rest of the run
    {"10 DEF UFK = 7\n20 PRINT UFK@ PRINT UFK + 1\n30 PRINT UFK * 2\n", " 7| 8| 14"},
    {"10 DEF UFS$ = \"ab\"\n20 A$ = UFS$@ PRINT A$ + \"c\"\n", "abc"},
    {"10 X = 3@ Y = X@ PRINT Y@ A$ = \"q\"@ PRINT A$\n", " 3|q"},
    {"10 DIM A(2)@ A(1) = 5@ PRINT A(1)\n", " 5"},
    // keywords end an expression before ':' as before a blank
    {"10 IF 1 THEN@ PRINT \"a\"\n", "a"},
    {"10 IF 0 THEN PRINT \"a\" ELSE@ PRINT \"b\"\n", "b"},
    {"10 X = 2 END@ PRINT X\n", ""},
    // ON's jump ends its line as GOTO's does; its subroutine comes back to the statement after it
    {"10 ON 2 GOTO 30, 40@ PRINT \"no\"\n20 PRINT 20\n30 PRINT 30\n40 PRINT 40\n", " 40"},
    {"10 ON 1 GOTO 30@ PRINT \"no\"\n30 PRINT 30\n", " 30"},
    {"10 ON 1 GOSUB 100@ PRINT \"after\"\n20 END\n100 PRINT \"sub\"@ RETURN\n", "sub|after"},
    {"10 ON 2 GOSUB 100, 200@ PRINT \"after\"@ PRINT 2\n20 END\n100 RETURN\n200 PRINT 200\n210 RETURN\n",
     " 200|after| 2"},
    {"10 GOSUB 100@ PRINT \"back\"\n20 END\n100 ON 1 GOTO 110@ PRINT \"no\"\n110 RETURN\n", "back"},
    {"10 GOSUB 100@ PRINT \"back\"\n20 END\n100 ON 1 GOSUB 200@ RETURN\n200 PRINT \"deep\"@ RETURN\n",
     "deep|back"},
    {"10 IF 1 THEN ON 2 GOTO 30, 40@ PRINT \"no\"\n30 PRINT 30\n40 PRINT 40\n", " 40"},
    {"10 FOR I = 1 TO 3@ ON I GOSUB 100, 200, 300@ NEXT I\n20 END\n100 PRINT 1@ RETURN\n"
     "200 PRINT 2@ RETURN\n300 PRINT 3@ RETURN\n", " 1| 2| 3"},
};

// Replaces every '@', so a program in the table cannot contain that character for itself. The
// single character is built as a std::string because both branches of the conditional need a
// common type.
static std::string WithColon(const char* program, const char* colon)
{
    std::string text;
    for (const char* c = program; *c; c++) text += *c == '@' ? colon : std::string(1, *c);
    return text;
}

TEST_F(LanguageTest, AColonEndsAWordAsABlankDoes)
{
    for (const BoxCase& c : ColonCases) {
        // Gives each program twice: "PRINT RND@ PRINT" is run as "PRINT RND: PRINT" and as "PRINT
        // RND : PRINT", with the same boxes expected.
        for (const char* colon : {":", " :"}) {
            std::string program = WithColon(c.Program, colon);
            SCOPED_TRACE(program);
            EXPECT_EQ(Boxes(program), c.Boxes);
        }
    }
}

// The same lines through the command-line runner, which prints each box on a line.
TEST_F(LanguageTest, AColonEndsAWordInTheCommandLineRunner)
{
    // Here each program gets a process of its own, so nothing left by an earlier script can
    // influence it, unlike the runs inside the test process.
    for (const BoxCase& c : ColonCases) {
        for (const char* colon : {":", " :"}) {
            std::string program = WithColon(c.Program, colon);
            SCOPED_TRACE(program);
            EXPECT_EQ(RunnerBoxes(program), c.Boxes);
        }
    }
}

TEST_F(LanguageTest, ArraysAndDeclarations)
{
    // The number in DIM is the highest index and not the count: A(10) accepts 10 and refuses 11,
    // and OPTION BASE 1 takes away index 0. Empty brackets still leave room for index 11.
    // Repeating DIM on an array is accepted, but a name already used as a plain variable cannot
    // become one. DEFSTR S covers the name S alone, so S1 still holds a number, and DEFINT cuts
    // 7.9 to 7. Names differ by case, so a and A are two variables.
    static const BoxCase cases[] = {
        {"10 DIM A(10): A(10) = 7: PRINT A(10)\n20 A(11) = 1\n", " 7|Error in line 20: Value out of range"},
        {"10 OPTION BASE 1: DIM A(10): PRINT A(10)\n20 PRINT A(0)\n", " 0|Error in line 20: Value out of range"},
        {"10 OPTION BASE 0\n20 DIM B(2,3)\n30 B(1,0) = 5: B(0,1) = 6\n40 PRINT B(1,0); B(0,1)\n", " 5 6"},
        {"10 DIM C(): C(11) = 3: PRINT C(11)\n", " 3"},
        {"10 DIM A (10)\n", "Error in line 10: Syntax error"},
        {"10 DIM D(200,200)\n", "Error in line 10: Value out of range"},
        {"10 X = 1\n20 DIM X(5)\n", "Error in line 20: Cannot redimension"},
        {"10 DIM E(5): DIM E(5): PRINT \"ok\"\n", "ok"},
        {"10 DIM A(2)\n20 OPTION BASE 1\n", "Error in line 20: Call OPTION BASE before DIM"},
        {"10 OPTION BASE 2\n", "Error in line 10: Value out of range"},
        {"10 DEFSTR S: S = \"txt\": S1 = 2: PRINT S; S1\n", "txt 2"},
        {"10 DEFINT I-K: J = 7.9: PRINT J\n", " 7"},
        {"10 DEFINT 5\n", "Error in line 10: Incorrect argument"},
        {"10 A = 1: B = 2: SWAP A, B: PRINT A; B\n", " 2 1"},
        {"10 SWAP A, B$\n", "Error in line 10: Type mismatch"},
        {"10 DIM Q(3): Q(2) = 4: ERASE Q: PRINT Q\n", " 0"},
        {"10 A = 3: A$ = \"s\": CLEAR: PRINT A; A$; \"|\"\n", " 0|"},
        {"10 a = 1: A = 2: PRINT a; A\n", " 1 2"},
        {"10 DIM M(1,1,1): M(1,1,1) = 9: PRINT M(1,1,1)\n", " 9"},
        // arrays named like user functions are arrays while no function has the name
        {"10 DIM UFA(3): UFA(1) = 5: PRINT UFA(1)\n", " 5"},
        {"10 DIM ufb(2): ufb(2) = 3: PRINT ufb(2) + 1\n", " 4"},
        {"10 DIM FNC_END(1): FNC_END(1) = 2: PRINT FNC_END(1)\n", " 2"},
        {"10 DIM UFC(2): PRINT UFD(1)\n", "Error in line 10: Undefined function"},
    };
    EXPECT_CASES(cases);
}

TEST_F(LanguageTest, LimitsAreRefusedOrCutNeverOverrun)
{
    // One character over the longest accepted name; the 43 characters of name43 are the last
    // length that works.
    std::string longName(44, 'N');
    std::string name43(43, 'M');
    std::string subs = "1";
    // Adds 64 subscripts to the first, giving 65, which DIM refuses as a syntax error.
    for (int i = 1; i < 65; i++) subs += ",1";
    static const char* const empty = "";
    (void)empty;
    EXPECT_EQ(Boxes("10 " + name43 + " = 4: PRINT " + name43 + "\n"), " 4");
    EXPECT_EQ(Boxes("10 " + longName + " = 4\n"), "Error in line 10: Syntax error");
    EXPECT_EQ(Boxes("10 DIM Z(" + subs + ")\n"), "Error in line 10: Syntax error");
    // strings keep at most 255 characters, however they are built
    EXPECT_EQ(Boxes("10 A$ = SPACE$(200) + SPACE$(200): PRINT LEN(A$)\n20 PRINT LEN(STRING$(300, 65)); LEN(SPACE$(999))\n"),
              " 255| 255 255");
    // Uncut, the string would reach 1 + 300 = 301 characters. It stays at 255 and the loop still
    // runs to its end, so the cut raises no error.
    EXPECT_EQ(Boxes("10 A$ = \"x\"\n20 FOR I = 1 TO 300: A$ = A$ + \"y\": NEXT I\n30 PRINT LEN(A$)\n"), " 255");
}

TEST_F(LanguageTest, StorageOfARunIsCapped)
{
    // The cap is a global that the runs below read, so it has to be lowered before the first of
    // them.
    ScriptStorageCap = 200000;
    // Indices 0 to 30000 at the 8 bytes of a double come to 240008 bytes, over the cap, so DIM
    // itself is refused.
    EXPECT_EQ(Boxes("10 DIM A#(30000)\n"), "Error in line 10: Memory Shortage");
    EXPECT_EQ(Boxes("10 DIM A$(1000)\n20 FOR I = 0 TO 1000: A$(I) = \"x\": NEXT I\n"),
              "Error in line 20: Memory Shortage");
    // A modest array still fits after two refused runs, so what those runs used is not held
    // against this one.
    EXPECT_EQ(Boxes("10 DIM A(1000): PRINT \"fits\"\n"), "fits");
}

TEST_F(LanguageTest, ExpressionsFollowPrecedenceAndTypes)
{
    static const BoxCase cases[] = {
        {"10 PRINT 2 + 3 * 4; 2 ^ 3 ^ 2; -2 ^ 2\n", " 14 64 4"},
        {"10 PRINT 7 / 2; 7.0 / 2; 7 \\ 2; -7 MOD 2\n", " 3 3.5 3 -1"},
        {"10 PRINT 1 < 2; \"ABC\" < \"ABD\"; 2 < 1\n", " -1 -1 0"},
        {"10 PRINT \"A\" = 1\n", "Error in line 10: Type mismatch"},
        {"10 A = 1: B = 2: C = 2: PRINT A < B = C\n", " 0"},
        {"10 PRINT &H1F; &HFF; &17; &O17; &\n", " 31 255 15 15 0"},
        {"10 PRINT 1E3; 1D3; 3000000000\n", " 1000 1000 3000000000"},
        {"10 A$ = \"X\": B$ = A$ + \"Y\": PRINT B$; A$\n", "XYX"},
        {"10 DIM A(3): A(2) = 5: LET A(1) = A(2): PRINT A(1)\n", " 5"},
        {"10 PRINT NOT 0; 5 AND 3; 5 OR 3; 5 XOR 3\n", " -1 1 7 6"},
        // Many levels in one expression: ^ * MOD +; * before \; - = <; NOT AND OR XOR.
        {"10 PRINT 1 + 2 * 3 ^ 2 MOD 5; 12 \\ 5 * 2; 7 - 4 = 3 < 2; NOT 0 AND 6 OR 8 XOR 9\n", " 4 1 -1 7"},
        {"10 PRINT 5 IMP 3\n", "Error in line 10: Syntax error"},
        {"10 PRINT \"A\" MOD \"B\"\n", "Error in line 10: Syntax error"},
        {"10 PRINT \"A\" - \"B\"\n", "Error in line 10: Type mismatch"},
        {"10 PRINT 1 / 0\n", "Error in line 10: Divide by zero"},
        {"10 PRINT 2147483647 + 1; -2147483647 - 1 - 1\n", " -2147483648 2147483647"},
        {"10 PRINT 5 5\n", "Error in line 10: Syntax error"},
        {"10 PRINT (2 + 3) * 4; ((1))\n", " 20 1"},
        {"10 PRINT NOSUCH(1)\n", "Error in line 10: Syntax error"},
        {"10 A = B = C: PRINT A\n", " 0"},
        {"10 X = 3: Y = 0: Y = X = 4: PRINT X; Y\n", " 3 4"},
    };
    EXPECT_CASES(cases);
}

TEST_F(LanguageTest, ControlFlow)
{
    // FOR tests its limit at NEXT, so 5 TO 1 still runs the body once, and a start of 0.5 counts
    // from 0. WHILE is stricter than IF: WHILE 1 skips its loop, while X < 3 holds because a true
    // comparison is -1; IF takes 5 as true. THEN with a bare line number calls that line and comes
    // back, whereas THEN GOTO does not. ON refuses a number beyond its list of targets.
    static const BoxCase cases[] = {
        {"10 FOR I = 1 TO 3: PRINT I: NEXT I\n", " 1| 2| 3"},
        {"10 FOR I = 1 TO 6 STEP 2: PRINT I: NEXT I\n", " 1| 3| 5"},
        {"10 FOR I = 5 TO 1\n20 PRINT I\n30 NEXT I\n", " 5"},
        {"10 FOR I = 1 TO 2 STEP 0.5\n20 PRINT I\n30 NEXT I\n", " 1"},
        {"10 FOR I = 3 TO 1 STEP -1\n20 PRINT I\n30 NEXT I\n", " 3| 2| 1"},
        {"10 FOR X = 0.5 TO 2\n20 PRINT X\n30 NEXT X\n", " 0| 1| 2"},
        {"10 TOTAL = 3\n20 FOR I = 1 TO TOTAL STEP 2\n", "Error in line 20: Syntax error"},
        {"10 TOTAL = 3\n20 FOR I = 1 TO TOTAL\n30 PRINT I\n40 NEXT I\n", " 1| 2| 3"},
        {"10 WHILE 1\n20 PRINT \"in\"\n30 WEND\n40 PRINT \"out\"\n", "out"},
        {"10 X = 0\n20 WHILE X < 3\n30 X = X + 1\n40 WEND\n50 PRINT X\n", " 3"},
        {"10 A = 1\n20 IF A = 1 THEN 100\n30 PRINT \"after\"\n40 END\n100 PRINT \"sub\": RETURN\n", "sub|after"},
        {"10 A = 1\n20 IF A = 1 THEN GOTO 100\n30 PRINT \"after\"\n40 END\n100 PRINT \"jump\"\n", "jump"},
        {"10 A = 0\n20 IF A THEN PRINT 1: PRINT 2\n30 PRINT 3\n", " 3"},
        {"10 A = 5\n20 IF A THEN PRINT 1: PRINT 2\n", " 1| 2"},
        {"10 IF 0 THEN PRINT 1 ELSE PRINT 2\n", " 2"},
        {"10 IF 1 PRINT 1\n", "Error in line 10: Syntax error"},
        {"10 ON 3 GOTO 100, 200\n100 END\n200 END\n", "Error in line 10: Value out of range"},
        {"10 X = 1\n20 ON X + 1 GOTO 100\n100 END\n", "Error in line 20: ON w/o GOTO or GOSUB"},
        {"10 ON 2 GOTO 100, 200\n100 PRINT 100: END\n200 PRINT 200\n", " 200"},
        {"10 ON\n", "Error in line 10: Incomplete"},
        {"10 GOSUB 500: PRINT \"next\"\n20 END\n500 PRINT 1: RETURN\n", " 1|next"},
        {"10 RETURN\n", "Error in line 10: RETURN without GOSUB"},
        {"10 GOTO 30\n20 FOR I = 1 TO 2\n30 NEXT I\n", "Error in line 30: NEXT without FOR"},
        {"10 NEXT\n", "Error in line 10: NEXT without FOR"},
        {"10 GOTO 99\n", "Error in line 10: Line number 99 not found"},
        {"10 GOSUB\n", "Error in line 10: No linenumber"},
        {"10 WEND\n", "Error in line 10: Syntax error"},
        {"10 WHILE X < 1\n20 X = 1\n", "Error in line 10: Syntax error"},
        {"10 PRINT 1: END: PRINT 2\n", " 1"},
        {"10 PRINT 1: STOP\n20 PRINT 2\n", " 1"},
        {"10 IF X THEN END\n20 X = 1: GOTO 0\n", ""},
    };
    EXPECT_CASES(cases);
}

// Every statement that passes control, to an earlier line, to its own line and to a later
// one. A jump ends its line: what follows it there never runs. A subroutine comes back to the
// statement after its GOSUB; a loop's NEXT or WEND goes back, and what follows NEXT on its
// line runs once the loop is over; a WHILE whose loop is over goes on after its WEND's line.
static const BoxCase JumpCases[] = {
    // GOTO
    {"10 GOTO 30\n20 PRINT 20: END\n30 PRINT 30: GOTO 20: PRINT \"no\"\n", " 30| 20"},
    {"10 N = N + 1: PRINT 6 / (3 - N): GOTO 10: PRINT \"no\"\n", " 3| 6|Error in line 10: Divide by zero"},
    {"10 GOTO 30: PRINT \"no\"\n20 PRINT 20\n30 PRINT 30\n", " 30"},
    // GOSUB and RETURN
    {"10 GOTO 30\n20 PRINT \"sub\": RETURN: PRINT \"no\"\n30 GOSUB 20: PRINT \"back\"\n", "sub|back"},
    {"10 D = D + 1: PRINT \"in\"; D: IF D < 2 THEN GOSUB 10: PRINT \"out\"; D ELSE RETURN\n20 PRINT \"after\"\n",
     "in 1|in 2|out 2|after"},
    {"10 GOSUB 100: PRINT \"back\"\n20 END\n100 PRINT \"sub\": RETURN: PRINT \"no\"\n", "sub|back"},
    {"10 GOSUB 100: PRINT \"back\"\n20 END\n100 IF 1 THEN RETURN: PRINT \"no\"\n110 PRINT \"no\"\n", "back"},
    // ON ... GOTO
    {"10 N = 0\n20 N = N + 1\n30 ON N GOTO 20, 20, 40: PRINT \"no\"\n40 PRINT N\n", " 3"},
    {"10 N = 0\n20 N = N + 1: ON N GOTO 20, 20, 40\n40 PRINT N\n", " 3"},
    {"10 N = 0\n20 N = N + 1: ON N GOTO 20, 20, 30: PRINT \"never\"\n30 PRINT N\n", " 3"},
    {"10 ON 1 GOTO 30: PRINT \"no\"\n20 PRINT 20\n30 PRINT 30\n", " 30"},
    // ON ... GOSUB
    {"10 GOTO 30\n20 PRINT \"sub\": RETURN\n30 ON 1 GOSUB 20: PRINT \"back\"\n", "sub|back"},
    {"10 D = D + 1: PRINT \"in\"; D: IF D < 2 THEN ON 1 GOSUB 10: PRINT \"out\"; D ELSE RETURN\n"
     "20 PRINT \"after\"\n", "in 1|in 2|out 2|after"},
    {"10 ON 2 GOSUB 100, 200: PRINT \"back\"\n20 END\n100 PRINT 100: RETURN\n200 PRINT 200: RETURN\n", " 200|back"},
    // IF ... THEN n calls the line as a subroutine
    {"10 GOTO 30\n20 PRINT \"sub\": RETURN\n30 IF 1 THEN 20\n40 PRINT \"after\"\n", "sub|after"},
    {"10 D = D + 1: PRINT \"in\"; D: IF D < 2 THEN 10 ELSE RETURN\n20 PRINT \"after\"\n", "in 1|in 2|after"},
    {"10 N = 0\n20 N = N + 1: IF N < 3 THEN 20\n30 PRINT N\n", " 3"},
    {"10 IF 1 THEN 100\n20 PRINT \"after\"\n30 END\n100 PRINT \"sub\": RETURN\n", "sub|after"},
    // IF ... THEN GOTO, also through ON
    {"10 N = 0\n20 N = N + 1\n30 IF N < 3 THEN GOTO 20: PRINT \"no\"\n40 PRINT N\n", " 3"},
    {"10 N = 0\n20 N = N + 1: IF N < 3 THEN GOTO 20\n30 PRINT N\n", " 3"},
    {"10 N = 0\n20 N = N + 1: IF N < 3 THEN ON 1 GOTO 20: PRINT \"x\"\n30 PRINT N\n", " 3"},
    {"10 IF 1 THEN GOTO 30: PRINT \"no\"\n20 PRINT 20\n30 PRINT 30\n", " 30"},
    // IF ... THEN GOSUB
    {"10 GOTO 30\n20 PRINT \"sub\": RETURN\n30 IF 1 THEN GOSUB 20: PRINT \"back\"\n40 PRINT \"after\"\n",
     "sub|back|after"},
    {"10 D = D + 1: PRINT \"in\"; D: IF D < 2 THEN GOSUB 10: PRINT \"out\"; D ELSE RETURN: PRINT \"no\"\n"
     "20 PRINT \"after\"\n", "in 1|in 2|out 2|after"},
    {"10 IF 1 THEN GOSUB 100: PRINT \"back\"\n20 PRINT \"after\"\n30 END\n100 PRINT \"sub\": RETURN\n",
     "sub|back|after"},
    // ELSE; a bare line number is no statement there
    {"10 N = 0\n20 N = N + 1\n30 IF N >= 3 THEN PRINT N ELSE GOTO 20: PRINT \"no\"\n", " 3"},
    {"10 N = 0\n20 N = N + 1: IF N >= 3 THEN PRINT N ELSE GOTO 20\n", " 3"},
    {"10 IF 0 THEN PRINT 1 ELSE GOTO 30: PRINT \"no\"\n20 PRINT 20\n30 PRINT 30\n", " 30"},
    {"10 IF 0 THEN PRINT 1 ELSE GOSUB 100: PRINT \"back\"\n20 PRINT \"after\"\n30 END\n100 PRINT \"sub\": RETURN\n",
     "sub|back|after"},
    {"10 IF 0 THEN PRINT 1 ELSE 30\n20 PRINT 20\n30 PRINT 30\n", "Error in line 10: Unable to parse"},
    // NEXT, also from a THEN part
    {"10 FOR I = 1 TO 2: PRINT \"body\"; I\n20 NEXT I: PRINT \"done\"\n30 PRINT \"end\"\n", "body 1|body 2|done|end"},
    {"10 FOR I = 1 TO 3: PRINT I: NEXT I: PRINT \"done\"\n", " 1| 2| 3|done"},
    {"10 GOTO 30\n20 NEXT I: PRINT \"done\": END\n30 FOR I = 1 TO 2: PRINT I: GOTO 20\n", " 1| 2|done"},
    {"10 FOR I = 1 TO 3\n20 IF I < 3 THEN NEXT I\n30 PRINT \"i\"; I\n", "i 3"},
    {"10 FOR I = 1 TO 3: PRINT I: IF I < 3 THEN NEXT I\n20 PRINT \"end\"\n", " 1| 2| 3|end"},
    // WHILE and WEND
    {"10 X = 0\n20 PRINT \"top\": WHILE X < 2\n30 X = X + 1: PRINT X\n40 WEND: PRINT \"no\"\n50 PRINT \"end\"\n",
     "top| 1|top| 2|top|end"},
    {"10 WHILE 0: PRINT \"no\"\n20 WEND: PRINT \"no\"\n30 PRINT \"after\"\n", "after"},
};

TEST_F(LanguageTest, EveryJumpLandsWhereItsTargetIs)
{
    for (const BoxCase& c : JumpCases) {
        SCOPED_TRACE(c.Program);
        EXPECT_EQ(Boxes(c.Program), c.Boxes);
        // Each program must give the same boxes from the separate runner, which shares no state
        // with the run above.
        EXPECT_EQ(RunnerBoxes(c.Program), c.Boxes);
    }
}

TEST_F(LanguageTest, RunawayAndOverdeepProgramsEnd)
{
    static const BoxCase cases[] = {
        // GOSUB 35 deep works, the 36th overflows
        {"10 D = 0: GOSUB 100: PRINT \"top\"\n20 END\n100 D = D + 1: IF D < 35 THEN GOSUB 100\n110 RETURN\n", "top"},
        {"10 D = 0: GOSUB 100\n20 END\n100 D = D + 1: IF D < 40 THEN GOSUB 100\n110 RETURN\n",
         "Error in line 100: Overflow"},
        {"10 FOR A = 1 TO 2\n20 D = D + 1: IF D < 40 THEN 10\n", "Error in line 10: Overflow"},
        {"10 D = D + 1\n20 WHILE -1\n30 IF D < 40 THEN GOTO 10\n40 WEND\n", "Error in line 20: Overflow"},
        // a subroutine that runs off the end of the program ends the run there
        {"10 GOSUB 100\n20 PRINT \"never\"\n100 PRINT \"sub\"\n", "sub"},
        // an error inside the error subroutine is reported instead of trapping again
        {"10 ON ERROR GOSUB 100\n20 X = 1 / 0\n30 PRINT \"not reached\"\n100 Y = \"A\" - 1\n110 RETURN\n",
         "Error in line 100: Type mismatch"},
        {"10 RUN\n", "Error in line 10: Overflow"},
    };
    EXPECT_CASES(cases);
    // Set only after the table, so those cases run under the budget that was there before.
    ScriptStatementBudget = 5000;
    EXPECT_EQ(Boxes("10 GOTO 10\n"), "\rProgram break at line 10");
    EXPECT_EQ(Boxes("10 X = X + 1\n20 GOTO 10\n"), "\rProgram break at line 20");
}

// Takes the place of the call behind ENVIRON and raises the break in the middle of a statement, at
// a point the script itself chooses. Returning 0 reports success, so the statement does not fail
// on its own account.
static int BreakOnEnviron(const char*, const char*)
{
    ScriptBreakHandler(2);
    return 0;
}

TEST_F(LanguageTest, BreakFlagAndProgressStopEndTheRun)
{
    // The handler is called before any run has begun; the script must still print, which it could
    // not if the flag were carried into it.
    ScriptBreakHandler(2);
    EXPECT_EQ(Boxes("10 PRINT 1\n"), " 1");    // a run starts with the flag cleared
    ScriptStatementBudget = 0;
    // the handler only sets the flag; the loop stops at its next statement
    ScriptSeam.SetEnv = BreakOnEnviron;
    EXPECT_EQ(Boxes("10 PRINT \"a\"\n20 ENVIRON \"X\" = \"1\"\n30 GOTO 30\n"), "a|\rProgram break at line 20");
    // the running operation's Stop reaches the loop through its progress steps
    BeginProgressAbortable("Script", 100, 1);
    // Asked for before the script starts. Unlike the break flag, this request is not cleared by
    // the start of a run.
    RequestProgressAbort();
    EXPECT_EQ(Boxes("10 GOTO 10\n"), "\rProgram break at line 10");
    // Closes the operation opened above, which would otherwise stay open, with its stop request,
    // for whatever runs next in this process.
    EndProgress();
}

TEST_F(LanguageTest, PrintFormsAndTheConsole)
{
    static const BoxCase cases[] = {
        {"10 PRINT \"A\"; \"B\"\n", "AB"},
        {"10 PRINT \"A\", \"B\"\n", "A            B"},
        {"10 PRINT 1; 2\n", " 1 2"},
        {"10 PRINT 1.5; -2.25; 1/3; 1/3.0\n", " 1.5 -2.25 0 0.333333"},
        {"10 PRINT\n20 PRINT \"x\"\n", "x"},
        {"10 A$ = \"z\": PRINT TAB(20); A$\n", "                   z"},
        {"10 PRINT SPACE$(3); \"A\"; SPC(2); \"B\"\n", "   A  B"},
        {"10 PRINT USING \"###\"; 5\n", "005"},
        {"10 PRINT USING \"##.##\"; 3.14159\n", " 3.14"},
        {"10 PRINT USING \"\\  \\\"; \"ABCDEF\"\n", "AB"},
        {"10 PRINT USING \"!\"; \"XYZ\"\n", "X"},
        {"10 PRINT USING \"##\"; 1; 2\n", "01|Error in line 10: Type mismatch"},
        {"10 PRINT USING \"###\"; \"s\"\n", "Error in line 10: Type mismatch"},
        {"10 PRINT USING 5; 1\n", "Error in line 10: Syntax error"},
        {"10 PRINT USING \"x_#y##\"; 7\n", "x#y07"},
        {"10 WRITE \"A\", 1\n", "\"A\", 1"},
        {"10 PRINT POS(0);\n20 PRINT POS(0)\n", " 1 3"},
        {"10 WIDTH 300\n", "Error in line 10: Value out of range"},
        {"10 PRINT TAB(1, 2)\n20 PRINT \"no\"\n", "Error in line 10: Syntax error"},
        {"10 PRINT \"tail\";\n20 Y = \"A\" + 1\n", "tail|Error in line 20: Type mismatch"},
        {"10 ERROR 7\n", "Error in line 10: Syntax error"},
        {"10 ERROR 30\n", "Error in line 10: Error number 30 is out of range"},
        {"10 ERROR -1\n", "Error in line 10: Error number -1 is out of range"},
        {"10 ERROR 22\n", "Error in line 10: Unable to parse"},
        {"10 ERROR 23\n", "Error in line 10: Error number 23 is out of range"},
        {"10 ON ERROR GOSUB 900\n20 ERROR 7\n900 PRINT \"trap\": RETURN\n", "Error in line 20: Syntax error"},
        {"10 ON ERROR GOSUB 900\n20 A = 1 / 0\n30 PRINT A\n40 END\n900 PRINT \"trap\": RETURN\n", "trap| -1"},
        {"10 ON ERROR GOSUB 900\n20 PRINT \"A\" - 1: PRINT \"skipped\"\n30 PRINT \"go on\"\n40 END\n"
         "900 PRINT \"trap\": RETURN\n",
         "trap|go on"},
        {"10 ON ERROR GOSUB 900\n20 ON ERROR GOSUB 0\n30 ERROR 31\n900 RETURN\n",
         "Error in line 30: Error number 31 is out of range"},
        {"10 PRINT SQR(-1)\n20 PRINT \"no\"\n", ""},
    };
    EXPECT_CASES(cases);
}

TEST_F(LanguageTest, ConsoleTextWaitsForItsLineEndAcrossRuns)
{
    // Without a line end nothing is shown, and the text stays in the console after the run is
    // over. The next call completes it, so these two lines depend on their order and must stay
    // together.
    EXPECT_EQ(Boxes("10 PRINT \"start \";\n"), "");
    EXPECT_EQ(Boxes("10 PRINT \"end\"\n"), "start end");
    // a line as long as the console is wide wraps only in the column count
    ScriptOutcome outcome = Run("10 PRINT STRING$(100, 65)\n");
    // The box is read by index next, so a wrong count has to end the test first.
    ASSERT_EQ(outcome.Boxes.size(), 1u);
    EXPECT_EQ(outcome.Boxes[0], std::string(100, 'A'));
    // Standard output gets no more than the line end; the hundred letters appear only in the box.
    EXPECT_EQ(outcome.Out, "\n");
}

TEST_F(LanguageTest, ErrorTrapEndsWithTheRun)
{
    EXPECT_EQ(Boxes("10 ON ERROR GOSUB 100\n20 END\n100 RETURN\n"), "");
    EXPECT_EQ(Boxes("10 X = \"A\" + 1\n"), "Error in line 10: Type mismatch");
    ScriptOutcome outcome = Run("10 PRINT LOG(0)\n");
    EXPECT_TRUE(outcome.Boxes.empty());
    // A fault of a mathematical function is reported as error text and not in a box, so a test
    // that looked at the boxes alone could not tell it from a silent end.
    EXPECT_EQ(outcome.Err, "Error: Numerical result out of range\n");
}

TEST_F(LanguageTest, MathFaultsEndTheRunWithoutTheTrap)
{
    // The empty results say that neither the trap nor the following line ran, although the first
    // case has a trap set. 1E999 is too large for a double and becomes infinite, which INT and TAN
    // cannot take. A box shown before the fault remains.
    static const BoxCase cases[] = {
        {"10 ON ERROR GOSUB 100\n20 PRINT SQR(-1)\n30 PRINT \"no\"\n100 PRINT \"trap\": RETURN\n", ""},
        {"10 PRINT EXP(1000)\n20 PRINT \"no\"\n", ""},
        {"10 PRINT INT(1E999)\n20 PRINT \"no\"\n", ""},
        {"10 PRINT \"before\"\n20 PRINT TAN(1E999)\n", "before"},
    };
    EXPECT_CASES(cases);
}

// The command-line runner says how the run ended in its exit code: 1 after an error report
// or a fault of the mathematical functions, which ends the run as an error does, else 0.
TEST_F(LanguageTest, TheRunnersExitCodeSaysTheRunEndedOnAnError)
{
    static const struct {
        const char* Program;
        int Exit;
    } cases[] = {
        {"10 PRINT 1\n", 0},
        {"10 PRINT SQR(4)\n20 END\n", 0},
        {"10 X = \"A\" + 1\n", 1},
        {"10 ERROR -1\n", 1},
        {"10 PRINT SQR(-1)\n", 1},
        {"10 PRINT LOG(0)\n20 PRINT \"no\"\n", 1},
        {"10 ON ERROR GOSUB 100\n20 PRINT 0 ^ -1\n30 END\n100 RETURN\n", 1},
    };
    const std::string runner = BuildDir() + "/bin/qvscript";
    // Without the runner every case would fail for the same reason, so the test stops here; a test
    // body returns void, which lets ASSERT be used.
    ASSERT_TRUE(HaveProgram(runner.c_str())) << runner;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Program);
        const std::string path = File(".lvs");
        WriteWholeFile(path, c.Program);
        // Both output streams are thrown away, as only the exit code is compared.
        const int status = std::system((runner + " " + path + " </dev/null >/dev/null 2>&1").c_str());
        // The exit code can be read from the status only when the process ended by itself, so that
        // is checked before WEXITSTATUS is used.
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), c.Exit);
    }
}

// A power with no value, or none that fits, is a fault of the mathematical functions as SQR of
// a negative is: the same report, the run ends and no trap runs. Powers that have one still
// give it, at the operation's type.
TEST_F(LanguageTest, APowerWithoutAValueEndsTheRunAsSqrDoes)
{
    // The two texts separate a power with no real value, such as a negative base with a fractional
    // exponent, from one whose result is infinite or too large: 0 ^ -1, or 10 ^ 400 against a
    // double's limit of about 1.8E308. The line end is part of the comparison.
    static const char Domain[] = "Error: Numerical argument out of domain\n";
    static const char Range[] = "Error: Numerical result out of range\n";
    static const struct {
        const char* Line;
        const char* Err;
    } cases[] = {
        {"20 PRINT SQR(-1)", Domain},        {"20 PRINT (-8) ^ 0.5", Domain},      {"20 PRINT -8 ^ (1 / 3.0)", Domain},
        {"20 A# = -2.5#: PRINT A# ^ 0.5#", Domain}, {"20 PRINT 0 ^ -1", Range},    {"20 PRINT 0.0 ^ -2", Range},
        {"20 PRINT 10# ^ 400", Range},       {"20 A% = 0 ^ -1: PRINT A%", Range},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Line);
        // Puts the line between an active trap and a PRINT. Had the run gone on, "no" would show,
        // and had the trap run, "trap" would.
        ScriptOutcome outcome =
            Run(std::string("10 ON ERROR GOSUB 100\n") + c.Line + "\n30 PRINT \"no\"\n40 END\n100 PRINT \"trap\": RETURN\n");
        std::string shown;
        for (const std::string& box : outcome.Boxes) shown += box + "|";
        EXPECT_EQ(shown, "");
        EXPECT_EQ(outcome.Err, c.Err);
    }
    // The type of the operands decides the result: 2 ^ 31 on integers wraps to -2147483648, while
    // the # in 2# ^ 60 makes it a double, which holds that power of two exactly.
    EXPECT_EQ(Boxes("10 PRINT (-2) ^ 3; 2.0 ^ -1; 0 ^ 0; 4 ^ 0.5; 2 ^ 31; 2# ^ 60\n"),
              " -8 0.5 1 2 -2147483648 1152921504606846976");
}

// STR$ of an integer gives every digit, as PRINT shows it; a single keeps its own precision
// (16777217 is 16777216 as a single); ERROR of a message that names a file or a line names none.
// In the program and in the command-line runner alike.
TEST_F(LanguageTest, ExactTextsInTheProgramAndTheRunner)
{
    // The suffix picks the type: % keeps all digits of 16777217, ! rounds it to a single, and #
    // keeps the .25. The length of 10 is nine digits and the blank in the sign place.
    static const BoxCase cases[] = {
        {"10 A% = 16777217: PRINT STR$(123456789); STR$(2147483647); STR$(-2147483648); STR$(A%)\n",
         " 123456789 2147483647 -2147483648 16777217"},
        {"10 B$ = STR$(16777217!) + STR$(123456789.25#) + STR$(-0.5): PRINT B$\n", " 16777216 123456789.25 -0.5"},
        {"10 PRINT 123456789; LEN(STR$(123456789))\n", " 123456789 10"},
        {"10 ERROR 0\n", "Error in line 10: Failed to open"},
        {"10 ERROR 4\n", "Error in line 10: Line number not found"},
        {"10 ERROR 5\n", "Error in line 10: Incomplete"},
    };
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.Program);
        EXPECT_EQ(Boxes(c.Program), c.Boxes);
        // The runner has to print the same digits as the run inside the test process, so a
        // difference in number formatting between the two shows here.
        EXPECT_EQ(RunnerBoxes(c.Program), c.Boxes);
    }
}
