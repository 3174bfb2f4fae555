/*
 * Checks parse on good and bad texts, including that a refused text leaves the settings untouched,
 * and checks nsPerChar against bits per character counted by hand.
 */
#include "platform/LineSettings.h"

#include "platform/SerialControl.h"

#include <gtest/gtest.h>

namespace {

using P = LineSettings::Parity;
using S = LineSettings::StopBits;

TEST(LineSettings, TextsAndWhatTheyGive)
{
    struct Case
    {
        const char *text;
        int error;
        LineSettings settings; // when there is no error
    };
    const Case cases[] = {
        {"9600,N,8,1", 0, {9600, P::None, 8, S::One}},
        {"115200", 0, {115200, P::None, 8, S::One}},
        {" 19200 , e , 7 , 2 ", 0, {19200, P::Even, 7, S::Two}},
        {"1200,O,5,1.5", 0, {1200, P::Odd, 5, S::OneAndHalf}},
        {"2400,M,6,1", 0, {2400, P::Mark, 6, S::One}},
        {"4800,S,8,1", 0, {4800, P::Space, 8, S::One}},
        {"", ComError::BadRate, {}},
        {"fast,N,8,1", ComError::BadRate, {}},
        {"-9600,N,8,1", ComError::BadRate, {}},
        {"9600,X,8,1", ComError::SetStateFailed, {}},
        {"9600,,8,1", ComError::SetStateFailed, {}},
        {"9600,N,9,1", ComError::BadByteSize, {}},
        {"9600,N,4,1", ComError::BadByteSize, {}},
        {"9600,N,8,3", ComError::SetStateFailed, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // Every starting value differs from the defaults. This shows that a text like "115200"
        // fills the fields it leaves out with defaults rather than keeping these, and that an
        // error leaves all four as they were.
        LineSettings read{300, P::Odd, 5, S::Two};
        const LineSettings before = read;
        EXPECT_EQ(LineSettings::parse(QString::fromLatin1(c.text), &read), c.error);
        EXPECT_EQ(read, c.error == 0 ? c.settings : before);
    }
}

TEST(LineSettings, CharacterTimeCountsEveryBit)
{
    // Start bit, data bits, parity, stop bits.
    struct Case
    {
        LineSettings settings;
        double ns;
    };
    // For example, Odd parity with 5 data bits and 1.5 stop bits is 1 + 5 + 1 + 1.5 = 8.5 bits per
    // character.
    const Case cases[] = {
        {{9600, P::None, 8, S::One}, 10 * 1e9 / 9600},
        {{4800, P::Even, 8, S::One}, 11 * 1e9 / 4800},
        {{19200, P::None, 8, S::Two}, 11 * 1e9 / 19200},
        {{1200, P::Odd, 5, S::OneAndHalf}, 8.5 * 1e9 / 1200},
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(c.settings.nsPerChar(), c.ns) << c.settings.rate;
}

} // namespace
