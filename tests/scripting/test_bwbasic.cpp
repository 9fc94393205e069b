// Expressions where this language and bwbasic agree, written at random and run by both:
// integer constants below 1000, + - * MOD, small powers, parentheses, one comparison, AND OR
// XOR NOT, signed constants, and string constants with + LEFT$ RIGHT$ MID$ INSTR LEN CHR$ ASC.
// Every operation is parenthesised, since the two languages rank some operators differently;
// bwbasic miscounts text functions inside arithmetic, so LEN, INSTR and ASC stand alone.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <sstream>

#include "scripting/script.h"
#include "tests/scripting/scripttest.h"

namespace {

// The value is kept in 64 bits so that a result outside 32 bits can be noticed and refused instead
// of wrapping.
struct Number {
    std::string Text;
    int64_t Value;
};

struct Text {
    std::string Source;
    std::string Value;
};

// Builds each expression together with its value. The values are not what the interpreters are
// checked against; they steer the choice of arguments, keeping lengths and positions valid,
// divisors away from 0 and results within 32 bits.
class Generator {
public:
    // A fixed seed gives the same sequence on every platform, since mt19937 is fully defined by
    // the standard and Pick uses a plain remainder instead of a library distribution.
    explicit Generator(uint32_t seed) : Random(seed) {}

    // Gives 0 to n - 1. A call with n = 0 would divide by zero, so callers pass a size plus 1 or
    // rule out empty text first.
    int Pick(int n) { return (int)(Random() % (uint32_t)n); }

    // Concatenation only outside function arguments: bwbasic refuses it inside them.
    Text MakeText(int depth, bool top = false)
    {
        int kind = depth <= 0 ? 0 : Pick(6);
        // A concatenation that is not allowed at this place becomes a plain string constant.
        if (kind == 1 && !top) kind = 0;
        switch (kind) {
        case 1: {
            Text a = MakeText(depth - 1, true), b = MakeText(depth - 1, true);
            // Bounds the length, which could otherwise double with each level. Both halves are
            // thrown away and a short constant takes their place.
            if (a.Value.size() + b.Value.size() > 40) return MakeText(0);
            // bwbasic takes a parenthesised text for a number in function arguments
            return {a.Source + " + " + b.Source, a.Value + b.Value};
        }
        case 2: {
            Text a = MakeText(depth - 1);
            // The count may be 0 or the full length, so both the empty and the whole result occur.
            int n = Pick((int)a.Value.size() + 1);
            return {"LEFT$(" + a.Source + ", " + std::to_string(n) + ")", a.Value.substr(0, (size_t)n)};
        }
        case 3: {
            Text a = MakeText(depth - 1);
            int n = Pick((int)a.Value.size() + 1);
            // With "ABCD" and n = 1 the tail starts at 4 - 1 = 3 and gives "D"; with n = 0 it
            // starts at the end and gives "".
            return {"RIGHT$(" + a.Source + ", " + std::to_string(n) + ")", a.Value.substr(a.Value.size() - (size_t)n)};
        }
        case 4: {
            Text a = MakeText(depth - 1);
            // An empty text has no valid start position, and Pick(0) below would divide by zero,
            // so the text goes back unchanged.
            if (a.Value.empty()) return a;
            // Positions count from 1. The count may run past the end, where the result is cut:
            // "ABC" with start 3 and count 3 gives "C".
            int start = 1 + Pick((int)a.Value.size()), count = Pick((int)a.Value.size() + 1);
            return {"MID$(" + a.Source + ", " + std::to_string(start) + ", " + std::to_string(count) + ")",
                    a.Value.substr((size_t)start - 1, (size_t)count)};
        }
        case 5: {
            // Codes 33 to 126 are the printable characters without the space.
            int code = 33 + Pick(94);
            if (code == '"') code = 'Q';
            return {"CHR$(" + std::to_string(code) + ")", std::string(1, (char)code)};
        }
        default: {
            std::string s;
            // One to five letters from A to F. So small an alphabet lets INSTR find a match now
            // and then.
            for (int i = 1 + Pick(5); i > 0; i--) s += (char)('A' + Pick(6));
            return {"\"" + s + "\"", s};
        }
        }
    }

