#include "operations/fonttool/CArrayText.h"

#include <gtest/gtest.h>

TEST(CArrayText, Layout)
{
    const QString set = QStringLiteral("0123\r\n4567");
    const QString full = zk16xBufferText(QByteArray(48, '\0'), charSetOf(set));
    const QString line = QStringLiteral("0x00,").repeated(24);
    EXPECT_EQ(full, QStringLiteral("#include \"stm32f4xx.h\"\r\nuc8 Zk16x[]={\r\n") + line +
                        "\r\n" + line + "//1[1]\r\n};");
    const QString shortText = zk16xBufferText(QByteArray(30, '\x0A'), set);
    EXPECT_TRUE(shortText.endsWith(QStringLiteral("0x0A,").repeated(24) + "\r\n" +
                                   QStringLiteral("0x0A,").repeated(6) + "};"));
    // Line 4 is labelled with the 4th character of the set (line ends removed) and 95 / 32.
    const QString four = zk16xBufferText(QByteArray(96, '\0'), charSetOf(set));
    EXPECT_TRUE(four.contains("//3[2]\r\n"));
    // A set shorter than the line number labels the line without a character.
    EXPECT_TRUE(zk16xBufferText(QByteArray(48, '\0'), "").contains("0x00,//[1]\r\n"));
}

TEST(CArrayText, PicTableLineEnds)
{
    EXPECT_EQ(picHText(QByteArray(28, '\0')),
              "uc8 pic1[]={\r\n" + QStringLiteral("0x00,").repeated(28) + "\r\n};");
    EXPECT_EQ(picHText(QByteArray::fromHex("0AFF")), "uc8 pic1[]={\r\n0x0A,0xFF,};");
}
