/*
 * Holds the table of numeric box rules and the checks that judge a box's text against them. A
 * caller finds a rule by box name through validatorRule, or walks all rules through
 * validatorRules. It then passes the rule and the text to checkNumber. checkNumber accepts an
 * empty text, hands Signed rules to checkSigned, tests the text with isNumericText, and then
 * rounds and bounds the value by the rule's kind. The table and the compiled pattern are built
 * once and are only read afterwards.
 */
#include "core/settings/Validators.h"

#include <QRegularExpression>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>

namespace {

using enum NumberKind;

// Message texts shared by several rules; each rule holds a pointer to one of them.
constexpr char kNumber[] = "输入应为数字";
constexpr char kBeyond[] = "超过极限值";
constexpr char kSignedA[] = "输入应为-650～650之间的十进制数字";
constexpr char kSignedB[] = "数值应在-650～650之间";

// clang-format off
const std::array<ValidatorRule, 37> kRules{{
    {"Text1", nullptr, Short, 255, "地址码必须为0-255的十进制数", "0", "地址码不能大于255", "0"},
    {"Text2", nullptr, Integer, 360, kNumber, "45", kBeyond, "0"},
    {"Text4", nullptr, Integer, 860, kNumber, "3", kBeyond, "800"},
    {"Text5", nullptr, Integer, 550, kNumber, "550", kBeyond, "550"},
    {"Text7", nullptr, Signed, 650, kSignedA, "", kSignedB, ""},
    {"Text8(0)", "Text8(1)", Short, 255, "地址码必须为0-254的十进制数", "0", "地址码不能大于255", "0"},
    {"Text9", nullptr, Integer, 620, kNumber, "70",
     "Pal制式取值范围最大值为620，Ntsc制式取值范围最大值为520", "70"},
    {"Text12", nullptr, Integer, 480, kNumber, "10", "输入数字太大了", "480"},
    {"Text14(0)", nullptr, Integer, 860, kNumber, "3", kBeyond, "800"},
    {"Text14(1)", nullptr, Integer, 620, kNumber, "100", kBeyond, "500"},
    // The message of an oversized diameter is empty: the box shows only icon and title.
    {"Text15", nullptr, Integer, 960, "输入必须为十进制数", "150", "", "960"},
    {"Text16", nullptr, Integer, 155, kNumber, "100", "亮度参数值范围50～155", "100"},
    {"Text17", nullptr, Integer, 60000, "循环间隔时间必须为0-60000的十进制数", "0",
     "循环间隔时间不能大于60000秒(16.6小时)", "0"},
    {"Text18", nullptr, Integer, 60000, "定时时间必须为十进制数", "0",
     "定时时间不能大于60000秒(16.6小时)", "0"},
    {"Text19", nullptr, Square, 133120, kNumber, "32",
     "字符原形最大点阵不能超过360*360，最大像素不能超过133120", "32"},
    {"Text21", nullptr, Integer, 620, kNumber, "70",
     "Pal制式时，垂直位置的取值范围最大值为620，Ntsc制式时，取值范围最大值为520", "70"},
    {"Text22", nullptr, Integer, 860, kNumber, "80", kBeyond, "860"},
    {"Text23", nullptr, Signed, 650, kSignedA, "", kSignedB, ""},
    {"Text24(0)", nullptr, Square, 96256, kNumber, "32",
     "字符原形最大点阵不能超过310*310，最大像素不能超过96256", "32"},
    {"Text24(1)", nullptr, Signed, 650, kSignedA, "", kSignedB, ""},
    {"Text25(0)", nullptr, Integer, 850, kNumber, "10", kBeyond, "10"},
    {"Text25(1)", nullptr, Integer, 440, kNumber, "80", kBeyond, "440"},
    {"Text28", nullptr, Any, 0, kNumber, "0", nullptr, nullptr},
    {"Text29", nullptr, Integer, 107, kNumber, "0", kBeyond, "0"},
    {"Text30", nullptr, Integer, 323, kNumber, "100", kBeyond, "100"},
    {"Text31", nullptr, Integer, 54, kNumber, "10", kBeyond, "54"},
    {"Text33", nullptr, Integer, 850, kNumber, "480", "数值范围40～855", "850"},
    {"Text34", nullptr, Any, 0, kNumber, "0", nullptr, nullptr},
    {"Text35", nullptr, Any, 0, kNumber, "100", nullptr, nullptr},
    {"Text36", nullptr, Any, 0, kNumber, "0", nullptr, nullptr},
    {"Text37", nullptr, Any, 0, kNumber, "150", nullptr, nullptr},
    {"Text38", nullptr, Integer, 480, kNumber, "270", "数值范围40～480", "270"},
    {"Text39", nullptr, Integer, 700, kNumber, "400", "数值范围40～700", "700"},
    {"Text40", nullptr, Integer, 480, kNumber, "400", "数值范围40～480", "480"},
    {"Text41", nullptr, Integer, 700, kNumber, "400", "数值范围40～700", "700"},
    {"Text42", nullptr, Integer, 480, kNumber, "400", "数值范围40～480", "480"},
    {"Text43", nullptr, Integer, 50000, kNumber, "1", kBeyond, "50000"},
}};
// clang-format on

// The number of a numeric text (isNumericText holds); infinite beyond a double's range.
double valueOf(const QString &text)
{
    // Only called once isNumericText holds, so the trimmed text is read whole and the end pointer
    // is not needed.
    return std::strtod(text.trimmed().toLatin1().constData(), nullptr);
}

// The value rounded to a whole number of the given range; nothing when it overflows.
std::optional<qint64> rounded(double value, qint64 low, qint64 high)
{
    // The default rounding mode takes a half to the even neighbour.
    const double r = std::nearbyint(value);
    // The test is written negated, so a NaN or an infinity fails it and gives nothing. Example for
    // Short: 32767.4 gives 32767, but 32767.6 rounds to 32768 and is refused.
    if (!(r >= double(low) && r <= double(high)))
        return std::nullopt;
    return qint64(r);
}

Verdict checkSigned(const QString &text)
{
    // checkNumber has already accepted an empty text, so front() always finds a character here.
    if (!isNumericText(text)) {
        // A number being typed: its sign, or a sign or digit followed by a number.
        const QChar first = text.front();
        const bool start = first.isDigit() || first == u'+' || first == u'-';
        // Example: "-" alone passes, and "-.5" passes because ".5" is numeric. "1e" fails because
        // "e" is not a number.
        if (start && (text.size() == 1 || isNumericText(text.mid(1))))
            return Verdict::Accept;
        return Verdict::NotNumeric;
    }
    const double value = valueOf(text);
    // The range here is fixed and the rule's limit is not read. The value is compared unrounded,
    // so 650.4 is refused.
    return value >= -650 && value <= 650 ? Verdict::Accept : Verdict::OutOfRange;
}

} // namespace

