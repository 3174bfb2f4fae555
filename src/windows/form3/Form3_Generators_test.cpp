/*
 * Drives the font tool's generator buttons end to end against a temporary folder and checks the
 * files written, the boxes shown and the controls' contents. It also checks that the build buttons
 * are disabled during progress boxes and enabled again afterwards. The fixture sets TEMVANE_HOME
 * to <root>/app before creating a Form3 on a link over a fake serial control and virtual clock. It
 * records each box together with the lock state at the moment it appears. Controls are found by
 * their designer names, so the tests act on the window as the operator does.
 */
#include "operations/fonttool/GlyphBits.h"
#include "operations/fonttool/SymbolGlyph.h"
#include "operations/fonttool/Zk24Library.h"
#include "port/ComLink.h"
#include "testing/FakeSerialControl.h"
#include "testing/MessageRecorder.h"
#include "testing/VirtualClock.h"
#include "testing/fixtures/ComLinkPort.h"
#include "windows/form3/Form3.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Records each box together with whether every build button was disabled while it
// was shown.
struct LockWatch : MessageRecorder
{
    // Set in SetUp only after the window exists; while it is empty every recorded box counts as
    // unlocked.
    std::function<bool()> allLocked;
    QList<bool> lockedAtBox;

    MsgAnswer show(const Message &message) override
    {
        // The lock state is taken before the box is recorded, so it is the state at the moment the
        // box appears.
        lockedAtBox.append(allLocked && allLocked());
        return MessageRecorder::show(message);
    }
};

