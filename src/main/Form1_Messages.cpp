#include "main/Form1.h"

#include "platform/Clock.h"
#include "platform/Events.h"
#include "platform/MessageBox.h"
#include "platform/ProgramFolder.h"
#include "platform/TextFile.h"
#include "windows/form2/Form2.h"

#include <QTextEdit>

namespace {

// What the help viewer shows for a help file that is missing, or refused.
const QString kHelpFileMissing = QStringLiteral("帮助文件未找到");

// A text with CR LF line ends as the rich text box shows it (one break per line end).
QString shown(const QString &text)
{
    return QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

} // namespace

void Form1::Show_TipMs(const QString &text, quint32 ms)
{
    // The note stands on the box's second line.
    Text11->setPlainText(QStringLiteral("\n") + text);
    Text11->setVisible(true);
    processPendingEvents();
    Beep();
    Sleep(ms); // no events are processed while the note shows
    Text11->hide();
}

void Form1::hideTip()
{
    Text11->hide();
}

void Form1::Show_Busy(const QString &text)
{
    // Stays up until a caller hides the box or a later note replaces it.
    Text11->setPlainText(QStringLiteral("\n") + text);
    Text11->setVisible(true);
    processPendingEvents();
}

void Form1::Show_Form2Msg(const QString &text)
{
    Form2 *report = m_form2;
    report->setWindowTitle(QString());
    const QRect outer = frameGeometry();
    const int outerWidth = outerTwipsOfWidth(width()) / kTwipsPerPixel;
    const int outerHeight = outerTwipsOfHeight(height()) / kTwipsPerPixel;
    report->move(outer.x() + outerWidth / 3, outer.y() + outerHeight / 2);
    report->setReportSize(5000, 4500);
    report->hideLabels();
    report->setOuterSize(5300, 5200);
    report->setReportText(shown(text));
    report->show();
    report->showReportBox();
    for (int beep = 0; beep < 3; ++beep) {
        processPendingEvents();
        Beep();
        if (beep < 2)
            Sleep(50);
    }
    // Until the report window is unloaded the main window takes no input.
    setEnabled(false);
}

void Form1::Show_Help(const QString &caption, const QString &fileName)
{
    Form2 *viewer = m_form2;
    viewer->setWindowTitle(caption);
    viewer->showMinimized();
    processPendingEvents();
    viewer->showNormal();
    processPendingEvents();
    viewer->setReportSize(8300, 8600);
    viewer->setOuterSize(8600, 9300);
    viewer->show();
    viewer->showReportBox();
    viewer->raiseReportBox(); // over the splash labels
    viewer->setReportText(shown(Read_HelpFile(helpFile(fileName))));
}

QString Form1::Read_HelpFile(const QString &path)
{
    const FileBytes file = readFileWithin(path, kHelpFileBytes);
    switch (file.status) {
    case ReadStatus::Missing:
        return kHelpFileMissing;
    case ReadStatus::Unreadable:
        return QStringLiteral("帮助文件无法读取");
    case ReadStatus::TooLarge:
        // Named in a box of its own; then the viewer shows it as a missing file, as every
        // refused file goes on as a missing one.
        messages().show(fileTooLargeMessage(path, kHelpFileBytes));
        return kHelpFileMissing;
    case ReadStatus::Ok:
        break;
    }
    return splitLines(decodeCp936(file.bytes)).join(QStringLiteral("\r\n"));
}
