#include "testing/DeviceFixture.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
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
    Form1Pictures &p() const { return form->pictures(); }
    void type(QLineEdit *box, const char *text) { box->setText(QString::fromLatin1(text)); }
    QStringList boxes() const
    {
        QStringList texts;
        for (const QLineEdit *box : {p().Text33, p().Text38, p().Text39, p().Text40, p().Text2,
                                     p().Text41, p().Text42, p().Text15})
            texts.append(box->text());
        return texts;
    }
};

TEST_F(ReticleSim, SendReadBackMove)
{
    // "10.圆形 + 十字" with new sizes.
    p().Command31_Click();
    p().Combo4->hidePopup();
    setListIndex(p().Combo4, 11);
    type(p().Text33, "300");
    type(p().Text38, "200");
    type(p().Text39, "320");
    type(p().Text15, "140");
    p().Command15_Click();
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join(u'|').toStdString();
    EXPECT_EQ(ctl<QLabel>("Label41")->text(), "88");

    // Move right by 10, zoom the circle up by 25, then read back into changed boxes.
    p().Command34_Click(1);
    p().Option5[3]->setChecked(true);
    type(p().Text12, "25");
    p().Command34_Click(2);
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join(u'|').toStdString();
    setListIndex(p().Combo4, 1);
    for (QLineEdit *box : {p().Text33, p().Text38, p().Text39, p().Text15})
        box->setText(QStringLiteral("50"));
    p().Command25_Click();
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join(u'|').toStdString();
    EXPECT_EQ(boxes(), (QStringList{"310", "200", "320", "400", "45", "300", "300", "165"}));
    EXPECT_EQ(p().Combo4->currentIndex(), 11);
    EXPECT_EQ(p().Frame12->title(), QStringLiteral("画图：.圆形 + 十字"));

    // Shrinking the circle below 0 is refused and kept; after "删除图形" nothing is left
    // to move or save.
    type(p().Text12, "200");
    p().Command34_Click(0);
    EXPECT_EQ(messages.texts(),
              QStringList{QStringLiteral("已是极限数据，或数据非法，但通信正常！")});
    messages.clear();
    p().Command21_Click(0);
    EXPECT_TRUE(messages.shown.isEmpty());
    p().Command34_Click(1);
    p().Command21_Click(1);
    EXPECT_EQ(messages.texts(), (QStringList{QStringLiteral("对象无效！"),
                                             QStringLiteral("通信错误或当前无图形显示！")}));
    EXPECT_EQ(sim->droppedBytes(), 0);
    ASSERT_TRUE(sim->waitForCloses(8, 3000));
    EXPECT_FALSE(sim->portOpenByProgram());
}

TEST_F(ReticleSim, PointCastReadBackAndMeasurement)
{
    control<QRadioButton>(form->controls(), "Option6(1)")->click();
    for (QLineEdit *box : {p().Text33, p().Text41, p().Text15})
        box->setText(QStringLiteral("50"));
    p().Command25_Click();
    p().Command29_Click(0);
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join(u'|').toStdString();
    EXPECT_EQ(framesSeen(2),
              (QList<QByteArray>{"5a5b770300010276", "5a5b75030001020001000a005002002d"}));
    // A fresh device's graphic: type 17 with the start-up sizes.
    EXPECT_EQ(boxes(), (QStringList{"480", "260", "400", "400", "45", "300", "300", "150"}));
    EXPECT_EQ(p().Combo4->currentIndex(), 18);
}

} // namespace
