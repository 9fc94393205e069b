// Program management, DATA and input, user functions, the string and numeric functions and
// script files.
#include <gtest/gtest.h>

#include <cstdlib>

#include "core/numeric.h"
#include "scripting/script.h"
#include "services/filmstate.h"
#include "tests/scripting/scripttest.h"

// Runs small line-numbered programs through the script interpreter and compares what they put out
// with expected text. Most checks go through Boxes, which gives the output boxes of one run joined
// with '|', so an error report stands in the same text as printed output. The text of LIST and the
// messages of TRON and TROFF are read from the Out member of Run's outcome instead. Tables of
// programs go to Expect, and programs that need a file get its path through WithFile. A test fills
// Input before a run whose program asks for input.
struct BoxCase {
    const char* Program;
    const char* Boxes;
};

class LibraryTest : public ScriptTest {
protected:
    // Runs the rows in table order within one test. The trace names the failing program, and since
    // EXPECT_EQ does not stop the test, a failed row leaves the later rows to be checked.
    void Expect(const BoxCase* cases, size_t count)
    {
        for (size_t i = 0; i < count; i++) {
            SCOPED_TRACE(cases[i].Program);
            EXPECT_EQ(Boxes(cases[i].Program), cases[i].Boxes);
        }
    }
    // The program with every NAME replaced by the path of a file of the test.
    std::string WithFile(std::string program, const std::string& path)
    {
        // Each search starts again at the front of the text, so the path put in must not itself
        // contain NAME or the loop would not end. The 4 is the length of NAME.
        for (size_t at; (at = program.find("NAME")) != std::string::npos;) program.replace(at, 4, path);
        return program;
    }
};

// The count comes from sizeof, so the argument must be the array itself and not a pointer to it.
// Expect is a protected member, which limits the macro to the tests of this fixture.
#define EXPECT_CASES(table) Expect(table, sizeof table / sizeof table[0])

TEST_F(LibraryTest, ListAndDeleteTakeLineRanges)
{
    const std::string program = "10 REM a\n20 REM b\n30 REM c\n40 REM d\n50 REM e\n";
    struct {
        const char* Statement;
        const char* Listed;
    } cases[] = {
        {"LIST 20-40", "20 REM b\n30 REM c\n40 REM d\n"},
        {"LIST 20", "20 REM b\n"},
        {"LIST 20-", "20 REM b\n"},
        {"LIST -40", "40 REM d\n"},
        {"LIST", "10 REM a\n20 REM b\n30 REM c\n40 REM d\n50 REM e\n60 LIST\n"},
        {"DELETE 30\n70 LIST", "10 REM a\n20 REM b\n40 REM d\n50 REM e\n60 DELETE 30\n70 LIST\n"},
        {"DELETE 20-40\n70 LIST", "10 REM a\n50 REM e\n60 DELETE 20-40\n70 LIST\n"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.Statement);
        ScriptOutcome outcome = Run(program + "60 " + c.Statement + "\n");
        // A listing goes to Out and raises no box, so an empty box list also shows that no error
        // was reported.
        EXPECT_EQ(outcome.Out, c.Listed);
        EXPECT_TRUE(outcome.Boxes.empty());
    }
    // A number that no line has is an error, not an empty range, and blanks around the dash make
    // the range a syntax error.
    EXPECT_EQ(Boxes(program + "60 DELETE 35\n"), "Error in line 60: Line number 35 not found");
    EXPECT_EQ(Boxes(program + "60 LIST 10 - 20\n"), "Error in line 60: Syntax error");
    EXPECT_EQ(Boxes(program + "60 LIST 99\n"), "Error in line 60: Line number 99 not found");
    // deleting the line that runs ends the run
    EXPECT_EQ(Boxes("10 PRINT 1\n20 DELETE 10-30\n30 PRINT \"gone\"\n"), " 1");
    // the DELETE line itself is not searched for the range's start
    EXPECT_EQ(Boxes("10 DELETE 10-20\n20 PRINT 2\n"), "Error in line 10: Line number 10 not found");
}

