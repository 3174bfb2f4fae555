/*
 * Tests the GB2312 code strings against a table of texts and their expected digits, then the FF
 * line-break form, then texts as a Qt box gives them, passed through withCrLf. Every converted
 * table text is also checked for an even digit count, so the byte pairs stay aligned.
 */
#include "core/captions/GbHex.h"

#include <QList>
#include <gtest/gtest.h>

namespace {

struct Case
{
    const char *what;
    // A QString rather than a C string, so that cases can hold controls built from QChar, NUL
    // among them.
    QString text;
    const char *digits;
};

// The literals in this file are UTF-8; fromUtf8 turns them into QString.
QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

TEST(GbHex, CodeStrings)
{
    const QList<Case> cases = {
        {"empty", QString(), ""},
        {"ASCII as full-width, trailing blanks and line end dropped", u("AB  \r\n"), "A3C1A3C2"},
        {"leading blanks stay", u("  A"), "A1A1A1A1A3C1"},
        {"inner line break is two A1 bytes", u("中\r\n文"), "D6D0A1A1CEC4"},
        {"blanks only are kept", u("   "), "A1A1A1A1A1A1"},
        {"blanks and line ends only are kept", u(" \r\n"), "A1A1A1A1"},
        {"GB2312", u("啊中"), "B0A1D6D0"},
        {"full-width and ASCII alike", u("Ａ"), "A3C1"},
        {"full-width digit and ASCII digit alike", u("８8"), "A3B8A3B8"},
        {"digit zero and tilde", u("0~"), "A3B0A3FE"},
        {"full-width blank is a character, not a blank", u("A　"), "A3C1A1A1"},
        {"GBK-only characters", u("們啰"), "828386AA"},
        {"controls 17 to 31 and DEL as full-width", QString(QChar(17)) + QChar(31) + QChar(127),
         "A391A39FA3FF"},
        // A single-byte code is always two digits, so later pairs never shift.
        {"a tab is 09", u("A\t"), "A3C109"},
        {"controls 0 to 16", QString(QChar(0)) + QChar(15) + QChar(16) + u("A"), "000F10A3C1"},
        {"the euro sign is its own byte", u("€"), "80"},
        {"what code page 936 cannot encode is ?", u("😀ÿ"), "A3BFA3BF"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString digits = Get_GbHex(c.text);
        // Compared as std::string, so a failure prints both digit strings.
        EXPECT_EQ(digits.toStdString(), c.digits);
        // An odd count would shift every later byte pair.
        EXPECT_EQ(digits.size() % 2, 0);
    }
}

TEST(GbHex, LineBreaksAsFF)
{
    // The CR LF pair becomes the one byte FF instead of the two bytes A1 A1.
    EXPECT_EQ(Get_GbHexFF(u("中\r\n文")), QStringLiteral("D6D0FFCEC4"));
    // A lone CR or LF is no line break: each stays the byte A1.
    EXPECT_EQ(Get_GbHexFF(u("A\rB\nC")), QStringLiteral("A3C1A1A3C2A1A3C3"));
    // The FF form drops trailing blanks just as Get_GbHex does.
    EXPECT_EQ(Get_GbHexFF(u("A  ")), QStringLiteral("A3C1"));
    EXPECT_EQ(Get_GbHexFF(QString()), QString());
}

TEST(GbHex, QtBoxTextGetsWindowsLineBreaks)
{
    // What a Qt box gives for 中, line break, 文.
    EXPECT_EQ(Get_GbHex(withCrLf(u("中\n文"))), QStringLiteral("D6D0A1A1CEC4"));
    // An existing CR LF stays a single pair rather than turning into CR CR LF.
    EXPECT_EQ(withCrLf(u("a\r\nb\nc")), u("a\r\nb\r\nc"));
    // The LF from the Qt box becomes CR LF, which the FF form then turns into FF.
    EXPECT_EQ(Get_GbHexFF(withCrLf(u("中\n文"))), QStringLiteral("D6D0FFCEC4"));
}

} // namespace
