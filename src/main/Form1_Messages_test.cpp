#include "platform/TextFile.h"
#include "testing/LargeFiles.h"
#include "testing/fixtures/FormFixture.h"
#include "windows/form2/Form2.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

namespace {

class Messages : public FormFixture
{
protected:
    void writeHelp(const QString &name, const QByteArray &content) const
    {
        QDir(home.path()).mkpath(QStringLiteral("help"));
        QFile file(QDir(home.path()).filePath(QStringLiteral("help/") + name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    QString helpPath(const QString &name) const
    {
        return QDir(home.path()).filePath(QStringLiteral("help/") + name);
    }
    // The yellow tip box.
    const QTextEdit *tip() const { return ctl<QTextEdit>("Text11"); }
};

TEST_F(Messages, TipBeepsPausesAndHides)
{
    load();
    messages.clear();
    // The box is seen only while the note shows; check it from a tick inside the pause.
    QString during;
    bool shownDuring = false;
    QTimer::singleShot(0, form.get(), [&] {
        during = tip()->toPlainText();
        shownDuring = tip()->isVisibleTo(form.get());
    });
    const quint32 before = clock.now();
    form->Show_TipMs(QStringLiteral("操作完成"), 1000);
    EXPECT_EQ(during, QStringLiteral("\n操作完成"));
    EXPECT_TRUE(shownDuring);
    EXPECT_EQ(clock.now() - before, 1000u);
    EXPECT_EQ(messages.beeps, 1);
    EXPECT_FALSE(tip()->isVisibleTo(form.get()));
    EXPECT_TRUE(messages.shown.isEmpty());

    form->Show_TipMs(QStringLiteral("设置完成！"), 2000);
    EXPECT_EQ(tip()->toPlainText(), QStringLiteral("\n设置完成！"));
    EXPECT_EQ(messages.beeps, 2);
}

TEST_F(Messages, BusyNoteStaysUntilATipReplacesIt)
{
    load();
    messages.clear();
    const quint32 before = clock.now();
    form->Show_Busy(QStringLiteral("正在发送 …"));
    EXPECT_TRUE(tip()->isVisibleTo(form.get()));
    EXPECT_EQ(tip()->toPlainText(), QStringLiteral("\n正在发送 …"));
    EXPECT_EQ(clock.now(), before);
    EXPECT_EQ(messages.beeps, 0);
    form->Show_TipMs(QStringLiteral("操作完成"), 2000);
    EXPECT_EQ(tip()->toPlainText(), QStringLiteral("\n操作完成"));
    EXPECT_FALSE(tip()->isVisibleTo(form.get()));
    EXPECT_EQ(clock.now() - before, 2000u);
}

TEST_F(Messages, ReportWindowDisablesTheMainWindowUntilClosed)
{
    load();
    messages.clear();
    form->move(100, 50);
    const quint32 before = clock.now();
    form->Show_Form2Msg(QStringLiteral("已连接的设备：\r\n1\r\n2"));
    Form2 *report = form->form2();
    EXPECT_TRUE(report->isVisible());
    EXPECT_TRUE(report->windowTitle().isEmpty());
    EXPECT_EQ(control<QTextEdit>(report->controls(), "RichTextBox1")->toPlainText(),
              QStringLiteral("已连接的设备：\n1\n2"));
    EXPECT_TRUE(control<QTextEdit>(report->controls(), "RichTextBox1")->isVisibleTo(report));
    EXPECT_EQ(control<QTextEdit>(report->controls(), "RichTextBox1")->size(),
              QSize(twipsToPixels(5000), twipsToPixels(4500)));
    EXPECT_EQ(report->size(), clientSizeOf(5300, 5200));
    for (const QLabel *label : {control<QLabel>(report->controls(), "Label1"),
                                control<QLabel>(report->controls(), "Label2"),
                                control<QLabel>(report->controls(), "Label3")})
        EXPECT_FALSE(label->isVisibleTo(report));
    const QRect outer = form->frameGeometry();
    EXPECT_EQ(report->frameGeometry().topLeft(),
              QPoint(outer.x() + outerTwipsOfWidth(form->width()) / 15 / 3,
                     outer.y() + outerTwipsOfHeight(form->height()) / 15 / 2));
    EXPECT_EQ(messages.beeps, 3);
    EXPECT_EQ(clock.now() - before, 100u);
    EXPECT_FALSE(form->isEnabled());

    // Closed by its close box: the main window is usable again, and the next use finds
    // the window as designed.
    report->close();
    EXPECT_TRUE(form->isEnabled());
    Form2 *fresh = form->form2();
    EXPECT_NE(fresh, report);
    EXPECT_FALSE(fresh->isVisible());
    EXPECT_EQ(fresh->size(), QSize(twipsToPixels(4680), twipsToPixels(3195)));
    EXPECT_TRUE(control<QLabel>(fresh->controls(), "Label2")->isVisibleTo(fresh));
    EXPECT_FALSE(control<QTextEdit>(fresh->controls(), "RichTextBox1")->isVisibleTo(fresh));

    // Hiding it without unloading keeps the main window disabled, as designed.
    form->Show_Form2Msg(QStringLiteral("x"));
    form->form2()->hide();
    EXPECT_FALSE(form->isEnabled());
    form->form2()->unload();
    EXPECT_TRUE(form->isEnabled());
}

TEST_F(Messages, HelpFiles)
{
    // Missing; a last line with its line end; an empty file; Chinese text in code page 936.
    EXPECT_EQ(Form1::Read_HelpFile(helpPath(QStringLiteral("other_readme.txt"))),
              QStringLiteral("帮助文件未找到"));
    writeHelp(QStringLiteral("a.txt"), "one\r\ntwo\r\n");
    EXPECT_EQ(Form1::Read_HelpFile(helpPath(QStringLiteral("a.txt"))),
              QStringLiteral("one\r\ntwo"));
    writeHelp(QStringLiteral("b.txt"), "");
    EXPECT_EQ(Form1::Read_HelpFile(helpPath(QStringLiteral("b.txt"))), QString());
    writeHelp(QStringLiteral("c.txt"), "\xb0\xef\xd6\xfa\nline");
    EXPECT_EQ(Form1::Read_HelpFile(helpPath(QStringLiteral("c.txt"))),
              QStringLiteral("帮助\r\nline"));
    EXPECT_TRUE(messages.shown.isEmpty());

    // At its bound a help file is read; one byte more and it is refused with a message
    // that names it, and goes on as a missing one.
    writeHelp(QStringLiteral("d.txt"), QByteArray(kHelpFileBytes, 'a'));
    EXPECT_EQ(Form1::Read_HelpFile(helpPath(QStringLiteral("d.txt"))).size(), kHelpFileBytes);
    writeHelp(QStringLiteral("d.txt"), QByteArray(kHelpFileBytes + 1, 'a'));
    EXPECT_EQ(Form1::Read_HelpFile(helpPath(QStringLiteral("d.txt"))),
              QStringLiteral("帮助文件未找到"));
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].text,
              fileTooLargeMessage(helpPath(QStringLiteral("d.txt")), kHelpFileBytes).text);
    EXPECT_TRUE(messages.shown[0].text.contains(
        QDir::toNativeSeparators(helpPath(QStringLiteral("d.txt")))));
}

TEST_F(Messages, HelpFileLargerThanMemory)
{
    // The help button of the device list editor, its help file 4 GiB: in a child that
    // could not hold it, the message and the viewer's text for a missing file, and the
    // window goes on.
    QDir(home.path()).mkpath(QStringLiteral("help"));
    const QString path = helpPath(QStringLiteral("edit_addr_readme.txt"));
    ASSERT_TRUE(makeSparseFile(path, "help", kLargerThanMemory));
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto refused = [&] {
        load();
        messages.clear();
        ctl<QPushButton>("Command23")->click();
        const QTextEdit *text = control<QTextEdit>(form->form2()->controls(), "RichTextBox1");
        return messages.shown.size() == 1 &&
               messages.shown[0].text == fileTooLargeMessage(path, kHelpFileBytes).text &&
               form->form2()->isVisible() &&
               text->toPlainText() == QStringLiteral("帮助文件未找到") && form->isEnabled();
    };
    EXPECT_EXIT(exitWithinHeadroom(refused), ::testing::ExitedWithCode(0), "");
}

// A help text over its bound goes on as a missing one, for both help texts: each time
// the operator asks, the message that names the file, then the viewer with its caption
// and the text for a missing file.
TEST_F(Messages, RefusedHelpTextsShowAsMissing)
{
    load();
    const struct
    {
        const char *file;
        const char *control; // what the operator clicks
        const char *caption;
    } asks[] = {
        {"edit_addr_readme.txt", "Command23", "使用帮助---编辑设备地址"},
        {"other_readme.txt", "Label2(20)", "使用帮助---其他功能"},
    };
    for (const auto &ask : asks) {
        SCOPED_TRACE(ask.file);
        const QString file = QString::fromLatin1(ask.file);
        writeHelp(file, QByteArray(kHelpFileBytes + 1, 'a'));
        for (int time = 0; time < 2; ++time) {
            messages.clear();
            QTest::mouseClick(ctl<QWidget>(QString::fromLatin1(ask.control)), Qt::LeftButton);
            ASSERT_EQ(messages.shown.size(), 1);
            EXPECT_EQ(messages.shown[0].text,
                      fileTooLargeMessage(helpPath(file), kHelpFileBytes).text);
            const Form2 *viewer = form->form2();
            EXPECT_EQ(viewer->windowTitle(), QString::fromUtf8(ask.caption));
            EXPECT_TRUE(viewer->isVisible());
            EXPECT_EQ(control<QTextEdit>(viewer->controls(), "RichTextBox1")->toPlainText(),
                      QStringLiteral("帮助文件未找到"));
        }
    }
}

TEST_F(Messages, HelpViewer)
{
    load();
    form->Show_Help(QStringLiteral("使用帮助---其他功能"), QStringLiteral("other_readme.txt"));
    Form2 *viewer = form->form2();
    EXPECT_EQ(viewer->windowTitle(), QStringLiteral("使用帮助---其他功能"));
    EXPECT_EQ(control<QTextEdit>(viewer->controls(), "RichTextBox1")->toPlainText(),
              QStringLiteral("帮助文件未找到"));
    EXPECT_EQ(control<QTextEdit>(viewer->controls(), "RichTextBox1")->size(),
              QSize(twipsToPixels(8300), twipsToPixels(8600)));
    EXPECT_EQ(viewer->size(), clientSizeOf(8600, 9300));
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_TRUE(form->isEnabled());

    writeHelp(QStringLiteral("OTHER_README.TXT"),
              encodeCp936(QStringLiteral("第一行\r\n第二行\r\n")));
    form->Show_Help(QStringLiteral("使用帮助---其他功能"), QStringLiteral("other_readme.txt"));
    EXPECT_EQ(control<QTextEdit>(viewer->controls(), "RichTextBox1")->toPlainText(),
              QStringLiteral("第一行\n第二行"));
}

} // namespace
