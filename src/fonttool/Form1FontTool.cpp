#include "fonttool/Form1FontTool.h"

#include <QPushButton>
#include <array>

namespace {

using Self = Form1FontTool;

// The button that opens the font library tool; hidden by the design and never shown.
const std::array<ControlSpec, 1> kFontToolButtons{{
    {.BIND_NAMED(Command3),
     .kind = ControlKind::Button,
     .left = 11160,
     .top = 2520,
     .width = 1215,
     .height = 495,
     .caption = "生成字库",
     .visible = false},
}};

} // namespace

Form1FontTool::Form1FontTool(QWidget *window, LinkServices &link, MainServices &main,
                             ControlMap &controls)
    : QObject(window), m_link(link), m_main(main)
{
    setupFontTool(window, controls);
}

void Form1FontTool::setupFontTool(QWidget *window, ControlMap &controls)
{
    buildControls(window, kFontToolButtons, controls, this);
}
