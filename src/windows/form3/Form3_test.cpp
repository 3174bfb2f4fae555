/*
 * Drives the Form3 window through its named controls, as an operator would. Each test builds the
 * form over a fake serial control that runs on a virtual clock, with a temporary directory as
 * TEMVANE_HOME, so zk16x.bin is read and written there, and with message boxes captured by a
 * recorder. The font library tests write the file, load it with Command4, step with Command2,
 * paint the grid by dragging, write the glyph back with Command6 and save with Command7. The
 * serial tests queue replies on the fake port and check the frames written, the messages shown and
 * the port's open state.
 */
#include "operations/fonttool/FontFrames.h"
#include "operations/fonttool/GlyphBits.h"
#include "operations/fonttool/GlyphGrid.h"
#include "operations/fonttool/Zk16xSet.h"
#include "platform/TextFile.h"
#include "port/ComLink.h"
#include "testing/FakeSerialControl.h"
#include "testing/FileSizeLimit.h"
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

// Short names for the two grid colours that most checks compare cells against.
constexpr auto Cyan = GridColour::Cyan;
constexpr auto Black = GridColour::Black;

// Members are built in declaration order, and each of comm, link and linkPort is built from the
// one before it, so this order must stay.
struct Form3Window : ::testing::Test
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
        // The variable is set before the form is built, so the form's zk16x.bin is the file that
        // zkPath names.
        qputenv("TEMVANE_HOME", home.path().toUtf8());
        form = std::make_unique<Form3>(linkPort);
    }
    void TearDown() override
    {
        // The form goes first, while linkPort and the rest it was built on still exist, and before
        // the variable is unset.
        form.reset();
        qunsetenv("TEMVANE_HOME");
    }

    // A control of the window by its designer name ("Command2(0)"), as the operator
    // finds it; the test fails at once when it is missing.
    template <typename T> T *ctl(const QString &name) const
    {
        return control<T>(form->controls(), name);
    }
    // Cells made at run time by Init_Grid get this same "Label26(i)" name, so every one of the 384
    // can be found.
    QLabel *cell(int i) const { return ctl<QLabel>(QStringLiteral("Label26(%1)").arg(i)); }
    QLineEdit *text3() const { return ctl<QLineEdit>(QStringLiteral("Text3")); }
    // Clicks a button as the operator does (a disabled one does nothing).
    void click(const QString &name) const { ctl<QPushButton>(name)->click(); }

    QString zkPath() const { return home.filePath(QStringLiteral("zk16x.bin")); }
    void writeZk(const QByteArray &bytes)
    {
        QFile file(zkPath());
        // An ASSERT in a void helper ends only the helper; the calling test goes on.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QByteArray readZk()
    {
        QFile file(zkPath());
        // A file that is missing or cannot be opened reads as an empty array.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The colours of the 16 cells of a grid row.
    QList<std::uint32_t> row(int r) const
    {
        QList<std::uint32_t> colours;
        // Assumes 16 columns, the same layout that the geometry check in AFreshWindow relies on.
        for (int c = 0; c < 16; ++c)
            colours.append(form->cellColour(16 * r + c));
        return colours;
    }
    // A drag with the mouse pressed on cell `from` and moved over the cells `over`.
    void drag(int from, const QList<int> &over)
    {
        QLabel *start = cell(from);
        const QPointF inside(4, 4);
        // Every event goes to the pressed label, as in a real drag, but its position comes from
        // point (4, 4) of the target label, so cellAt, which maps the global point into the frame,
        // finds the target cell.
        auto send = [&](QEvent::Type type, QLabel *target, Qt::MouseButtons buttons) {
            const QPointF global = target->mapToGlobal(inside);
            QMouseEvent event(type, start->mapFromGlobal(global), global, Qt::LeftButton, buttons,
                              Qt::NoModifier);
            QApplication::sendEvent(start, &event);
        };
        send(QEvent::MouseButtonPress, start, Qt::LeftButton);
        for (int c : over)
            send(QEvent::MouseMove, cell(c), Qt::LeftButton);
        // The release lands on the last cell moved over, or on the start cell when there was no
        // move.
        send(QEvent::MouseButtonRelease, cell(over.isEmpty() ? from : over.last()),
             Qt::NoButton);
    }
};

TEST_F(Form3Window, AFreshWindow)
{
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Form3"));
    // 384 cells exist and all start black; only the first 256, 16 rows of 16, are shown.
    for (int i = 0; i < 384; ++i) {
        ASSERT_NE(cell(i), nullptr) << i;
        ASSERT_EQ(form->cellColour(i), Black) << i;
        ASSERT_EQ(cell(i)->isHidden(), i >= 256) << i;
    }
    // Row r, column c at 90 + 150 c, 170 + 150 r twips in the frame.
    EXPECT_EQ(cell(16 * 2 + 3)->geometry(), QRect(36, 31, 9, 9));
    // The step buttons stay disabled until Command4 has loaded a library.
    EXPECT_FALSE(ctl<QPushButton>("Command2(0)")->isEnabled());
    EXPECT_FALSE(ctl<QPushButton>("Command2(1)")->isEnabled());
    EXPECT_EQ(ctl<QComboBox>("Combo1")->currentText(), QStringLiteral("Courier New CE"));
    EXPECT_EQ(ctl<QPlainTextEdit>("Text2")->toPlainText().size(), 288);
    EXPECT_EQ(text3()->text(), QStringLiteral("0"));
    EXPECT_TRUE(ctl<QRadioButton>("Option1(0)")->isChecked());
    EXPECT_TRUE(form->zkBuf().isEmpty());
    EXPECT_EQ(form->zkGlyphNo(), 0);
    for (const char *name :
         {"Command3(0)", "Command3(1)", "Command3(2)", "Command14", "Command8", "Command12",
          "Command1", "Command15", "Command13", "Command10", "Picture1", "Picture2", "Text1",
          "Text4", "Text5", "Check1", "Label3", "Label2"})
        EXPECT_TRUE(form->controls().contains(QString::fromLatin1(name))) << name;
}

// Glyphs are 32 bytes, 2 bytes per row, so the 96 bytes hold glyphs 0 to 2.
TEST_F(Form3Window, LoadStepPaintWriteBackAndSave)
{
    // Three glyphs; row 0 of glyph 1 is 80 01.
    QByteArray original(96, '\0');
    // Bytes 32 and 33 are row 0 of glyph 1: 0x80 sets the leftmost column and 0x01 the rightmost,
    // so cells 0 and 15 turn cyan.
    original[32] = char(0x80);
    original[33] = char(0x01);
    writeZk(original);

    click("Command4");
    EXPECT_TRUE(ctl<QPushButton>("Command2(0)")->isEnabled());
    EXPECT_TRUE(ctl<QPushButton>("Command2(1)")->isEnabled());
    EXPECT_EQ(form->zkBuf(), original);
    // Loading only fills the buffer and enables the buttons; nothing is shown until a step.
    EXPECT_EQ(row(0), QList<std::uint32_t>(16, Black)) << "loading shows no glyph";

    // Index 1 is "-"; at glyph 0 the guard ZkGlyphNo > 0 blocks it, and the box is rewritten with
    // the same 0.
    click("Command2(1)"); // "-" at 0: nothing
    EXPECT_EQ(text3()->text(), QStringLiteral("0"));
    click("Command2(0)"); // "+": glyph 1
    EXPECT_EQ(text3()->text(), QStringLiteral("1"));
    QList<std::uint32_t> expected(16, Black);
    expected[0] = expected[15] = Cyan;
    EXPECT_EQ(row(0), expected);
    click("Command2(0)");
    // The last index is 96 / 32 - 1 = 2, so the third "+" fails ZkGlyphNo < last and changes
    // nothing.
    click("Command2(0)"); // stops at the last glyph, 2
    EXPECT_EQ(text3()->text(), QStringLiteral("2"));
    EXPECT_EQ(form->zkGlyphNo(), 2);
    EXPECT_EQ(row(0), QList<std::uint32_t>(16, Black));
    click("Command2(1)");
    // Stepping back shows glyph 1 again, so row 0 has cells 0 and 15 cyan once more.
    EXPECT_EQ(text3()->text(), QStringLiteral("1"));

    // Paint row 1, columns 0 to 2 with "绿"; the press alone paints nothing.
    form->show();
    // A press only starts the drag; with no move, nothing is painted.
    drag(16, {});
    EXPECT_EQ(form->cellColour(16), Black);
    // With Option1(0) checked each move paints cyan; cell 19 is never passed, so it stays black.
    drag(16, {16, 17, 18});
    EXPECT_EQ(row(1).mid(0, 4), (QList<std::uint32_t>{Cyan, Cyan, Cyan, Black}));
    // Clear column 0 of row 0 with "黑", dragging from a cell of another row.
    ctl<QRadioButton>("Option1(1)")->setChecked(true);
    // The start cell 32 is never moved over, so it stays black; cell 0 is cleared.
    drag(32, {0});
    EXPECT_EQ(form->cellColour(0), Black);
    EXPECT_EQ(form->cellColour(32), Black);

    // Command6 writes the grid into the glyph named in the box, which reads "1" after the last
    // step.
    click("Command6");
    // Row 0 is now 00 01, since cell 0 was cleared and cell 15 kept; row 1 columns 0 to 2 give
    // 0xE0 in byte 2.
    QByteArray glyph1(32, '\0');
    glyph1[1] = char(0x01);
    glyph1[2] = char(0xE0);
    EXPECT_EQ(form->zkBuf().mid(32, 32).toHex(), glyph1.toHex());
    // Only glyph 1 changes; glyph 0 keeps its bytes.
    EXPECT_EQ(form->zkBuf().left(32), original.left(32));
    EXPECT_EQ(readZk(), original) << "the file changes only on saving";

    click("Command7");
    EXPECT_EQ(readZk(), form->zkBuf());
    EXPECT_TRUE(messages.shown.isEmpty());
}

// "保存字库" that cannot write the library says so, and the file keeps what it held.
TEST_F(Form3Window, SaveThatCannotWriteIsNamed)
{
    // Two glyphs of 0x0F.
    const QByteArray original(64, char(0x0F));
    writeZk(original);
    click("Command4");
    text3()->setText(QStringLiteral("1"));
    // Command5 paints the bits of 0xCC into cells 0 to 7. Command6 then saves them into glyph 1,
    // whose row 0 becomes CC 00, so the buffer no longer matches the file.
    click("Command5");
    click("Command6");
    ASSERT_NE(form->zkBuf(), original);
    {
        // The limit lasts only for this block, so the second save below runs without it.
        const FileSizeLimit full(0); // the disk is full
        ASSERT_TRUE(full.ok());
        click("Command7");
    }
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].text, zkPath() + QStringLiteral("无法保存"));
    EXPECT_EQ(messages.shown[0].icon, MsgIcon::Critical);
    EXPECT_EQ(messages.shown[0].title, QStringLiteral("错误"));
    // The failed write leaves the bytes on disk untouched.
    EXPECT_EQ(readZk(), original);

    // With room again the save goes through in silence.
    messages.clear();
    click("Command7");
    EXPECT_EQ(readZk(), form->zkBuf());
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(Form3Window, StepPastAShortBufferPaintsWhatItHas)
{
    writeZk(QByteArray(100, char(0xFF))); // 3 whole glyphs and 4 bytes
    click("Command4");
    // With 100 bytes the buffer counts 4 glyphs, last index 3. "-" from 4 gives 3, whose 4 bytes
    // of 0xFF fill rows 0 and 1 while the other rows stay black.
    text3()->setText(QStringLiteral("4"));
    click("Command2(1)");
    EXPECT_EQ(text3()->text(), QStringLiteral("3"));
    for (int r = 0; r < 16; ++r)
        EXPECT_EQ(row(r), QList<std::uint32_t>(16, r < 2 ? Cyan : Black)) << r;
}

