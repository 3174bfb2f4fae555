#pragma once

#include "testing/FormFixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTextEdit>

// What the operator does on the test panel.
inline void setBoxes(Form1 &f, const char *x0, const char *y0, const char *x1, const char *y1)
{
    f.tests().Text34->setText(QString::fromLatin1(x0));
    f.tests().Text35->setText(QString::fromLatin1(y0));
    f.tests().Text36->setText(QString::fromLatin1(x1));
    f.tests().Text37->setText(QString::fromLatin1(y1));
}
inline void setValue(Form1 &f, const char *text)
{
    f.tests().Text28->setText(QString::fromUtf8(text));
}
inline void chooseOption(Form1 &f, int index)
{
    f.tests().Option3[index]->setChecked(true);
}
inline void pointCast(Form1 &f, bool on = true)
{
    f.tests().Option6[on ? 1 : 0]->setChecked(true);
    f.tests().Option6_Click(on ? 1 : 0);
}
// Chooses an item and presses "确认发送".
inline void sendItem(Form1 &f, int item)
{
    f.tests().Option4_Click(item);
    f.tests().Command42_Click();
}

// The main window after start-up, with the test panel at the start values and every
// request answered by `reply` (88) from the fake device, unless a test scripts
// otherwise.
class TestPanel : public FormFixture
{
protected:
    void SetUp() override
    {
        FormFixture::SetUp();
        comm.setResponder([this](const QByteArray &, const QString &) {
            return QList<FakeSerialControl::Chunk>{{5, reply}};
        });
        startWindow();
    }

    // A fresh window after start-up, the records cleared.
    void freshWindow()
    {
        // A late reply of the last case is lost on the closed port, as on the line.
        clock.advance(10000);
        comm.InBufferCount();
        form.reset();
        form = std::make_unique<Form1>(comm);
        startWindow();
    }

    static QByteArray bytes(const char *hexText) { return QByteArray::fromHex(hexText); }
    QString echo() const { return ctl<QPlainTextEdit>("Text32")->toPlainText(); }
    // What was written, as blank-separated hexadecimal pairs.
    QString wire() const { return QString::fromLatin1(comm.written().toHex(' ').toUpper()); }
    static QString pairs(const char *hexText)
    {
        return QString::fromLatin1(bytes(hexText).toHex(' ').toUpper());
    }

    QByteArray reply = QByteArray::fromHex("88"); // what the fake device answers

private:
    void startWindow()
    {
        load();
        Form1 &f = *form;
        setBoxes(f, "0", "118", "15", "400");
        setValue(f, "0");
        f.tests().Text16->setText(QStringLiteral("85"));
        f.tests().Text29->setText(QStringLiteral("1"));
        f.tests().Text30->setText(QStringLiteral("0"));
        f.tests().Text31->setText(QStringLiteral("54"));
        chooseOption(f, 1);
        f.tests().Check4->setChecked(true);
        f.tests().Check9->setChecked(true);
        messages.clear();
        comm.forgetWrites();
        comm.opens = comm.closes = 0;
    }
};
