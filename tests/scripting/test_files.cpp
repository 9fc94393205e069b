// Script files: slots, sequential and random-access files, and records checked against
// Python's struct module both ways.
#include <gtest/gtest.h>

#include <cstring>

#include "scripting/script.h"
#include "tests/scripting/scripttest.h"

class ScriptFileTest : public ScriptTest {
protected:
    std::string Path;
    void SetUp() override
    {
        ScriptTest::SetUp();
        Path = File(".dat");
    }
    // Hides the base method so that programs can write @F for the test's file. The replacement
    // starts over from the front each time, so a path that itself held @F would never let it end.
    std::string Boxes(std::string program)
    {
        for (size_t at; (at = program.find("@F")) != std::string::npos;) program.replace(at, 2, Path);
        return ScriptTest::Boxes(program);
    }
};

TEST_F(ScriptFileTest, RandomRecordsMapOntoFieldVariables)
{
    // In the first row PUT #1, 3 writes the third record, leaves LOC at 4 and blanks the field
    // variables. The PUT without a number then writes record 4, so the file is 4 * 10 = 40 bytes
    // long. In the second row the fields need 6 + 6 = 12 bytes of a record of 10, which is an
    // overflow.
    struct {
        const char* Program;
        const char* Boxes;
    } cases[] = {
        {"10 OPEN \"R\", 1, \"@F\", 10\n20 FIELD #1, 4 AS A$, 6 AS B$\n30 LSET A$ = \"xy\": RSET B$ = \"xy\"\n"
         "40 PRINT \"[\"; A$; \"][\"; B$; \"]\"; LOC(1)\n50 PUT #1, 3: PRINT LOC(1); \"[\"; A$; \"]\"\n60 PUT #1: PRINT LOF(1)\n",
         "[xy  ][    xy] 0| 4[    ]| 40"},
        {"10 OPEN \"R\", 1, \"@F\", 10\n20 FIELD #1, 6 AS A$, 6 AS B$\n", "Error in line 20: Overflow"},
        {"10 OPEN \"X\", 1, \"@F\"\n", "Error in line 10: Syntax error"},
        {"10 OPEN \"O\", 16, \"@F\"\n", "Error in line 10: Invalid dev number"},
        {"10 OPEN \"O\", 1, \"@F\"\n20 OPEN \"O\", 1, \"@F\"\n", "Error in line 20: Invalid dev number"},
        {"10 OPEN \"O\", 1, \"@F\": CLOSE 1\n20 PRINT EOF(1)\n", "Error in line 20: Invalid dev number"},
        {"10 ON ERROR GOSUB 100\n20 OPEN \"O\", 1, \"@F\": CLOSE 1\n30 PRINT EOF(1)\n40 END\n100 RETURN\n", " -1"},
        {"10 OPEN \"R\", 1, \"@F\", 4\n20 GET #1, 2\n30 FIELD #1, 4 AS A$\n40 PRINT ASC(A$)\n", " -1"},
        {"10 OPEN \"R\", 1, \"@F\", 4\n20 FIELD #1, 4 AS A$\n30 GET #1, 2: PRINT ASC(A$); LOC(1)\n", " -1 3"},
        {"10 OPEN \"@F\" AS #1\n20 GET #1\n", "Error in line 20: Dev error"},
        {"10 OPEN \"@F\" AS #1\n20 PUT #1\n", "Error in line 20: Dev error"},
        {"10 OPEN \"@F\" AS #1\n20 FIELD #1, 2 AS A$\n", "Error in line 20: Dev error"},
        {"10 OPEN \"O\", 1, \"@F\"\n20 GET #1\n", "Error in line 20: Dev error"},
        {"10 OPEN \"R\", 1, \"@F\", 4\n20 N = 1: GET #N\n", "Error in line 20: Syntax error"},
        {"10 KILL 5\n", "Error in line 10: Argument must be string"},
        {"10 KILL \"/nonexistent/x\"\n", "Error in line 10: Error in OS command"},
        {"10 NAME \"/nonexistent/x\" AS \"/nonexistent/y\"\n", "Error in line 10: Error in OS command"},
        {"10 OPEN \"O\", 1, \"/nonexistent/x\"\n", "Error in line 10: Dev error"},
        {"10 CLOSE 5\n", "Error in line 10: Invalid dev number"},
        {"10 PRINT LOF(1)\n", "Error in line 10: Failed to open "},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.Program);
        // Each case starts without the file. Otherwise records left by an earlier row would change
        // what LOF and GET report.
        remove(Path.c_str());
        EXPECT_EQ(Boxes(c.Program), c.Boxes);
    }
}