TEST_F(LibraryTest, ProgramsAreSavedLoadedMergedAndChained)
{
    std::string saved = File(".lvs");
    EXPECT_EQ(Boxes(WithFile("10 REM first\n20 PSAVE \"NAME\"\n30 PRINT \"saved\"\n", saved)), "saved");
    EXPECT_EQ(ReadWholeFile(saved), "10 REM first\n20 PSAVE \"" + saved + "\"\n30 PRINT \"saved\"\n");
    EXPECT_EQ(Boxes(WithFile("10 REM x\n20 PSAVE \"NAME\" 10\n", saved)), "");
    // A line number after the file name saves that line alone and replaces the earlier contents.
    // The two failing saves that follow must leave this text as it is, which is checked again
    // after them.
    EXPECT_EQ(ReadWholeFile(saved), "10 REM x\n");
    EXPECT_EQ(Boxes("10 PSAVE\n"), "Error in line 10: No filename");
    EXPECT_EQ(Boxes("5 REM\n10 PSAVE \"/nonexistent/dir/x.lvs\"\n"),
              "Error in line 10: Failed to open /nonexistent/dir/x.lvs");
    EXPECT_EQ(ReadWholeFile(saved), "10 REM x\n");

    std::string merged = File(".lvs");
    WriteWholeFile(merged, "100 PRINT \"merged\"\n");
    // Both lines numbered 100 run, the program's own first: merging adds a line of the same number
    // behind the existing one and does not replace it.
    EXPECT_EQ(Boxes(WithFile("10 MERGEP \"NAME\"\n100 PRINT \"own\"\n", merged)), "own|merged");

    std::string chained = File(".lvs");
    WriteWholeFile(chained, "10 PRINT K; L\n");
    EXPECT_EQ(Boxes(WithFile("10 K = 5: L = 6: COMMON K\n20 CHAINP \"NAME\"\n30 PRINT \"not here\"\n", chained)), " 5 0");
    EXPECT_EQ(Boxes("10 CHAINP \"/nonexistent/x\"\n20 PRINT \"kept\"\n"), "Error in line 10: Failed to open /nonexistent/x");

    std::string runFile = File(".lvs");
    WriteWholeFile(runFile, "10 PRINT \"other\"; A\n");
    // RUN with a file name starts with cleared variables: A was 3 and prints as 0.
    EXPECT_EQ(Boxes(WithFile("10 A = 3\n20 RUN \"NAME\"\n30 PRINT \"not here\"\n", runFile)), "other 0");
    EXPECT_EQ(Boxes(WithFile("10 PLOAD \"NAME\"\n20 PRINT \"not here\"\n", runFile)), "");
    EXPECT_EQ(Boxes("10 PRINT \"once\"\n20 NEW\n30 PRINT \"not here\"\n"), "once");
    EXPECT_EQ(Boxes("10 IF X THEN END\n20 X = 1: RUN 10\n"), "");
    EXPECT_EQ(Boxes("10 GOTO 30\n20 PRINT \"twenty\": END\n30 RUN 20\n"), "twenty");
    EXPECT_EQ(Boxes("10 RUN 99\n"), "Error in line 10: Line number 99 not found");
}

TEST_F(LibraryTest, TraceRandomizeAndEnviron)
{
    ScriptOutcome outcome = Run("10 TRON\n20 PRINT \"x\"\n30 TROFF\n40 PRINT \"y\"\n");
    EXPECT_EQ(outcome.Out, "Trace is ON\nTrace is OFF\n");
    ASSERT_EQ(outcome.Boxes.size(), 2u);
    EXPECT_EQ(outcome.Boxes[0], "[ 20 ]x");
    EXPECT_EQ(outcome.Boxes[1], "[ 30 ]y");

    std::string first = Boxes("10 RANDOMIZE\n20 PRINT RND; RND\n");
    // RANDOMIZE without a number seeds as RANDOMIZE 1 does, so repeated runs give the same draws,
    // and another seed must give others.
    EXPECT_EQ(Boxes("10 RANDOMIZE\n20 PRINT RND; RND\n"), first);
    EXPECT_EQ(Boxes("10 RANDOMIZE 1\n20 PRINT RND; RND\n"), first);
    EXPECT_NE(Boxes("10 RANDOMIZE 7\n20 PRINT RND; RND\n"), first);

    EXPECT_EQ(Boxes("10 ENVIRON \"QVSCRIPT_A\" = \"1\"\n20 ENVIRON \"QVSCRIPT_B\" = 1\n"), "");
    EXPECT_STREQ(getenv("QVSCRIPT_A"), "1");
    // A number is turned into text with a blank behind it, unlike the quoted "1" above. The values
    // are read back from the environment of the test process, where they stay after the run.
    EXPECT_STREQ(getenv("QVSCRIPT_B"), "1 ");
    EXPECT_EQ(Boxes("10 ENVIRON \"QVSCRIPT_C\"\n"), "Error in line 10: Syntax error");
}

