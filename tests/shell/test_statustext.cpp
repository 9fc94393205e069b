// The status bar's pixel readout: hexadecimal pairs in upper case inside the image, the
// distance past the last column or row outside it, and the image's lock released.
#include "shell/statustext.h"

#include <string>

#include "core/image.h"
#include "tests/testutil.h"

class StatusTextTest : public QvTest {};

TEST_F(StatusTextTest, PixelReadoutInsideAndOutsideTheImage)
{
    ImageRecord* image = ImageCreate(4, 12, "status test");
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(ImageLock(image), 0);
    uint8_t* p = ImagePixel(image, 2, 1);
    p[0] = 0xab, p[1] = 0x0c, p[2] = 0xff, p[3] = 0x80;
    // Column 3, row 11 is the last pixel of the 4 x 12 image, so the case that reads it guards the
    // inner edge of the range check.
    p = ImagePixel(image, 3, 11);
    p[0] = 1, p[1] = 2, p[2] = 0x3d, p[3] = 0xe0;
    ImageUnlock(image);

    // Past the edge the text gives the distance from the last column or row: X 6 is 6 - 3 = +3 and
    // Y 12 is 12 - 11 = +1. Negative positions print as they are, and a coordinate still inside
    // prints without padding.
    struct Case {
        int16_t HasAlpha;
        int32_t X, Y;
        const char* Text;
    } cases[] = {
        {0, 2, 1, "X:   2, Y:   1 [AB-0C-FF]"},
        {1, 2, 1, "X:   2, Y:   1 [AB-0C-FF:80]"},
        {0, 4, 1, "X:+1, Y:1"},
        {0, 6, 10, "X:+3, Y:10"},
        {0, 0, 12, "X:0, Y:+1"},
        {0, -2, -5, "X:-2, Y:-5"},
        {1, 3, 11, "X:   3, Y:  11 [01-02-3D:E0]"},
    };
    for (const Case& c : cases) {
        image->HasAlpha = c.HasAlpha;
        char text[STATUS_PIXEL_TEXT_SIZE];
        StatusPixelText(text, c.X, c.Y, image);
        EXPECT_STREQ(text, c.Text) << c.X << "," << c.Y;
        EXPECT_EQ(image->LockCount, 0);
    }
    char text[STATUS_PIXEL_TEXT_SIZE];
    // Without an image the readout acts as if the size were 0 x 0, with the last column at -1: 3 -
    // (-1) = +4.
    StatusPixelText(text, 3, 1, nullptr);
    EXPECT_STREQ(text, "X:+4, Y:+2");
    ImageDestroy(image);
}

TEST_F(StatusTextTest, UpperCaseTouchesOnlyLetters)
{
    char text[] = "x:  1, y: 2 [ab-0c-ff] z";
    StringToUpper(text);
    EXPECT_STREQ(text, "X:  1, Y: 2 [AB-0C-FF] Z");
}
