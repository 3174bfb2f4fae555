#include "platform/ControlTable.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QTreeWidget>

namespace {

// A shape or a line is drawn on its container: it never takes a mouse event (a click
// goes to what lies under it) and lies under the container's other controls, so the
// labels it frames show over it. Controls built later go above it too.
QFrame *drawnOnContainer(QFrame::Shape shape, QWidget *parent)
{
    auto *drawn = new QFrame(parent);
    drawn->setFrameShape(shape);
    drawn->setAttribute(Qt::WA_TransparentForMouseEvents);
    drawn->lower();
    return drawn;
}

// The control of the row's kind, still without its caption or entries.
QWidget *makeWidget(const ControlSpec &spec, QWidget *parent)
{
    switch (spec.kind) {
    case ControlKind::Button:
        return new QPushButton(parent);
    case ControlKind::Label: {
        auto *label = new QLabel(parent);
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        return label;
    }
    case ControlKind::TextBox:
        return new QLineEdit(parent);
    case ControlKind::TextArea:
        return new QPlainTextEdit(parent);
    case ControlKind::DropList:
    case ControlKind::ComboBox: {
        auto *box = new QComboBox(parent);
        // The entries drop down under the box, as a list: see useListPopups().
        box->setEditable(spec.kind == ControlKind::ComboBox);
        return box;
    }
    case ControlKind::Frame:
        return new QGroupBox(parent);
    case ControlKind::Option:
        return new QRadioButton(parent);
    case ControlKind::Check:
        return new QCheckBox(parent);
    case ControlKind::Picture: {
        auto *picture = new QLabel(parent);
        picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        picture->setFrameShape(QFrame::Box);
        return picture;
    }
    case ControlKind::RichText: {
        auto *rich = new QTextEdit(parent);
        rich->setAcceptRichText(false);
        return rich;
    }
    case ControlKind::ListView: {
        auto *list = new QTreeWidget(parent);
        list->setRootIsDecorated(false);
        return list;
    }
    case ControlKind::Shape:
        return drawnOnContainer(QFrame::Box, parent);
    case ControlKind::Line:
        return drawnOnContainer(QFrame::HLine, parent);
    }
    return new QWidget(parent);
}

// The row's font, where it names one; the others keep their container's.
void setRowFont(QWidget *w, const ControlSpec &spec)
{
    if (!spec.font && spec.fontPt <= 0 && !spec.bold)
        return;
    QFont font = w->font();
    if (spec.font)
        font.setFamily(QString::fromUtf8(spec.font));
    if (spec.fontPt > 0)
        font.setPointSizeF(spec.fontPt);
    font.setBold(spec.bold);
    w->setFont(font);
}

// The caption or the entries of the row. They come once the control has its font, so
// each text is laid out once, in that font: a text box given its text at construction
// lays it out first in the application's font (with a fallback font for every Chinese
// character that font lacks), and a list given a font after its entries lays them all
// out again.
void fillWidget(QWidget *w, const ControlSpec &spec)
{
    const QString caption = spec.caption ? QString::fromUtf8(spec.caption) : QString();
    switch (spec.kind) {
    case ControlKind::Button:
    case ControlKind::Option:
    case ControlKind::Check:
        static_cast<QAbstractButton *>(w)->setText(caption);
        return;
    case ControlKind::Label:
        static_cast<QLabel *>(w)->setText(caption);
        return;
    case ControlKind::TextBox:
        static_cast<QLineEdit *>(w)->setText(caption);
        return;
    case ControlKind::TextArea:
        static_cast<QPlainTextEdit *>(w)->setPlainText(caption);
        return;
    case ControlKind::DropList:
    case ControlKind::ComboBox: {
        auto *box = static_cast<QComboBox *>(w);
        if (spec.items)
            box->addItems(QString::fromUtf8(spec.items).split(QLatin1Char('\n')));
        box->setCurrentIndex(-1);
        if (box->isEditable() && spec.caption)
            box->setEditText(caption);
        return;
    }
    case ControlKind::Frame:
        static_cast<QGroupBox *>(w)->setTitle(caption);
        return;
    case ControlKind::RichText:
        static_cast<QTextEdit *>(w)->setPlainText(caption);
        return;
    case ControlKind::Picture:
    case ControlKind::ListView:
    case ControlKind::Shape:
    case ControlKind::Line:
        return;
    }
}

} // namespace

void buildControls(QWidget *window, std::span<const ControlSpec> table, ControlMap &map,
                   QObject *owner)
{
    for (const ControlSpec &spec : table) {
        // A row without a name, or a name that a table has given before, is a fault of
        // the tables (a row left out or written twice), found by the first start.
        if (!spec.name || !*spec.name)
            qFatal("row %d of a control table has no name", int(&spec - table.data()));
        if (map.contains(QString::fromUtf8(spec.name)))
            qFatal("control %s is in the control tables twice", spec.name);
        QWidget *parent = window;
        if (spec.parent) {
            parent = map.value(QString::fromUtf8(spec.parent));
            Q_ASSERT_X(parent, "buildControls", spec.parent);
            if (!parent)
                parent = window;
        }
        QWidget *w = makeWidget(spec, parent);
        const QString name = QString::fromUtf8(spec.name);
        w->setObjectName(name);
        w->setGeometry(twipsToPixels(spec.left), twipsToPixels(spec.top), twipsToPixels(spec.width),
                       twipsToPixels(spec.height));
        if (spec.tip)
            w->setToolTip(QString::fromUtf8(spec.tip));
        setRowFont(w, spec);
        fillWidget(w, spec);
        w->setEnabled(spec.enabled);
        w->setVisible(spec.visible);
        map.insert(name, w);
        if (spec.bind) {
            Q_ASSERT_X(owner, "buildControls", spec.name);
            if (owner)
                spec.bind(owner, w);
        }
    }
}

void setListIndex(QComboBox *box, int index)
{
    box->setCurrentIndex(index);
    emit box->activated(box->currentIndex());
}

void ComboBoxSetHeight(QComboBox *CB, qint32 newHeight)
{
    // The box stays where it is, as wide as it was; its list opens newHeight pixels
    // high: as many entries as fit.
    const int row = qMax(1, CB->fontMetrics().height() + 2);
    CB->setMaxVisibleItems(qMax(1, int(newHeight) / row));
    CB->update();
}