TEST_F(LibraryTest, DataAndInput)
{
    // After the last item READ starts again at the first, so W gets 1; "Out of data" is kept for a
    // program without any item. DATA takes the rest of its line, colon included: the second row
    // prints no 5 and reads PRINT as text. RESTORE tells a line that does not exist from one that
    // holds no DATA.
    static const BoxCase cases[] = {
        {"10 DATA 1, \"A, B\", 3\n20 READ X, Y$, Z: PRINT X; Y$; Z\n30 READ W: PRINT W\n", " 1A, B 3| 1"},
        {"10 DATA 7: PRINT 5\n20 READ N, M$: PRINT N; M$\n", " 7PRINT"},
        {"10 DIM A(3)\n20 DATA 9\n30 READ A(2): PRINT A(2)\n", " 9"},
        {"10 READ X\n", "Error in line 10: Out of data"},
        {"10 DATA\n20 READ X\n", "Error in line 20: Out of data"},
        {"10 DATA 1\n20 PRINT 2\n30 RESTORE 10: READ A: PRINT A\n40 RESTORE 20\n", " 2| 1|Error in line 40: Syntax error"},
        {"10 RESTORE 99\n", "Error in line 10: Line number 99 not found"},
        {"10 DATA 1, 2\n20 READ A, B: RESTORE: READ C: PRINT A; B; C\n", " 1 2 1"},
        {"10 DATA ab\"c\"\n20 READ A$\n", "Error in line 20: Syntax error"},
    };
    EXPECT_CASES(cases);

    Input = {"12, abc", "7"};
    // A semicolon after the prompt adds "? " and a comma adds nothing. The blank after the comma
    // in the answer stays in B$, and the prompt shares a box with the next PRINT.
    EXPECT_EQ(Boxes("10 INPUT \"Value\"; A, B$\n20 PRINT A; B$\n30 INPUT \"N\", N: PRINT N\n"), "Value?  12 abc|N 7");
    Input = {"4"};
    EXPECT_EQ(Boxes("10 DIM A(3)\n20 INPUT A(3): PRINT A(3)\n"), "?  4");
    Input = {};
    // With no answer waiting, LINE INPUT stores the empty string and does not keep the old value.
    EXPECT_EQ(Boxes("10 A$ = \"old\": LINE INPUT A$: PRINT \"[\"; A$; \"]\"\n"), "[]");
    Input = {"a, line; with \"all\""};
    EXPECT_EQ(Boxes("10 LINE INPUT \"say: \"; L$: PRINT L$\n"), "say: a, line; with \"all\"");
    EXPECT_EQ(Boxes("10 LINE INPUT X\n"), "Error in line 10: Syntax error");
    EXPECT_EQ(Boxes("10 LINE X$\n"), "Error in line 10: Syntax error");
}

TEST_F(LibraryTest, FileInputKeepsItsReadAheadPerSlot)
{
    std::string a = File(".txt"), b = File(".txt");
    WriteWholeFile(a, "12 34");
    WriteWholeFile(b, "\"first\",\"second\"\n");
    EXPECT_EQ(Boxes(WithFile("10 OPEN \"I\", 1, \"NAME\"\n20 INPUT #1, A, B: PRINT A; B\n30 INPUT #1, C\n", a)),
              " 12 34|Error in line 30: Out of data");
    // reading two files in turn: each keeps its own character read ahead and its own end
    std::string program = "10 OPEN \"I\", 1, \"" + a + "\"\n20 OPEN \"I\", 2, \"" + b + "\"\n"
                          "30 INPUT #1, A: INPUT #2, S$: INPUT #1, B: INPUT #2, T$\n40 PRINT A; B; S$; T$\n"
                          "50 PRINT EOF(1); EOF(2)\n";
    // Slot 1 has read to the end of its file, so EOF gives -1, the value for true. Slot 2 still
    // has the newline after "second" before it and gives 0.
    EXPECT_EQ(Boxes(program), " 12 34firstsecond| -1 0");
    EXPECT_EQ(Boxes(WithFile("10 OPEN \"I\", 1, \"NAME\"\n20 INPUT #1, S$\n", a)), "Error in line 20: Type mismatch");
    EXPECT_EQ(Boxes("10 INPUT #3, A\n"), "Error in line 10: Invalid dev number");
    EXPECT_EQ(Boxes("10 LINE INPUT #3, A$\n"), "Error in line 10: Dev error");
    WriteWholeFile(a, "one\ntwo\n");
    EXPECT_EQ(Boxes(WithFile("10 OPEN \"NAME\" FOR INPUT AS #1\n20 WHILE EOF(1) = 0\n30 LINE INPUT #1, L$: PRINT L$\n"
                             "40 WEND\n",
                             a)),
              "one|two");
}

