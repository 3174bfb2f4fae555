/*
 * Runs the reticle panel against a fake serial control whose responder answers every write with
 * the fixture's `reply` as one chunk, or with nothing when `reply` is empty. Each test clicks
 * panel controls by object name and checks the frames written (`wire()`), the messages shown,
 * Label41, the echo box Text32 and how often the port opened and closed. SetUp loads the form and
 * then calls forget(), and tests call forget() again between cases, so each check sees only the
 * writes, messages and counts of its own clicks. record() builds the 29-byte read-back replies
 * that Command25 parses.
 */
#include "testing/fixtures/FormFixture.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

// The reticle panel's requests over the fake serial control: the bytes on the wire,
// the replies' messages, the read-back into the boxes, and the boxes refused before
// the port opens.

namespace {

using Chunks = QList<FakeSerialControl::Chunk>;

class ReticlePanel : public FormFixture
{
protected:
    void SetUp() override
    {
        FormFixture::SetUp();
        // Installed before load(), so any request made while the form starts is answered too; an
        // empty `reply` models a silent device.
        comm.setResponder([this](const QByteArray &, const QString &) {
            return reply.isEmpty() ? Chunks{} : Chunks{{5, reply}};
        });
        load();
        // Discards what load() left behind, so each test starts with no messages, no writes, zero
        // opens and closes and an empty echo box.
        forget();
    }
    void forget()
    {
        messages.clear();
        comm.forgetWrites();
        comm.opens = comm.closes = 0;
        // The panel writes each frame it sends into Text32 in hex; clearing it lets echo() show
        // only the frame of the next click.
        ctl<QPlainTextEdit>("Text32")->setPlainText(QString());
    }

    // All frames written since the last forget(), back to back in lower-case hex; two clicks give
    // two frames in one string, as in DeleteAndSaveFollowThePointCastFlag.
    QByteArray wire() const { return comm.written().toHex(); }
    QString echo() const { return ctl<QPlainTextEdit>("Text32")->toPlainText(); }
    // After confirm, delete, save and OK this shows the device's answer in hex, e.g. "88"; arrows
    // leave it alone and the read-back empties it.
    QString label41() const { return ctl<QLabel>("Label41")->text(); }
    // With point-cast chosen, the delete, save and read-back frames no longer carry ff right after
    // the command byte.
    void pointCast() { ctl<QRadioButton>("Option6(1)")->click(); }
    // The eight parameter boxes in their wire order.
    QStringList boxes() const
    {
        QStringList texts;
        for (const QLineEdit *box :
             {ctl<QLineEdit>("Text33"), ctl<QLineEdit>("Text38"), ctl<QLineEdit>("Text39"),
              ctl<QLineEdit>("Text40"), ctl<QLineEdit>("Text2"), ctl<QLineEdit>("Text41"),
              ctl<QLineEdit>("Text42"), ctl<QLineEdit>("Text15")})
            texts.append(box->text());
        return texts;
    }
    // A read-back record: the eight values, the type word, five unused words, the XOR.
    static QByteArray record(const std::array<int, 8> &values, int type)
    {
        // Each value goes in as two bytes, high first, so 320 becomes 01 40; with the type word
        // and ten filler bytes that is 28 bytes, and their XOR is appended as byte 28, making 29.
        QByteArray r;
        for (const int v : values)
            r.append(char(v >> 8)).append(char(v & 0xFF));
        r.append(char(type >> 8)).append(char(type & 0xFF));
        r.append(QByteArray::fromHex("0102030405060708090a"));
        std::uint8_t x = 0;
        for (const char c : r)
            x ^= std::uint8_t(c);
        return r.append(char(x));
    }

