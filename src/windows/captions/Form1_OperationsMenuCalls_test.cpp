/*
 * Tests that the menu items and the scroll panel's verify reach the link and its dialogs in the
 * right order, with Form1Captions built over a bare window instead of the main form. RecordingLink
 * wraps a real ComLink over a FakeSerialControl and appends each read-out or dialog request to its
 * calls list. RecordingMain serves the main, test and picture interfaces and writes its tips, busy
 * notes and hideTip into that same list, so one list shows the order of link and window calls.
 * MenuCalls builds these in member order, then creates the captions in SetUp and hands main a
 * pointer back to them.
 */
#include "core/captions/OperationsMenu.h"
#include "core/settings/SettingsFiles.h"
#include "interfaces/LinkServices.h"
#include "interfaces/MainServices.h"
#include "interfaces/PictureServices.h"
#include "interfaces/TestServices.h"
#include "port/ComLink.h"
#include "testing/FakeSerialControl.h"
#include "testing/MessageRecorder.h"
#include "testing/ProgramFolderFixture.h"
#include "testing/VirtualClock.h"
#include "windows/captions/Form1Captions.h"
#include "windows/form2/Form2.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <array>
#include <memory>

// The menu items and the scroll panel's verify that hand their work to the link's
// read-outs and dialogs: the captions on a window of their own, with a link that
// records what it is asked.

namespace {

class RecordingLink : public LinkServices
{
public:
    explicit RecordingLink(SerialControl &comm) : m_comm(comm), m_link(comm) {}

    PortAccess port() override { return PortAccess(m_link); }
    std::uint8_t dbMode() const override { return 0; }
    void setDbMode(std::uint8_t) override {}
    // Every send resolves to target, 255 unless a test sets it, and never fails, so no send here
    // stops for want of an address.
    std::optional<SendTarget> Get_FsDzM() override { return SendTarget{target, 0, {}}; }
    QByteArray txBuf() const override { return {}; }
    int FsMode() const override { return FsMode_Gb; }
    QString TX_msgbox() override { return {}; }
    bool SetBTL(const QString &) override { return true; }
    bool canChangeRate(const QString &) const override { return true; }
    QString Combo2_Text() const override { return QStringLiteral("9600"); }
    bool portChosen() const override { return chosen; }
    void setLastReply(const QString &) override {}
    QString lastReply() const override { return {}; }
    // Records the call and returns address; a test resets address to check that item 6 stops after
    // this call.
    std::optional<std::uint8_t> Text1_Byte() override
    {
        calls.append(QStringLiteral("Text1_Byte"));
        return address;
    }
    void dropDownRateList(QPoint place) override
    {
        calls.append(QStringLiteral("dropDownRateList %1,%2").arg(place.x()).arg(place.y()));
    }
    // Records whether the port was open at the moment of the verify, so ScrollSendThenVerify can
    // check that the send closed the port first.
    QString TestOK() override
    {
        calls.append(QStringLiteral("TestOK open=%1").arg(m_comm.PortOpen()));
        return QStringLiteral("7,");
    }
    // Returns report as it stands; a test clears it to check that an empty read-out shows no
    // second box.
    QString Get_BtlDzMVer(int mode) override
    {
        calls.append(QStringLiteral("Get_BtlDzMVer %1").arg(mode));
        return report;
    }
    void Read_ZmInfo() override { calls.append(QStringLiteral("Read_ZmInfo")); }
    QString Get_JzZm(std::uint8_t Dzm) override
    {
        calls.append(QStringLiteral("Get_JzZm %1").arg(Dzm));
        return report;
    }
    void openAddressDialog() override { calls.append(QStringLiteral("openAddressDialog")); }
    void Command26_Click() override { calls.append(QStringLiteral("Command26_Click")); }
    void openFactoryResetDialog() override
    {
        calls.append(QStringLiteral("openFactoryResetDialog"));
    }

    QStringList calls;
    std::uint8_t target = 255;
    std::optional<std::uint8_t> address = 7;
    bool chosen = true; // a port is chosen
    QString report = QStringLiteral("(地址码 7 的设备)  无静止字幕！");

private:
    void keepTxBuf(const QByteArray &) override {}