TEST_F(LibraryTest, UserFunctions)
{
    // Parameters are replaced as plain text, wherever their letters occur. The A inside ABS is hit
    // too and breaks the call, and LEN("S") with the argument 5 gives 3 because the number is put
    // in with a blank on either side. A missing argument leaves the name as a variable, so UFM(1)
    // adds the B of 10. The first definition of a name holds. Endless recursion and a body that
    // grows too long both end as Overflow.
    static const BoxCase cases[] = {
        {"10 DEF UFTWICE(X) = X*2\n20 PRINT UFTWICE(1.5); UFTWICE(3)\n", " 3 6"},
        {"10 DEF UFA(A) = ABS(A)\n20 PRINT UFA(-2)\n", "Error in line 20: Syntax error"},
        {"10 DEF UFS$(S) = S + \"!\"\n20 PRINT UFS$(\"hi\")\n", "hi!"},
        {"10 DEF UFQ(S) = LEN(\"S\")\n20 PRINT UFQ(5)\n", " 3"},
        {"10 DEF UFP(AB, BC) = ABC\n20 PRINT UFP(1, 2)\n", "Error in line 20: Syntax error"},
        {"10 DEF UFM(A, B) = A + B\n20 B = 10: PRINT UFM(1)\n", " 11"},
        {"10 DEF UFX() = 4\n20 PRINT UFX()\n", " 4"},
        {"10 DEF UFY(A) = A\n20 PRINT UFY(1, 2)\n", "Error in line 20: Syntax error"},
        {"10 PRINT FNC_START()\n", "Error in line 10: Undefined function"},
        {"10 DEF X(A) = A\n", "Error in line 10: Syntax error"},
        {"10 DEF UFD(A) = 1\n20 DEF UFD(A) = 2\n30 PRINT UFD(0)\n", " 1"},
        {"10 DEF UFR(A) = UFR(A)\n20 PRINT UFR(1)\n", "Error in line 20: Overflow"},
        {"10 DEF UFL(A) = A+A+A+A+A+A+A+A+A+A+A+A+A+A+A+A+A+A+A+A+A+A+A+A+A+A+A+A+A+A\n20 PRINT UFL(1.5)\n",
         "Error in line 20: Overflow"},
    };
    EXPECT_CASES(cases);
    // The names are 40 and 41 characters long with the UF in front; 40 is the longest that DEF
    // takes.
    std::string name41 = "UF" + std::string(39, 'N'), name40 = "UF" + std::string(38, 'N');
    EXPECT_EQ(Boxes("10 DEF " + name40 + "(A) = A\n20 PRINT " + name40 + "(2)\n"), " 2");
    EXPECT_EQ(Boxes("10 DEF " + name41 + "(A) = A\n"), "Error in line 10: Syntax error");
    std::string params = "P0";
    for (int i = 1; i < 33; i++) params += ",P" + std::to_string(i);
    // P0 to P32 are 33 parameters, more than a definition may have.
    EXPECT_EQ(Boxes("10 DEF UFMANY(" + params + ") = 1\n"), "Error in line 10: Syntax error");
    // a function of an earlier run is gone
    Boxes("10 DEF UFOLD(A) = A\n");
    EXPECT_EQ(Boxes("10 PRINT UFOLD(1)\n"), "Error in line 10: Undefined function");
    std::string args = "1";
    for (int i = 1; i < 33; i++) args += ",1";
    EXPECT_EQ(Boxes("10 PRINT MID$(\"a\"," + args + ")\n"), "Error in line 10: Syntax error");
}