    // Default answer 0x88, which every test here treats as success: no message, and Label41 reads
    // "88".
    QByteArray reply = QByteArray::fromHex("88");
};

TEST_F(ReticlePanel, ConfirmRightAfterStartUpSendsEveryBox)
{
    // Type 17 with all eight boxes, the disabled rectangle and circle boxes included.
    ASSERT_FALSE(ctl<QLineEdit>("Text41")->isEnabled());
    ctl<QPushButton>("Command15")->click();
    // The start-up values follow 5a5b73ff as two-byte words, 01e0 = 480 first and 002d = 45 fifth
    // from Text2, then the type byte 11 = 17 and one last byte.
    EXPECT_EQ(wire(), "5a5b73ff01e0010401900190002d012c012c009611c3");
    EXPECT_EQ(label41(), "88");
    EXPECT_TRUE(messages.shown.isEmpty());
    // The echo is the same frame in upper-case hex, each byte followed by a space, the last one
    // included.
    EXPECT_EQ(echo(), QStringLiteral("5A 5B 73 FF 01 E0 01 04 01 90 01 90 00 2D 01 2C 01 2C 00 96 "
                                     "11 C3 "));
    EXPECT_EQ(comm.closes, 1);
    EXPECT_FALSE(comm.PortOpen());
}

TEST_F(ReticlePanel, SetDeleteAndSaveNameTheirFailure)
{
    struct Case
    {
        const char *name;
        const char *button;
        const char *failure;
    };
    const QList<Case> cases = {
        {"确认", "Command15", "通信错误或输入非法参数！"},
        {"删除图形", "Command21(0)", "通信错误或当前无图形显示！"},
        {"保存图形", "Command21(1)", "通信错误或当前无图形显示！"},
        {"OK", "Command29(0)", "通信错误！"},
    };
    for (const auto &c : cases) {
        // Only 88 counts as done; 77, 55 and no answer at all each show the button's failure text.
        for (const char *answer : {"88", "77", "55", ""}) {
            SCOPED_TRACE(std::string(c.name) + " " + answer);
            forget();
            reply = QByteArray::fromHex(answer);
            ctl<QPushButton>(QString::fromLatin1(c.button))->click();
            const bool done = QByteArray(answer) == "88";
            EXPECT_EQ(messages.texts(),
                      done ? QStringList() : QStringList{QString::fromUtf8(c.failure)});
            if (!done) {
                // Failures show a plain message with no icon and no title, unlike the critical
                // "错误" box shown for refused input.
                EXPECT_EQ(messages.shown[0].icon, MsgIcon::None);
                EXPECT_TRUE(messages.shown[0].title.isEmpty());
            }
            // Label41 mirrors whatever came back in hex, and is empty when the device stays
            // silent.
            EXPECT_EQ(label41(), QString::fromLatin1(answer));
            // Each click opens and closes the port once, whatever the answer.
            EXPECT_EQ(comm.closes, 1);
            EXPECT_FALSE(echo().isEmpty());
        }
    }
}

TEST_F(ReticlePanel, DeleteAndSaveFollowThePointCastFlag)
{
    ctl<QPushButton>("Command21(1)")->click();
    ctl<QPushButton>("Command21(0)")->click();
    // Without point-cast the two frames differ only after ff: save sends 01 and delete 00.
    EXPECT_EQ(wire(), "5a5b76ff01895a5b76ff0088");
    forget();
    pointCast();
    ctl<QPushButton>("Command21(1)")->click();
    // With point-cast the ff is replaced by several bytes, so the save frame is longer.
    EXPECT_EQ(wire(), "5a5b76030001020176");
}

TEST_F(ReticlePanel, BoxWithoutAWordIsRefusedBeforeThePortOpens)
{
    // The validators leave empty and negative texts in place.
    const QList<std::pair<QLineEdit *, const char *>> cases = {
        {ctl<QLineEdit>("Text33"), "中心X"},
        {ctl<QLineEdit>("Text40"), "十字高"},
        {ctl<QLineEdit>("Text2"), "附角度线"},
        {ctl<QLineEdit>("Text15"), "圆形直径"}};
    for (const auto &[box, field] : cases) {
        for (const char *text : {"", "-5"}) {
            SCOPED_TRACE(std::string(field) + " '" + text + "'");
            forget();
            // The original text is put back at the end of each case, so the next case fails only
            // on its own box.
            const QString before = box->text();
            box->setText(QString::fromLatin1(text));
            ctl<QPushButton>("Command15")->click();
            ASSERT_EQ(messages.shown.size(), 1);
            EXPECT_EQ(messages.shown[0].text,
                      QString::fromUtf8(field) + QStringLiteral("必须为0-32767的十进制数"));
            EXPECT_EQ(messages.shown[0].title, QStringLiteral("错误"));
            EXPECT_EQ(messages.shown[0].icon, MsgIcon::Critical);
            // The refusal comes before the port opens: no opens and no writes at all.
            EXPECT_EQ(comm.opens, 0);
            EXPECT_TRUE(comm.writes.isEmpty());
            box->setText(before);
        }
    }
    // "  操控当前图形" names no type: nothing is sent.
    forget();
    // After load() the list is disabled; enabling it makes index 0 count as chosen, and that entry
    // names no type.
    ctl<QComboBox>("Combo4")->setEnabled(true);
    setListIndex(ctl<QComboBox>("Combo4"), 0);
    ctl<QPushButton>("Command15")->click();
    EXPECT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown.value(0).title, QStringLiteral("错误"));
    EXPECT_EQ(comm.opens, 0);
    // The step box of the arrows, and the measurement boxes.
    forget();
    ctl<QLineEdit>("Text12")->setText(QString());
    // Text12 is the step of the arrow buttons and Text43 is read by Command29(0); each empty box
    // stops its own request, and the message names its own range, 0-32767 or 0-50000.
    ctl<QPushButton>("Command34(1)")->click();
    ctl<QLineEdit>("Text43")->setText(QString());
    ctl<QPushButton>("Command29(0)")->click();
    EXPECT_EQ(messages.texts(), (QStringList{QStringLiteral("移动/缩放步长必须为0-32767的十进制数"),
                                             QStringLiteral("倍率必须为0-50000的十进制数")}));
    EXPECT_EQ(comm.opens, 0);
}

