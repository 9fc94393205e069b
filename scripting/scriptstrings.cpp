// String, date and conversion functions of the script language. Texts are read into
// 256-byte buffers and results are at most 255 characters; MKI$, MKS$ and MKD$ pack numbers
// little-endian into byte strings for random-access records, CVI, CVS and CVD unpack them.
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "scripting/functions.h"
#include "scripting/script.h"

// The argument's text (a number's printed form), cut at its first zero byte; its length.
static int32_t ArgumentText(ScriptValue* argument, char* out)
{
    // A number comes back in its printed form, which ends in a blank: the integer 5 reads as "5 ",
    // so LenFunction gives 2 for it. Null means a string element whose subscripts were refused; it
    // reads as an empty text.
    ScriptString* s = VariableAsString(argument);
    if (!s) {
        out[0] = 0;
        return 0;
    }
    // out must hold 256 bytes, since up to 255 are copied with a closing zero. The strlen that
    // follows stops earlier at an inner zero byte: MKI$(1) holds 01 00 00 00 and measures 1 here.
    ScriptStringToText(out, s);
    return (int32_t)strlen(out);
}

static ScriptValue* Text(ScriptValue* result, const char* text)
{
    // The limit matters for StrFunction, whose buffer can hold more characters than a script
    // string.
    return ScriptResultText(result, text, (int32_t)strnlen(text, SCRIPT_STRING_MAX));
}

// ---- Date and time ----

static struct tm Now(void)
{
    struct tm now;
    // Fields that the seam leaves unset read as zero.
    memset(&now, 0, sizeof now);
    ScriptSeam.Now(&now);
    return now;
}

static ScriptValue* DateField(ScriptValue* result, int value)
{
    // No padding here: March gives "3", whereas DateFunction writes "03".
    char text[16];
    snprintf(text, sizeof text, "%d", value);
    return Text(result, text);
}

ScriptValue* DateFunction(int32_t, ScriptValue*)
{
    // The result is static, as in the other functions here: the next call of the same function
    // overwrites it, so a caller must take the value before then.
    static ScriptValue result;
    struct tm t = Now();
    char text[32];
    // tm_mon counts from 0 and tm_year from 1900, so the fields 0, 5 and 124 give "01-05-2024".
    snprintf(text, sizeof text, "%02d-%02d-%04d", t.tm_mon + 1, t.tm_mday, t.tm_year + 1900);
    return Text(&result, text);
}

ScriptValue* TimeFunction(int32_t, ScriptValue*)
{
    static ScriptValue result;
    // One reading supplies all three fields. HourFunction, MinuteFunction and SecondFunction read
    // the clock separately, so their combined results can straddle a change of minute or hour.
    struct tm t = Now();
    char text[32];
    snprintf(text, sizeof text, "%02d:%02d:%02d", t.tm_hour, t.tm_min, t.tm_sec);
    return Text(&result, text);
}

ScriptValue* YearFunction(int32_t, ScriptValue*)
{
    static ScriptValue result;
    return DateField(&result, Now().tm_year + 1900);
}

ScriptValue* MonthFunction(int32_t, ScriptValue*)
{
    static ScriptValue result;
    return DateField(&result, Now().tm_mon + 1);
}

ScriptValue* DayFunction(int32_t, ScriptValue*)
{
    static ScriptValue result;
    return DateField(&result, Now().tm_mday);
}

ScriptValue* HourFunction(int32_t, ScriptValue*)
{
    static ScriptValue result;
    return DateField(&result, Now().tm_hour);
}

ScriptValue* MinuteFunction(int32_t, ScriptValue*)
{
    static ScriptValue result;
    return DateField(&result, Now().tm_min);
}

ScriptValue* SecondFunction(int32_t, ScriptValue*)
{
    static ScriptValue result;
    return DateField(&result, Now().tm_sec);
}

// ---- Texts ----