// A variable or array of a user function's name is read wherever its shape fits the text (an
// array before '(', a plain variable elsewhere) and can always be assigned to; the function
// is called where no variable of the name can be read.
TEST_F(LibraryTest, AUserFunctionNeverHidesAVariableOfItsName)
{
    // In the first row UFQ(2) gives the array's 7 and not the function's 102. In the third, UFSQ +
    // UFSQ(3) reads the variable's 2 and calls the function for 9, which makes 11.
    static const BoxCase cases[] = {
        {"10 DIM UFQ(3): UFQ(2)=7\n20 DEF UFQ(X)=X+100\n30 PRINT UFQ(2)\n40 UFQ(1)=5: PRINT UFQ(1); UFQ(2)\n", " 7| 5 7"},
        {"10 DEF UFSQ(X)=X*X\n20 UFSQ = 1\n30 PRINT UFSQ; UFSQ(3)\n", " 1 9"},
        {"10 DEF UFSQ(X)=X*X\n20 LET UFSQ = 2: UFSQ = UFSQ + UFSQ(3): PRINT UFSQ\n", " 11"},
        // the function alone: called, with and without arguments, and in a comparison
        {"10 DEF UFC(X)=X+1\n20 PRINT UFC(2); UFC(UFC(0))\n", " 3 2"},
        {"10 DEF UFK = 4\n20 PRINT UFK + 1; UFK = 4\n30 IF UFK = 4 THEN PRINT \"yes\"\n", " 5 -1|yes"},
        // a plain variable made later is read where no '(' follows
        {"10 DEF UFK = 4\n20 PRINT UFK\n30 UFK = 9: PRINT UFK; UFK + 0\n", " 4| 9 9"},
        // strings: a string variable and an array beside a string function
        {"10 DEF UFS$(S) = S + \"!\"\n20 UFS$ = \"v\"\n30 PRINT UFS$; UFS$(\"w\")\n", "vw!"},
        {"10 DIM UFT$(2): UFT$(1) = \"a\"\n20 DEF UFT$(S) = S + \"?\"\n30 UFT$(2) = \"c\": PRINT UFT$(1); UFT$(2)\n", "ac"},
        // no array: the subscript is as wrong as it is for any plain name
        {"10 DEF UFA(X)=X\n20 UFA(1) = 5\n", "Error in line 20: Syntax error"},
        {"10 UFZ = 1: PRINT UFZ(2)\n", "Error in line 10: Undefined function"},
        // released, the array leaves the word to the function
        {"10 DEF UFQ(X)=X\n20 DIM UFQ(2): UFQ(1) = 3: PRINT UFQ(1)\n30 ERASE UFQ: PRINT UFQ(1)\n", " 3| 1"},
    };
    EXPECT_CASES(cases);
}

TEST_F(LibraryTest, StringAndDateFunctions)
{
    // Characters are signed bytes: code 200 comes back as 200 - 256 = -56, and 321 wraps to 65,
    // the letter A. A zero byte ends a string, so MKI$(0) has length 0 and still converts back to
    // 0. CVI takes the low byte first: "ab" is 97 + 98 * 256 = 25185. YEAR$ to SECOND$ carry no
    // leading zeros, unlike DATE$ and TIME$.
    static const BoxCase cases[] = {
        {"10 PRINT LEN(\"\"); LEN(MKI$(0)); CVI(MKI$(0))\n", " 0 0 0"},
        {"10 PRINT CVI(MKI$(-2)); CVS(MKS$(1.5)); CVD(MKD$(0.1#))\n", " -2 1.5 0.1"},
        {"10 PRINT CHR$(65); CHR$(321); \"[\"; CHR$(0); \"]\"; ASC(CHR$(200)); ASC(\"\")\n", "AA[] -56 0"},
        {"10 PRINT ASC(5)\n", "Error in line 10: Type mismatch"},
        {"10 A$ = \"ABCDE\": PRINT MID$(A$, 2, 3); \"|\"; MID$(A$, 4); \"|\"; MID$(A$, 6); MID$(A$, 7); \"|\"\n",
         "BCD|DE||"},
        {"10 PRINT INSTR(\"ABCABC\", \"C\"); INSTR(4, \"ABCABC\", \"C\"); INSTR(\"ABC\", \"X\"); INSTR(\"ABC\", \"\")\n",
         " 3 6 0 1"},
        {"10 PRINT STRING$(3, \"xy\"); STRING$(3, 66); \"[\"; STRING$(0, 66); \"]\"\n", "xxxBBB[]"},
        {"10 PRINT HEX$(255); \" \"; HEX$(-1); \" \"; HEX$(2.9)\n", "FF FFFFFFFF 2"},
        {"10 PRINT VAL(\"  12.5ab\"); VAL(\"1e2\"); VAL(\"x\")\n", " 12.5 100 0"},
        {"10 PRINT VAL(5)\n", "Error in line 10: Type mismatch"},
        {"10 PRINT \"[\"; STRIP(\" \t a b \t \"); \"]\"\n", "[a b]"},
        {"10 PRINT LEFT$(\"ABC\", 2); LEFT$(\"ABC\", 9); \"|\"; LEFT$(\"ABC\", -1); RIGHT$(\"ABC\", 2); RIGHT$(\"ABC\", 9)\n",
         "ABABC|BCABC"},
        {"10 PRINT STR$(1.5); STR$(7); STR$(-2)\n", " 1.5 7 -2"},
        {"10 PRINT DATE$; \" \"; TIME$; \" \"; YEAR$; MONTH$; DAY$; HOUR$; MINUTE$; SECOND$\n",
         "03-05-2004 09:05:07 200435957"},
        {"10 PRINT LEFT$(\"A\")\n", "Error in line 10: Syntax error"},
        {"10 PRINT CVI(\"ab\"); CVI(5)\n", " 25185|Error in line 10: Type mismatch"},
    };
    EXPECT_CASES(cases);
}