TEST_F(ReticlePanel, ArrowsCarryModeDirectionAndStep)
{
    ctl<QPushButton>("Command34(1)")->click(); // "→" moving by the design's 10
    EXPECT_EQ(wire(), "5a5b74ff0001000a81");
    for (int mode = 0; mode < 5; ++mode) {
        ctl<QRadioButton>(QStringLiteral("Option5(%1)").arg(mode))->setChecked(true);
        for (int direction = 0; direction < 4; ++direction) {
            // Trace value mode*10+direction, e.g. 23 for mode 2, direction 3.
            SCOPED_TRACE(mode * 10 + direction);
            forget();
            ctl<QLineEdit>("Text12")->setText(QStringLiteral("25"));
            ctl<QPushButton>(QStringLiteral("Command34(%1)").arg(direction))->click();
            ASSERT_EQ(comm.writes.size(), 1);
            const QByteArray w = comm.writes[0].bytes;
            // Only the first eight bytes are compared: bytes 4 and 5 hold mode and direction,
            // bytes 6 and 7 the step 25 = 0x0019; the final byte is left out.
            EXPECT_EQ(w.left(8).toHex(), QByteArray::fromHex("5a5b74ff").toHex() +
                                             QByteArray::number(mode).rightJustified(2, '0') +
                                             QByteArray::number(direction).rightJustified(2, '0') +
                                             "0019");
        }
    }
    forget();
    // forget() does not touch Text12, so it still reads 25 from the loop and the step word is
    // 0019.
    ctl<QRadioButton>("Option5(2)")->setChecked(true);
    ctl<QPushButton>("Command34(1)")->click();
    EXPECT_EQ(wire(), "5a5b74ff0201001990");
}

