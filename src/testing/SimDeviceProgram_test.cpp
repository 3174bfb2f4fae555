#include "main/Form1.h"
#include "platform/ControlTable.h"
#include "platform/QtSerialControl.h"
#include "testing/FileDialogRecorder.h"
#include "testing/MessageRecorder.h"
#include "testing/ProgramFolderFixture.h"
#include "testing/TimerTick.h"
#include "testing/fixtures/WindowTimer.h"
#include "windows/form2/Form2.h"
#include "windows/form3/Form3.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextEdit>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

// Every operation of the test menu, the operations menu and the font tool against the
// simulated device as the operator runs it: temvane-simdevice in a process of its own,
// the window on the real serial backend with COM1 on the device's pseudo-terminal. Each
// operation must end in its success (its message, its tip, its report or the reply it
// shows) and the device must have answered what the operation waits for.

namespace {

// Where an operation shows that it succeeded.
enum class Seen {
    Message, // the last message box begins with the text
    Reply,   // the reply label Label41 shows the text, no message but questions
    Tip,     // the tip box showed the text, no message but questions
    Report,  // the secondary window's report holds the text
    Target,  // the one-address box holds the text (the address written), no message
    Closed,  // no message but questions, and no dialog left open
};

class SimDeviceProgram : public ProgramFolderFixture
{
protected:
    void SetUp() override
    {
        ProgramFolderFixture::SetUp();
        m_logPath = home.filePath(QStringLiteral("simdevice.log"));
        m_device.setProgram(QStringLiteral(TEMVANE_SIMDEVICE));
        m_device.setStandardErrorFile(m_logPath);
        m_device.start();
        ASSERT_TRUE(m_device.waitForStarted(60000)) << m_device.errorString().toStdString();
        QDeadlineTimer deadline(60000);
        while (!m_device.canReadLine() && !deadline.hasExpired())
            m_device.waitForReadyRead(100);
        ASSERT_TRUE(m_device.canReadLine()) << "the device printed no node";
        const QByteArray node = m_device.readLine().trimmed();
        ASSERT_TRUE(node.startsWith("/dev/")) << node.toStdString();
        qputenv("TEMVANE_COM1", node);

        comm = std::make_unique<QtSerialControl>();
        ASSERT_EQ(comm->setCommPort(1), ComError::None);
        form = std::make_unique<Form1>(*comm);
        form->Form_Load(); // COM1 at the stored 9600, opened and closed once
        timerTick(windowTimer(*form, QStringLiteral("Timer6")));
        messages.clear();
    }
    void TearDown() override
    {
        form.reset();
        comm.reset();
        if (m_device.state() != QProcess::NotRunning) {
            m_device.terminate();
            m_device.waitForFinished(5000);
        }
        qunsetenv("TEMVANE_COM1");
        ProgramFolderFixture::TearDown();
    }

