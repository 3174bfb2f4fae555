#include "windows/form3/Form3.h"

#include "operations/fonttool/FontFile.h"
#include "operations/fonttool/FontFrames.h"
#include "operations/fonttool/GlyphBits.h"
#include "platform/Events.h"
#include "platform/MessageBox.h"
#include "platform/TextFile.h"

#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Place of a grid cell inside its frame, in twips.
constexpr int kCellLeft = 90;
constexpr int kCellTop = 170;
constexpr int kCellPitch = 150;
constexpr int kCellSize = 135;
constexpr int kVisibleCells = GlyphGrid::kGlyphRows * GlyphGrid::kColumns;

void colourLabel(QLabel *label, std::uint32_t colour)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF),
                                              int((colour >> 16) & 0xFF)));
    label->setPalette(palette);
}

} // namespace

void Form3::Init_Grid()
{
    QLabel *first = Label26[0];
    first->setAutoFillBackground(true);
    m_grid.setCell(0, GridColour::Black);
    colourLabel(first, GridColour::Black);
    m_painted[0] = GridColour::Black;
    processPendingEvents();
    first->hide();
    for (int i = 1; i < GlyphGrid::kCells; ++i) {
        if (!Label26[i]) {
            auto *cell = new QLabel(Frame2);
            cell->setObjectName(QStringLiteral("Label26(%1)").arg(i));
            cell->setAutoFillBackground(true);
            cell->hide();
            m_controls.insert(cell->objectName(), cell);
            Label26[i] = cell;
        }
        m_grid.setCell(i, m_grid.cell(0));
        colourLabel(Label26[i], m_grid.cell(0));
        m_painted[i] = m_grid.cell(0);
    }
    for (int i = 0; i < GlyphGrid::kCells; ++i) {
        const int row = i / GlyphGrid::kColumns;
        const int column = i % GlyphGrid::kColumns;
        Label26[i]->setGeometry(twipsToPixels(kCellLeft + kCellPitch * column),
                                twipsToPixels(kCellTop + kCellPitch * row),
                                twipsToPixels(kCellSize), twipsToPixels(kCellSize));
        Label26[i]->installEventFilter(this);
    }
    setCellColour(0, GridColour::Black);
    for (int i = 0; i < kVisibleCells; ++i)
        Label26[i]->show();
}

void Form3::setCellColour(int index, std::uint32_t colour)
{
    if (index < 0 || index >= GlyphGrid::kCells)
        return;
    m_grid.setCell(index, colour);
    paintCells();
}

void Form3::paintCells()
{
    for (int i = 0; i < GlyphGrid::kCells; ++i) {
        if (m_painted[i] != m_grid.cell(i) && Label26[i]) {
            colourLabel(Label26[i], m_grid.cell(i));
            m_painted[i] = m_grid.cell(i);
        }
    }
}

void Form3::Ls2_8(std::uint8_t Byt)
{
    ByteBits = ::byteBits(Byt);
}

void Form3::Show_Zk16(qint64 n)
{
    m_grid.showGlyph(ZkBuf, n);
    paintCells();
}

bool Form3::Save_GridZk(qint64 n)
{
    return m_grid.saveGlyph(ZkBuf, n);
}

void Form3::Show_PicGrid()
{
    m_grid.showPicture(m_workPicture);
    paintCells();
}

void Form3::Command2_Click(int Index)
{
    // A box that holds no whole number leaves everything as it is.
    const auto typed = glyphNumber(Text3->text());
    if (!typed)
        return;
    ZkGlyphNo = *typed;
    const qint64 last = GlyphGrid::glyphCount(ZkBuf) - 1;
    if (Index == 0 && ZkGlyphNo < last) {
        ++ZkGlyphNo;
        Show_Zk16(ZkGlyphNo);
    } else if (Index == 1 && ZkGlyphNo > 0) {
        --ZkGlyphNo;
        Show_Zk16(ZkGlyphNo);
    }
    Text3->setText(QString::number(ZkGlyphNo));
}

void Form3::Command4_Click()
{
    // A missing or unreadable file leaves the buffer and the buttons as they were; so
    // does one too large to be a font library, after its message.
    const QString path = zk16xPath();
    FileBytes file = readFileWithin(path, kFontLibraryBytes);
    if (file.status == ReadStatus::TooLarge)
        messages().show(fileTooLargeMessage(path, kFontLibraryBytes));
    if (file.status != ReadStatus::Ok)
        return;
    ZkBuf = std::move(file.bytes);
    Command2[0]->setEnabled(true);
    Command2[1]->setEnabled(true);
}

void Form3::Command5_Click()
{
    Ls2_8(0xCC);
    for (int k = 0; k < 8; ++k)
        m_grid.setCell(k, ByteBits[7 - k] ? GridColour::Cyan : GridColour::Black);
    paintCells();
}

void Form3::Command6_Click()
{
    // The glyph of the box, not the one last stepped to; no number, or a glyph outside
    // the buffer, changes nothing.
    if (const auto n = glyphNumber(Text3->text()))
        Save_GridZk(*n);
}

void Form3::Command7_Click()
{
    // Without a buffer there is nothing to save; the file stays as it is.
    if (ZkBuf.isEmpty())
        return;
    // The write is atomic: when it fails, the file on the disk stays as it was.
    const QString path = zk16xPath();
    if (!writeWholeFile(path, ZkBuf))
        MsgBox(path + QStringLiteral("无法保存"), MsgButtons::Ok, MsgIcon::Critical,
               QStringLiteral("错误"));
}

void Form3::Label26_DragOver(int Index)
{
    setCellColour(Index, Option1[0]->isChecked() ? GridColour::Cyan : GridColour::Black);
}

int Form3::cellAt(const QPoint &globalPos) const
{
    const QPoint p = Frame2->mapFromGlobal(globalPos);
    for (int i = 0; i < GlyphGrid::kCells; ++i)
        if (Label26[i] && !Label26[i]->isHidden() && Label26[i]->geometry().contains(p))
            return i;
    return -1;
}

bool Form3::eventFilter(QObject *watched, QEvent *event)
{
    // A press on a cell starts a drag at once; every move of the drag paints the cell
    // under the pointer, the cell it began on included once the pointer moves there.
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        m_dragging = static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton;
        return m_dragging;
    case QEvent::MouseMove:
        if (m_dragging) {
            const auto *move = static_cast<QMouseEvent *>(event);
            if (const int index = cellAt(move->globalPosition().toPoint()); index >= 0)
                Label26_DragOver(index);
            return true;
        }
        break;
    case QEvent::MouseButtonRelease:
        if (m_dragging) {
            m_dragging = false;
            return true;
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}
