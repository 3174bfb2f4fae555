#pragma once

#include "testing/fixtures/FormFixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextEdit>

#include <functional>

// A control of the window by its designer name ("Text34", "Option4(3)").
template <typename T> T *panel(Form1 &f, const QString &name)
{
    return control<T>(f.controls(), name);
}

// What the operator does on the test panel.
inline void setBoxes(Form1 &f, const char *x0, const char *y0, const char *x1, const char *y1)
{
    panel<QLineEdit>(f, "Text34")->setText(QString::fromLatin1(x0));
    panel<QLineEdit>(f, "Text35")->setText(QString::fromLatin1(y0));
    panel<QLineEdit>(f, "Text36")->setText(QString::fromLatin1(x1));
    panel<QLineEdit>(f, "Text37")->setText(QString::fromLatin1(y1));
}
inline void setValue(Form1 &f, const char *text)
{
    panel<QLineEdit>(f, "Text28")->setText(QString::fromUtf8(text));
}
inline void chooseOption(Form1 &f, int index)
{
    panel<QRadioButton>(f, index == 0 ? "Option3(0)" : "Option3(1)")->setChecked(true);
}
inline void pointCast(Form1 &f, bool on = true)
{
    panel<QRadioButton>(f, on ? "Option6(1)" : "Option6(0)")->click();
}
// Chooses an item: the operator clicks it; items 6 and 7, which the operator cannot
// choose, are chosen from code.
inline void chooseItem(Form1 &f, int item)
{
    auto *option = panel<QRadioButton>(f, QStringLiteral("Option4(%1)").arg(item));
    if (option->isEnabled())
        option->click();
    else
        f.tests().chooseTestItem(item);
}
// Chooses an item and presses "确认发送".
inline void sendItem(Form1 &f, int item)
{
    chooseItem(f, item);
    panel<QPushButton>(f, "Command42")->click();
}

// Something the operator does, for a table of cases to do on a fresh window.
using Action = std::function<void(Form1 &)>;

// The operator's click on a button or a label.
inline Action press(const char *button)
{
    return [=](Form1 &f) { panel<QPushButton>(f, button)->click(); };
}
inline Action clickLabel(const char *label)
{
    return [=](Form1 &f) { QTest::mouseClick(panel<QLabel>(f, label), Qt::LeftButton); };
}
inline Action item(int index)
{
    return [index](Form1 &f) { sendItem(f, index); };
}
inline Action boxes(const char *x0, const char *y0, const char *x1, const char *y1)
{
    return [=](Form1 &f) { setBoxes(f, x0, y0, x1, y1); };
}
// The character overlay test's position, first code and count.
inline Action overlay(const char *pos, const char *start, const char *count)
{
    return [=](Form1 &f) {
        panel<QLineEdit>(f, "Text29")->setText(QString::fromLatin1(pos));
        panel<QLineEdit>(f, "Text30")->setText(QString::fromLatin1(start));
        panel<QLineEdit>(f, "Text31")->setText(QString::fromLatin1(count));
    };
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
        panel<QLineEdit>(f, "Text16")->setText(QStringLiteral("85"));
        panel<QLineEdit>(f, "Text29")->setText(QStringLiteral("1"));
        panel<QLineEdit>(f, "Text30")->setText(QStringLiteral("0"));
        panel<QLineEdit>(f, "Text31")->setText(QStringLiteral("54"));
        chooseOption(f, 1);
        panel<QCheckBox>(f, "Check4")->setChecked(true);
        panel<QCheckBox>(f, "Check9")->setChecked(true);
        messages.clear();
        comm.forgetWrites();
        comm.opens = comm.closes = 0;
    }
};