    template <typename T> T *ctl(const QString &name) const
    {
        return control<T>(form->controls(), name);
    }
    void click(const QString &name) const { ctl<QPushButton>(name)->click(); }
    void clickLabel(const QString &name) const
    {
        QTest::mouseClick(ctl<QLabel>(name), Qt::LeftButton);
    }
    void testItem(int item) const
    {
        ctl<QRadioButton>(QStringLiteral("Option4(%1)").arg(item))->click();
        click(QStringLiteral("Command42"));
    }
    template <typename T> T *form2Ctl(const QString &name) const
    {
        return control<T>(form->form2()->controls(), name);
    }
    // The font tool window, opened by its (hidden) button.
    Form3 *fontTool() const
    {
        click(QStringLiteral("Command3"));
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *tool = qobject_cast<Form3 *>(w); tool && tool->isVisible())
                return tool;
        return nullptr;
    }
    // A font library file of 51 blocks of 4096 bytes.
    QString libraryFile() const
    {
        const QString path = home.filePath(QStringLiteral("font.bin"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        for (int b = 0; b < 51; ++b)
            file.write(QByteArray(4096, char(b)));
        return path;
    }

    // The device's log, line by line: its requests ("-> 5A 5B ..."), its replies
    // ("<- 88") and its port events.
    QStringList deviceLog() const
    {
        QFile file(m_logPath);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromLocal8Bit(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }
    // The lines of the device's log from line `from` on that begin with `prefix`, the
    // prefix cut off; waits for the log to catch up when fewer than `least` have come
    // (the device logs a request and a reply just after it has read or written it), up
    // to a minute, which only a device that hangs takes.
    QStringList logSince(int from, const QString &prefix, int least) const
    {
        return logSinceUntil(from, prefix,
                             [least](const QStringList &lines) { return lines.size() >= least; });
    }
    // The same, waiting until the last of them begins with `last`: the device writes a
    // reply before it logs it, so the program may have the last reply of an operation
    // while the log still ends with an earlier one.
    QStringList logSinceEndingWith(int from, const QString &prefix, const QString &last) const
    {
        return logSinceUntil(from, prefix, [&last](const QStringList &lines) {
            return !lines.isEmpty() && lines.last().startsWith(last);
        });
    }
    template <typename Enough>
    QStringList logSinceUntil(int from, const QString &prefix, Enough enough) const
    {
        QStringList lines;
        QDeadlineTimer deadline(60000);
        do {
            lines.clear();
            const QStringList log = deviceLog();
            for (int i = from; i < log.size(); ++i)
                if (log[i].startsWith(prefix))
                    lines.append(log[i].mid(prefix.size()));
            if (enough(lines))
                break;
            QThread::msleep(20);
        } while (!deadline.hasExpired());
        return lines;
    }
    // The messages that are not questions and not the success text.
    QStringList otherMessages(const QString &success) const
    {
        QStringList others;
        for (const Message &m : messages.shown)
            if (m.buttons == MsgButtons::Ok && (success.isEmpty() || !m.text.startsWith(success)))
                others.append(m.text);
        return others;
    }

    MessageRecorder messages;
    FileDialogRecorder dialogs;
    std::unique_ptr<QtSerialControl> comm;
    std::unique_ptr<Form1> form;

private:
    QProcess m_device;
    QString m_logPath;
};

TEST_F(SimDeviceProgram, EveryMenuOperationSucceeds)
{
    using Act = std::function<void()>;
    struct Operation
    {
        const char *name;
        Act act;
        Seen seen;
        const char *success;
        // How the device's last reply to the operation begins ("" when it answers
        // nothing).
        QString lastReply;
    };
    const auto item = [this](int n) { return Act([this, n] { testItem(n); }); };
    const auto menu = [this](int n) {
        return Act([this, n] { clickLabel(QStringLiteral("Label2(%1)").arg(n)); });
    };
    const auto coordinate = [this](int n) {
        return Act([this, n] { clickLabel(QStringLiteral("Label42(%1)").arg(n)); });
    };
    ctl<QTextEdit>("RichTextBox3")->setPlainText(QStringLiteral("中A"));

    const Operation operations[] = {
        // The test menu: each item with the panel's start values, and the coordinates.
        {"发送24x24点阵字符", item(0), Seen::Reply, "88", "88"},
        {"设置时钟位置", item(1), Seen::Reply, "88", "88"},
        {"设置时钟模式", item(2), Seen::Reply, "88", "88"},
        {"按字节清除或填充块", item(3), Seen::Reply, "88", "88"},
        {"清除或填充线", item(4), Seen::Reply, "88", "88"},
        {"视频扫描线亮度", item(5), Seen::Reply, "88", "88"},
        {"修改地址码", item(8), Seen::Reply, "88", "88"},
        {"16X16点阵字符测试", item(9), Seen::Reply, "88", "88"},
        {"32X32点阵字符测试", item(10), Seen::Reply, "88", "88"},
        {"48X48点阵字符测试", item(11), Seen::Reply, "88", "88"},
        {"64X64点阵字符测试", item(12), Seen::Reply, "88", "88"},
        {"画点、线/清点、线", item(13), Seen::Reply, "88", "88"},
        {"X0", coordinate(0), Seen::Reply, "88", "88"},
        {"Y0", coordinate(1), Seen::Reply, "88", "88"},
        {"X1", coordinate(2), Seen::Reply, "88", "88"},
        {"Y1", coordinate(3), Seen::Reply, "88", "88"},

        // The test panel's buttons beside the menu.
        {"清屏", [this] { click(QStringLiteral("Command38")); }, Seen::Reply, "88", "88"},
        {"PAL16:9", [this] { click(QStringLiteral("Command32(0)")); }, Seen::Reply, "88", "88"},
        {"字符描边", [this] { click(QStringLiteral("Command17(0)")); }, Seen::Reply, "88", "88"},
        {"亮度调整", [this] { click(QStringLiteral("Command16(0)")); }, Seen::Reply, "88", "88"},
        {"外部视频输入", [this] { click(QStringLiteral("Command5(0)")); }, Seen::Reply, "88",
         "88"},
        {"屏幕颜色", [this] { setListIndex(ctl<QComboBox>("Combo30"), 0); }, Seen::Tip,
         "操作完成", ""},
        {"设置时钟", [this] { click(QStringLiteral("Command33")); }, Seen::Message, "时钟设置成功",
         "88"},
        {"读出日期", [this] { click(QStringLiteral("Command35")); }, Seen::Message, "20",
         "20 "},
        {"读出产品编号", [this] { click(QStringLiteral("Command40")); }, Seen::Message,
         "TMV-2021-0001", "0D 54 4D 56 2D 32 30 32 31 2D 30 30 30 31"},
        {"读出诊断信息", [this] { clickLabel(QStringLiteral("Label52")); }, Seen::Message,
         "000102", "00 01 02"},
        {"读出波特率地址", [this] { click(QStringLiteral("Command24")); }, Seen::Message,
         "波特率：9600\r\n\r\n地址码：0", "00 00 00 00 88"},

        // The reticle panel: the graphic sent, moved, measured, then deleted.
        {"发送图形", [this] { click(QStringLiteral("Command15")); }, Seen::Reply, "88", "88"},
        {"→", [this] { click(QStringLiteral("Command34(1)")); }, Seen::Closed, "", "88"},
        {"测量", [this] { click(QStringLiteral("Command29(0)")); }, Seen::Closed, "", "88"},
        {"删除图形", [this] { click(QStringLiteral("Command21(0)")); }, Seen::Closed, "", "88"},

        // The operations menu.
        {"⒈ 修改设备地址",
         [this] {
             clickLabel(QStringLiteral("Label2(10)"));
             ctl<QLineEdit>("Text1")->setText(QStringLiteral("9"));
             form2Ctl<QLineEdit>("Text1")->setText(QStringLiteral("0"));
             form2Ctl<QPushButton>("Command1")->click();
         },
         Seen::Target, "0", ""},
        {"⒊ 指定地址静止字幕", menu(6), Seen::Report, "(地址码 0 的设备)  无静止字幕！",
         "01 20 00 00"},
        {"⒋ 读出设备参数", menu(7), Seen::Message,
         "成功读出! 版本号V21、波特率9600BPS、地址码0 (十进制)", "21"},
        {"⒌ 恢复出厂",
         [this] {
             clickLabel(QStringLiteral("Label2(9)"));
             form2Ctl<QCheckBox>("Check1(0)")->setChecked(true); // delete the start-up captions
             form2Ctl<QPushButton>("Command2(1)")->click();
         },
         Seen::Closed, "", ""},
        {"⒍ 设置开机字幕显示项目",
         [this] {
             clickLabel(QStringLiteral("Label2(11)"));
             ctl<QComboBox>("Combo20")->hidePopup();
             setListIndex(ctl<QComboBox>("Combo20"), 0);
         },
         Seen::Tip, "操作完成", ""},
        // A fresh device's record of its scroll caption: no text, a zero parameter block.
        {"⒎ 指定地址当前字幕信息", menu(8), Seen::Report, "滚动信息",
         QStringList(42, QStringLiteral("00")).join(u' ')},
        {"⒏ 关闭字幕", menu(2), Seen::Tip, "操作完成", ""},
        {"⒐ 恢复字幕", menu(3), Seen::Tip, "操作完成", ""},
        {"⒑ 设备重启", menu(4), Seen::Tip, "操作完成", ""},
        {"⒒ 取消间歇滚动", menu(0), Seen::Tip, "操作完成", ""},
        {"⒓ 恢复间歇滚动", menu(1), Seen::Tip, "操作完成", ""},
        {"⒔ 关闭静止字幕", menu(12), Seen::Tip, "操作完成", ""},
        {"⒕ 打开静止字幕", menu(13), Seen::Tip, "操作完成", ""},
        {"⒖ 打开滚动", menu(14), Seen::Tip, "操作完成", ""},
        {"⒗ 关闭台标/角标", menu(15), Seen::Tip, "操作完成", ""},
        {"⒘ 打开台标/角标", menu(16), Seen::Tip, "操作完成", ""},
        {"⒙ 关滚动及其间歇功能", menu(17), Seen::Tip, "操作完成", ""},
        {"⒚ 开滚动及其间歇功能", menu(18), Seen::Tip, "操作完成", ""},
        {"⒛ 不停滚动", menu(19), Seen::Tip, "操作完成", ""},

        // The font tool: its two character commands and the font library download.
        {"清字符显示",
         [this] {
             Form3 *tool = fontTool();
             ASSERT_NE(tool, nullptr);
             control<QPushButton>(tool->controls(), "Command11")->click();
         },
         Seen::Closed, "", "88"},
        {"发送字符",
         [this] {
             Form3 *tool = fontTool();
             ASSERT_NE(tool, nullptr);
             control<QLineEdit>(tool->controls(), "Text3")->setText(QStringLiteral("300"));
             control<QPushButton>(tool->controls(), "Command9")->click();
         },
         Seen::Closed, "", "88"},
        {"下载字库",
         [this] {
             dialogs.answers = {libraryFile()};
             click(QStringLiteral("Command18"));
         },
         Seen::Message, "下载完成", "55"},

        // The rate change last: the device and the PC go to 19200 and back.
        {"⒉ 修改波特率 19200",
         [this] {
             clickLabel(QStringLiteral("Label2(5)"));
             ctl<QComboBox>("Combo2")->hidePopup();
             setListIndex(ctl<QComboBox>("Combo2"), 4);
         },
         Seen::Message, "修改成功！", "88"},
        {"⒉ 修改波特率 9600",
         [this] {
             clickLabel(QStringLiteral("Label2(5)"));
             ctl<QComboBox>("Combo2")->hidePopup();
             setListIndex(ctl<QComboBox>("Combo2"), 3);
         },
         Seen::Message, "修改成功！", "88"},
    };

    for (const Operation &op : operations) {
        SCOPED_TRACE(op.name);
        const QString success = QString::fromUtf8(op.success);
        messages.clear();
        ctl<QLabel>("Label41")->clear();
        const int from = int(deviceLog().size());
        op.act();

        EXPECT_FALSE(logSince(from, QStringLiteral("-> "), 1).isEmpty())
            << "the device heard nothing";
        const QStringList replies =
            op.lastReply.isEmpty() ? logSince(from, QStringLiteral("<- "), 0)
                                   : logSinceEndingWith(from, QStringLiteral("<- "), op.lastReply);
        if (op.lastReply.isEmpty())
            EXPECT_EQ(replies, QStringList{});
        else
            EXPECT_TRUE(replies.value(replies.size() - 1).startsWith(op.lastReply))
                << replies.join(u'|').toStdString();
        switch (op.seen) {
        case Seen::Message:
            ASSERT_FALSE(messages.shown.isEmpty());
            EXPECT_TRUE(messages.shown.last().text.startsWith(success))
                << messages.shown.last().text.toStdString();
            break;
        case Seen::Reply:
            EXPECT_EQ(ctl<QLabel>("Label41")->text(), success);
            break;
        case Seen::Tip:
            EXPECT_EQ(ctl<QTextEdit>("Text11")->toPlainText(), u'\n' + success);
            break;
        case Seen::Report:
            ASSERT_NE(form->form2(), nullptr);
            EXPECT_TRUE(form2Ctl<QTextEdit>("RichTextBox1")->toPlainText().contains(success))
                << form2Ctl<QTextEdit>("RichTextBox1")->toPlainText().toStdString();
            break;
        case Seen::Target:
            EXPECT_EQ(ctl<QLineEdit>("Text1")->text(), success);
            break;
        case Seen::Closed:
            EXPECT_TRUE(form->form2() == nullptr || !form->form2()->isVisible());
            break;
        }
        EXPECT_EQ(otherMessages(success), QStringList{}) << op.name;
        if (form->form2())
            form->form2()->close();
    }
}

} // namespace