    // False when the value leaves 32 bits or divides by zero.
    bool MakeNumber(int depth, Number* out)
    {
        // At depth 0 only the two kinds of constant are left, which ends the recursion.
        int kind = depth <= 0 ? Pick(2) : Pick(9);
        Number a, b;
        switch (kind) {
        case 0: {
            int64_t v = Pick(1000);
            *out = {std::to_string(v), v};
            return true;
        }
        case 1: {
            int64_t v = -Pick(1000);
            *out = {"(" + std::to_string(v) + ")", v};
            return true;
        }
        case 2: case 3: case 4: case 5: {
            static const char* const ops[] = {"+", "-", "*", "MOD"};
            const char* op = ops[kind - 2];
            // A refused operand refuses the whole expression. The caller must then ignore what is
            // in out, which may be unset or out of range.
            if (!MakeNumber(depth - 1, &a) || !MakeNumber(depth - 1, &b)) return false;
            // Both operands already fit 32 bits, so even their product stays within 2^62 and
            // cannot overflow here.
            int64_t v;
            if (kind == 2) v = a.Value + b.Value;
            else if (kind == 3) v = a.Value - b.Value;
            else if (kind == 4) v = a.Value * b.Value;
            else {
                if (b.Value == 0) return false;
                // The remainder takes the sign of the left operand, so -7 MOD 3 is -1.
                v = a.Value % b.Value;
            }
            *out = {"(" + a.Text + " " + op + " " + b.Text + ")", v};
            break;
        }
        case 6: {
            // The base runs from -9 to 9 and the exponent from 0 to 3, so the size is at most 729.
            // The loop makes 0 ^ 0 equal 1.
            int base = Pick(19) - 9, exponent = Pick(4);
            int64_t v = 1;
            for (int i = 0; i < exponent; i++) v *= base;
            *out = {"((" + std::to_string(base) + ") ^ " + std::to_string(exponent) + ")", v};
            break;
        }
        case 7: case 8: {
            static const char* const ops[] = {"AND", "OR", "XOR"};
            int which = Pick(3);
            if (!MakeNumber(depth - 1, &a) || !MakeNumber(depth - 1, &b)) return false;
            // The casts lose nothing, because each operand has passed the range check at the end
            // of its own call.
            int32_t x = (int32_t)a.Value, y = (int32_t)b.Value;
            int64_t v = which == 0 ? (x & y) : which == 1 ? (x | y) : (x ^ y);
            if (kind == 8) {
                *out = {"(NOT (" + a.Text + " " + ops[which] + " " + b.Text + "))", ~(int32_t)v};
                break;
            }
            *out = {"(" + a.Text + " " + ops[which] + " " + b.Text + ")", v};
            break;
        }
        default: {
            static const char* const ops[] = {"AND", "OR", "XOR"};
            int which = Pick(3);
            if (!MakeNumber(depth - 1, &a) || !MakeNumber(depth - 1, &b)) return false;
            int32_t x = (int32_t)a.Value, y = (int32_t)b.Value;
            *out = {"(" + a.Text + " " + ops[which] + " " + b.Text + ")", which == 0 ? (x & y) : which == 1 ? (x | y) : (x ^ y)};
            break;
        }
        }
        // Each compound step passes through here, so intermediate results stay within 32 bits as
        // well as the final one.
        return out->Value >= INT32_MIN && out->Value <= INT32_MAX;
    }

    std::mt19937 Random;
};

}  // namespace

class BwbasicTest : public ScriptTest {};