std::span<const ValidatorRule> validatorRules()
{
    // The span views the static table, so it stays valid for the whole run.
    return kRules;
}

const ValidatorRule *validatorRule(const QString &box)
{
    for (const ValidatorRule &rule : kRules) {
        // Whole names are compared exactly, so indexed boxes must be asked for with their suffix,
        // as "Text8(0)". A name that appears only as alsoOn is not found.
        if (box == QLatin1String(rule.box))
            return &rule;
    }
    return nullptr;
}

bool isNumericText(const QString &text)
{
    // Built on first use. The pattern takes "5.", ".5" and "1e3", but not "." alone or an exponent
    // with no digits. Only spaces and tabs count as blanks.
    static const QRegularExpression number(
        QStringLiteral("^[ \\t]*[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?[ \\t]*$"));
    return number.match(text).hasMatch();
}

Verdict checkNumber(const ValidatorRule &rule, const QString &text)
{
    // An empty text passes whatever the rule's kind.
    if (text.isEmpty())
        return Verdict::Accept;
    if (rule.kind == Signed)
        return checkSigned(text);
    if (!isNumericText(text))
        return Verdict::NotNumeric;
    const double value = valueOf(text);
    constexpr qint64 int32Min = std::numeric_limits<qint32>::min();
    constexpr qint64 int32Max = std::numeric_limits<qint32>::max();
    std::optional<qint64> n;
    switch (rule.kind) {
    // Any rules accept every numeric text without reading their limit, which is 0 in the table.
    case Any:
        return Verdict::Accept;
    case Short:
        // Example with limit 255: 255.4 rounds to 255 and passes, while 255.6 rounds to 256 and
        // fails.
        n = rounded(value, std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max());
        break;
    case Integer:
        n = rounded(value, int32Min, int32Max);
        break;
    case Square:
        // With Text19's limit of 133120, 364 squares to 132496 and passes, while 365 squares to
        // 133225 and is refused. A negative n squares to the same product, so -364 passes too.
        n = rounded(value, int32Min, int32Max);
        // The square is a 32-bit product.
        if (n && *n * *n > int32Max)
            n.reset();
        else if (n)
            n = *n * *n;
        break;
    case Signed:
        // Signed rules returned earlier through checkSigned, so this case only completes the
        // switch.
        break;
    }
    // Only the upper bound is tested, so for example -5 passes an Integer rule with limit 360.
    return n && *n <= rule.limit ? Verdict::Accept : Verdict::OutOfRange;
}
