#include "main/Form1.h"

#include "captions/CaptionFrames.h"
#include "main/BoxChecks.h"
#include "platform/Colours.h"
#include "main/Form2.h"
#include "main/SaveFiles.h"
#include "main/StartLists.h"
#include "platform/Events.h"
#include "platform/ProgramFolder.h"
#include "platform/TextFile.h"

#include <QComboBox>
#include <QDir>
#include <QFontDatabase>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>

namespace {

const char kDefaultCaption[] = "欢迎使用多功能彩色滚动字幕机。";
const char kDefaultQrText[] = "http://www.temvane.com";

// The design's outer height of the start-up window, and the room right of Frame10.
constexpr int kStartHeightTwips = 9200;
constexpr int kRightMarginTwips = 300;

} // namespace

void Form1::Form_Load()
{
    const auto widget = [this](const char *name) { return m_controls.value(name); };
    const auto list = [this](const char *name) {
        return findControl<QComboBox>(QString::fromUtf8(name));
    };
    const auto select = [](QComboBox *box, int index) {
        if (box)
            setListIndex(box, index);
    };
    const auto setText = [&widget](const char *name, const char *text) {
        if (QWidget *box = widget(name))
            setBoxText(box, QString::fromUtf8(text));
    };
    const auto setEnabled = [&widget](const char *name, bool enabled) {
        if (QWidget *w = widget(name))
            w->setEnabled(enabled);
    };
    const auto hide = [&widget](const char *name) {
        if (QWidget *w = widget(name))
            w->hide();
    };
    const auto clearLabel = [this](const char *name) {
        if (auto *label = findControl<QLabel>(QString::fromUtf8(name)))
            label->clear();
    };

    // 1. The test panel.
    Label41->clear();
    Combo2->setEnabled(false);
    hide("Option3(0)");
    hide("Option3(1)");
    for (int k = 0; k <= 12; ++k) {
        if (QWidget *item = m_controls.value(QStringLiteral("Option4(%1)").arg(k)))
            setBackColour(item, VbColour::ButtonFace);
    }
    // 2. The reticle type, while its list is still disabled.
    setListIndex(Combo4, 18);
    // 3, 4.
    EwmBmpPath = QDir(programFolder()).filePath(QStringLiteral("EWM.bmp"));
    setBackColour(Picture3, VbColour::White);
    // 5. The test item 0 layout.
    clearLabel("Label45");
    clearLabel("Label40");
    clearLabel("Label44");
    setEnabled("Text36", false);
    setEnabled("Text37", false);
    hide("Text28");
    // 6 - 9.
    ComboBoxSetHeight(Combo4, 400);
    DbMode = 0;
    Frame12->setTitle(QStringLiteral("画图：") + Combo4->currentText().mid(2));
    setListIndex(Combo7[0], 2);
    // 10, 11. Test and reticle boxes; each passes its check.
    setText("Text34", "0");
    setText("Text35", "118");
    setText("Text36", "15");
    setText("Text37", "400");
    Text33->setText(QStringLiteral("480"));
    Text38->setText(QStringLiteral("260"));
    Text39->setText(QStringLiteral("400"));
    Text40->setText(QStringLiteral("400"));
    Text41->setText(QStringLiteral("300"));
    Text42->setText(QStringLiteral("300"));
    Text15->setText(QStringLiteral("150"));
    // 12. The graphic slots cover the reticle parameters.
    Frame27->setGeometry(Frame24->x(), Frame24->y(), Frame24->width(),
                         Frame12->height() - twipsToPixels(400));
    // 13. The start-up size: first the width, then the height, each a resize.
    const int outerWidth = Frame10->width() * kTwipsPerPixel + kRightMarginTwips;
    setFixedSize(clientSizeOf(outerWidth, outerTwipsOfHeight(height())));
    Form_Resize();
    setFixedSize(clientSizeOf(outerWidth, kStartHeightTwips));
    Form_Resize();
    // 14 - 16. Logo and QR code.
    setListIndex(Combo10, 4);
    setListIndex(Combo11, 7);
    Text26->setText(QStringLiteral("扫描服务指南"));
    Text27->setPlainText(QString::fromUtf8(kDefaultQrText));
    setBackColour(Frame8, VbColour::InactiveBorder);
    // 17 - 19. The splash shows while the rest loads.
    TwipsPerPixel = 1440.0f / float(Get_DpiX());
    FormLoaded = false;
    m_form2->show();
    // 20 - 22.
    GddSaveYN = GdxSaveYN = JzdSaveYN = JzxSaveYN = false;
    Start_Gdip();
    PicThreshold = 0xD64000;
    // 23. The video source list does nothing while the splash shows.
    setEnabled("Combo30", false);
    Combo1->setEnabled(false);
    select(list("Combo30"), 0);
    // 24 - 29. The "其它" panel, closed.
    loadOtherPanel();
    // 30 - 38. Send target, caption texts and the lists of every panel.
    Text1->setText(QStringLiteral("0"));
    GddText.clear();
    GdxText.clear();
    select(list("Combo26"), 0);
    setListIndex(Combo27, 1);
    if (QComboBox *items = list("Combo20")) {
        items->clear();
        items->addItems(displayItemTexts());
        setListIndex(items, 7);
    }
    setListIndex(Combo28, 0);
    const QStringList fonts = fontListOrder(QFontDatabase::families());
    Combo16->clear();
    Combo16->addItems(fonts);
    Combo12->addItems(fonts);
    setListIndex(Combo16, 0);
    setListIndex(Combo12, 0);
    Combo17->addItems(enlargeItems());
    setListIndex(Combo17, 0);
    Combo15->clear();
    Combo15->addItems(shiftItems());
    setListIndex(Combo15, 60);
    select(list("Combo21"), 6);
    select(list("Combo5"), 5);
    setListIndex(Combo6, 0);
    // 39 - 43. The title; the countdown stays off; the window skin is Qt's own.
    setWindowTitle(QStringLiteral("Temvane 视频字符图形叠加器测试软件Kesh-V1.1"));
    Combo1->hide();
    const auto title = readFirstLine(programFile(QStringLiteral("SoFtwareName.TXT")));
    if (title && !title->isEmpty())
        setWindowTitle(*title);
    if (auto *countdown = findChild<QTimer *>(QStringLiteral("Timer4")))
        countdown->stop();
    // 44. The scroll caption text.
    const QString caption = Read_SaveFile(QStringLiteral("Fszk_Gdd"));
    const QString text = caption.isEmpty() ? QString::fromUtf8(kDefaultCaption) : caption;
    if (auto *box = findControl<QTextEdit>(QStringLiteral("RichTextBox1(0)")))
        box->setPlainText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    GddText = text;
    // 45 - 47. Layout, then the device list with its ticks.
    Layout_Main(0);
    QDir().mkpath(savefilesFolder());
    Load_DeviceList();

    // 48 - 52. The serial control, the stored port and rate.
    MSComm1.setSettings(QStringLiteral("9600,N,8,1"));
    MSComm1.setInputLen(0);
    MSComm1.setInputMode(1);
    MSComm1.setRThreshold(1);
    MSComm1.clearInBuffer();
    // A missing or unreadable file gets its default again.
    auto port = readSettingsNumber(QStringLiteral("COM.TXT"), 0, Combo1->count() - 1);
    if (!port) {
        writeSettingsFile(QStringLiteral("COM.TXT"), QStringLiteral("1"));
        port = 1;
    }
    setListIndex(Combo1, *port);
    // The rate list's handler ignores this selection: FormLoaded is still false.
    auto rate = readSettingsNumber(QStringLiteral("BTL.TXT"), 0, Combo2->count() - 1);
    if (!rate) {
        writeSettingsFile(QStringLiteral("BTL.TXT"), QStringLiteral("3"));
        rate = 3;
    }
    setListIndex(Combo2, *rate);
    MSComm1.setSettings(Combo2->currentText() + QStringLiteral(",N,8,1"));
    Label25->setText(portRateLine(false));

    // 53 - 56. The main window replaces the splash.
    show();
    Form_Resize(); // first shown
    m_form2->hide();
    Init_ListView2();
    Layout_Main(0);
    processPendingEvents();
    // 57, 58. The stored send mode is selected, then the start-up picture-text mode.
    if (QComboBox *mode = list("Combo8")) {
        const auto stored =
            readSettingsNumber(QStringLiteral("end_fs_mode.txt"), 0, mode->count() - 1);
        setListIndex(mode, stored.value_or(0));
        setListIndex(mode, 5);
    }
    // 59, 60.
    show();
    m_form2->hide();
    FormLoaded = true;

    // 61. Open and close the chosen port once, as a test; an error shows its message.
    if (Combo1->currentIndex() > 0) {
        Link.Open_Com();
        Link.Close_Com();
    }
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
    // 25. The caption box offers the edit commands on a right click.
    if (auto *box = findControl<QTextEdit>(QStringLiteral("RichTextBox1(0)")))
        box->setContextMenuPolicy(Qt::DefaultContextMenu);
    // 26, 27.
    if (auto *mode = findControl<QComboBox>(QStringLiteral("Combo8")))
        setListIndex(mode, 0);
    if (auto *frame2 = findControl<QGroupBox>(QStringLiteral("Frame2")))
        frame2->move(frame2->x(), twipsToPixels(785));
    if (auto *frame4 = findControl<QGroupBox>(QStringLiteral("Frame4")))
        frame4->move(frame4->x(), twipsToPixels(1020));
    // 28. The groups of the menu, borderless on the panel's background.
    for (int k = 0; k < 4; ++k) {
        layOutMenuGroup(k, twipsToPixels(10), twipsToPixels(2885), twipsToPixels(2200));
    }
    // 29. The tab line from Shape4 to Shape3.
    const int x1 = Shape4->x() + Shape4->width();
    Line5->setGeometry(x1, Line5->y(), Shape3->x() - x1, Line5->height());
}