TEST_F(BwbasicTest, SharedSubsetAgrees)
{
    if (!HaveProgram("/usr/bin/bwbasic")) GTEST_SKIP() << "no bwbasic";
    Generator generator(20240531);
    // Marks where the program's own output begins, so that any banner bwbasic prints before it can
    // be skipped.
    std::string program = "1 PRINT \"START\"\n";
    // Remembers for each line whether it is compared as a number or as text.
    std::vector<bool> numeric;
    int line = 10;
    // Counts accepted expressions only. A refused one leaves no line behind, since the program
    // text, this list and the line number grow together at the end of the loop.
    while (numeric.size() < 400) {
        std::string expression;
        bool isNumber = generator.Pick(3) != 0;
        if (isNumber) {
            Number a, b;
            if (!generator.MakeNumber(3, &a)) continue;
            expression = a.Text;
            Text s = generator.MakeText(3), t = generator.MakeText(1);
            // bwbasic computes ASC, LEN and INSTR right only as whole expressions
            int textual = generator.Pick(8);
            // ASC needs a first character, and INSTR below needs something to look for. When the
            // text is empty the chain falls through to the last test, and the line becomes a
            // comparison or stays plain arithmetic.
            if (textual == 0 && !s.Value.empty()) {
                expression = "ASC(" + s.Source + ")";
            } else if (textual == 1) {
                expression = "LEN(" + s.Source + ")";
            } else if (textual == 2 && !t.Value.empty()) {
                expression = "INSTR(" + s.Source + ", " + t.Source + ")";
            } else if (generator.Pick(4) == 0) {
                static const char* const comparisons[] = {"=", "<>", "<", ">", "<=", ">="};
                if (!generator.MakeNumber(2, &b)) continue;
                expression = "(" + a.Text + " " + comparisons[generator.Pick(6)] + " " + b.Text + ")";
            }
        } else {
            // brackets keep an empty text a line of its own
            expression = "\"[\"; " + generator.MakeText(4, true).Source + "; \"]\"";
        }
        if (expression.size() > 200) continue;
        program += std::to_string(line) + " PRINT " + expression + "\n";
        numeric.push_back(isNumber);
        line += 10;
    }
    program += std::to_string(line) + " SYSTEM\n";
    std::string basPath = File(".bas");
    WriteWholeFile(basPath, program);
    // Input comes from /dev/null so that the interpreter cannot sit waiting for a key, and its
    // error messages are caught along with its output.
    std::string theirs = CommandOutput("/usr/bin/bwbasic " + basPath + " </dev/null 2>&1");
    size_t start = theirs.find("START\n");
    ASSERT_NE(start, std::string::npos) << theirs;
    std::vector<std::string> theirLines;
    // Starts after the 6 characters of "START\n". Anything after the last line end is left out.
    for (size_t at = start + 6, end; (end = theirs.find('\n', at)) != std::string::npos; at = end + 1)
        theirLines.push_back(theirs.substr(at, end - at));

    // SYSTEM is no statement of ours: the run ends there with a report
    ScriptOutcome ours = Run(program);
    // The two extra boxes are START at the front and the report about SYSTEM at the end. An
    // earlier error would stop the run and make the count too small.
    ASSERT_EQ(ours.Boxes.size(), numeric.size() + 2) << ours.Last();
    EXPECT_EQ(ours.Boxes.front(), "START");
    ASSERT_GE(theirLines.size(), numeric.size()) << theirs.substr(start, 3000) << program.substr(0, 2000);
    std::istringstream source(program);
    std::string statement;
    // Drops the START line from the source. From there on statement i, box i + 1 and bwbasic line
    // i belong together.
    std::getline(source, statement);
    for (size_t i = 0; i < numeric.size(); i++) {
        std::getline(source, statement);
        SCOPED_TRACE(statement);
        const std::string& mine = ours.Boxes[i + 1];
        const std::string& theirsLine = theirLines[i];
        // Numbers are compared by value, so differences in spacing or number format do not matter.
        // Text must match to the character, including the brackets around it.
        if (numeric[i]) EXPECT_EQ(strtod(mine.c_str(), nullptr), strtod(theirsLine.c_str(), nullptr)) << theirsLine;
        else EXPECT_EQ(mine, theirsLine);
    }
}