TEST_F(ReticlePanel, ArrowRepliesGoToComMB)
{
    const QList<std::pair<const char *, const char *>> cases = {
        {"88", nullptr},
        {"77", "已是极限数据，或数据非法，但通信正常！"},
        {"99", "数据通信错误！"},
        {"55", "对象无效！"},
        {"", "设备无任何回应，通信错误，检查通信连接线、COM端口号及通信波特率！"},
    };
    for (const auto &[answer, text] : cases) {
        SCOPED_TRACE(answer);
        forget();
        // A marker text shows that none of these arrow replies reaches Label41.
        ctl<QLabel>("Label41")->setText(QStringLiteral("kept"));
        reply = QByteArray::fromHex(answer);
        ctl<QPushButton>("Command34(3)")->click();
        EXPECT_EQ(messages.texts(), text ? QStringList{QString::fromUtf8(text)} : QStringList());
        EXPECT_EQ(label41(), QStringLiteral("kept"));
        EXPECT_EQ(comm.closes, 1);
        // Direction 3 with the start-up step 10 gives 00 03 00 0A, and the frame is echoed
        // whatever the answer.
        EXPECT_EQ(echo(), QStringLiteral("5A 5B 74 FF 00 03 00 0A 83 "));
    }
}

TEST_F(ReticlePanel, ReadBackFillsTheBoxesAndTheType)
{
    reply = record({100, 200, 300, 320, 90, 250, 260, 140}, 14); // "14.圆形 + 矩形"
    ctl<QLabel>("Label41")->setText(QStringLiteral("kept"));
    ctl<QPushButton>("Command25")->click();
    EXPECT_EQ(wire(), "5a5b77ff89");
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join(u'|').toStdString();
    EXPECT_EQ(boxes(), (QStringList{"100", "200", "300", "320", "90", "250", "260", "140"}));
    // Type word 14 selects list index 15: index 0 is the entry with no type and type n sits at
    // index n+1.
    EXPECT_EQ(ctl<QComboBox>("Combo4")->currentIndex(), 15);
    // The caption names the type even while the list is disabled; the boxes then keep
    // the row of the types 0 to 3.
    EXPECT_EQ(ctl<QGroupBox>("Frame12")->title(), QStringLiteral("画图：.圆形 + 矩形"));
    EXPECT_TRUE(ctl<QLineEdit>("Text39")->isEnabled());
    EXPECT_FALSE(ctl<QLineEdit>("Text15")->isEnabled());
    EXPECT_TRUE(label41().isEmpty()) << "emptied, not set from the record";
    EXPECT_EQ(echo(), QStringLiteral("5A 5B 77 FF 89 "));
    EXPECT_EQ(comm.closes, 1);

    // Point-cast, with the list enabled: its type choice runs.
    forget();
    pointCast();
    ctl<QComboBox>("Combo4")->setEnabled(true);
    reply = record({480, 260, 400, 400, 45, 300, 300, 150}, 9); // "9.圆形"
    ctl<QPushButton>("Command25")->click();
    EXPECT_EQ(wire(), "5a5b770300010276");
    // The caption takes the item text from its third character, so "9.圆形" gives "圆形"; the enabled
    // boxes switch to those of type 9.
    EXPECT_EQ(ctl<QGroupBox>("Frame12")->title(), QStringLiteral("画图：圆形"));
    EXPECT_FALSE(ctl<QLineEdit>("Text39")->isEnabled());
    EXPECT_TRUE(ctl<QLineEdit>("Text15")->isEnabled());
}

TEST_F(ReticlePanel, BadReadBackChangesNoBox)
{
    const QByteArray good = record({100, 200, 300, 320, 90, 250, 260, 140}, 14);
    QByteArray changed = good;
    // Flips bit 4 of byte 5, the low byte of the third value, so 300 reads as 316 while the XOR
    // byte still fits 300.
    changed[5] = char(changed[5] ^ 0x10);
    // Each case fails for one reason: a data byte or the check byte no longer matching the XOR, 28
    // bytes with no check byte, no answer, type 19 beyond the types 0 to 18, or 32768, one past
    // the boxes' 0-32767.
    QList<std::pair<const char *, QByteArray>> cases = {
        {"one byte changed", changed},
        {"check byte wrong", good.left(28) + char(good.at(28) ^ 1)},
        {"short", good.left(28)},
        {"none", QByteArray()},
        {"type 19", record({100, 200, 300, 320, 90, 250, 260, 140}, 19)},
        {"word 32768", record({100, 200, 300, 320, 90, 250, 260, 32768}, 14)},
    };
    const QStringList before = boxes();
    const QString caption = ctl<QGroupBox>("Frame12")->title();
    for (const auto &[name, bytes] : cases) {
        SCOPED_TRACE(name);
        forget();
        reply = bytes;
        ctl<QPushButton>("Command25")->click();
        EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("读出错！")});
        EXPECT_EQ(messages.shown.value(0).icon, MsgIcon::None);
        EXPECT_EQ(boxes(), before);
        // Index 18 is type 17, where load() left the list, so a bad record moves nothing.
        EXPECT_EQ(ctl<QComboBox>("Combo4")->currentIndex(), 18);
        EXPECT_EQ(ctl<QGroupBox>("Frame12")->title(), caption);
        EXPECT_EQ(comm.closes, 1);
    }
}