ScriptValue* ChrFunction(int32_t count, ScriptValue* arguments)
{
    static ScriptValue result;
    // Mind the opposite senses of the two checks: CheckExactArgCount answers non-zero when the
    // count is wrong, CheckArgCount answers zero.
    if (CheckExactArgCount(count, arguments, 1)) return nullptr;
    // Only the low byte counts, so 321 gives "A" (65). A multiple of 256 gives a zero byte, which
    // Text measures as an empty string.
    char text[2] = {(char)(VariableAsInt(&arguments[0]) & 0xFF), 0};
    return Text(&result, text);
}

ScriptValue* AscFunction(int32_t count, ScriptValue* arguments)
{
    static ScriptValue result;
    if (CheckExactArgCount(count, arguments, 1)) return nullptr;
    // Without this test a number would pass through ArgumentText and yield the code of the first
    // character of its printed form.
    if (arguments[0].Type != STYPE_STRING) {
        ScriptErrorNo(SERR_TYPE);
        return nullptr;
    }
    char text[SCRIPT_TEXT_SIZE];
    ArgumentText(&arguments[0], text);
    // The byte is taken as signed: byte 200 gives -56, which ChrFunction's mask turns back into
    // byte 200. An empty string gives 0, its closing zero.
    return ScriptResultInt(&result, (int8_t)text[0]);
}

ScriptValue* LenFunction(int32_t count, ScriptValue* arguments)
{
    static ScriptValue result;
    if (CheckExactArgCount(count, arguments, 1)) return nullptr;
    char text[SCRIPT_TEXT_SIZE];
    return ScriptResultInt(&result, ArgumentText(&arguments[0], text));
}

ScriptValue* LeftFunction(int32_t count, ScriptValue* arguments)
{
    static ScriptValue result;
    if (CheckExactArgCount(count, arguments, 2)) return nullptr;
    char text[SCRIPT_TEXT_SIZE];
    int32_t length = ArgumentText(&arguments[0], text);
    int32_t n = VariableAsInt(&arguments[1]);
    if (n < 0) n = 0;
    // A count beyond the end takes the whole text: 10 characters of "hello" are its 5.
    return ScriptResultText(&result, text, n < length ? n : length);
}

ScriptValue* RightFunction(int32_t count, ScriptValue* arguments)
{
    static ScriptValue result;
    if (CheckExactArgCount(count, arguments, 2)) return nullptr;
    char text[SCRIPT_TEXT_SIZE];
    int32_t length = ArgumentText(&arguments[0], text);
    int32_t n = VariableAsInt(&arguments[1]);
    if (n < 0) n = 0;
    // Without this limit the start, text + length - n, would lie before the buffer. Two characters
    // of "hello" start at offset 3.
    if (n > length) n = length;
    return ScriptResultText(&result, text + length - n, n);
}

ScriptValue* MidFunction(int32_t count, ScriptValue* arguments)
{
    static ScriptValue result;
    if (!CheckArgCount(count, arguments, 2, 3)) return nullptr;
    char text[SCRIPT_TEXT_SIZE];
    int32_t length = ArgumentText(&arguments[0], text);
    int64_t start = VariableAsInt(&arguments[1]);
    // Without a third argument the count is 255, the longest a string can be, so the rest of the
    // text is taken.
    int64_t n = count == 3 ? VariableAsInt(&arguments[2]) : 255;
    if (start < 1) start = 1;
    if (start - 1 > length || n <= 0) return ScriptResultText(&result, "", 0);
    // For "hello", start 2 and count 3, available is 4 and the result is "ell". Start 6 leaves 0
    // available and gives an empty string.
    int64_t available = length - (start - 1);
    return ScriptResultText(&result, text + start - 1, (int32_t)(n < available ? n : available));
}

