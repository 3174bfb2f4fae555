#pragma once

#include "operations/fonttool/GlyphGrid.h"
#include "platform/ControlTable.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class PortServices;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
struct ToolFeedback;
struct Outcome;

// The font library tool: a developer window with the font list, the character set,
// the glyph editor on its cell grid, the character test commands and the generators
// of the firmware's font libraries and C sources. The generators render into pictures
// of their own; the glyph editor's preview shows the work picture, the glyph that
// "Command13" rendered last. It owns its controls, buffers and handlers; it opens the
// port of the link it is given for its two character commands.
class Form3 : public QWidget
{
    Q_OBJECT

public:
    explicit Form3(PortServices &link, QWidget *parent = nullptr);

    // The controls by designer name ("Command3(0)", "Label26(17)").
    const ControlMap &controls() const { return m_controls; }

    // What the tool holds and no control shows whole.
    // The grid cells (by index 16 × row + column) and their colours (00BBGGRR).
    std::uint32_t cellColour(int index) const { return m_grid.cell(index); }
    // The font buffer, and the glyph last stepped to (Text3 shows it after a step, but
    // it is the operator's box).
    const QByteArray &zkBuf() const { return ZkBuf; }
    std::int32_t zkGlyphNo() const { return ZkGlyphNo; }
    // The bits of the byte the bit-order test split last.
    const std::array<bool, 8> &byteBits() const { return ByteBits; }
    // The rendered (then merged) 24 x 24 library and the converted one, 589,824 bytes
    // each, zero when the window opens.
    const QByteArray &zk24Out() const { return Zk24Out; }
    const QByteArray &zk24Conv() const { return Zk24Conv; }

    // The top-left 16 × 24 pixels of the work picture onto all cells (before any
    // rendering the picture is empty: every cell reads as a dot). "Command13" runs it
    // after it has rendered a character; its tests run it on the work picture as it is.
    void Show_PicGrid();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static const ControlSpec kForm3Controls[];

    // Runs when the window is created: the font list, the grid, the character set.
    void Form_Load();
    void Init_Grid();
    void connectHandlers();
    void setCellColour(int index, std::uint32_t colour);

    // Fills ByteBits with the bits of the byte.
    void Ls2_8(std::uint8_t Byt);
    // Glyph n of ZkBuf on rows 0 to 15; stops silently at the buffer's end.
    void Show_Zk16(qint64 n);
    // Rows 0 to 15 into glyph n of ZkBuf; a glyph outside the buffer is left alone.
    bool Save_GridZk(qint64 n);

    // Handlers
    void Command2_Click(int Index); // 0 "+", 1 "-"
    void Command4_Click();          // "打开字库"
    void Command5_Click();          // bit-order test
    void Command6_Click();          // "确认修改"
    void Command7_Click();          // "保存字库"
    void Command9_Click();          // "发送字符"
    void Command11_Click();         // "清字符显示"
    void Label26_DragOver(int Index);

    // Generators; a build disables the build buttons while it runs.
    void Command3_Click(int Index); // 0 "生成24字库", 1 "生成12字库", 2 "生成8字库"
    void Command14_Click();         // 32 x 32 library converted to the 24 x 24 layout
    void Command12_Click();         // code chart
    void Command8_Click();          // "生成H文件"
    void Command1_Click();          // circle tables
    void Command15_Click();         // digits test
    void Command13_Click();         // one character of the set on the grid
    void Command10_Click();         // symbol glyph on the grid

    // A character test command on the port opened for it; its message comes before
    // the close.
    void sendCharCommand(const QByteArray &frame);
    // The generators' buffers, the picture boxes they show in and their buttons.
    void setupGenerators();
    // The buttons a build disables while it runs.
    std::vector<QPushButton *> buildButtons() const;
    // Feedback that puts progress texts into `progressText` and shows boxes at once.
    ToolFeedback feedbackTo(std::function<void(const QString &)> progressText);
    // Runs a build with the build buttons disabled, then shows its closing boxes.
    void runBuild(const std::function<Outcome()> &build);
    // What Picture2 shows: its last picture, else the empty box in the window colour.
    QImage picture2Image() const;
    void showInPicture2(const QImage &picture);
    // Colours all 384 cells from dots: `dot` where true, `clear` where false.
    void paintDots(const QList<bool> &dots, std::uint32_t dot, std::uint32_t clear);
    // Brings the cells' labels to the grid's colours.
    void paintCells();
    int cellAt(const QPoint &globalPos) const;

    // The font buffer and the glyph last stepped to.
    QByteArray ZkBuf;
    std::int32_t ZkGlyphNo = 0;
    std::array<bool, 8> ByteBits{};
    QByteArray Zk24Out;
    QByteArray Zk24Conv;

    // Controls (designer names).
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QComboBox *Combo1 = nullptr;
    QGroupBox *Frame1 = nullptr;
    QGroupBox *Frame2 = nullptr;
    QGroupBox *Frame3 = nullptr;
    QPlainTextEdit *Text2 = nullptr;
    QLineEdit *Text1 = nullptr;
    QLineEdit *Text3 = nullptr;
    QLineEdit *Text4 = nullptr;
    QLineEdit *Text5 = nullptr;
    QCheckBox *Check1 = nullptr;
    std::array<QPushButton *, 2> Command2{};
    std::array<QPushButton *, 3> Command3{};
    std::array<QRadioButton *, 2> Option1{};
    QPushButton *Command1 = nullptr;
    QPushButton *Command4 = nullptr;
    QPushButton *Command5 = nullptr;
    QPushButton *Command6 = nullptr;
    QPushButton *Command7 = nullptr;
    QPushButton *Command8 = nullptr;
    QPushButton *Command9 = nullptr;
    QPushButton *Command10 = nullptr;
    QPushButton *Command11 = nullptr;
    QPushButton *Command12 = nullptr;
    QPushButton *Command13 = nullptr;
    QPushButton *Command14 = nullptr;
    QPushButton *Command15 = nullptr;
    QLabel *Picture1 = nullptr;
    QLabel *Picture2 = nullptr;
    // Picture2 sits in a scroll area of its design size, so a picture bigger than the
    // box (the code chart) can be seen whole.
    QScrollArea *Picture2Scroll = nullptr;
    std::array<QLabel *, GlyphGrid::kCells> Label26{};

    PortServices &m_link;
    ControlMap m_controls;
    // The work picture: the last character rendered for the grid.
    QImage m_workPicture;
    GlyphGrid m_grid;
    std::array<std::uint32_t, GlyphGrid::kCells> m_painted{};
    bool m_dragging = false;
    QImage m_picture2;
};
