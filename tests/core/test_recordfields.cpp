// A record declared by its field list: the table holds every field in order, shows each by its
// kind and names the fields that differ between two copies.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/recordfields.h"
#include "tests/core/recordtext.h"

namespace {

#define SAMPLE_FIELDS(X, R)                      \
    X(R, RecordI32, int32_t, Count, , = 7)         \
    X(R, RecordI16, int16_t, Pair, [2], = {-3, 4}) \
    X(R, RecordU8, uint8_t, Flag, , = 1)           \
    X(R, RecordF32, float, Scale, , = 0.5f)        \
    X(R, RecordChars, char, Face, [8], = "Arial")
struct SampleRecord {
    SAMPLE_FIELDS(RECORD_MEMBER, SampleRecord)
};
const RecordField SampleRows[] = {SAMPLE_FIELDS(RECORD_ROW, SampleRecord)};
const RecordFieldTable SampleFields = RECORD_TABLE(SampleRecord, SampleRows);

TEST(RecordFieldsTest, TheListDeclaresTheRecordAndItsTable)
{
    ASSERT_EQ(SampleFields.Count, 5);
    EXPECT_STREQ(SampleFields.Record, "SampleRecord");
    EXPECT_EQ(SampleFields.Size, (uint32_t)sizeof(SampleRecord));
    const struct {
        const char* Name;
        uint32_t Offset, Bytes;
    } want[] = {{"Count", 0, 4}, {"Pair", 4, 4}, {"Flag", 8, 1}, {"Scale", 12, 4}, {"Face", 16, 8}};
    for (int i = 0; i < 5; i++) {
        EXPECT_STREQ(SampleFields.Fields[i].Name, want[i].Name);
        EXPECT_EQ(SampleFields.Fields[i].Offset, want[i].Offset) << want[i].Name;
        EXPECT_EQ(SampleFields.Fields[i].Bytes, want[i].Bytes) << want[i].Name;
    }
    SampleRecord r;
    EXPECT_EQ(RecordText(SampleFields, &r), "Count 7; Pair -3 4; Flag 1; Scale 0.5; Face \"Arial\"");
}

TEST(RecordFieldsTest, DifferencesAreNamedAndTextPastItsEndIsNoPartOfAValue)
{
    SampleRecord a, b;
    EXPECT_EQ(RecordDifferences(SampleFields, &a, &b), "");
    // Bytes after a text's end differ, the text does not.
    memcpy(b.Face, "Arial\0zz", 8);
    EXPECT_EQ(RecordDifferences(SampleFields, &a, &b), "");
    b.Pair[1] = 5, b.Scale = 2.0f;
    EXPECT_EQ(RecordDifferences(SampleFields, &a, &b), "Pair Scale");
    EXPECT_EQ(RecordNextDifference(&SampleFields, &a, &b, 2), 3);
    EXPECT_EQ(RecordNextDifference(&SampleFields, &a, &b, 4), -1);
    // A value cut to the room given stays terminated.
    char small[4];
    RecordFieldText(&SampleFields, 4, &a, small, (int32_t)sizeof small);
    EXPECT_STREQ(small, "\"Ar");
}

}  // namespace
