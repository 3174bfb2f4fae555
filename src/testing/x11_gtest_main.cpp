#include "testing/PrivateXServer.h"

#include <QApplication>
#include <gtest/gtest.h>

// The main() of the test programs of the windows on the real X11 platform: a
// QApplication on a private X server, which the tests find in DISPLAY. Without a server
// there is nothing to test.
int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    PrivateXServer server;
    if (const auto code = server.exitCodeWithout("the X11 tests of the windows are skipped"))
        return *code;
    qputenv("DISPLAY", server.display());
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
