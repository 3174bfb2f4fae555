#include "platform/TextFile.h"
#include "testing/fixtures/FormFixture.h"
#include "testing/fixtures/PartStateDoor.h"
#include "windows/captions/CaptionTexts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

// The send modes: the caption panels each mode shows, the picture-text message read
// only while the program starts, the QR code or logo warning, and the caption text
// kept per text mode.

namespace {

const QString kEwmWarning = QStringLiteral(
    "您当前选择了静止台标图文模式，一般用于信息不需要经常变更的情况。\r\n\r\n"
    "系统提示您：此模式允许最多修改次数为1万次，请合理使用，以免影响设备使用寿命！\r\n\r\n"
    "下载完毕后，字幕机将重启，当前的临时信息将丢失！");

class SendMode : public FormFixture
{
protected:
    void SetUp() override
    {
        FormFixture::SetUp();
        form->show();
        messages.clear();
    }
    void select(int mode) { setListIndex(ctl<QComboBox>("Combo8"), mode); }
    // What the start-up does with the send mode, on a window whose start-up has not
    // ended: the stored mode, then mode 5.
    void startUpSelects(int storedMode)
    {
        form = std::make_unique<Form1>(comm);
        form->show();
        select(storedMode);
        select(5);
    }
};

TEST_F(SendMode, PanelsOfEachMode)
{
    load();
    for (int mode = 0; mode < 7; ++mode) {
        SCOPED_TRACE(mode);
        messages.clear();
        ctl<QGroupBox>("Frame8")->show();
        ctl<QGroupBox>("Frame4")->hide();
        select(mode);
        EXPECT_FALSE(ctl<QGroupBox>("Frame4")->isHidden());
        EXPECT_TRUE(ctl<QGroupBox>("Frame8")->isHidden());
        EXPECT_EQ(!ctl<QCheckBox>("Check5")->isHidden(), mode <= 3);
        EXPECT_FALSE(ctl<QPlainTextEdit>("RichTextBox1(0)")->isHidden());
        // Only the QR code or logo mode warns: OK only, no icon, no title.
        if (mode == 6) {
            ASSERT_EQ(messages.shown.size(), 1);
            EXPECT_EQ(messages.shown[0].text, kEwmWarning);
            EXPECT_EQ(messages.shown[0].buttons, MsgButtons::Ok);
            EXPECT_EQ(messages.shown[0].icon, MsgIcon::None);
            EXPECT_TRUE(messages.shown[0].title.isEmpty());
        } else {
            EXPECT_TRUE(messages.shown.isEmpty());
        }
    }
}

TEST_F(SendMode, PictureTextIsReadOnlyWhileStartingUp)
{
    writeSavefile("pic_char.TXT", encodeCp936(QStringLiteral("第一行\r\n第二行\r\nthree\r\n")));
    startUpSelects(0);
    EXPECT_EQ(ctl<QComboBox>("Combo8")->currentIndex(), 5);
    EXPECT_EQ(richBoxText(ctl<QPlainTextEdit>("RichTextBox4")),
              QStringLiteral("第一行\r\n第二行\r\nthree"));

    // Once started, no mode reads the file again: the box keeps what the operator typed.
    writeSavefile("pic_char.TXT", "changed");
    load();
    ctl<QPlainTextEdit>("RichTextBox4")->setPlainText(QStringLiteral("typed"));
    for (int mode : {4, 5, 6})
        select(mode);
    EXPECT_EQ(ctl<QPlainTextEdit>("RichTextBox4")->toPlainText(), QStringLiteral("typed"));
}

TEST_F(SendMode, PictureTextDefault)
{
    for (const char *content : {"<missing>", ""}) {
        SCOPED_TRACE(content);
        QFile::remove(savefilesPath("pic_char.TXT"));
        if (QByteArray(content) != "<missing>")
            writeSavefile("pic_char.TXT", content);
        startUpSelects(2);
        EXPECT_EQ(ctl<QPlainTextEdit>("RichTextBox4")->toPlainText(),
                  QStringLiteral("在这里输入图文字符信息"));
    }
}

TEST_F(SendMode, StoredQrModeWarnsOnceDuringStartUp)
{
    writeSavefile("pic_char.TXT", encodeCp936(QStringLiteral("开机图文")));
    startUpSelects(6);
    EXPECT_EQ(messages.texts(), QStringList{kEwmWarning});
    EXPECT_EQ(ctl<QComboBox>("Combo8")->currentIndex(), 5);
    EXPECT_EQ(ctl<QPlainTextEdit>("RichTextBox4")->toPlainText(), QStringLiteral("开机图文"));
}

// The same through the whole start-up: the stored QR code mode warns once, mode 5
// stays, and what is typed into the caption box afterwards is kept for no mode.
TEST_F(SendMode, StartUpEndsInMode5)
{
    writeSavefile("end_fs_mode.txt", "6");
    writeSavefile("pic_char.TXT", encodeCp936(QStringLiteral("开机图文")));
    writeSavefile("Fszk_Gdd.TXT", encodeCp936(QStringLiteral("滚动字幕")));
    load();
    EXPECT_EQ(messages.texts(), QStringList{kEwmWarning});
    EXPECT_EQ(ctl<QComboBox>("Combo8")->currentIndex(), 5);
    EXPECT_EQ(ctl<QPlainTextEdit>("RichTextBox4")->toPlainText(), QStringLiteral("开机图文"));
    EXPECT_TRUE(ctl<QCheckBox>("Check5")->isHidden());

    ctl<QPlainTextEdit>("RichTextBox1(0)")->setPlainText(QStringLiteral("typed"));
    EXPECT_EQ(form->captions().captionState().GddText, QStringLiteral("滚动字幕"));
    EXPECT_TRUE(form->captions().captionState().GdxText.isEmpty());
    EXPECT_TRUE(form->captions().captionState().JzdText.isEmpty());
    EXPECT_TRUE(form->captions().captionState().JzxText.isEmpty());
}

TEST_F(SendMode, CaptionTextKeptPerTextMode)
{
    load();
    using State = Form1Captions::CaptionState;
    QString State::*const texts[] = {&State::GddText, &State::GdxText, &State::JzdText,
                                     &State::JzxText};
    for (int mode = 0; mode < 4; ++mode) {
        select(mode);
        ctl<QPlainTextEdit>("RichTextBox1(0)")
            ->setPlainText(QStringLiteral("第%1行\n下一行").arg(mode));
    }
    for (int mode = 0; mode < 4; ++mode)
        EXPECT_EQ(form->captions().captionState().*texts[mode],
                  QStringLiteral("第%1行\r\n下一行").arg(mode))
            << mode;

    // The other modes keep no caption text.
    for (int mode : {4, 5, 6}) {
        select(mode);
        ctl<QPlainTextEdit>("RichTextBox1(0)")->setPlainText(QStringLiteral("ignored"));
    }
    for (int mode = 0; mode < 4; ++mode)
        EXPECT_NE(form->captions().captionState().*texts[mode], QStringLiteral("ignored")) << mode;
}

TEST_F(SendMode, ExitWritesOnlyCaptionTextsMarkedForSaving)
{
    QDir(home.path()).mkpath(QStringLiteral("savefiles"));
    // The operator types the texts of the large scroll and the large static mode.
    select(0);
    ctl<QPlainTextEdit>("RichTextBox1(0)")->setPlainText(QStringLiteral("滚动大"));
    select(2);
    ctl<QPlainTextEdit>("RichTextBox1(0)")->setPlainText(QStringLiteral("静止大"));
    form->captions().Save_FszkAll();
    EXPECT_TRUE(QDir(savefilesPath({})).entryList(QDir::Files).isEmpty());

    // A static mode's text goes with its five parameter lines; an empty text writes no
    // text file.
    ctl<QComboBox>("Combo5")->setCurrentIndex(5);
    ctl<QComboBox>("Combo26")->setCurrentIndex(0);
    ctl<QComboBox>("Combo21")->setCurrentIndex(6);
    // Nothing in the program marks a text for saving: the flags are put in.
    Form1Captions::CaptionState &state = PartStateDoor::of(form->captions());
    state.GddSaveYN = state.JzdSaveYN = state.JzxSaveYN = true;
    form->captions().Save_FszkAll();
    EXPECT_EQ(readSavefile("Fszk_Gdd.TXT"), QByteArray::fromHex("b9f6b6afb4f3")); // in GBK
    EXPECT_EQ(readSavefile("Fszk_jzd.TXT"), QByteArray::fromHex("beb2d6b9b4f3"));
    EXPECT_EQ(readSavefile("jz_zkda_cs.txt"), "5\r\n5\r\n150\r\n0\r\n6\r\n");
    EXPECT_EQ(readSavefile("Fszk_jzx.TXT"), "<missing>");
    EXPECT_EQ(readSavefile("jz_zkxia_cs.txt"), "5\r\n5\r\n150\r\n0\r\n6\r\n");
    EXPECT_EQ(readSavefile("Fszk_Gdx.TXT"), "<missing>");
}

} // namespace
