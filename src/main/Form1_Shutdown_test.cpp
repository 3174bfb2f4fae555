#include "main/BoxChecks.h"
#include "operations/fonttool/FontFrames.h"
#include "platform/Events.h"
#include "platform/TextFile.h"
#include "testing/FileDialogRecorder.h"
#include "testing/FileSizeLimit.h"
#include "testing/fixtures/FormFixture.h"
#include "testing/fixtures/PartStateDoor.h"
#include "windows/form2/Form2.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <cstdio>
#include <functional>
#include <gmock/gmock.h>
#include <utility>

namespace {

using Shutdown = FormFixture;

TEST_F(Shutdown, OrdinaryRunSavesTheStartUpState)
{
    load();
    form->close();
    EXPECT_EQ(readSavefile("jz_char_cs.txt"), "5\r\n5\r\n150\r\n0\r\n6");
    EXPECT_EQ(readSavefile("end_fs_mode.txt"), "5");
    EXPECT_EQ(form->formState().gdipToken, 0u);
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(form->form2()->isVisible());
    EXPECT_TRUE(messages.shown.isEmpty());
    // The port is left as the last transaction left it: closed.
    EXPECT_FALSE(comm.PortOpen());
}

TEST_F(Shutdown, PictureTextIsWrittenAsTheBoxHoldsIt)
{
    const QList<std::pair<QString, QByteArray>> cases = {
        {QString(), ""},
        {QStringLiteral("第一行\n第二行"), encodeCp936(QStringLiteral("第一行\r\n第二行"))},
        {QStringLiteral("line"), "line"},
    };
    for (const auto &[text, bytes] : cases) {
        SCOPED_TRACE(text.toStdString());
        form = std::make_unique<Form1>(comm);
        load();
        QWidget *box = form->controls().value(QStringLiteral("RichTextBox4"));
        ASSERT_TRUE(box);
        setBoxText(box, text);
        form->close();
        EXPECT_EQ(readSavefile("pic_char.txt"), bytes);
    }
}

TEST_F(Shutdown, RefusedFilesAreKeptUnlessTheOperatorChangedThem)
{
    // pic_char.TXT and end_fs_mode.txt each too large to be read.
    QByteArray picChar(kCaptionFileBytes + 1, 'p');
    picChar.replace(0, 4, "head");
    const QByteArray sendMode = QByteArray("2\r\n").leftJustified(kSettingsFileBytes + 1, ' ');
    for (const bool typed : {false, true}) {
        SCOPED_TRACE(typed);
        form = std::make_unique<Form1>(comm);
        writeSavefile("pic_char.TXT", picChar);
        writeSavefile("end_fs_mode.txt", sendMode);
        messages.clear();
        load();
        EXPECT_EQ(messages.shown.size(), 2);
        EXPECT_EQ(ctl<QPlainTextEdit>("RichTextBox4")->toPlainText(),
                  QStringLiteral("在这里输入图文字符信息"));
        if (typed)
            setBoxText(ctl<QPlainTextEdit>("RichTextBox4"), QStringLiteral("新图文"));
        form->close();
        // The exit's send mode is start-up's, never the operator's: the file stays.
        EXPECT_EQ(readSavefile("end_fs_mode.txt"), sendMode);
        EXPECT_EQ(readSavefile("pic_char.TXT"),
                  typed ? encodeCp936(QStringLiteral("新图文")) : picChar);
        EXPECT_EQ(messages.shown.size(), 2);
    }
}

TEST_F(Shutdown, ChangedParametersAndModeAreSaved)
{
    load();
    ctl<QComboBox>("Combo5")->setCurrentIndex(16);
    setBoxText(ctl<QLineEdit>("Text4"), QStringLiteral("860"));
    ctl<QComboBox>("Combo21")->setCurrentIndex(-1);
    ctl<QComboBox>("Combo8")->setCurrentIndex(2);
    form->close();
    EXPECT_EQ(readSavefile("jz_char_cs.txt"), "16\r\n860\r\n150\r\n0\r\n-1");
    EXPECT_EQ(readSavefile("end_fs_mode.txt"), "2");
}

TEST_F(Shutdown, FailedWritesDoNotStopTheExit)
{
    load();
    // A file where the folder should be: no setting can be written.
    ASSERT_TRUE(QDir(savefilesPath(QString())).removeRecursively());
    QFile blocker(QDir(home.path()).filePath(QStringLiteral("savefiles")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    messages.clear();
    form->close();
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(
        messages.shown[0].text,
        QStringLiteral("以下设置文件未能保存：jz_char_cs.txt、end_fs_mode.txt、pic_char.txt"));
    EXPECT_EQ(messages.shown[0].title, QStringLiteral("警告！"));
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->formState().gdipToken, 0u);
}

TEST_F(Shutdown, OneWriteFailingLeavesTheOthersWritten)
{
    load();
    // end_fs_mode.txt cannot be replaced: a folder of that name stands in its way.
    ASSERT_TRUE(QDir().mkpath(savefilesPath(QStringLiteral("end_fs_mode.txt"))));
    form->close();
    EXPECT_EQ(readSavefile("jz_char_cs.txt"), "5\r\n5\r\n150\r\n0\r\n6");
    EXPECT_EQ(messages.texts(),
              QStringList{QStringLiteral("以下设置文件未能保存：end_fs_mode.txt")});
    EXPECT_TRUE(QFile::exists(savefilesPath(QStringLiteral("pic_char.txt"))));
}

TEST_F(Shutdown, AFullDiskKeepsTheOldFilesAndNamesThem)
{
    writeSavefile("jz_char_cs.txt", "16\r\n860\r\n150\r\n0\r\n-1");
    writeSavefile("end_fs_mode.txt", "2");
    writeSavefile("pic_char.txt", "old");
    load();
    setBoxText(ctl<QPlainTextEdit>("RichTextBox4"), QStringLiteral("新图文"));
    messages.clear();
    {
        // The disk is full: no file takes a single byte.
        const FileSizeLimit full(0);
        ASSERT_TRUE(full.ok());
        form->close();
    }
    EXPECT_EQ(messages.texts(),
              QStringList{QStringLiteral(
                  "以下设置文件未能保存：jz_char_cs.txt、end_fs_mode.txt、pic_char.txt")});
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(readSavefile("jz_char_cs.txt"), "16\r\n860\r\n150\r\n0\r\n-1");
    EXPECT_EQ(readSavefile("end_fs_mode.txt"), "2");
    EXPECT_EQ(readSavefile("pic_char.txt"), "old");
}

// A caption text marked for saving that cannot be written is named with the others,
// in the order the close writes them; the texts that could be written are.
TEST_F(Shutdown, CaptionTextsThatCannotBeWrittenAreNamed)
{
    load();
    // Nothing in the program marks a text for saving: the flags are put in.
    Form1Captions::CaptionState &state = PartStateDoor::of(form->captions());
    state.GddText = QStringLiteral("滚动大");
    state.JzdText = QStringLiteral("静止大");
    state.GddSaveYN = state.JzdSaveYN = true;
    // Fszk_jzd.TXT cannot be replaced: a folder of that name stands in its way.
    ASSERT_TRUE(QDir().mkpath(savefilesPath(QStringLiteral("Fszk_jzd.TXT"))));
    messages.clear();
    form->close();
    EXPECT_EQ(messages.texts(),
              QStringList{QStringLiteral("以下设置文件未能保存：Fszk_jzd.TXT")});
    EXPECT_EQ(readSavefile("Fszk_Gdd.TXT"), encodeCp936(QStringLiteral("滚动大")));
    EXPECT_EQ(readSavefile("jz_zkda_cs.txt"), "5\r\n5\r\n150\r\n0\r\n6\r\n");
}

TEST_F(Shutdown, AFullDiskNamesTheCaptionTextsToo)
{
    load();
    Form1Captions::CaptionState &state = PartStateDoor::of(form->captions());
    state.GdxText = QStringLiteral("滚动小");
    state.JzxText = QStringLiteral("静止小");
    state.GdxSaveYN = state.JzxSaveYN = true;
    messages.clear();
    {
        const FileSizeLimit full(0);
        ASSERT_TRUE(full.ok());
        form->close();
    }
    EXPECT_EQ(messages.texts(),
              QStringList{QStringLiteral("以下设置文件未能保存：jz_char_cs.txt、end_fs_mode.txt、"
                                         "Fszk_Gdx.TXT、Fszk_jzx.TXT、jz_zkxia_cs.txt、"
                                         "pic_char.txt")});
    EXPECT_EQ(readSavefile("Fszk_Gdx.TXT"), "<missing>");
    EXPECT_EQ(readSavefile("Fszk_jzx.TXT"), "<missing>");
}

// The end of a session closes the window as its close does, but names the files it
// could not write on standard error: nobody may be there to answer a box.
TEST_F(Shutdown, TheSessionsEndClosesWithoutABox)
{
    load();
    setBoxText(ctl<QPlainTextEdit>("RichTextBox4"), QStringLiteral("新图文"));
    ASSERT_TRUE(QDir().mkpath(savefilesPath(QStringLiteral("end_fs_mode.txt"))));
    messages.clear();
    testing::internal::CaptureStderr();
    form->endSession();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(form->form2()->isVisible());
    EXPECT_EQ(form->formState().gdipToken, 0u);
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_EQ(QString::fromLocal8Bit(err),
              QStringLiteral("以下设置文件未能保存：end_fs_mode.txt\n"));
    EXPECT_EQ(readSavefile("pic_char.txt"), encodeCp936(QStringLiteral("新图文")));
    EXPECT_EQ(readSavefile("jz_char_cs.txt"), "5\r\n5\r\n150\r\n0\r\n6");
}

// The end of a session that comes while start-up waits (on the port's test, a pause)
// is carried out once start-up is over, so that the close writes what it read.
TEST_F(Shutdown, TheSessionsEndWaitsForStartUp)
{
    bool queued = false;
    setPendingEventsHook([this, &queued] {
        if (!std::exchange(queued, true))
            QMetaObject::invokeMethod(
                form.get(), [this] { form->endSession(); }, Qt::QueuedConnection);
    });
    load();
    setPendingEventsHook(nullptr);
    ASSERT_TRUE(queued);
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(QFile::exists(savefilesPath(QStringLiteral("end_fs_mode.txt"))));
    // Start-up has returned: the event loop carries the end out (the bound only catches a
    // loop that never does).
    QDeadlineTimer deadline(60000);
    while (form->isVisible() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(readSavefile("end_fs_mode.txt"), "5");
    EXPECT_TRUE(messages.shown.isEmpty());
}

// The fake port, telling standard error of its close: a process that ends at once can
// still pass that on.
class ClosingPort : public FakeSerialControl
{
public:
    using FakeSerialControl::FakeSerialControl;
    int setPortOpen(bool open) override
    {
        if (!open && PortOpen())
            std::fputs("the port closed\n", stderr);
        return FakeSerialControl::setPortOpen(open);
    }
    void clearOutBuffer() override
    {
        if (PortOpen())
            std::fputs("the output thrown away\n", stderr);
        FakeSerialControl::clearOutBuffer();
    }
};

// The end of a session that comes while an operation waits on the open port (its
// drain) does not wait for the operation, which may run for minutes: the close's
// writes happen there, then what the port still had to send is thrown away and the port
// is closed, and the process ends with exit code 0 (each case in a process of its own).
// end_fs_mode.txt cannot be written, so the close names it on standard error.
TEST_F(Shutdown, TheSessionsEndLeavesAnOperationAtItsWait)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const struct
    {
        const char *name;
        std::function<void()> run;
    } cases[] = {
        {"the font library download",
         [this] {
             const QString path = home.filePath(QStringLiteral("ZK16.bin"));
             QFile file(path);
             if (!file.open(QIODevice::WriteOnly) ||
                 file.write(QByteArray(kZkDownloadBytes, 'z')) != kZkDownloadBytes)
                 std::_Exit(3);
             file.close();
             FileDialogRecorder dialogs;
             dialogs.answers = {path};
             ctl<QPushButton>("Command18")->click();
         }},
        {"the scan",
         [this] {
             queueOf({QStringLiteral("1"), QStringLiteral("2")});
             ctl<QPushButton>("Command28")->click();
         }},
        {"the verify",
         [this] {
             queueOf({QStringLiteral("1"), QStringLiteral("2")});
             form->link().TestOK();
         }},
        {"the rate sweep", [this] { ctl<QPushButton>("Command24")->click(); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EXIT(
            {
                ClosingPort port{clock};
                form = std::make_unique<Form1>(port);
                load();
                if (!QDir().mkpath(savefilesPath(QStringLiteral("end_fs_mode.txt"))))
                    std::_Exit(3);
                bool queued = false;
                setPendingEventsHook([this, &port, &queued] {
                    if (port.PortOpen() && !std::exchange(queued, true))
                        QMetaObject::invokeMethod(
                            form.get(), [this] { form->endSession(); }, Qt::QueuedConnection);
                });
                c.run();
                std::fprintf(stderr, "the operation went on to its end\n");
                std::_Exit(4);
            },
            testing::ExitedWithCode(0),
            testing::HasSubstr("以下设置文件未能保存：end_fs_mode.txt\n"
                               "the output thrown away\nthe port closed\n"));
    }
}

// The session manager's save request writes what the close writes and keeps the window;
// a file it could not write is named on standard error.
TEST_F(Shutdown, TheSessionManagersSaveWritesAndKeepsTheWindow)
{
    load();
    setBoxText(ctl<QPlainTextEdit>("RichTextBox4"), QStringLiteral("存一下"));
    ctl<QComboBox>("Combo8")->setCurrentIndex(2);
    messages.clear();
    testing::internal::CaptureStderr();
    form->saveSession();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(readSavefile("pic_char.txt"), encodeCp936(QStringLiteral("存一下")));
    EXPECT_EQ(readSavefile("end_fs_mode.txt"), "2");
    EXPECT_EQ(readSavefile("jz_char_cs.txt"), "5\r\n5\r\n150\r\n0\r\n6");

    ASSERT_TRUE(QFile::remove(savefilesPath(QStringLiteral("pic_char.txt"))));
    ASSERT_TRUE(QDir().mkpath(savefilesPath(QStringLiteral("pic_char.txt"))));
    testing::internal::CaptureStderr();
    form->saveSession();
    EXPECT_EQ(QString::fromLocal8Bit(testing::internal::GetCapturedStderr()),
              QStringLiteral("以下设置文件未能保存：pic_char.txt\n"));
    EXPECT_TRUE(messages.shown.isEmpty());
    // The close, later, names what it cannot write in its box as ever.
    form->close();
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("以下设置文件未能保存：pic_char.txt")});
}

} // namespace
