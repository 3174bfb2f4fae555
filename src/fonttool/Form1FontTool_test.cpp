/*
 * Drives the font tool's buttons through a form fixture with a fake serial port and fake message
 * boxes. The stubbed file dialog records each filter and returns `chosen`. Library files fill
 * block b with byte b, so each sent block can be told apart, and the port's replies are scripted
 * before a download is clicked.
 */
#include "fonttool/Form1FontTool.h"
#include "fonttool/Form3.h"
#include "testing/FormFixture.h"
#include "testing/LargeFiles.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>

namespace {

class FontToolButtons : public FormFixture
{
protected:
    void SetUp() override
    {
        FormFixture::SetUp();
        load();
        tool().openFileDialog = [this](const QString &, const QString &filter) {
            filters.append(filter);
            // Returns `chosen` as it stands at the click, so an empty one is what a cancelled
            // dialog gives.
            return chosen;
        };
    }
    Form1FontTool &tool() { return form->fontTool(); }
    // A font library file of `blocks` blocks of 4096 bytes, block b filled with b.
    QString libraryFile(int blocks)
    {
        const QString path = home.filePath(QStringLiteral("font.bin"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        for (int b = 0; b < blocks; ++b)
            file.write(QByteArray(4096, char(b)));
        return path;
    }
    // Every request answered with `reply`.
    void answerEveryWrite(const QByteArray &reply)
    {
        comm.setResponder([reply](const QByteArray &written, const QString &) {
            // Only a write of exactly 4096 bytes gets the reply; every other write gets none.
            if (written.size() != 4096)
                return QList<FakeSerialControl::Chunk>{};
            return QList<FakeSerialControl::Chunk>{{5, reply}};
        });
    }

    QString chosen;
    QStringList filters;
};

} // namespace

TEST_F(FontToolButtons, TheHiddenButtonOpensTheToolWindowOnce)
{
    EXPECT_FALSE(tool().Command3->isVisible());
    tool().Command3_Click();
    ASSERT_NE(tool().form3(), nullptr);
    Form3 *first = tool().form3();
    EXPECT_TRUE(first->isVisible());
    tool().Command3_Click();
    EXPECT_EQ(tool().form3(), first);
}

TEST_F(FontToolButtons, DownloadSendsTheFileInFiftyOneAcknowledgedBlocks)
{
    // The file has 52 blocks, 212992 bytes, but the expected stream stops after block 50, the 51st
    // block.
    chosen = libraryFile(52); // bytes after block 50 are not sent
    answerEveryWrite(QByteArray::fromHex("55"));
    tool().Command18_Click();
    // The dialog is asked once, with the .bin filter, and the chosen path is echoed into
    // RichTextBox1(0).
    EXPECT_EQ(filters, QStringList{QStringLiteral("All files (*.bin)|*.bin")});
    EXPECT_EQ(ctl<QPlainTextEdit>("RichTextBox1(0)")->toPlainText(), chosen);
    QByteArray expected;
    for (int b = 0; b < 51; ++b)
        expected += QByteArray::fromHex("5A5BFF91") + char(b) + QByteArray(4096, char(b));
    EXPECT_EQ(comm.written(), expected);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("下载完成")});
    // The port is closed again once the download has ended.
    EXPECT_FALSE(comm.PortOpen());
}

TEST_F(FontToolButtons, DownloadOfAFileLargerThanMemory)
{
    // 4 GiB, of which the download needs the 51 blocks at its start.
    QByteArray head;
    for (int b = 0; b < 52; ++b)
        head += QByteArray(4096, char(b));
    chosen = home.filePath(QStringLiteral("huge.bin"));
    ASSERT_TRUE(makeSparseFile(chosen, head, kLargerThanMemory));
    answerEveryWrite(QByteArray::fromHex("55"));
    QByteArray expected;
    for (int b = 0; b < 51; ++b)
        expected += QByteArray::fromHex("5A5BFF91") + char(b) + QByteArray(4096, char(b));

    // In a child that could not hold the file whole.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto child = [&] {
        // Exit code 2 separates a child that could not set its limit from one whose download went
        // wrong, which exits with 1.
        if (!limitAddressSpace(kChildHeadroom))
            std::_Exit(2);
        tool().Command18_Click();
        const bool sent = comm.written() == expected &&
                          messages.texts() == QStringList{QStringLiteral("下载完成")} &&
                          tool().ZkFileBuf == head.left(51 * 4096);
        std::_Exit(sent ? 0 : 1);
    };
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");
}

TEST_F(FontToolButtons, CancelledOrShortFileSendsNothing)
{
    // First comes a cancelled dialog, then a 50-block file, which is one block short of the 51
    // that are sent.
    chosen.clear();
    tool().Command18_Click();
    chosen = libraryFile(50);
    tool().Command18_Click();
    EXPECT_TRUE(comm.written().isEmpty());
    // Across both clicks exactly one message appears, and it is an error.
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].title, QStringLiteral("错误"));
}