    // Kept only to read PortOpen in TestOK; m_link is the ComLink over the same fake port that
    // port() hands out.
    SerialControl &m_comm;
    ComLink m_link;
};

class RecordingMain : public MainServices, public TestServices, public PictureServices
{
public:
    // Every label first gets the first item's caption, then each item in kMenuItems overwrites the
    // label at its index, so an index it does not name keeps that first caption. The labels,
    // groups and label19 are children of window and are deleted with it.
    explicit RecordingMain(QStringList &calls) : m_calls(calls)
    {
        for (std::size_t k = 0; k < labels.size(); ++k)
            labels[k] = new QLabel(QString::fromUtf8(kMenuItems[0].caption), &window);
        for (const MenuItem &item : kMenuItems)
            labels[std::size_t(item.index)]->setText(QString::fromUtf8(item.caption));
        for (QGroupBox *&group : groups)
            group = new QGroupBox(&window);
        label19 = new QLabel(&window);
    }

    QString EwmBmpPath() const override { return QString(); }
    void Show_TipMs(const QString &text, quint32 ms) override
    {
        m_calls.append(QStringLiteral("Show_TipMs %1 %2").arg(text).arg(ms));
    }
    void Show_Busy(const QString &text) override
    {
        m_calls.append(QStringLiteral("Show_Busy ") + text);
    }
    bool formLoaded() const override { return false; }
    bool rateListWaiting() const override { return false; }
    void Show_Form2Msg(const QString &) override {}
    void hideTip() override { m_calls.append(QStringLiteral("hideTip")); }
    void Show_Help(const QString &, const QString &) override {}
    SecondaryWindow &secondaryWindow() override { return *m_form2; }
    CaptionServices &captionServices() override { return *captions; }
    TestServices &testServices() override { return *this; }
    SettingsFiles &settings() override { return m_settings; }
    int Combo25_Index() const override { return 3; }
    // Both places are label or group positions in pixels times kTwipsPerPixel, the unit in which
    // the captions place their drop-down lists.
    QString menuItemText(int index) const override { return labels.at(std::size_t(index))->text(); }
    QPoint menuItemPlace(int index) const override
    {
        return labels.at(std::size_t(index))->pos() * kTwipsPerPixel;
    }
    QPoint menuGroupPlace(int k) const override
    {
        return groups.at(std::size_t(k))->pos() * kTwipsPerPixel;
    }
    // ItemsHandedToTheLink compares this text with lastOperationText of the clicked item's label.
    void showLastOperation(const QString &text) override { label19->setText(text); }

    QString Text16_Text() const override { return QStringLiteral("85"); }
    QPoint testMenuPlace() const override { return {}; }
    std::array<QString, 4> positionTexts() const override { return {}; }
    bool option3UpperChosen() const override { return false; }
    int Combo7_Index() const override { return 2; }
    QString Text15_Text() const override { return QString(); }
    void setText15_Text(const QString &) override {}
    void setText15_BackColour(std::optional<QColor>) override {}
    void hideLogoPanel() override {}

    QWidget window;
    std::array<QLabel *, 21> labels{};
    std::array<QGroupBox *, 4> groups{};
    QLabel *label19 = nullptr;
    CaptionServices *captions = nullptr;
    Form2 *form2() const { return m_form2.get(); }

private:
    // Refers to link.calls, so the link must be built before this object; MenuCalls declares link
    // before main.
    QStringList &m_calls;
    SettingsFiles m_settings;
    std::unique_ptr<Form2> m_form2 = std::make_unique<Form2>(nullptr);
};

class MenuCalls : public ProgramFolderFixture
{
protected:
    void SetUp() override
    {
        ProgramFolderFixture::SetUp();
        // The container of the start-up display items list.
        auto *frame1 = new QGroupBox(&main.window);
        controls.insert(QStringLiteral("Frame1"), frame1);
        // The window owns the captions.
        captions = new Form1Captions(&main.window, link, main, main, controls);
        main.captions = captions;
    }

    // Member order is needed: comm uses clock, link uses comm, and main uses link.calls.
    // Destruction runs in reverse, so main's window and the captions go before the link they call.
    VirtualClock clock;
    MessageRecorder messages;
    FakeSerialControl comm{clock};
    RecordingLink link{comm};
    RecordingMain main{link.calls};
    ControlMap controls;
    Form1Captions *captions = nullptr;
};

TEST_F(MenuCalls, ItemsHandedToTheLink)
{
    struct Case
    {
        int index;
        QStringList calls;
    };
    const QList<Case> cases = {
        {10, {"openAddressDialog"}},
        {9, {"openFactoryResetDialog"}},
        {8, {"Read_ZmInfo"}},
        {6, {"Text1_Byte", "Get_JzZm 7"}},
        {7, {"Show_Busy 正在读出…", "Get_BtlDzMVer 0", "hideTip"}},
    };
    // Calls are cleared per case, so each list holds only that item's calls, in order. Item 7
    // wraps its read-out between a busy note and hideTip.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.index);
        link.calls.clear();
        captions->runMenuItem(c.index);
        EXPECT_EQ(link.calls, c.calls);
        EXPECT_EQ(main.label19->text(),
                  lastOperationText(main.labels[std::size_t(c.index)]->text()));
    }
    // Each of these items hands its work to the recording link, so nothing reaches the fake port.
    EXPECT_TRUE(comm.writes.isEmpty());
}

