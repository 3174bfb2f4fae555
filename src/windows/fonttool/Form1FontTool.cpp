#include "windows/fonttool/Form1FontTool.h"

#include "interfaces/CaptionServices.h"
#include "interfaces/LinkServices.h"
#include "interfaces/MainServices.h"
#include "operations/fonttool/FontCommands.h"
#include "operations/fonttool/FontFile.h"
#include "operations/fonttool/FontFrames.h"
#include "platform/FileDialog.h"
#include "platform/Outcome.h"
#include "platform/ProgramFolder.h"
#include "platform/TextFile.h"
#include "windows/form3/Form3.h"

#include <QFileInfo>
#include <QPushButton>
#include <array>

namespace {

using Self = Form1FontTool;

// The open dialog's filter "All files (*.bin)|*.bin", as Qt's file dialog takes it.
const char kZkFileFilter[] = "All files (*.bin)";

} // namespace

// "生成字库" is hidden by the design and never shown; "下载字库" lies beyond the right
// edge of the start-up window.
const ControlSpec Form1FontTool::kFontToolButtons[] = {
    {.BIND_NAMED(Command3),
     .kind = ControlKind::Button,
     .left = 11160,
     .top = 2520,
     .width = 1215,
     .height = 495,
     .caption = "生成字库",
     .visible = false},
    {.BIND_NAMED(Command18),
     .kind = ControlKind::Button,
     .left = 13200,
     .top = 4320,
     .width = 1095,
     .height = 375,
     .caption = "下载字库"},
};

Form1FontTool::Form1FontTool(QWidget *window, LinkServices &link, MainServices &main,
                             ControlMap &controls)
    : QObject(window), m_link(link), m_main(main)
{
    setupFontTool(window, controls);
}

Form1FontTool::~Form1FontTool()
{
    delete m_form3;
}

void Form1FontTool::setupFontTool(QWidget *window, ControlMap &controls)
{
    buildControls(window, kFontToolButtons, controls, this);
    connect(Command3, &QPushButton::clicked, this, &Form1FontTool::Command3_Click);
    connect(Command18, &QPushButton::clicked, this, &Form1FontTool::Command18_Click);
}

void Form1FontTool::showFontTool()
{
    Command3_Click();
}

void Form1FontTool::Command3_Click()
{
    // An ordinary window of its own; once closed it is gone, and the next opening
    // loads it afresh.
    if (!m_form3) {
        m_form3 = new Form3(m_link);
        m_form3->setAttribute(Qt::WA_DeleteOnClose);
    }
    m_form3->show();
    m_form3->raise();
}

void Form1FontTool::Command18_Click()
{
    const QString path = openFileName(QString::fromLatin1(kZkFileFilter), programFolder());
    if (path.isEmpty())
        return;
    m_main.captionServices().setRichTextBox1_Text(path);
    if (!QFileInfo(path).isFile())
        return;
    // Only the 51 blocks at its start go to the devices: no more of the file is read.
    const auto bytes = readFileStart(path, kZkDownloadBytes);
    if (!bytes)
        return;
    ZkFileBuf = *bytes;
    showOutcome(downloadZkFile(m_link.port(), ZkFileBuf).outcome);
}
