#include "platform/TextFile.h"
#include "testing/fixtures/FormFixture.h"
#include "windows/form2/Form2.h"

#include <QPushButton>
#include <QTextEdit>

// The help texts the program ships, as the build puts them into the build tree's program
// folder: in code page 936 with CR LF line ends as the viewer reads them, well within
// the help bound, and shown whole by the two help commands.

namespace {

const char *const kHelpTexts[] = {"edit_addr_readme.txt", "other_readme.txt"};

QByteArray shipped(const char *name)
{
    QFile file(QDir(QStringLiteral(TEMVANE_BUILD_HELP)).filePath(QString::fromLatin1(name)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(HelpTexts, CodePage936WithWindowsLineEnds)
{
    for (const char *name : kHelpTexts) {
        SCOPED_TRACE(name);
        const QByteArray bytes = shipped(name);
        // About a page: some lines, far below the bound.
        EXPECT_GT(bytes.count("\r\n"), 20);
        EXPECT_LT(bytes.size(), kHelpFileBytes / 16);
        EXPECT_TRUE(bytes.endsWith("\r\n"));
        EXPECT_EQ(bytes.count('\n'), bytes.count("\r\n")) << "a line end without its CR";
        EXPECT_EQ(bytes.count('\r'), bytes.count("\r\n")) << "a CR without its LF";
        // Every byte is a character of the code page (it comes back the same).
        const QString text = decodeCp936(bytes);
        EXPECT_FALSE(text.contains(QChar::ReplacementCharacter));
        EXPECT_EQ(encodeCp936(text), bytes);
    }
}

class HelpViewers : public FormFixture
{
protected:
    void SetUp() override
    {
        FormFixture::SetUp();
        QDir(home.path()).mkpath(QStringLiteral("help"));
        for (const char *name : kHelpTexts) {
            QFile file(home.filePath(QStringLiteral("help/") + QString::fromLatin1(name)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(shipped(name));
        }
        load();
        messages.clear();
    }
    QString viewerText() const
    {
        return control<QTextEdit>(form->form2()->controls(), "RichTextBox1")->toPlainText();
    }
    // The text as the viewer shows it: its lines, the last without a line end.
    static QString asShown(const char *name)
    {
        return splitLines(decodeCp936(shipped(name))).join(QLatin1Char('\n'));
    }
};

TEST_F(HelpViewers, BothHelpCommandsShowTheirText)
{
    ctl<QPushButton>("Command23")->click(); // "帮助" of the device address list
    EXPECT_EQ(form->form2()->windowTitle(), QStringLiteral("使用帮助---编辑设备地址"));
    EXPECT_EQ(viewerText(), asShown("edit_addr_readme.txt"));
    EXPECT_TRUE(viewerText().contains(QStringLiteral("地址队列")));

    form->Show_Help(QStringLiteral("使用帮助---其他功能"), QStringLiteral("other_readme.txt"));
    EXPECT_EQ(viewerText(), asShown("other_readme.txt"));
    EXPECT_TRUE(viewerText().contains(QStringLiteral("⒛ 不停滚动")));
    EXPECT_TRUE(messages.shown.isEmpty());
    form->form2()->hide();
}

} // namespace