// The program folder is <root>/app; myRam goes beside it, mypic inside it.
struct Form3Generators : ::testing::Test
{
    // Members are built in declaration order, so each of clock, comm, link and linkPort exists
    // before the next one takes it.
    VirtualClock clock;
    FakeSerialControl comm{clock};
    ComLink link{comm};
    ComLinkPort linkPort{link};
    LockWatch messages;
    QTemporaryDir root;
    QString app;
    // Held by pointer so TearDown can destroy the window before the environment variable is
    // removed.
    std::unique_ptr<Form3> form;

    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        app = root.filePath(QStringLiteral("app"));
        ASSERT_TRUE(QDir().mkpath(app));
        // Set before the window is created, so the window's construction and every build see
        // <root>/app.
        qputenv("TEMVANE_HOME", app.toUtf8());
        form = std::make_unique<Form3>(linkPort);
        messages.allLocked = [this] {
            // Looks the buttons up by name on each call, so the check follows the live window.
            for (QPushButton *b : buildButtons())
                if (b->isEnabled())
                    return false;
            return true;
        };
    }
    void TearDown() override
    {
        // The window goes first, so nothing of it runs after TEMVANE_HOME is removed.
        form.reset();
        qunsetenv("TEMVANE_HOME");
    }

    // A control of the window by its designer name ("Command3(0)"), as the operator
    // finds it; the test fails at once when it is missing.
    template <typename T> T *ctl(const QString &name) const
    {
        return control<T>(form->controls(), name);
    }
    QPushButton *button(const QString &name) const { return ctl<QPushButton>(name); }
    QList<QPushButton *> buildButtons() const
    {
        QList<QPushButton *> buttons;
        // The same nine buttons, in the same order, as Form3::buildButtons.
        for (const char *name : {"Command3(0)", "Command3(1)", "Command3(2)", "Command14",
                                 "Command12", "Command8", "Command1", "Command13", "Command10"})
            buttons.append(button(QString::fromLatin1(name)));
        return buttons;
    }
    // The font buffer as the operator fills it: the bytes in zk16x.bin of the program
    // folder, opened with "打开字库".
    void openZk(const QByteArray &bytes)
    {
        QFile file(QDir(app).filePath(QStringLiteral("zk16x.bin")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        // "打开字库" reads zk16x.bin from the program folder; the assertion proves the buffer now
        // holds exactly these bytes.
        button(QStringLiteral("Command4"))->click();
        ASSERT_EQ(form->zkBuf(), bytes);
    }
    bool allEnabled() const
    {
        for (QPushButton *b : buildButtons())
            if (!b->isEnabled())
                return false;
        return true;
    }
    static QByteArray readAll(const QString &path)
    {
        QFile file(path);
        // A missing file yields an empty array, so the comparison that follows fails instead of
        // the test stopping.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

TEST_F(Form3Generators, Command8WritesTheFontBufferIntoMyRam)
{
    // The folder matches whatever its spelling.
    ASSERT_TRUE(QDir(root.path()).mkdir(QStringLiteral("myRAm")));
    // 48 bytes give two lines of 24 entries: the first starts with 0x0A and is followed by 23
    // "0x00,", the second is 24 "0x00,".
    QByteArray buffer(48, '\0');
    buffer[0] = char(0x0A);
    openZk(buffer);
    button(QStringLiteral("Command8"))->click();

    const QByteArray zeros = QByteArray("0x00,").repeated(23);
    const QByteArray expected = "#include \"stm32f4xx.h\"\r\nuc8 Zk16x[]={\r\n0x0A," + zeros +
                                "\r\n0x00," + zeros + "//1[1]\r\n};";
    EXPECT_EQ(readAll(root.filePath(QStringLiteral("myRAm/ZK16x.c"))), expected);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("ok")});
    // The single "ok" box arrives after the lock is released, so it records false.
    EXPECT_EQ(messages.lockedAtBox, QList<bool>{false}) << "the result is shown after the build";
    EXPECT_TRUE(allEnabled());
}

TEST_F(Form3Generators, MissingMyRamNamesThePathAndKeepsTheBuffer)
{
    // The expected text is the fixed message followed by the native path of <root>/myRam, which
    // the test never creates.
    const QString missing = QString::fromUtf8("文件夹不存在：") +
                            QDir::toNativeSeparators(root.filePath(QStringLiteral("myRam")));
    const QByteArray buffer(96, char(0x5A));
    // Each of the three builds reopens the same buffer and clears the recorder, so each loop
    // checks only its own box and that the failed build left ZkBuf unchanged.
    for (const char *name : {"Command8", "Command3(1)", "Command3(2)"}) {
        QPushButton *build = button(QString::fromLatin1(name));
        openZk(buffer);
        messages.clear();
        build->click();
        EXPECT_EQ(messages.texts(), QStringList{missing}) << build->text().toStdString();
        EXPECT_EQ(form->zkBuf(), buffer) << build->text().toStdString();
        EXPECT_TRUE(allEnabled()) << build->text().toStdString();
    }
    // No build created any file in <root>.
    EXPECT_TRUE(QDir(root.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(Form3Generators, Zk24BuildShowsItsProgressWithTheButtonsLocked)
{
    // Without the merge file the build stops after rendering.
    button(QStringLiteral("Command3(0)"))->click();
    // kZk24MergeFile in the program folder is never created, so the build stops after rendering.
    const QString merge = QDir(app).filePath(QString::fromUtf8(kZk24MergeFile));
    // Two boxes: the progress box during the build, recorded locked, then the error naming the
    // missing merge file, recorded unlocked.
    EXPECT_EQ(messages.texts(),
              (QStringList{QStringLiteral("8178"),
                           QStringLiteral("error\n") + QDir::toNativeSeparators(merge)}));
    EXPECT_EQ(messages.lockedAtBox, (QList<bool>{true, false}));
    // Label3 keeps the last progress text written through the feedback callback.
    EXPECT_EQ(ctl<QLabel>(QStringLiteral("Label3"))->text(), QStringLiteral("8177"));
    EXPECT_EQ(form->zk24Out().size(), kZk24Bytes);
    // The rendered library stays in Zk24Out at full size even though the build failed.
    EXPECT_NE(form->zk24Out().count('\0'), kZk24Bytes) << "the rendered library is kept";
    // The conversion never ran, so Zk24Conv is still all zero.
    EXPECT_EQ(form->zk24Conv(), QByteArray(kZk24Bytes, '\0'));
    EXPECT_TRUE(allEnabled());
}

TEST_F(Form3Generators, MultiSizeSetShowsEachGlyphAndItsBoxes)
{
    ASSERT_TRUE(QDir(root.path()).mkdir(QStringLiteral("myRam")));
    openZk(QByteArray(64, char(0xFF)));
    button(QStringLiteral("Command3(2)"))->click();
    const QStringList texts = messages.texts();
    // 45 boxes: the first carries progress, the 44th the last progress text, the 45th "ok".
    ASSERT_EQ(texts.size(), 45);
    EXPECT_EQ(texts.first(), QStringLiteral("244  48"));
    EXPECT_EQ(texts.at(43), QStringLiteral("287"));
    EXPECT_EQ(texts.last(), QStringLiteral("ok"));
    EXPECT_TRUE(messages.lockedAtBox.first());
    EXPECT_FALSE(messages.lockedAtBox.last());
    EXPECT_EQ(ctl<QLabel>(QStringLiteral("Label3"))->text(), QStringLiteral("287"));
    // The build replaced the 64 opened bytes with its own result of 288 × 32 = 9,216 zero bytes.
    EXPECT_EQ(form->zkBuf(), QByteArray(288 * 32, '\0'));
    // Picture2 ends up holding the preview of the last glyph, 64 × 64 pixels.
    EXPECT_EQ(ctl<QLabel>(QStringLiteral("Picture2"))->pixmap().size(), QSize(64, 64))
        << "the last glyph's copy";
    EXPECT_TRUE(readAll(root.filePath(QStringLiteral("myRam/ZK16x.c"))).endsWith("};"));
    EXPECT_TRUE(allEnabled());
}

TEST_F(Form3Generators, Command14WithoutItsSource)
{
    button(QStringLiteral("Command14"))->click();
    ASSERT_EQ(messages.shown.size(), 1);
    const Message &m = messages.shown[0];
    EXPECT_EQ(m.text,
              QStringLiteral("File does not exist\n") +
                  QDir::toNativeSeparators(QDir(app).filePath(QString::fromUtf8(kZk32SourceFile))));
    EXPECT_EQ(m.title, QStringLiteral("File not Found"));
    EXPECT_EQ(m.icon, MsgIcon::Exclamation);
    // The failed conversion leaves ZkBuf empty, since no library was opened.
    EXPECT_TRUE(form->zkBuf().isEmpty());
    EXPECT_TRUE(allEnabled());
}

TEST_F(Form3Generators, CircleSeriesReportsInText1AndPicture1)
{
    // mypic is made inside app, where the circle series writes its 61 pictures.
    ASSERT_TRUE(QDir(app).mkdir(QStringLiteral("mypic")));
    button(QStringLiteral("Command1"))->click();
    const QStringList texts = messages.texts();
    ASSERT_EQ(texts.size(), 2);
    EXPECT_EQ(texts[0], QDir::toNativeSeparators(app));
    EXPECT_EQ(texts[1], QStringLiteral("651.103515625"));
    EXPECT_EQ(messages.lockedAtBox, (QList<bool>{true, false}));
    // Text1 keeps the last progress text written by the series.
    EXPECT_EQ(ctl<QLineEdit>(QStringLiteral("Text1"))->text(), QStringLiteral("PicW=20   10"));
    EXPECT_EQ(QDir(app + QStringLiteral("/mypic")).entryList(QDir::Files).size(), 61);
    // Picture1 shows the last circle of circleSizes, 20 × 20 pixels.
    EXPECT_EQ(ctl<QLabel>(QStringLiteral("Picture1"))->pixmap().size(), QSize(20, 20));
    EXPECT_TRUE(allEnabled());
}

TEST_F(Form3Generators, ChartIsSavedAndShownWhole)
{
    button(QStringLiteral("Command12"))->click();
    // With ZkBuf empty the chart is refused with a message and nothing is drawn.
    EXPECT_EQ(messages.texts(), QStringList{QString::fromUtf8("请先打开字库")});
    messages.clear();

    // Glyph 0 has its top-left dot; glyph 131 shows again in blue at position 227.
    QByteArray buffer(48 * 227, '\0');
    buffer[0] = char(0x80);
    buffer[48 * 131] = char(0x80);
    openZk(buffer);
    form->show();
    button(QStringLiteral("Command12"))->click();
    // A chart that is saved and shown raises no box.
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_TRUE(QFile::exists(QDir(app).filePath(QString::fromUtf8("字库代码图.jpg"))));

    QLabel *picture2 = ctl<QLabel>(QStringLiteral("Picture2"));
    auto *scroll = ctl<QScrollArea>(QStringLiteral("Picture2Scroll"));
    const QImage shown = picture2->pixmap().toImage();
    ASSERT_GE(shown.width(), 412);
    ASSERT_GE(shown.height(), 532);
    EXPECT_EQ(shown.pixel(28, 28), qRgb(0, 0, 0));
    EXPECT_EQ(shown.pixel(100, 364), qRgb(0, 0, 255));
    // The box keeps its place and size and scrolls over the whole chart.
    EXPECT_EQ(scroll->geometry(), QRect(8, 48, 81, 81));
    EXPECT_EQ(picture2->size(), shown.size());
    // A vertical scroll maximum above zero means the chart is taller than the box and can be
    // scrolled.
    EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0);
    EXPECT_TRUE(allEnabled());
}

TEST_F(Form3Generators, SymbolGlyphOnTheGrid)
{
    ctl<QLineEdit>(QStringLiteral("Text3"))->setText(QStringLiteral("abc"));
    button(QStringLiteral("Command10"))->click();
    EXPECT_EQ(messages.texts(), QStringList{QString::fromUtf8("输入的参数非法！")});
    // The refused number left every cell at the grid's starting black.
    for (int i = 0; i < 384; ++i)
        ASSERT_EQ(form->cellColour(i), GridColour::Black) << i;

    messages.clear();
    ctl<QLineEdit>(QStringLiteral("Text3"))->setText(QStringLiteral("0"));
    button(QStringLiteral("Command10"))->click();
    EXPECT_TRUE(messages.shown.isEmpty());
    // The expected dots come from the same function with Text4's table caption "E", Combo1's
    // current font and the number 0.
    const QList<bool> dots = symbolForGrid(QStringLiteral("E"), ctl<QComboBox>(QStringLiteral("Combo1"))->currentText(), 0);
    ASSERT_TRUE(dots.contains(true));
    for (int i = 0; i < 384; ++i)
        ASSERT_EQ(form->cellColour(i), dots[i] ? GridColour::Cyan : GridColour::Black) << i;
    EXPECT_TRUE(allEnabled());
}

TEST_F(Form3Generators, CharacterPreviewOnTheGrid)
{
    // Text5 starts empty, so nothing is rendered and every cell stays black.
    button(QStringLiteral("Command13"))->click(); // an empty Text5: nothing
    for (int i = 0; i < 384; ++i)
        ASSERT_EQ(form->cellColour(i), GridColour::Black) << i;

    ctl<QLineEdit>(QStringLiteral("Text5"))->setText(QStringLiteral("8"));
    button(QStringLiteral("Command13"))->click();
    int white = 0;
    for (int i = 0; i < 384; ++i) {
        const auto colour = form->cellColour(i);
        // After a render each cell is either white or green, and the counts below show the
        // character produced some of each.
        ASSERT_TRUE(colour == GridColour::White || colour == GridColour::Green) << i;
        white += colour == GridColour::White;
    }
    EXPECT_GT(white, 0);
    EXPECT_LT(white, 384);
    // Command15 runs without a build and shows its single message.
    button(QStringLiteral("Command15"))->click();
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("234238901")});
    EXPECT_TRUE(allEnabled());
}

} // namespace