TEST_F(Form3Window, LibraryLargerThanMemoryIsRefused)
{
    // "打开字库" with a zk16x.bin of 4 GiB: in a child that could not hold it, one message
    // that names it, and no library is opened.
    ASSERT_TRUE(makeSparseFile(zkPath(), QByteArray(32, char(0xFF)), kLargerThanMemory));
    // The "threadsafe" style runs the death test in a freshly started child. The check passes only
    // when the child exits with code 0.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto refused = [&] {
        click("Command4");
        return messages.shown.size() == 1 &&
               messages.shown[0].text == fileTooLargeMessage(zkPath(), kFontLibraryBytes).text &&
               form->zkBuf().isEmpty() && !ctl<QPushButton>("Command2(0)")->isEnabled() &&
               !ctl<QPushButton>("Command2(1)")->isEnabled();
    };
    EXPECT_EXIT(exitWithinHeadroom(refused), ::testing::ExitedWithCode(0), "");
    // At its bound it is opened.
    ASSERT_TRUE(makeSparseFile(zkPath(), QByteArray(32, char(0xFF)), kFontLibraryBytes));
    click("Command4");
    EXPECT_EQ(form->zkBuf().size(), kFontLibraryBytes);
    EXPECT_TRUE(ctl<QPushButton>("Command2(0)")->isEnabled());
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(Form3Window, BadInputChangesNothing)
{
    // No file: no buffer, buttons still disabled, saving writes nothing.
    click("Command4");
    EXPECT_FALSE(ctl<QPushButton>("Command2(0)")->isEnabled());
    click("Command7");
    EXPECT_FALSE(QFile::exists(zkPath()));

    writeZk(QByteArray(64, char(0x0F)));
    click("Command4");
    // "abc", an empty box and a number too large all yield no glyph number, so Command2_Click
    // returns before it rewrites the box.
    for (const char *text : {"abc", "", "99999999999"}) {
        text3()->setText(QString::fromLatin1(text));
        click("Command2(0)");
        EXPECT_EQ(text3()->text(), QString::fromLatin1(text));
    }
    const QByteArray before = form->zkBuf();
    // "2" lies past the two glyphs of the 64-byte buffer, "-1" is negative and "abc" is no number,
    // so none of them saves.
    for (const char *text : {"2", "-1", "abc"}) {
        text3()->setText(QString::fromLatin1(text));
        click("Command6");
        EXPECT_EQ(form->zkBuf(), before) << text;
    }
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(Form3Window, BitOrderTestAndPicturePreview)
{
    // 0xCC is 11001100. byteBits stores bit 0 first, and Command5 paints ByteBits[7 - k] into cell
    // k, so cell 0 shows the top bit.
    click("Command5");
    EXPECT_EQ(row(0).mid(0, 8),
              (QList<std::uint32_t>{Cyan, Cyan, Black, Black, Cyan, Cyan, Black, Black}));
    const std::array<bool, 8> bits{false, false, true, true, false, false, true, true};
    EXPECT_EQ(form->byteBits(), bits);

    // The preview shows the work picture. Before any rendering it is empty, and a point
    // outside a picture reads as a dot.
    form->Show_PicGrid();
    for (int i = 0; i < 384; ++i)
        ASSERT_EQ(form->cellColour(i), GridColour::White) << i;
    // Then it is the character "Command13" rendered last, also once the grid has shown
    // something else.
    ctl<QLineEdit>("Text5")->setText(QStringLiteral("8"));
    click("Command13");
    QImage rendering;
    // The same character and font are rendered again on their own, and a separate GlyphGrid turns
    // that picture into the expected cells.
    ASSERT_TRUE(previewZk16xChar(QStringLiteral("8"), ctl<QComboBox>("Combo1")->currentText(), &rendering));
    GlyphGrid expected;
    expected.showPicture(rendering);
    // Command5 changes the grid first, so Show_PicGrid has to repaint every cell from the picture.
    click("Command5");
    form->Show_PicGrid();
    int white = 0;
    for (int i = 0; i < 384; ++i) {
        ASSERT_EQ(form->cellColour(i), expected.cell(i)) << i;
        white += form->cellColour(i) == GridColour::White;
    }
    // At least one white and one non-white cell keep the comparison from passing on a blank grid.
    EXPECT_GT(white, 0);
    EXPECT_LT(white, 384);
}

TEST_F(Form3Window, CharRunWritesTheFrameOfTheBox)
{
    // A single 0x88 byte is the reply counted as success.
    comm.replyNext(QByteArray(1, char(0x88)));
    text3()->setText(QStringLiteral("300"));
    click("Command9");
    ASSERT_EQ(comm.writes.size(), 1);
    EXPECT_EQ(comm.writes[0].bytes, fontCharRunFrame(300));
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(Form3Window, CharRunRefusesABadBoxBeforeThePort)
{
    // The box is checked before any port use; 65487 is refused, while 0 and 300 are accepted in
    // other tests.
    for (const char *text : {"-1", "65487", "abc"}) {
        messages.clear();
        text3()->setText(QString::fromLatin1(text));
        click("Command9");
        EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("输入的参数非法！")}) << text;
    }
    // No refused value opened the port or wrote to it.
    EXPECT_EQ(comm.opens, 0);
    EXPECT_TRUE(comm.writes.isEmpty());
}

