#include "testing/fixtures/DeviceFixture.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

// The reticle panel end to end: the real serial backend on a pseudo-terminal and the
// simulated device, which keeps the graphic it was sent and reads it back.

namespace {

class ReticleSim : public DeviceFixture
{
protected:
    void SetUp() override
    {
        DeviceFixture::SetUp();
        startUp();
    }
    void type(QLineEdit *box, const char *text) { box->setText(QString::fromLatin1(text)); }
    QStringList boxes() const
    {
        QStringList texts;
        for (const QLineEdit *box :
             {ctl<QLineEdit>("Text33"), ctl<QLineEdit>("Text38"), ctl<QLineEdit>("Text39"),
              ctl<QLineEdit>("Text40"), ctl<QLineEdit>("Text2"), ctl<QLineEdit>("Text41"),
              ctl<QLineEdit>("Text42"), ctl<QLineEdit>("Text15")})
            texts.append(box->text());
        return texts;
    }
};

TEST_F(ReticleSim, SendReadBackMove)
{
    // "10.圆形 + 十字" with new sizes.
    ctl<QPushButton>("Command31")->click();
    ctl<QComboBox>("Combo4")->hidePopup();
    setListIndex(ctl<QComboBox>("Combo4"), 11);
    type(ctl<QLineEdit>("Text33"), "300");
    type(ctl<QLineEdit>("Text38"), "200");
    type(ctl<QLineEdit>("Text39"), "320");
    type(ctl<QLineEdit>("Text15"), "140");
    ctl<QPushButton>("Command15")->click();
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join(u'|').toStdString();
    EXPECT_EQ(ctl<QLabel>("Label41")->text(), "88");

    // Move right by 10, zoom the circle up by 25, then read back into changed boxes.
    ctl<QPushButton>("Command34(1)")->click();
    ctl<QRadioButton>("Option5(3)")->setChecked(true);
    type(ctl<QLineEdit>("Text12"), "25");
    ctl<QPushButton>("Command34(2)")->click();
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join(u'|').toStdString();
    setListIndex(ctl<QComboBox>("Combo4"), 1);
    for (QLineEdit *box : {ctl<QLineEdit>("Text33"), ctl<QLineEdit>("Text38"),
                           ctl<QLineEdit>("Text39"), ctl<QLineEdit>("Text15")})
        box->setText(QStringLiteral("50"));
    ctl<QPushButton>("Command25")->click();
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join(u'|').toStdString();
    EXPECT_EQ(boxes(), (QStringList{"310", "200", "320", "400", "45", "300", "300", "165"}));
    EXPECT_EQ(ctl<QComboBox>("Combo4")->currentIndex(), 11);
    EXPECT_EQ(ctl<QGroupBox>("Frame12")->title(), QStringLiteral("画图：.圆形 + 十字"));

    // Shrinking the circle below 0 is refused and kept; after "删除图形" nothing is left
    // to move or save.
    type(ctl<QLineEdit>("Text12"), "200");
    ctl<QPushButton>("Command34(0)")->click();
    EXPECT_EQ(messages.texts(),
              QStringList{QStringLiteral("已是极限数据，或数据非法，但通信正常！")});
    messages.clear();
    ctl<QPushButton>("Command21(0)")->click();
    EXPECT_TRUE(messages.shown.isEmpty());
    ctl<QPushButton>("Command34(1)")->click();
    ctl<QPushButton>("Command21(1)")->click();
    EXPECT_EQ(messages.texts(), (QStringList{QStringLiteral("对象无效！"),
                                             QStringLiteral("通信错误或当前无图形显示！")}));
    EXPECT_EQ(sim->droppedBytes(), 0);
    ASSERT_TRUE(sim->waitForCloses(8));
    EXPECT_FALSE(sim->portOpenByProgram());
}

TEST_F(ReticleSim, PointCastReadBackAndMeasurement)
{
    ctl<QRadioButton>("Option6(1)")->click();
    for (QLineEdit *box :
         {ctl<QLineEdit>("Text33"), ctl<QLineEdit>("Text41"), ctl<QLineEdit>("Text15")})
        box->setText(QStringLiteral("50"));
    ctl<QPushButton>("Command25")->click();
    ctl<QPushButton>("Command29(0)")->click();
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join(u'|').toStdString();
    EXPECT_EQ(framesSeen(2),
              (QList<QByteArray>{"5a5b770300010276", "5a5b75030001020001000a005002002d"}));
    // A fresh device's graphic: type 17 with the start-up sizes.
    EXPECT_EQ(boxes(), (QStringList{"480", "260", "400", "400", "45", "300", "300", "150"}));
    EXPECT_EQ(ctl<QComboBox>("Combo4")->currentIndex(), 18);
}

} // namespace
