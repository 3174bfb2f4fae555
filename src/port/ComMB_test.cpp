/*
 * Checks that ComMB returns true and shows nothing only for "88", and that every other reply shows
 * exactly one OK box, with no icon or title, holding its message.
 */
#include "port/ComMB.h"

#include "testing/MessageRecorder.h"

#include <gtest/gtest.h>

namespace {

TEST(ComMB, RepliesAndTheirMessages)
{
    MessageRecorder rec;
    const QList<QPair<QString, const char *>> cases = {
        {"88", nullptr},
        {"77", "已是极限数据，或数据非法，但通信正常！"},
        {"99", "数据通信错误！"},
        {"55", "对象无效！"},
        {"", "设备无任何回应，通信错误，检查通信连接线、COM端口号及通信波特率！"},
        {"12", "设备无任何回应，通信错误，检查通信连接线、COM端口号及通信波特率！"},
    };
    for (const auto &[reply, text] : cases) {
        SCOPED_TRACE(reply.toStdString());
        // Emptied for each case so every count covers one call only.
        rec.clear();
        EXPECT_EQ(ComMB(reply), text == nullptr);
        if (!text) {
            EXPECT_TRUE(rec.shown.isEmpty());
            continue;
        }
        // ASSERT ends the case before shown[0] is read from an empty list.
        ASSERT_EQ(rec.shown.size(), 1);
        EXPECT_EQ(rec.shown[0].text, QString::fromUtf8(text));
        EXPECT_EQ(rec.shown[0].buttons, MsgButtons::Ok);
        EXPECT_EQ(rec.shown[0].icon, MsgIcon::None);
        EXPECT_TRUE(rec.shown[0].title.isEmpty());
    }
}

} // namespace