// Anything but 88 is "通信错误！", told while the port is still open; the port is
// closed after it.
TEST_F(Form3Window, CharCommandFailureIsToldBeforeTheClose)
{
    QList<bool> portOpenAtMessage;
    // Records whether the port is open at the moment each message is shown.
    messages.onShow = [&](const Message &) { portOpenAtMessage.append(comm.PortOpen()); };
    // Two wrong reply bytes, then no reply at all, since nothing is queued when the array is
    // empty.
    for (const QByteArray &reply :
         {QByteArray(1, char(0x77)), QByteArray(1, char(0x99)), QByteArray()}) {
        SCOPED_TRACE(reply.toHex().constData());
        messages.clear();
        portOpenAtMessage.clear();
        if (!reply.isEmpty())
            comm.replyNext(reply, 30);
        const int closes = comm.closes;
        click("Command11");
        EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("通信错误！")});
        EXPECT_EQ(messages.shown.value(0).icon, MsgIcon::None);
        EXPECT_TRUE(messages.shown.value(0).title.isEmpty());
        EXPECT_EQ(portOpenAtMessage, QList<bool>{true});
        // Each failing command closes the port exactly once, after its message.
        EXPECT_EQ(comm.closes, closes + 1);
        EXPECT_FALSE(comm.PortOpen());
        clock.advance(2000);
    }
}