TEST_F(MenuCalls, StaticCaptionReportInForm2)
{
    captions->runMenuItem(6);
    Form2 *form2 = main.form2();
    EXPECT_TRUE(form2->isVisible());
    EXPECT_EQ(form2->windowTitle(), QStringLiteral("获得指定地址的静止字幕信息"));
    EXPECT_EQ(control<QTextEdit>(form2->controls(), "RichTextBox1")->toPlainText(), link.report);
    EXPECT_TRUE(control<QTextEdit>(form2->controls(), "RichTextBox1")->isVisible());
    // 5600 by 3600 twips at 15 per pixel gives a text box of 373 by 240 pixels; the window takes
    // the client size for 5600 by 4000.
    EXPECT_EQ(control<QTextEdit>(form2->controls(), "RichTextBox1")->size(),
              QSize(5600 / 15, 3600 / 15));
    EXPECT_EQ(form2->size(), clientSizeOf(5600, 4000));
    form2->hide();

    // No address, or no report to show: Form2 stays closed.
    link.address.reset();
    link.calls.clear();
    captions->runMenuItem(6);
    // Without an address, item 6 never asks for the report.
    EXPECT_EQ(link.calls, QStringList{QStringLiteral("Text1_Byte")});
    link.address = 7;
    link.report.clear();
    captions->runMenuItem(6);
    // Form2 was hidden above, and an empty report leaves it hidden.
    EXPECT_FALSE(form2->isVisible());
}

TEST_F(MenuCalls, DeviceParamsReportInAMessageBox)
{
    link.report = QStringLiteral("成功读出! 版本号V1、波特率9600BPS、地址码7 (十进制)");
    captions->runMenuItem(7);
    // The question comes first, then the report in a box with no icon and no title.
    ASSERT_EQ(messages.shown.size(), 2);
    EXPECT_EQ(messages.shown[0].text, deviceParamsQuestion());
    EXPECT_EQ(messages.shown[1].text, link.report);
    EXPECT_EQ(messages.shown[1].icon, MsgIcon::None);
    EXPECT_TRUE(messages.shown[1].title.isEmpty());

    // A read-out with nothing to show (it has said why) shows no empty box.
    messages.clear();
    link.report.clear();
    captions->runMenuItem(7);
    // Only the question is left.
    EXPECT_EQ(messages.shown.size(), 1);
}

TEST_F(MenuCalls, BaudListPlacedByTheItemsLabel)
{
    // At 8,48 pixels the label stands at 120,720, and the list is expected 150 to the right and 70
    // above it, at 270,650.
    main.labels[5]->move(120 / 15, 720 / 15);
    captions->runMenuItem(5);
    EXPECT_EQ(link.calls, QStringList{QStringLiteral("dropDownRateList 270,650")});
    EXPECT_TRUE(control<QComboBox>(controls, "Combo3")->isHidden());
}

// The verify runs after the port is closed; its report is its own.
TEST_F(MenuCalls, ScrollSendThenVerify)
{
    // These are the entries for Combo7(1) to Combo7(8); -1 leaves a list with nothing chosen.
    const int indexes[] = {0, 0, 0, 0, 8, 0, -1, -1};
    for (int k = 1; k <= 8; ++k)
        control<QComboBox>(controls, QStringLiteral("Combo7(%1)").arg(k))
            ->setCurrentIndex(indexes[k - 1]);
    control<QLineEdit>(controls, "Text17")->setText(QStringLiteral("30"));
    control<QPushButton>(controls, "Command45")->click();
    // The verify here is the recording TestOK, which writes nothing, so both writes belong to the
    // send.
    ASSERT_EQ(comm.writes.size(), 2);
    // The tip of the send comes before the verify, and the verify finds the port closed.
    EXPECT_EQ(link.calls, (QStringList{QStringLiteral("Show_TipMs 设置完成！ 1000"),
                                       QStringLiteral("TestOK open=0")}));
    EXPECT_TRUE(messages.shown.isEmpty());
}

} // namespace
