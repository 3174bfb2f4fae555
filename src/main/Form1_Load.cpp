#include "main/Form1.h"

#include "main/Form2.h"
#include "main/SaveFiles.h"
#include "platform/ProgramFolder.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>

void Form1::Form_Load()
{
    Label41->clear();
    Combo2->setEnabled(false);
    DbMode = 0;
    FormLoaded = false;
    m_form2->show(); // the splash
    Combo1->setEnabled(false);
    Text1->setText(QStringLiteral("0"));
    Combo1->hide();

    QDir().mkpath(savefilesFolder());

    MSComm1.setSettings(QStringLiteral("9600,N,8,1"));
    MSComm1.setInputLen(0);
    MSComm1.setInputMode(1);
    MSComm1.setRThreshold(1);
    MSComm1.clearInBuffer();

    // The stored port and rate; a missing or unreadable file gets its default again.
    auto port = readSettingsNumber(QStringLiteral("COM.TXT"), 0, Combo1->count() - 1);
    if (!port) {
        writeSettingsFile(QStringLiteral("COM.TXT"), QStringLiteral("1"));
        port = 1;
    }
    setListIndex(Combo1, *port);
    auto rate = readSettingsNumber(QStringLiteral("BTL.TXT"), 0, Combo2->count() - 1);
    if (!rate) {
        writeSettingsFile(QStringLiteral("BTL.TXT"), QStringLiteral("3"));
        rate = 3;
    }
    setListIndex(Combo2, *rate);
    MSComm1.setSettings(Combo2->currentText() + QStringLiteral(",N,8,1"));
    Label25->setText(portRateLine(false));

    show();
    m_form2->hide();
    FormLoaded = true;

    // Open and close the chosen port once, as a test; an error shows its message.
    if (Combo1->currentIndex() > 0) {
        Link.Open_Com();
        Link.Close_Com();
    }
}
