#include "platform/InputQueue.h"

#include <QStringList>
#include <gtest/gtest.h>

// The input queue of a network line: what it keeps of the device's bytes, what it drops
// and notes for the log, and the text a server sent last.

namespace {

// What the queue hands on for the log, as the log's lines say it: "RX 88", "NOTE ...".
QStringList handedOn(InputQueue &queue)
{
    QStringList lines;
    queue.handOn(
        [&](const QByteArray &bytes) {
            lines.append(QStringLiteral("RX ") + QString::fromLatin1(bytes.toHex(' ').toUpper()));
        },
        [&](const QString &text) { lines.append(QStringLiteral("NOTE ") + text); });
    return lines;
}

TEST(InputQueue, KeepsTheDevicesBytesUpToItsBoundAndNotesTheRestOnce)
{
    // 4 MiB are kept and logged; the 3 bytes past them are dropped, and once the queue is
    // taken one note says how many. Another flood after it is noted on its own.
    InputQueue queue;
    queue.add("\x88");
    EXPECT_EQ(handedOn(queue), QStringList{QStringLiteral("RX 88")});
    queue.add(QByteArray(InputQueue::kMostBytes - 2, 'x'));
    queue.add("yyyy");
    EXPECT_TRUE(queue.full());
    queue.add("z");
    EXPECT_EQ(queue.size(), InputQueue::kMostBytes);
    const QStringList logged = handedOn(queue);
    ASSERT_EQ(logged.size(), 1);
    EXPECT_EQ(logged[0].size(), 3 + 3 * (InputQueue::kMostBytes - 1) - 1); // "RX " and the bytes
    EXPECT_TRUE(logged[0].endsWith(QStringLiteral("78 79"))) << logged[0].right(20).toStdString();
    const QByteArray taken = queue.takeAll();
    EXPECT_EQ(taken.size(), InputQueue::kMostBytes);
    EXPECT_EQ(taken.left(2), QByteArray("\x88x"));
    EXPECT_EQ(taken.right(2), QByteArray("xy"));
    EXPECT_EQ(handedOn(queue),
              QStringList{QStringLiteral("NOTE 4 bytes dropped, past the 4194304 the input queue holds")});
    EXPECT_TRUE(queue.isEmpty());

    queue.add(QByteArray(InputQueue::kMostBytes, 'x'));
    queue.add("x");
    handedOn(queue);
    queue.clear();
    EXPECT_EQ(handedOn(queue),
              QStringList{QStringLiteral("NOTE 1 byte dropped, past the 4194304 the input queue holds")});
    queue.clear();
    EXPECT_EQ(handedOn(queue), QStringList());
}

TEST(InputQueue, DroppedBytesAreLoggedAsReadWithWhy)
{
    // Bytes that are not the device's for the queue: logged as read, then one note for
    // those dropped together for the same reason, in their place among the device's.
    const QString before = QStringLiteral("from before the server's first answer");
    const QString purge = QStringLiteral("from before the server's answer to the purge");
    struct Step
    {
        QByteArray bytes;
        QString dropped; // why; empty: the device's
    };
    struct Case
    {
        const char *what;
        QList<Step> steps;
        QStringList logged;
        QByteArray kept;
    };
    const QList<Case> cases = {
        {"one byte", {{"\x88", before}}, {"RX 88", "NOTE 1 byte dropped, " + before}, {}},
        {"dropped in parts, then the device's",
         {{"\x77", before}, {"\xff\x55", before}, {"\x88", {}}},
         {"RX 77 FF 55", "NOTE 3 bytes dropped, " + before, "RX 88"},
         "\x88"},
        {"for two reasons",
         {{"\x01", before}, {"\x02", purge}},
         {"RX 01", "NOTE 1 byte dropped, " + before, "RX 02", "NOTE 1 byte dropped, " + purge},
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        InputQueue queue;
        for (const Step &step : c.steps) {
            if (step.dropped.isEmpty())
                queue.add(step.bytes);
            else
                queue.drop(step.bytes, step.dropped);
        }
        EXPECT_EQ(handedOn(queue).join(u'|').toStdString(), c.logged.join(u'|').toStdString());
        EXPECT_EQ(queue.takeAll(), c.kept);
    }

    // A flood of dropped bytes is logged no further than the queue's bound.
    InputQueue queue;
    queue.drop(QByteArray(InputQueue::kMostBytes, 'x'), before);
    queue.drop("xx", before);
    const QStringList logged = handedOn(queue);
    ASSERT_EQ(logged.size(), 2);
    EXPECT_EQ(logged[0].size(), 3 + 3 * InputQueue::kMostBytes - 1);
    EXPECT_EQ(logged[1], "NOTE 4194306 bytes dropped, " + before + " (the first 4194304 logged)");
}

TEST(InputQueue, LastTextIsThePrintableEndOfWhatCame)
{
    // The text after the last byte that is none, kept or dropped, across reads, when it
    // ends a line; blanks and line ends as single spaces; cut to 80 characters.
    const QByteArray line = "Device open failure: Value or file not found\r\n";
    struct Case
    {
        const char *what;
        QList<QByteArray> reads;
        bool dropped;
        QString text;
    };
    const QByteArray eighty(80, 'a');
    const QList<Case> cases = {
        {"a line", {line}, false, QString::fromLatin1(line).trimmed()},
        {"a line dropped, split", {line.left(10), line.mid(10)}, true,
         QString::fromLatin1(line).trimmed()},
        {"after a reply", {"\x88" + line}, false, QString::fromLatin1(line).trimmed()},
        {"a reply after it", {line, "\x88"}, false, {}},
        {"two lines, a blank after them", {"\x88 login:\r\n\r\n  bye\n "}, false,
         QStringLiteral("login: bye")},
        {"no line end", {"Device open failure"}, false, {}},
        {"a reply of letters", {"\x88\x55\x55"}, false, {}},
        {"eighty characters", {eighty + "\n"}, false, QString::fromLatin1(eighty)},
        {"more", {eighty + "bc\n"}, false, QString::fromLatin1(eighty) + QChar(0x2026)},
        {"much more, in parts", {eighty, QByteArray(1000, 'b'), "\r\n"}, false,
         QString::fromLatin1(eighty) + QChar(0x2026)},
        {"nothing", {}, false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        InputQueue queue;
        for (const QByteArray &read : c.reads) {
            if (c.dropped)
                queue.drop(read, QStringLiteral("from before"));
            else
                queue.add(read);
        }
        EXPECT_EQ(queue.lastText().toStdString(), c.text.toStdString());
        queue.reset();
        EXPECT_EQ(queue.lastText(), QString());
    }
}

} // namespace