ScriptValue* InstrFunction(int32_t count, ScriptValue* arguments)
{
    static ScriptValue result;
    if (!CheckArgCount(count, arguments, 2, 3)) return nullptr;
    // With three arguments the start position comes first and moves both texts one place along.
    int32_t first = count == 3 ? 1 : 0;
    int64_t start = count == 3 ? VariableAsInt(&arguments[0]) : 1;
    char s[SCRIPT_TEXT_SIZE], t[SCRIPT_TEXT_SIZE];
    int32_t length = ArgumentText(&arguments[first], s);
    int32_t tLength = ArgumentText(&arguments[first + 1], t);
    if (start < 1) start = 1;
    // Positions count from 1 and a failed search gives 0: "an" in "banana" from start 3 is found
    // at i = 3 and gives 4. An empty t matches at the start position, provided that lies within s.
    for (int64_t i = start - 1; i < length; i++)
        if (i + tLength <= length && memcmp(s + i, t, (size_t)tLength) == 0) return ScriptResultInt(&result, (int32_t)i + 1);
    return ScriptResultInt(&result, 0);
}

ScriptValue* StringFunction(int32_t count, ScriptValue* arguments)
{
    static ScriptValue result;
    if (CheckExactArgCount(count, arguments, 2)) return nullptr;
    int32_t n = VariableAsInt(&arguments[0]);
    char c;
    if (arguments[1].Type == STYPE_STRING) {
        char text[SCRIPT_TEXT_SIZE];
        ArgumentText(&arguments[1], text);
        // An empty string leaves c zero, which makes the result empty below.
        c = text[0];
    } else {
        c = (char)(VariableAsInt(&arguments[1]) & 0xFF);
    }
    if (n < 0 || c == 0) n = 0;
    if (n > SCRIPT_STRING_MAX) n = SCRIPT_STRING_MAX;    // strings hold 255 characters
    char text[SCRIPT_TEXT_SIZE];
    memset(text, c, (size_t)n);
    return ScriptResultText(&result, text, n);
}

ScriptValue* StrFunction(int32_t count, ScriptValue* arguments)
{
    static ScriptValue result;
    if (CheckExactArgCount(count, arguments, 1)) return nullptr;
    double value = VariableAsDouble(&arguments[0]);
    int isDouble = arguments[0].Type == STYPE_DOUBLE;
    // A single is printed at its own precision; an integer's every digit fits a double.
    if (arguments[0].Type == STYPE_SINGLE) value = (float)value;
    // The largest double has 309 digits before the point; with blank, sign, point and at most 12
    // decimals it fits. Text then keeps the first 255 characters.
    char text[400];
    // The blank is written before a minus sign too: 1.5 gives " 1.5" and -1.5 gives " -1.5".
    snprintf(text, sizeof text, " %.*f", (int)DecimalPlacesOf(value, isDouble), value);
    return Text(&result, text);
}

ScriptValue* HexFunction(int32_t count, ScriptValue* arguments)
{
    static ScriptValue result;
    if (CheckExactArgCount(count, arguments, 1)) return nullptr;
    char text[16];
    // A negative number prints as its 32-bit two's complement, so -1 gives "FFFFFFFF".
    snprintf(text, sizeof text, "%X", (unsigned)(uint32_t)ScriptTruncToInt(VariableAsDouble(&arguments[0])));
    return Text(&result, text);
}

ScriptValue* ValFunction(int32_t count, ScriptValue* arguments)
{
    static ScriptValue result;
    if (CheckExactArgCount(count, arguments, 1)) return nullptr;
    if (arguments[0].Type != STYPE_STRING) {
        ScriptErrorNo(SERR_TYPE);
        return nullptr;
    }
    char text[SCRIPT_TEXT_SIZE];
    ArgumentText(&arguments[0], text);
    // strtod stops at the first character that cannot belong to a number: "12abc" gives 12, and
    // "abc" gives 0. The result is a single, so "16777217" comes back as 16777216.
    return ScriptResultSingle(&result, strtod(text, nullptr));
}

ScriptValue* StripFunction(int32_t count, ScriptValue* arguments)
{
    static ScriptValue result;
    if (CheckExactArgCount(count, arguments, 1)) return nullptr;
    char text[SCRIPT_TEXT_SIZE];
    int32_t end = ArgumentText(&arguments[0], text);
    // The two bounds close in on each other; a text of blanks ends with start equal to end and
    // gives an empty string.
    int32_t start = 0;
    while (start < end && IsScriptBlank(text[start])) start++;
    while (end > start && IsScriptBlank(text[end - 1])) end--;
    return ScriptResultText(&result, text + start, end - start);
}

