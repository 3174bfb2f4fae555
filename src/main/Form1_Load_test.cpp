#include "main/Form2.h"
#include "testing/FormFixture.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>

namespace {

using StartUp = FormFixture;

TEST_F(StartUp, FirstStartInAnEmptyFolder)
{
    load();
    EXPECT_EQ(readSavefile("COM.TXT"), "1");
    EXPECT_EQ(readSavefile("BTL.TXT"), "3");
    EXPECT_EQ(comm.CommPort(), 1);
    EXPECT_EQ(comm.Settings(), QStringLiteral("9600,N,8,1"));
    EXPECT_EQ(comm.InputMode(), 1);
    EXPECT_EQ(comm.InputLen(), 0);
    EXPECT_EQ(comm.RThreshold(), 1);
    EXPECT_EQ(form->Label25->text(), QStringLiteral("串 口：COM1  波特率：9600BPS"));
    // The port is opened and closed once, as a test; nothing is sent.
    EXPECT_EQ(comm.opens, 1);
    EXPECT_EQ(comm.closes, 1);
    EXPECT_FALSE(comm.PortOpen());
    EXPECT_TRUE(comm.writes.isEmpty());
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form->form2()->isVisible());
    EXPECT_FALSE(form->Combo1->isVisible());
    EXPECT_FALSE(form->Combo2->isEnabled()) << "the rate list waits for Timer6";
    EXPECT_TRUE(form->Timer6->isActive());
    EXPECT_EQ(form->DbMode, 0);
    EXPECT_EQ(form->Text1->text(), QStringLiteral("0"));
    EXPECT_TRUE(
        form->Text32->toPlainText().startsWith(QStringLiteral("这里显示发送的数据，供编程参考")));

    form->Timer6_Timer();
    EXPECT_FALSE(form->Timer6->isActive());
    EXPECT_TRUE(form->Combo2->isEnabled());
}

TEST_F(StartUp, StoredPortAndRate)
{
    struct Case
    {
        const char *com;
        const char *btl;
        int port;
        const char *settings;
        const char *line;
        int opens;
    };
    const QList<Case> cases = {
        {"3", "4", 3, "19200,N,8,1", "串 口：COM3  波特率：19200BPS", 1},
        {"0", "7", 1, "115200,N,8,1", "串 口：关闭  波特率：115200BPS", 0},
        {"18\r\n", "0\r\n", 18, "1200,N,8,1", "串 口：COM18  波特率：1200BPS", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.com);
        form = std::make_unique<Form1>(comm);
        comm.opens = comm.closes = 0;
        writeSavefile("COM.TXT", c.com);
        writeSavefile("BTL.TXT", c.btl);
        load();
        EXPECT_EQ(comm.CommPort(), c.port);
        EXPECT_EQ(comm.Settings(), QString::fromLatin1(c.settings));
        EXPECT_EQ(form->Label25->text(), QString::fromUtf8(c.line));
        EXPECT_EQ(comm.opens, c.opens);
        EXPECT_TRUE(comm.writes.isEmpty());
        comm.setCommPort(1);
    }
}

TEST_F(StartUp, UnreadableSettingsCountAsMissing)
{
    const QList<QByteArray> bad = {"", "abc", "-1", "19", "99999999999", "\r\n"};
    for (const QByteArray &content : bad) {
        SCOPED_TRACE(content.toStdString());
        form = std::make_unique<Form1>(comm);
        writeSavefile("COM.TXT", content);
        writeSavefile("BTL.TXT", content == "19" ? "8" : content);
        load();
        EXPECT_EQ(readSavefile("COM.TXT"), "1");
        EXPECT_EQ(readSavefile("BTL.TXT"), "3");
        EXPECT_EQ(comm.Settings(), QStringLiteral("9600,N,8,1"));
        EXPECT_TRUE(messages.shown.isEmpty());
    }
}

TEST_F(StartUp, MissingPortIsReportedAndForgotten)
{
    writeSavefile("COM.TXT", "5");
    comm.failOpen(5, 8002);
    load();
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].text, QStringLiteral("该串口不存在！"));
    EXPECT_EQ(messages.shown[0].title, QStringLiteral("警告！"));
    EXPECT_EQ(messages.shown[0].icon, MsgIcon::Critical);
    EXPECT_EQ(form->Combo1->currentIndex(), 0);
    EXPECT_EQ(readSavefile("COM.TXT"), "0");
    EXPECT_EQ(form->Label25->text(), QStringLiteral("  串 口：关闭  波特率：9600BPS"));
}

} // namespace