TEST_F(Form3Window, APortThatDoesNotOpenEndsTheCommand)
{
    QList<int> comErrors;
    link.showComErr = [&](int e) { comErrors.append(e); };
    // The first open fails, so the link reports PortHeld through showComErr and the command ends.
    comm.failOpen(1, ComError::PortHeld);
    click("Command11");
    EXPECT_EQ(comErrors, QList<int>{ComError::PortHeld});
    EXPECT_TRUE(comm.writes.isEmpty());
    // The failed open writes nothing, and the form adds no message of its own.
    EXPECT_TRUE(messages.shown.isEmpty()) << "only the port's own message";
}

TEST_F(Form3Window, CharButtonsSendToAllDevices)
{
    // Each command uses up one queued reply, so each gets its own 0x88.
    comm.replyNext(QByteArray(1, char(0x88)));
    click("Command11");
    comm.replyNext(QByteArray(1, char(0x88)));
    text3()->setText(QStringLiteral("0"));
    click("Command9");
    ASSERT_EQ(comm.writes.size(), 2);
    EXPECT_EQ(comm.writes[0].bytes, QByteArray::fromHex("5A5BFFE7"));
    EXPECT_EQ(comm.writes[1].bytes.size(), 107);
    EXPECT_TRUE(messages.shown.isEmpty());
    text3()->setText(QStringLiteral("65487"));
    click("Command9");
    // 65487 is refused before any write, so the count stays at 2.
    EXPECT_EQ(comm.writes.size(), 2);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("输入的参数非法！")});
}

} // namespace
