/*
 * Connects the generator buttons of the font tool and runs each build under a lock that disables
 * all build buttons. The build's closing message is shown once they are enabled again. Builds
 * report through a ToolFeedback whose progress callback writes a text and then lets pending events
 * run, and whose message callback shows a box at once, so boxes raised during a build appear while
 * the buttons are still disabled. Picture2 is moved into a scroll area so a picture larger than
 * the box can be scrolled, and m_picture2 keeps the last picture shown there for the chart build
 * to draw on.
 */
#include "windows/form3/Form3.h"

#include "core/boxes/BoxNumbers.h"
#include "operations/fonttool/ChartSources.h"
#include "operations/fonttool/CircleTables.h"
#include "operations/fonttool/FontToolOutcome.h"
#include "operations/fonttool/GlyphBits.h"
#include "operations/fonttool/SymbolGlyph.h"
#include "operations/fonttool/Zk16xSet.h"
#include "operations/fonttool/Zk24Library.h"
#include "platform/Events.h"
#include "platform/MessageBox.h"
#include "platform/ProgramFolder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <vector>

namespace {

// Disables the generators' buttons for the lifetime of a build and gives them back
// their states at the end, whichever way the build ends. The build lets pending
// events run so the window paints; the disabled buttons show that no second build
// can start meanwhile.
class BuildButtonsLock
{
public:
    // Each button's state is recorded before it is disabled, so one that was already disabled,
    // like a Command2 button, stays disabled afterwards.
    explicit BuildButtonsLock(std::vector<QPushButton *> buttons) : m_buttons(std::move(buttons))
    {
        for (QPushButton *button : m_buttons) {
            m_enabled.push_back(button->isEnabled());
            button->setEnabled(false);
        }
    }
    // Runs when the build returns and also when it throws, putting back the recorded state of each
    // button by its position.
    ~BuildButtonsLock()
    {
        for (std::size_t i = 0; i < m_buttons.size(); ++i)
            m_buttons[i]->setEnabled(m_enabled[i]);
    }
    // Copying is deleted so no second object can restore the same buttons a second time.
    BuildButtonsLock(const BuildButtonsLock &) = delete;
    BuildButtonsLock &operator=(const BuildButtonsLock &) = delete;

private:
    std::vector<QPushButton *> m_buttons;
    std::vector<bool> m_enabled;
};

void showBox(const Message &m)
{
    // Passes every field of the Message to MsgBox; the answer is not used.
    MsgBox(m.text, m.buttons, m.icon, m.title, m.defaultButton);
}

} // namespace

std::vector<QPushButton *> Form3::buildButtons() const
{
    // The nine buttons that a build disables; Command15 is not among them, so no build disables
    // it.
    return {Command3[0], Command3[1], Command3[2], Command14, Command12,
            Command8,    Command1,    Command13,   Command10};
}

void Form3::setupGenerators()
{
    // kZk24Bytes zero bytes each; the 24 × 24 build writes into these buffers, and the accessors
    // report them as they are.
    Zk24Out = QByteArray(kZk24Bytes, '\0');
    Zk24Conv = QByteArray(kZk24Bytes, '\0');

    // The scroll area takes the box's place, size and frame; the box inside grows to
    // the picture it shows.
    Picture2Scroll = new QScrollArea(this);
    Picture2Scroll->setObjectName(QStringLiteral("Picture2Scroll"));
    // Registered under its object name, so a lookup by name such as
    // ctl<QScrollArea>("Picture2Scroll") finds it.
    m_controls.insert(Picture2Scroll->objectName(), Picture2Scroll);
    // Taken before setWidget reparents Picture2; afterwards Picture2's geometry is relative to the
    // viewport.
    Picture2Scroll->setGeometry(Picture2->geometry());
    Picture2Scroll->setFrameShape(QFrame::Box);
    // With widgetResizable false, Picture2 keeps the size showInPicture2 gives it, so a larger
    // picture gets scroll bars instead of being squeezed.
    Picture2Scroll->setWidgetResizable(false);
    Picture2Scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Picture2Scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The border moves to the scroll area, so it stays at the box's edge while the content
    // scrolls.
    Picture2->setFrameShape(QFrame::NoFrame);
    // Until a picture is shown, Picture2 exactly fills the viewport.
    Picture2->resize(Picture2Scroll->viewport()->size());
    Picture2Scroll->setWidget(Picture2);
    Picture2Scroll->show();

    connect(Command3[0], &QPushButton::clicked, this, [this] { Command3_Click(0); });
    connect(Command3[1], &QPushButton::clicked, this, [this] { Command3_Click(1); });
    connect(Command3[2], &QPushButton::clicked, this, [this] { Command3_Click(2); });
    connect(Command14, &QPushButton::clicked, this, &Form3::Command14_Click);
    connect(Command12, &QPushButton::clicked, this, &Form3::Command12_Click);
    connect(Command8, &QPushButton::clicked, this, &Form3::Command8_Click);
    connect(Command1, &QPushButton::clicked, this, &Form3::Command1_Click);
    connect(Command15, &QPushButton::clicked, this, &Form3::Command15_Click);
    connect(Command13, &QPushButton::clicked, this, &Form3::Command13_Click);
    connect(Command10, &QPushButton::clicked, this, &Form3::Command10_Click);
}