TEST_F(ScriptFileTest, SequentialFilesWriteAppendAndRead)
{
    EXPECT_EQ(Boxes("10 OPEN \"@F\" FOR OUTPUT AS #2\n20 PRINT #2, \"a\"; 1\n30 WRITE #2, \"b\", 2\n40 CLOSE #2\n"
                    "50 OPEN \"@F\" FOR APPEND AS #2\n60 PRINT #2, \"c\"\n70 CLOSE 2\n"),
              "");
    // PRINT puts a space before a positive number, while WRITE quotes text and separates its items
    // with a comma and a space.
    EXPECT_EQ(ReadWholeFile(Path), "a 1\n\"b\", 2\nc\n");
    remove(Path.c_str());
    // Appending to a file that does not exist creates it.
    EXPECT_EQ(Boxes("10 OPEN \"@F\" FOR APPEND AS 3\n20 PRINT #3, \"new\"\n"), "");
    EXPECT_EQ(ReadWholeFile(Path), "new\n");
    // A slot opened for input refuses PRINT with the same error as a slot that is not open.
    EXPECT_EQ(Boxes("10 OPEN \"@F\" FOR INPUT AS 3\n20 PRINT #3, \"no\"\n"), "Error in line 20: Invalid dev number");
    EXPECT_EQ(Boxes("10 OPEN \"O\", 1, \"@F\"\n20 WIDTH #1, 5\n30 PRINT #1, \"abcdefgh\"\n"), "");
    EXPECT_EQ(ReadWholeFile(Path), "abcd\nefgh\n\n");   // the line end itself wraps at the width
    // files left open are closed when the run ends, so their text is on disk
    EXPECT_EQ(Boxes("10 OPEN \"O\", 1, \"@F\"\n20 PRINT #1, \"kept\"\n"), "");
    EXPECT_EQ(ReadWholeFile(Path), "kept\n");
    std::string other = File(".dat");
    // The file is closed before it is renamed, and then deleted under its new name. The empty read
    // below is what ReadWholeFile gives for a missing file.
    EXPECT_EQ(Boxes("10 OPEN \"O\", 1, \"@F\": CLOSE 1\n20 NAME \"@F\" AS \"" + other + "\"\n30 KILL \"" + other + "\"\n"),
              "");
    EXPECT_EQ(ReadWholeFile(other), "");
}

TEST_F(ScriptFileTest, ReopenedSlotAndRemappedFieldsStaySound)
{
    // a longer record on reopening gets a buffer that long; strings mapped into the old buffer keep their text
    EXPECT_EQ(Boxes("10 OPEN \"R\", 1, \"@F\", 2\n20 FIELD #1, 2 AS A$: LSET A$ = \"ab\"\n30 CLOSE 1\n"
                    "40 OPEN \"R\", 1, \"@F\", 300\n50 FIELD #1, 255 AS B$, 45 AS C$\n60 LSET C$ = \"end\"\n"
                    "70 PRINT A$; LEN(B$); LEFT$(C$, 3)\n80 FIELD #1, 2 AS B$: FIELD #1, 3 AS B$: PUT #1, 1\n"),
              "ab 255end");
    // The two fields of 255 and 45 bytes fill the record of 300 exactly. One record written at
    // position 1 makes the file that long, although B$ was last mapped onto only 3 bytes.
    EXPECT_EQ(ReadWholeFile(Path).size(), 300u);
}

static bool HavePython(void)
{
    return HaveProgram("/usr/bin/python3");
}

TEST_F(ScriptFileTest, RecordsAgreeWithPythonStruct)
{
    if (!HavePython()) GTEST_SKIP() << "no /usr/bin/python3";
    // a script PUTs records of MKI$, MKS$ and MKD$; Python reads them at (rec-1)*len
    EXPECT_EQ(Boxes("10 OPEN \"R\", 1, \"@F\", 16\n20 FIELD #1, 4 AS I$, 4 AS S$, 8 AS D$\n"
                    "30 FOR R = 1 TO 3\n40 LSET I$ = MKI$(R * -1000 - 7): LSET S$ = MKS$(R * 1.25): "
                    "LSET D$ = MKD$(R / 3#)\n50 PUT #1, R\n60 NEXT R\n70 CLOSE 1\n"),
              "");
    // The format "<ifd" is little-endian without padding, 4 + 4 + 8 = 16 bytes, which matches both
    // the FIELD widths and the record length. Record r begins at (r - 1) * 16.
    std::string out = CommandOutput("/usr/bin/python3 -c \"import struct\n"
                                    "d = open('" + Path + "', 'rb').read()\n"
                                    "for r in range(1, 4):\n"
                                    "    i, s, x = struct.unpack_from('<ifd', d, (r - 1) * 16)\n"
                                    "    print(i, repr(s), repr(x))\n\"");
    // The single-precision values are multiples of 1.25, which a float holds exactly, so Python
    // prints them short. The thirds come from 3#, a double constant, and must therefore agree to
    // the last digit.
    EXPECT_EQ(out, "-1007 1.25 0.3333333333333333\n-2007 2.5 0.6666666666666666\n-3007 3.75 1.0\n");

    // Python writes records; a script GETs them
    CommandOutput("/usr/bin/python3 -c \"import struct\n"
                  "f = open('" + Path + "', 'wb')\n"
                  "for r in range(1, 4):\n"
                  "    f.write(struct.pack('<ifd', 100 * r - 1, -0.5 * r, r + 0.125))\n\"");
    // Record 3 is read before record 1, which shows that GET goes to the record asked for and does
    // not just read on. The expected numbers follow from the Python formulas: 100 * 3 - 1 = 299,
    // -0.5 * 3 = -1.5 and 3 + 0.125.
    EXPECT_EQ(Boxes("10 OPEN \"@F\" AS #1 LEN = 16\n20 FIELD #1, 4 AS I$, 4 AS S$, 8 AS D$\n"
                    "30 GET #1, 3: PRINT CVI(I$); CVS(S$); CVD(D$)\n40 GET #1, 1: PRINT CVI(I$); CVS(S$); CVD(D$)\n"),
              " 299 -1.5 3.125| 99 -0.5 1.125");
}

