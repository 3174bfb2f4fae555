#include "operations/fonttool/FontFrames.h"
#include "operations/fonttool/GlyphBits.h"
#include "operations/fonttool/GlyphGrid.h"
#include "operations/fonttool/Zk16xSet.h"
#include "platform/TextFile.h"
#include "port/ComLink.h"
#include "testing/FakeSerialControl.h"
#include "testing/LargeFiles.h"
#include "testing/MessageRecorder.h"
#include "testing/VirtualClock.h"
#include "testing/fixtures/ComLinkPort.h"
#include "windows/form3/Form3.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

constexpr auto Cyan = GridColour::Cyan;
constexpr auto Black = GridColour::Black;

struct Form3Fixture : ::testing::Test
{
    VirtualClock clock;
    FakeSerialControl comm{clock};
    ComLink link{comm};
    ComLinkPort linkPort{link};
    MessageRecorder messages;
    QTemporaryDir home;
    std::unique_ptr<Form3> form;

    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        qputenv("TEMVANE_HOME", home.path().toUtf8());
        form = std::make_unique<Form3>(linkPort);
    }
    void TearDown() override
    {
        form.reset();
        qunsetenv("TEMVANE_HOME");
    }

    QString zkPath() const { return home.filePath(QStringLiteral("zk16x.bin")); }
    void writeZk(const QByteArray &bytes)
    {
        QFile file(zkPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QByteArray readZk()
    {
        QFile file(zkPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The colours of the 16 cells of a grid row.
    QList<std::uint32_t> row(int r) const
    {
        QList<std::uint32_t> colours;
        for (int c = 0; c < 16; ++c)
            colours.append(form->cellColour(16 * r + c));
        return colours;
    }
    // A drag with the mouse pressed on cell `from` and moved over the cells `over`.
    void drag(int from, const QList<int> &over)
    {
        QLabel *start = form->Label26[from];
        const QPointF inside(4, 4);
        auto send = [&](QEvent::Type type, QLabel *target, Qt::MouseButtons buttons) {
            const QPointF global = target->mapToGlobal(inside);
            QMouseEvent event(type, start->mapFromGlobal(global), global, Qt::LeftButton, buttons,
                              Qt::NoModifier);
            QApplication::sendEvent(start, &event);
        };
        send(QEvent::MouseButtonPress, start, Qt::LeftButton);
        for (int cell : over)
            send(QEvent::MouseMove, form->Label26[cell], Qt::LeftButton);
        send(QEvent::MouseButtonRelease, form->Label26[over.isEmpty() ? from : over.last()],
             Qt::NoButton);
    }
};

TEST_F(Form3Fixture, AFreshWindow)
{
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Form3"));
    for (int i = 0; i < 384; ++i) {
        ASSERT_NE(form->Label26[i], nullptr) << i;
        ASSERT_EQ(form->cellColour(i), Black) << i;
        ASSERT_EQ(form->Label26[i]->isHidden(), i >= 256) << i;
    }
    // Row r, column c at 90 + 150 c, 170 + 150 r twips in the frame.
    EXPECT_EQ(form->Label26[16 * 2 + 3]->geometry(), QRect(36, 31, 9, 9));
    EXPECT_FALSE(form->Command2[0]->isEnabled());
    EXPECT_FALSE(form->Command2[1]->isEnabled());
    EXPECT_EQ(form->Combo1->currentText(), QStringLiteral("Courier New CE"));
    EXPECT_EQ(form->Text2->toPlainText().size(), 288);
    EXPECT_EQ(form->Text3->text(), QStringLiteral("0"));
    EXPECT_TRUE(form->Option1[0]->isChecked());
    EXPECT_TRUE(form->ZkBuf.isEmpty());
    EXPECT_EQ(form->ZkGlyphNo, 0);
    for (const char *name :
         {"Command3(0)", "Command3(1)", "Command3(2)", "Command14", "Command8", "Command12",
          "Command1", "Command15", "Command13", "Command10", "Picture1", "Picture2", "Text1",
          "Text4", "Text5", "Check1", "Label3", "Label2"})
        EXPECT_TRUE(form->controls().contains(QString::fromLatin1(name))) << name;
}

TEST_F(Form3Fixture, LoadStepPaintWriteBackAndSave)
{
    // Three glyphs; row 0 of glyph 1 is 80 01.
    QByteArray original(96, '\0');
    original[32] = char(0x80);
    original[33] = char(0x01);
    writeZk(original);

    form->Command4_Click();
    EXPECT_TRUE(form->Command2[0]->isEnabled());
    EXPECT_TRUE(form->Command2[1]->isEnabled());
    EXPECT_EQ(form->ZkBuf, original);
    EXPECT_EQ(row(0), QList<std::uint32_t>(16, Black)) << "loading shows no glyph";

    form->Command2_Click(1); // "-" at 0: nothing
    EXPECT_EQ(form->Text3->text(), QStringLiteral("0"));
    form->Command2_Click(0); // "+": glyph 1
    EXPECT_EQ(form->Text3->text(), QStringLiteral("1"));
    QList<std::uint32_t> expected(16, Black);
    expected[0] = expected[15] = Cyan;
    EXPECT_EQ(row(0), expected);
    form->Command2_Click(0);
    form->Command2_Click(0); // stops at the last glyph, 2
    EXPECT_EQ(form->Text3->text(), QStringLiteral("2"));
    EXPECT_EQ(form->ZkGlyphNo, 2);
    EXPECT_EQ(row(0), QList<std::uint32_t>(16, Black));
    form->Command2_Click(1);
    EXPECT_EQ(form->Text3->text(), QStringLiteral("1"));

    // Paint row 1, columns 0 to 2 with "绿"; the press alone paints nothing.
    form->show();
    drag(16, {});
    EXPECT_EQ(form->cellColour(16), Black);
    drag(16, {16, 17, 18});
    EXPECT_EQ(row(1).mid(0, 4), (QList<std::uint32_t>{Cyan, Cyan, Cyan, Black}));
    // Clear column 0 of row 0 with "黑", dragging from a cell of another row.
    form->Option1[1]->setChecked(true);
    drag(32, {0});
    EXPECT_EQ(form->cellColour(0), Black);
    EXPECT_EQ(form->cellColour(32), Black);

    form->Command6_Click();
    QByteArray glyph1(32, '\0');
    glyph1[1] = char(0x01);
    glyph1[2] = char(0xE0);
    EXPECT_EQ(form->ZkBuf.mid(32, 32).toHex(), glyph1.toHex());
    EXPECT_EQ(form->ZkBuf.left(32), original.left(32));
    EXPECT_EQ(readZk(), original) << "the file changes only on saving";

    form->Command7_Click();
    EXPECT_EQ(readZk(), form->ZkBuf);
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(Form3Fixture, StepPastAShortBufferPaintsWhatItHas)
{
    writeZk(QByteArray(100, char(0xFF))); // 3 whole glyphs and 4 bytes
    form->Command4_Click();
    form->Text3->setText(QStringLiteral("4"));
    form->Command2_Click(1);
    EXPECT_EQ(form->Text3->text(), QStringLiteral("3"));
    for (int r = 0; r < 16; ++r)
        EXPECT_EQ(row(r), QList<std::uint32_t>(16, r < 2 ? Cyan : Black)) << r;
}

TEST_F(Form3Fixture, LibraryLargerThanMemoryIsRefused)
{
    // "打开字库" with a zk16x.bin of 4 GiB: in a child that could not hold it, one message
    // that names it, and no library is opened.
    ASSERT_TRUE(makeSparseFile(zkPath(), QByteArray(32, char(0xFF)), kLargerThanMemory));
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto refused = [&] {
        form->Command4_Click();
        return messages.shown.size() == 1 &&
               messages.shown[0].text == fileTooLargeMessage(zkPath(), kFontLibraryBytes).text &&
               form->ZkBuf.isEmpty() && !form->Command2[0]->isEnabled() &&
               !form->Command2[1]->isEnabled();
    };
    EXPECT_EXIT(exitWithinHeadroom(refused), ::testing::ExitedWithCode(0), "");
    // At its bound it is opened.
    ASSERT_TRUE(makeSparseFile(zkPath(), QByteArray(32, char(0xFF)), kFontLibraryBytes));
    form->Command4_Click();
    EXPECT_EQ(form->ZkBuf.size(), kFontLibraryBytes);
    EXPECT_TRUE(form->Command2[0]->isEnabled());
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(Form3Fixture, BadInputChangesNothing)
{
    // No file: no buffer, buttons still disabled, saving writes nothing.
    form->Command4_Click();
    EXPECT_FALSE(form->Command2[0]->isEnabled());
    form->Command7_Click();
    EXPECT_FALSE(QFile::exists(zkPath()));

    writeZk(QByteArray(64, char(0x0F)));
    form->Command4_Click();
    for (const char *text : {"abc", "", "99999999999"}) {
        form->Text3->setText(QString::fromLatin1(text));
        form->Command2_Click(0);
        EXPECT_EQ(form->Text3->text(), QString::fromLatin1(text));
    }
    const QByteArray before = form->ZkBuf;
    for (const char *text : {"2", "-1", "abc"}) {
        form->Text3->setText(QString::fromLatin1(text));
        form->Command6_Click();
        EXPECT_EQ(form->ZkBuf, before) << text;
    }
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(Form3Fixture, BitOrderTestAndPicturePreview)
{
    form->Command5_Click();
    EXPECT_EQ(row(0).mid(0, 8),
              (QList<std::uint32_t>{Cyan, Cyan, Black, Black, Cyan, Cyan, Black, Black}));
    const std::array<bool, 8> bits{false, false, true, true, false, false, true, true};
    EXPECT_EQ(form->ByteBits, bits);

    // The preview shows the work picture. Before any rendering it is empty, and a point
    // outside a picture reads as a dot.
    form->Show_PicGrid();
    for (int i = 0; i < 384; ++i)
        ASSERT_EQ(form->cellColour(i), GridColour::White) << i;
    // Then it is the character "Command13" rendered last, also once the grid has shown
    // something else.
    form->Text5->setText(QStringLiteral("8"));
    form->Command13->click();
    QImage rendering;
    ASSERT_TRUE(previewZk16xChar(QStringLiteral("8"), form->Combo1->currentText(), &rendering));
    GlyphGrid expected;
    expected.showPicture(rendering);
    form->Command5_Click();
    form->Show_PicGrid();
    int white = 0;
    for (int i = 0; i < 384; ++i) {
        ASSERT_EQ(form->cellColour(i), expected.cell(i)) << i;
        white += form->cellColour(i) == GridColour::White;
    }
    EXPECT_GT(white, 0);
    EXPECT_LT(white, 384);
}

TEST_F(Form3Fixture, CharRunWritesTheFrameOfTheBox)
{
    comm.replyNext(QByteArray(1, char(0x88)));
    form->Text3->setText(QStringLiteral("300"));
    form->Command9->click();
    ASSERT_EQ(comm.writes.size(), 1);
    EXPECT_EQ(comm.writes[0].bytes, fontCharRunFrame(300));
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(Form3Fixture, CharRunRefusesABadBoxBeforeThePort)
{
    for (const char *text : {"-1", "65487", "abc"}) {
        messages.clear();
        form->Text3->setText(QString::fromLatin1(text));
        form->Command9->click();
        EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("输入的参数非法！")}) << text;
    }
    EXPECT_EQ(comm.opens, 0);
    EXPECT_TRUE(comm.writes.isEmpty());
}

// Anything but 88 is "通信错误！", told while the port is still open; the port is
// closed after it.
TEST_F(Form3Fixture, CharCommandFailureIsToldBeforeTheClose)
{
    QList<bool> portOpenAtMessage;
    messages.onShow = [&](const Message &) { portOpenAtMessage.append(comm.PortOpen()); };
    for (const QByteArray &reply :
         {QByteArray(1, char(0x77)), QByteArray(1, char(0x99)), QByteArray()}) {
        SCOPED_TRACE(reply.toHex().constData());
        messages.clear();
        portOpenAtMessage.clear();
        if (!reply.isEmpty())
            comm.replyNext(reply, 30);
        const int closes = comm.closes;
        form->Command11->click();
        EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("通信错误！")});
        EXPECT_EQ(messages.shown.value(0).icon, MsgIcon::None);
        EXPECT_TRUE(messages.shown.value(0).title.isEmpty());
        EXPECT_EQ(portOpenAtMessage, QList<bool>{true});
        EXPECT_EQ(comm.closes, closes + 1);
        EXPECT_FALSE(comm.PortOpen());
        clock.advance(2000);
    }
}

TEST_F(Form3Fixture, APortThatDoesNotOpenEndsTheCommand)
{
    QList<int> comErrors;
    link.showComErr = [&](int e) { comErrors.append(e); };
    comm.failOpen(1, ComError::PortHeld);
    form->Command11->click();
    EXPECT_EQ(comErrors, QList<int>{ComError::PortHeld});
    EXPECT_TRUE(comm.writes.isEmpty());
    EXPECT_TRUE(messages.shown.isEmpty()) << "only the port's own message";
}

TEST_F(Form3Fixture, CharButtonsSendToAllDevices)
{
    comm.replyNext(QByteArray(1, char(0x88)));
    form->Command11->click();
    comm.replyNext(QByteArray(1, char(0x88)));
    form->Text3->setText(QStringLiteral("0"));
    form->Command9->click();
    ASSERT_EQ(comm.writes.size(), 2);
    EXPECT_EQ(comm.writes[0].bytes, QByteArray::fromHex("5A5BFFE7"));
    EXPECT_EQ(comm.writes[1].bytes.size(), 107);
    EXPECT_TRUE(messages.shown.isEmpty());
    form->Text3->setText(QStringLiteral("65487"));
    form->Command9->click();
    EXPECT_EQ(comm.writes.size(), 2);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("输入的参数非法！")});
}

} // namespace
