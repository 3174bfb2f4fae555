#include "main/Form1.h"

#include "core/settings/StartLists.h"
#include "main/ProgramName.h"
#include "platform/Events.h"
#include "platform/MessageBox.h"
#include "platform/ProgramFolder.h"
#include "windows/captions/Form1Captions.h"
#include "windows/devicetests/Form1Tests.h"
#include "windows/form2/Form2.h"
#include "windows/link/Form1Link.h"
#include "windows/pictures/Form1Pictures.h"

#include <QComboBox>
#include <QDir>
#include <QFontDatabase>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>

namespace {

// The design's outer height of the start-up window, and the room right of Frame10.
constexpr int kStartHeightTwips = 9200;
constexpr int kRightMarginTwips = 300;

} // namespace

void Form1::Form_Load()
{
    // 1, 5, 10. The test panel: the option pair hidden, the layout of item 0, the start
    // values of its boxes.
    m_link->loadDefaults();
    m_tests->loadDefaults();
    // 2, 6, 8, 9, 11, 12. The reticle type while its list is still disabled, the
    // panel's list, caption, unit and boxes, and the graphic slots over them.
    m_pictures->loadReticleDefaults();
    // 3.
    m_ewmBmpPath = QDir(programFolder()).filePath(QStringLiteral("EWM.bmp"));
    // 7.
    m_link->setDbMode(0);
    // 13. The start-up size: first the width, then the height, each a resize.
    const int outerWidth = Frame10->width() * kTwipsPerPixel + kRightMarginTwips;
    setFixedSize(clientSizeOf(outerWidth, outerTwipsOfHeight(height())));
    Form_Resize();
    setFixedSize(clientSizeOf(outerWidth, kStartHeightTwips));
    Form_Resize();
    // 4, 14 - 16. Logo and QR code.
    m_pictures->loadLogoDefaults();
    // 17 - 19. The splash shows while the rest loads.
    TwipsPerPixel = 1440.0f / float(Get_DpiX());
    FormLoaded = false;
    m_form2->show();
    // 20 - 22. The picture library (the captions clear the save marks of their texts
    // with their start values).
    Start_Gdip();
    // 23. The video source list does nothing while the splash shows.
    m_tests->loadVideoSource();
    m_link->disablePortList();
    // 24 - 29. The "其它" panel, closed.
    loadOtherPanel();
    // 30 - 38. Send target, the captions' start values (their texts and lists, the
    // countdown off) and the lists of every panel.
    m_link->resetTargetAddress();
    m_captions->loadDefaults();
    setListIndex(Combo28, 0);
    const QStringList fonts = fontListOrder(QFontDatabase::families());
    Combo16->clear();
    Combo16->addItems(fonts);
    setListIndex(Combo16, 0);
    m_pictures->loadLists(fonts);
    Combo17->addItems(enlargeItems());
    setListIndex(Combo17, 0);
    Combo15->clear();
    Combo15->addItems(shiftItems());
    setListIndex(Combo15, 60);
    setListIndex(Combo6, 0);
    // 39 - 43. The title; the window skin is Qt's own.
    setWindowTitle(programTitle());
    m_link->hidePortList();
    if (const auto title = m_settings.readProgramTitle())
        setWindowTitle(*title);
    // 44. The scroll caption text.
    m_captions->loadCaption();
    // 45 - 47. Layout, then the device list with its ticks. The program folder is made
    // when it is missing (the first start of an installed program); one that cannot be
    // made or written in is named once, and the program goes on without its own writes.
    Layout_Main(0);
    if (!makeProgramFolder()) {
        MsgBox(QStringLiteral("程序文件夹无法创建或写入：\r\n") +
                   QDir::toNativeSeparators(programFolder()) +
                   QStringLiteral("\r\n\r\n设置和设备地址列表将不能保存。"),
               MsgButtons::Ok, MsgIcon::Exclamation, QStringLiteral("警告！"));
        m_settings.keepProgramValuesUnwritten();
    }
    m_settings.makeFolder();
    m_link->Load_DeviceList();

    // 48 - 52. The serial control, the stored port and rate.
    m_link->loadPortAndRate();

    // 53 - 56. The main window replaces the splash.
    show();
    Form_Resize(); // first shown
    m_form2->hide();
    Init_ListView2();
    Layout_Main(0);
    processPendingEvents();
    // 57, 58. The stored send mode is selected, then the start-up picture-text mode.
    m_captions->loadSendMode();
    // 59, 60.
    show();
    m_form2->hide();
    FormLoaded = true;

    // 61. Open and close the chosen port once, as a test; an error shows its message.
    m_link->testPort();
}

void Form1::loadOtherPanel()
{
    // 24. Closed, with its tab hidden.
    OtherPanelOpen = false;
    Frame1->hide();
    Line5->hide();
    Line6->hide();
    Shape4->hide();
    Shape3->hide();
    Label19->hide();
    Label2[20]->hide();
    // 25 - 27. The caption entry panel at send mode 0, its caption box with the edit
    // commands on a right click.
    m_captions->loadEntryPanel();
    m_link->placeSendTargetPanel(twipsToPixels(785));
    // 28. The groups of the menu on the panel's background. Their border is taken away
    // when the panel opens (a style sheet, whose first use is costly): the closed panel
    // shows none of it.
    for (int k = 0; k < 4; ++k)
        layOutMenuGroup(k, twipsToPixels(10), twipsToPixels(2885), twipsToPixels(2200), false);
    // 29. The tab line from Shape4 to Shape3.
    const int x1 = Shape4->x() + Shape4->width();
    Line5->setGeometry(x1, Line5->y(), Shape3->x() - x1, Line5->height());
}