// ---- Packed numbers ----

static ScriptValue* Packed(ScriptValue* result, uint64_t bits, int32_t bytes)
{
    char text[8];
    // Shifting, rather than copying memory, fixes the byte order whatever the machine: 258 in 4
    // bytes gives 02 01 00 00. The length is passed on explicitly because Text would stop at the
    // first zero byte.
    for (int32_t i = 0; i < bytes; i++) text[i] = (char)(bits >> (8 * i));
    return ScriptResultText(result, text, bytes);
}

ScriptValue* MkiFunction(int32_t count, ScriptValue* arguments)
{
    static ScriptValue result;
    if (CheckExactArgCount(count, arguments, 1)) return nullptr;
    return Packed(&result, (uint32_t)VariableAsInt(&arguments[0]), 4);
}

ScriptValue* MksFunction(int32_t count, ScriptValue* arguments)
{
    static ScriptValue result;
    if (CheckExactArgCount(count, arguments, 1)) return nullptr;
    float f = (float)VariableAsDouble(&arguments[0]);
    uint32_t bits;
    // Copies the bit pattern, not the numeric value: 1.0 is 3F800000 and is packed as 00 00 80 3F.
    memcpy(&bits, &f, 4);
    return Packed(&result, bits, 4);
}

ScriptValue* MkdFunction(int32_t count, ScriptValue* arguments)
{
    static ScriptValue result;
    if (CheckExactArgCount(count, arguments, 1)) return nullptr;
    double d = VariableAsDouble(&arguments[0]);
    uint64_t bits;
    memcpy(&bits, &d, 8);
    return Packed(&result, bits, 8);
}

// The first bytes of a string's data, zero bytes included; a short string reads as zeros
// after its end.
static uint64_t Unpacked(ScriptValue* argument, int32_t bytes)
{
    if (argument->Type != STYPE_STRING) {
        ScriptErrorNo(SERR_TYPE);
        return 0;
    }
    // The string is read directly because ArgumentText would cut it at its first zero byte. A
    // refused subscript gives null and so unpacks as 0.
    ScriptString* s = (ScriptString*)ElementAddress(argument, argument->Subscripts);
    uint64_t bits = 0;
    int32_t length = s && s->Text ? s->Length : 0;
    // The cast to uint8_t keeps bytes from 80 hex up from spreading their sign over the higher
    // bits; the cast to uint64_t allows shifts of 32 and more for CvdFunction.
    for (int32_t i = 0; i < bytes && i < length; i++) bits |= (uint64_t)(uint8_t)s->Text[i] << (8 * i);
    return bits;
}

ScriptValue* CviFunction(int32_t count, ScriptValue* arguments)
{
    static ScriptValue result;
    if (CheckExactArgCount(count, arguments, 1)) return nullptr;
    // The casts restore the sign: four FF bytes give -1. The one-character string "A" gives 65.
    return ScriptResultInt(&result, (int32_t)(uint32_t)Unpacked(&arguments[0], 4));
}

ScriptValue* CvsFunction(int32_t count, ScriptValue* arguments)
{
    static ScriptValue result;
    if (CheckExactArgCount(count, arguments, 1)) return nullptr;
    uint32_t bits = (uint32_t)Unpacked(&arguments[0], 4);
    float f;
    memcpy(&f, &bits, 4);
    return ScriptResultSingle(&result, f);
}

ScriptValue* CvdFunction(int32_t count, ScriptValue* arguments)
{
    static ScriptValue result;
    if (CheckExactArgCount(count, arguments, 1)) return nullptr;
    uint64_t bits = Unpacked(&arguments[0], 8);
    double d;
    memcpy(&d, &bits, 8);
    return ScriptResultDouble(&result, d);
}
