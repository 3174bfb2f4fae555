#include "testing/fixtures/FormFixture.h"

#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTreeWidget>

namespace {

class SendTarget : public FormFixture
{
protected:
    void choose(int mode)
    {
        ctl<QRadioButton>(QStringLiteral("Option2(%1)").arg(mode))->setChecked(true);
    }
    // The device list: address texts, ticked or not, in list order.
    void devices(const QList<std::pair<QString, bool>> &list)
    {
        QTreeWidget *view = ctl<QTreeWidget>("ListView1");
        const QSignalBlocker block(view); // not the operator's ticks
        view->clear();
        for (const auto &[address, ticked] : list) {
            auto *item = new QTreeWidgetItem(view, {address, QString()});
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(0, ticked ? Qt::Checked : Qt::Unchecked);
        }
    }
    // Get_FsDzM; the send target is kept for the checks.
    bool resolve()
    {
        target = form->link().Get_FsDzM();
        return target.has_value();
    }
    QByteArray list() const { return target->queue.left(target->count).toHex(); }

    std::optional<::SendTarget> target;
};

TEST_F(SendTarget, BroadcastAndOneAddress)
{
    // The design's state is the queue; a fresh installation chooses broadcast.
    EXPECT_FALSE(ctl<QRadioButton>("Option2(0)")->isChecked());
    EXPECT_FALSE(ctl<QRadioButton>("Option2(1)")->isChecked());

    struct Case
    {
        int mode;
        const char *text1;
        int target;
    };
    const QList<Case> cases = {
        {0, "7", 255}, {1, "0", 0}, {1, "17", 17}, {1, "255", 255}, {1, "05", 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text1);
        choose(c.mode);
        ctl<QLineEdit>("Text1")->setText(QString::fromLatin1(c.text1));
        ASSERT_TRUE(resolve());
        EXPECT_EQ(target->address, c.target);
        EXPECT_EQ(target->count, 0);
    }
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(SendTarget, OneAddressThatIsNoByteIsRefused)
{
    // Texts the box lets through that would address the wrong device as a byte.
    const QList<std::pair<const char *, const char *>> cases = {
        {"-1", "地址码必须为0-255的十进制数"},
        {"2.5", "地址码必须为0-255的十进制数"},
        {"", "地址码必须为0-255的十进制数"},
        {"256", "地址码不能大于255"},
    };
    choose(1);
    for (const auto &[text, message] : cases) {
        SCOPED_TRACE(text);
        messages.clear();
        ctl<QLineEdit>("Text1")->blockSignals(true); // past the box's own check
        ctl<QLineEdit>("Text1")->setText(QString::fromLatin1(text));
        ctl<QLineEdit>("Text1")->blockSignals(false);
        EXPECT_FALSE(resolve());
        ASSERT_EQ(messages.texts(), QStringList{QString::fromUtf8(message)});
        EXPECT_EQ(messages.shown[0].icon, MsgIcon::Critical);
        EXPECT_EQ(messages.shown[0].title, QStringLiteral("错误"));
    }
}

TEST_F(SendTarget, AddressQueue)
{
    choose(2);
    struct Case
    {
        QList<std::pair<QString, bool>> devices;
        const char *queue;
    };
    const QList<Case> cases = {
        {{{"5", true}, {"7", false}, {"12", true}, {"254", true}}, "050cfe"},
        // List order, not numeric order.
        {{{"254", true}, {"5", true}}, "fe05"},
        // A stored "05" is the device 5, and odd entries cannot shift the others.
        {{{"05", true}, {"+7", true}, {"abc", true}, {"9", true}}, "050709"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.queue);
        devices(c.devices);
        ASSERT_TRUE(resolve());
        EXPECT_EQ(target->address, 255);
        EXPECT_EQ(list(), QByteArray(c.queue));
        EXPECT_EQ(target->count, target->queue.size());
    }
    EXPECT_EQ(Form1Link::Get_DzMList(ctl<QTreeWidget>("ListView1")), QStringLiteral("005007009"));

    // Every address of the network ticked: count FF, 255 bytes.
    QList<std::pair<QString, bool>> all;
    for (int a = 0; a <= 254; ++a)
        all.append({QString::number(a), true});
    devices(all);
    ASSERT_TRUE(resolve());
    EXPECT_EQ(target->count, 255);
    EXPECT_EQ(target->queue.size(), 255);
    EXPECT_EQ(std::uint8_t(target->queue.at(254)), 254);

    // Back to broadcast: the count is 0 and the old queue is not used.
    choose(0);
    ASSERT_TRUE(resolve());
    EXPECT_EQ(target->count, 0);
    EXPECT_TRUE(target->queue.isEmpty());
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(SendTarget, EmptyQueueIsRefused)
{
    choose(2);
    for (const QList<std::pair<QString, bool>> &list :
         {QList<std::pair<QString, bool>>{},
          QList<std::pair<QString, bool>>{{"5", false}, {"6", false}},
          QList<std::pair<QString, bool>>{{"300", true}}}) {
        messages.clear();
        devices(list);
        EXPECT_FALSE(resolve());
        ASSERT_EQ(messages.texts(),
                  QStringList{QStringLiteral(
                      "你选择了“按地址队列”发送方式，但尚未编辑设备地址，或没有选择对象地址！")});
        EXPECT_EQ(messages.shown[0].icon, MsgIcon::Critical);
        EXPECT_EQ(messages.shown[0].title, QString());
    }
    EXPECT_TRUE(comm.writes.isEmpty());
    EXPECT_EQ(comm.opens, 0);
}

TEST_F(SendTarget, ChoiceStoredInGbDlDz)
{
    // Start-up restores the choice; nothing but the file sets it.
    struct Case
    {
        const char *file; // nullptr: no file
        bool ready;
        int target;
        const char *queue;
    };
    const QList<Case> cases = {
        {nullptr, true, 255, ""},
        {"0", true, 255, ""},
        {"1", true, 0, ""},
        {"2", true, 255, "0c05"},
        {"2\r\n", true, 255, "0c05"},
        // 3 or more leaves the design's choice, the queue.
        {"3", true, 255, "0c05"},
        {"7", true, 255, "0c05"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file ? c.file : "none");
        form = std::make_unique<Form1>(comm);
        QFile::remove(savefilesPath(QStringLiteral("Gb_Dl_Dz.txt")));
        if (c.file)
            writeSavefile("Gb_Dl_Dz.txt", c.file);
        QFile data(QDir(home.path()).filePath(QStringLiteral("data.txt")));
        ASSERT_TRUE(data.open(QIODevice::WriteOnly));
        data.write("12\r\nA\r\n7\r\nB\r\n5\r\nC\r\n");
        data.close();
        writeSavefile("Lv1Checked.TXT", "101");
        load();
        messages.clear();
        ASSERT_EQ(resolve(), c.ready);
        EXPECT_EQ(target->address, c.target);
        EXPECT_EQ(list(), QByteArray(c.queue));
        EXPECT_TRUE(messages.shown.isEmpty());
    }
}

} // namespace