TEST_F(ScriptFileTest, NumericFunctionsAgreeWithPythonMath)
{
    if (!HavePython()) GTEST_SKIP() << "no /usr/bin/python3";
    // The values cover both signs, a whole number and fractions on either side of one half, which
    // is where the rounding functions part ways.
    static const char* const inputs[] = {"0.5", "-1.5", "2.75", "-0.25", "3", "10.125", "-7.5", "0.001"};
    static const char* const functions[] = {"INT", "CINT", "FLOOR", "CEIL", "ABS", "SGN", "EXP", "SIN", "COS", "TAN", "ATN",
                                            "HEX$"};
    std::string program, python = "import math\n";
    // CINT cuts towards zero and INT goes down, so -1.5 gives -1 for the one and -2 for the other.
    python += "def cint(v): return math.trunc(v)\n";
    python += "def sgn(v): return (v > 0) - (v < 0)\n";
    // HEX$ shows a negative number as its 32-bit pattern: -1.5 is cut to -1 and prints as
    // FFFFFFFF. Python's floor and ceil return integers, so the ceiling of -0.25 prints as a plain
    // 0 without a minus sign.
    python += "ops = {'INT': math.floor, 'CINT': cint, 'FLOOR': math.floor, 'CEIL': math.ceil, 'ABS': abs, 'SGN': sgn, "
              "'EXP': math.exp, 'SIN': math.sin, 'COS': math.cos, 'TAN': math.tan, 'ATN': math.atan, "
              "'HEX$': lambda v: format(math.trunc(v) & 0xFFFFFFFF, 'X')}\n";
    int line = 10;
    for (const char* f : functions)
        for (const char* x : inputs) {
            // HEX$ gives text, so it is printed as it stands. The others go through a picture of 7
            // places, a point and 6 decimals, which is 14 characters and matches %14.6f. The #
            // after the argument makes it a double constant.
            if (std::string(f) == "HEX$")
                program += std::to_string(line) + " PRINT " + f + "(" + x + ")\n";
            else
                program += std::to_string(line) + " PRINT USING \"#######.######\"; " + f + "(" + x + "#)\n";
            python += std::string("v = ops['") + f + "'](" + x + ")\n";
            python += std::string(f) == "HEX$" ? "print(v)\n" : "print('%14.6f' % v)\n";
            line += 10;
        }
    // Roots and logarithms are tested apart, because the list above has negative values for which
    // they are not defined.
    for (const char* x : {"2", "0.5", "10"}) {
        program += std::to_string(line) + " PRINT USING \"#######.######\"; SQR(" + x + "#)\n";
        // The second line of each pair takes the number halfway, so the step of 10 still keeps
        // line numbers rising.
        program += std::to_string(line + 5) + " PRINT USING \"#######.######\"; LOG(" + x + "#)\n";
        python += std::string("print('%14.6f' % math.sqrt(") + x + "))\n";
        python += std::string("print('%14.6f' % math.log(") + x + "))\n";
        line += 10;
    }
    std::string pyPath = File(".py");
    WriteWholeFile(pyPath, python);
    std::string expected = CommandOutput("/usr/bin/python3 " + pyPath);
    ScriptOutcome outcome = Run(program);
    std::string got;
    // Each PRINT makes one box, so adding a line end to each gives the same layout as Python's
    // output and the two can be compared whole.
    for (const std::string& box : outcome.Boxes) got += box + "\n";
    EXPECT_EQ(got, expected);
}
