/*
 * Ties the validator rules to the window's text boxes. Each rule's box is found by name, and its
 * check runs after every text change of that box and of its alsoOn box. A check reads the text
 * through boxText, which handles four widget kinds. On refusal it shows one of two messages and
 * writes the matching replacement back with setBoxText, which fires the check once more.
 */
#include "main/BoxChecks.h"

#include "core/settings/Validators.h"
#include "platform/MessageBox.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

// Runs `check` after every change of the box's text, typed or set by code.
template <typename Check> void onTextChange(QWidget *box, Check check)
{
    // Only the first matching kind is connected; a widget of any other kind gets no check.
    if (auto *line = qobject_cast<QLineEdit *>(box))
        QObject::connect(line, &QLineEdit::textChanged, line, check);
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(box))
        QObject::connect(plain, &QPlainTextEdit::textChanged, plain, check);
    else if (auto *rich = qobject_cast<QTextEdit *>(box))
        QObject::connect(rich, &QTextEdit::textChanged, rich, check);
    else if (auto *list = qobject_cast<QComboBox *>(box))
        QObject::connect(list, &QComboBox::editTextChanged, list, check);
}

} // namespace

QString boxText(const QWidget *box)
{
    if (auto *line = qobject_cast<const QLineEdit *>(box))
        return line->text();
    if (auto *plain = qobject_cast<const QPlainTextEdit *>(box))
        return plain->toPlainText();
    if (auto *rich = qobject_cast<const QTextEdit *>(box))
        return rich->toPlainText();
    if (auto *list = qobject_cast<const QComboBox *>(box))
        return list->currentText();
    // Any other widget reads as empty text.
    return {};
}

void setBoxText(QWidget *box, const QString &text)
{
    if (auto *line = qobject_cast<QLineEdit *>(box))
        line->setText(text);
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(box))
        plain->setPlainText(text);
    else if (auto *rich = qobject_cast<QTextEdit *>(box))
        rich->setPlainText(text);
    else if (auto *list = qobject_cast<QComboBox *>(box))
        list->setEditText(text);
}

void checkBox(QWidget *box, const ValidatorRule &rule)
{
    const Verdict verdict = checkNumber(rule, boxText(box));
    if (verdict == Verdict::Accept)
        return;
    // A non-numeric text takes message and replacement A; any other refusal takes B.
    const bool notNumeric = verdict == Verdict::NotNumeric;
    MsgBox(QString::fromUtf8(notNumeric ? rule.messageA : rule.messageB), MsgButtons::Ok,
           MsgIcon::Critical, QStringLiteral("错误"));
    setBoxText(box, QString::fromUtf8(notNumeric ? rule.replacementA : rule.replacementB));
}

void installValidators(const ControlMap &controls)
{
    for (const ValidatorRule &rule : validatorRules()) {
        QWidget *box = controls.value(QString::fromUtf8(rule.box));
        if (!box)
            continue;
        // The same check serves the box and its alsoOn box, so a change in either one checks the
        // rule's own box.
        const auto check = [box, &rule] { checkBox(box, rule); };
        onTextChange(box, check);
        if (rule.alsoOn) {
            if (QWidget *other = controls.value(QString::fromUtf8(rule.alsoOn)))
                onTextChange(other, check);
        }
    }
}