TEST_F(ReticlePanel, TypeListDropsDownAboveTheTestMenu)
{
    ctl<QPushButton>("Command31")->click();
    const QGroupBox *menu = ctl<QGroupBox>("Frame22");
    EXPECT_TRUE(ctl<QComboBox>("Combo4")->isEnabled());
    // Design units divide by 15 into pixels, in integer division: the list sits 2000/15 = 133
    // right of and 850/15 = 56 above Frame22's corner, 3000/15 = 200 wide.
    EXPECT_EQ(ctl<QComboBox>("Combo4")->geometry().topLeft(),
              QPoint(menu->x() + 2000 / 15, menu->y() - 850 / 15));
    EXPECT_EQ(ctl<QComboBox>("Combo4")->width(), 3000 / 15);
    EXPECT_FALSE(ctl<QComboBox>("Combo4")->isVisibleTo(form.get()));
    ctl<QComboBox>("Combo4")->hidePopup();
    // Every entry names its type in the caption.
    for (int index = 0; index < ctl<QComboBox>("Combo4")->count(); ++index) {
        setListIndex(ctl<QComboBox>("Combo4"), index);
        // The caption drops the item's first two characters, e.g. "14.圆形 + 矩形" gives ".圆形 + 矩形".
        EXPECT_EQ(ctl<QGroupBox>("Frame12")->title(),
                  QStringLiteral("画图：") + ctl<QComboBox>("Combo4")->itemText(index).mid(2));
    }
    EXPECT_EQ(ctl<QGroupBox>("Frame12")->title(), QStringLiteral("画图：.圆形 + 矩形 + 刻度十字"));
    // Choosing types only changes the form; the port is never opened.
    EXPECT_EQ(comm.opens, 0);
}

TEST_F(ReticlePanel, DrawingRequestChecksTheShape)
{
    // The test panel's start values: X0 0, Y0 118, X1 15, Y1 400, the lower option.
    form->pictures().Fs_DrawGraph();
    EXPECT_EQ(wire(), "5a5b83ff00000076000f01900096011210");
    EXPECT_EQ(label41(), "88");
    EXPECT_TRUE(echo().isEmpty()) << "not echoed";
    forget();
    ctl<QComboBox>("Combo4")->setEnabled(true);
    // With the list enabled and index 0 chosen, the shape check refuses the request with the
    // rectangle message while X0 is still 0, before the port opens.
    setListIndex(ctl<QComboBox>("Combo4"), 0);
    form->pictures().Fs_DrawGraph();
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("矩形的W不能大于2倍的X0")});
    EXPECT_EQ(comm.opens, 0);
    forget();
    reply = QByteArray::fromHex("77");
    ctl<QLineEdit>("Text34")->setText(QStringLiteral("100"));
    ctl<QRadioButton>("Option3(0)")->setChecked(true);
    setListIndex(ctl<QComboBox>("Combo4"), 2);
    form->pictures().Fs_DrawGraph();
    // Bytes 14 and 15 of the frame hold 0002 for list index 2, and the 77 reply brings the confirm
    // failure text.
    EXPECT_EQ(comm.writes.value(0).bytes.mid(14, 2).toHex(), "0002");
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("通信错误或输入非法参数！")});
}

} // namespace