ToolFeedback Form3::feedbackTo(std::function<void(const QString &)> progressText)
{
    ToolFeedback feedback;
    // progressText is moved into the callback; running pending events after each text lets the
    // window repaint during a long build while the disabled buttons refuse a second one.
    feedback.progress = [progressText = std::move(progressText)](const QString &text) {
        progressText(text);
        processPendingEvents();
    };
    feedback.message = showBox;
    return feedback;
}

void Form3::runBuild(const std::function<Outcome()> &build)
{
    // The lock lives only inside the inner block, so the buttons have their states back before
    // showOutcome shows the closing box.
    Outcome outcome;
    {
        const BuildButtonsLock lock(buildButtons());
        outcome = build();
    }
    showOutcome(outcome);
}

QImage Form3::picture2Image() const
{
    if (!m_picture2.isNull())
        return m_picture2;
    // With no picture shown yet, the chart build gets a picture of the scroll area's size filled
    // with Picture2's window colour.
    QImage empty(Picture2Scroll->size(), QImage::Format_RGB32);
    empty.fill(Picture2->palette().color(QPalette::Window));
    return empty;
}

void Form3::showInPicture2(const QImage &picture)
{
    m_picture2 = picture;
    Picture2->setPixmap(QPixmap::fromImage(picture));
    // Picture2 takes the picture's size, which is what makes the scroll area scroll over it.
    Picture2->resize(picture.size());
}

void Form3::paintDots(const QList<bool> &dots, std::uint32_t dot, std::uint32_t clear)
{
    // Stops at the shorter of the grid and the list; cells past the end of a short list keep their
    // colours.
    for (int i = 0; i < GlyphGrid::kCells && i < dots.size(); ++i)
        m_grid.setCell(i, dots.at(i) ? dot : clear);
    paintCells();
}

void Form3::Command3_Click(int Index)
{
    runBuild([this, Index] {
        ToolFeedback feedback = feedbackTo([this](const QString &text) { Label3->setText(text); });
        // Index 0 renders the 24 × 24 library into Zk24Out and Zk24Conv with progress in Label3;
        // any other index builds through Make_Zk16x into ZkBuf, which also gets a preview callback
        // that copies each glyph into Picture2.
        if (Index == 0)
            return buildZk24Library(programFolder(), Combo1->currentText(), Zk24Out, Zk24Conv,
                                    feedback);
        feedback.preview = [this](const QImage &copy) { showInPicture2(copy); };
        return Make_Zk16x(programFolder(), Text2->toPlainText(), Combo1->currentText(),
                          Check1->isChecked(), ZkBuf, feedback);
    });
}

void Form3::Command14_Click()
{
    runBuild([this] { return convertZk32Library(programFolder(), ZkBuf, Zk24Conv); });
}

void Form3::Command12_Click()
{
    runBuild([this] {
        QImage chart;
        // The chart is drawn over what Picture2 shows now, or over the empty box from
        // picture2Image.
        Outcome outcome = saveZkChart(programFolder(), ZkBuf, picture2Image(), chart);
        // The box shows the chart as drawn, also when it could not be saved.
        if (!chart.isNull())
            showInPicture2(chart);
        return outcome;
    });
}

void Form3::Command8_Click()
{
    runBuild([this] { return writeZk16xFromBuffer(programFolder(), ZkBuf, Text2->toPlainText()); });
}

void Form3::Command1_Click()
{
    runBuild([this] {
        Outcome outcome = writeCircleTables(
            programFolder(), feedbackTo([this](const QString &text) { Text1->setText(text); }));
        // The box keeps the last circle of the series.
        if (outcome.done)
            Picture1->setPixmap(QPixmap::fromImage(circlePicture(circleSizes().last())));
        return outcome;
    });
}

void Form3::Command15_Click()
{
    // No lock is taken: this shows a message and builds nothing.
    showBox(command15Message());
}

void Form3::Command13_Click()
{
    // This render takes the lock too, although it returns no outcome to show.
    const BuildButtonsLock lock(buildButtons());
    // The character goes into the work picture, which the grid then shows; an empty
    // Text5 renders nothing and leaves both as they are.
    if (previewZk16xChar(Text5->text(), Combo1->currentText(), &m_workPicture))
        Show_PicGrid();
}

void Form3::Command10_Click()
{
    const auto number = boxInteger(Text3->text());
    // A Text3 that boxInteger refuses, such as "abc", gets the bad-input box before the lock, and
    // the grid stays as it was.
    if (!number) {
        MsgBox(QString::fromUtf8(kBadInput));
        return;
    }
    const BuildButtonsLock lock(buildButtons());
    // Each dot of the symbol becomes a cyan cell, every other cell black.
    paintDots(symbolForGrid(Text4->text(), Combo1->currentText(), *number), GridColour::Cyan,
              GridColour::Black);
}
