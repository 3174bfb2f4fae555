#include "main/Form1.h"

#include "windows/captions/Form1Captions.h"
#include "windows/link/Form1Link.h"

#include "platform/MessageBox.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QTreeWidget>
#include <cmath>
#include <cstdlib>

namespace {

// The picture library needs no start-up here: pictures are drawn by the window system.
// Its start keeps a token all the same, so that the one shutdown is recognised.
constexpr quint32 kPictureLibraryToken = 1;
constexpr int kPictureLibraryOk = 0;

} // namespace

void Form1::Start_Gdip()
{
    const int status = kPictureLibraryOk;
    GdipToken = kPictureLibraryToken;
    if (status != kPictureLibraryOk) {
        MsgBox(QStringLiteral("GDI+ 初始化错误。程序行将关闭。"), MsgButtons::Ok, MsgIcon::Critical,
               QStringLiteral("InitError"));
        std::exit(EXIT_FAILURE); // at once: nothing is saved
    }
}

void Form1::Stop_Gdip()
{
    GdipToken = 0;
}

qint32 Form1::Get_DpiX()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? qint32(std::lround(screen->logicalDotsPerInchX())) : 96;
}

void Form1::Layout_Main(qint16 flag)
{
    Q_UNUSED(flag);
    const QRect frame4 = m_captions->entryPanelPlace();
    m_link->layOutDeviceList(QPoint(frame4.x(), frame4.y() + frame4.height() + twipsToPixels(600)));
    // Layout_OtherPanel widens it when the panel opens.
    Frame1->setGeometry(0, Frame1->y(), twipsToPixels(11700), Frame1->height());
    m_captions->showModePanels();
}

void Form1::Init_ListView2()
{
    // Report view with two columns and no entries; it stays hidden.
    ListView2->clear();
    ListView2->setHeaderHidden(false);
    ListView2->setColumnCount(2);
    ListView2->setHeaderLabels(
        {QStringLiteral("序号"), QStringLiteral("信息内容 >>> 提示：双击指定内容可直接发送显示")});
    ListView2->header()->setStretchLastSection(false);
    ListView2->header()->resizeSection(0, twipsToPixels(600));
    ListView2->header()->resizeSection(1, twipsToPixels(5300));
    // Long entries are not wrapped onto a second line.
    ListView2->setWordWrap(false);
    // The caption box's place inside Frame4 is applied unchanged on the window.
    const QRect caption = m_captions->captionBoxPlace();
    ListView2->setGeometry(caption.x() + twipsToPixels(100), caption.y() + twipsToPixels(800),
                           caption.width() + twipsToPixels(100), twipsToPixels(2000));
}