TEST_F(LibraryTest, NumericFunctions)
{
    // INT rounds down while CINT cuts towards zero. With its limits reversed CLAMP tests the first
    // limit first: 2 is below 3 and gives 3, while 4 passes it, is above 0 and gives 0.
    // SMOOTHSTEP(0.25, 0, 1) is 3 * 0.0625 - 2 * 0.015625 = 0.15625, and equal edges give 0.5
    // where a division by their distance is impossible.
    static const BoxCase cases[] = {
        {"10 PRINT INT(-1.5); CINT(-1.5); CINT(2.7); FLOOR(-0.5); CEIL(-0.5)\n", " -2 -1 2 -1 0"},
        {"10 PRINT SGN(-0.1); ABS(-3); SGN(0); SGN(4)\n", " -1 3 0 1"},
        {"10 PRINT CLAMP(5, 0, 3); CLAMP(-1, 0, 3); CLAMP(2, 3, 0); CLAMP(4, 3, 0)\n", " 3 0 3 0"},
        {"10 PRINT STEP(2, 2); STEP(3, 2); MIN(2, 5); MAX(2, 5); LOWLIM(1, 4); HILIM(9, 4)\n", " 0 1 2 5 4 4"},
        {"10 PRINT SMOOTHSTEP(0.5, 0, 1); SMOOTHSTEP(0.25, 0, 1); SMOOTHSTEP(9, 1, 1); SMOOTHSTEP(-1, 0, 1)\n",
         " 0.5 0.15625 0.5 0"},
        {"10 PRINT DEG(3.1415926539792#); RAD(180) = 3.1415926539792#\n", " 180 -1"},
        {"10 PRINT SQR(4); EXP(0); LOG(1); SIN(0); COS(0); TAN(0); ATN(0); CSNG(2.5)\n", " 2 1 0 0 1 0 0 2.5"},
        {"10 PRINT ABS(1, 2)\n", "Error in line 10: Syntax error"},
        {"10 PRINT ABS(\"x\")\n", "Error in line 10: Type mismatch"},
    };
    EXPECT_CASES(cases);
    TimeLineModel.FrameCount = 7;
    TimeLineCurrentFrame = 3;
    // TPOS is the share of the way to the last frame: frame 3 of 0 to 6 gives 3 / 6 = 0.5.
    EXPECT_EQ(Boxes("10 PRINT TLPOS(7); TPOS(1)\n"), " 3 0.5");
    TimeLineModel.FrameCount = 1;
    TimeLineCurrentFrame = 0;
    // With a single frame the last frame is 0, and the result must be 0 instead of a division by
    // zero.
    EXPECT_EQ(Boxes("10 PRINT TPOS(1); TLPOS(1)\n"), " 0 0");
}

TEST_F(LibraryTest, RandomNumbersCoverBothEnds)
{
    // the generator's draws 0 and 32767 scale to exactly 0 and 1
    bool zero = false, one = false;
    // The search stops once both end values have been drawn; the seed limit only keeps it finite
    // if one of them cannot be reached.
    for (uint32_t seed = 0; seed < 200000 && !(zero && one); seed++) {
        RandomSeed(seed);
        int32_t draw = RandomNext();
        zero |= draw == 0;
        one |= draw == 32767;
    }
    ASSERT_TRUE(zero && one);
    RandomSeed(1);
    int32_t first = RandomNext();
    // Multiplying by 32767 gives back the whole draw, which shows that RND is the draw divided by
    // 32767 and so reaches both 0 and 1.
    EXPECT_EQ(Boxes("10 RANDOMIZE 1\n20 PRINT RND * 32767\n"), " " + std::to_string(first));
}
