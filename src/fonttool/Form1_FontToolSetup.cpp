#include "main/Form1.h"

#include <array>

namespace {

// The button that opens the font library tool; hidden by the design and never shown.
const std::array<ControlSpec, 1> kFontToolButtons{{
    {.name = "Command3",
     .kind = ControlKind::Button,
     .left = 11160,
     .top = 2520,
     .width = 1215,
     .height = 495,
     .caption = "生成字库",
     .visible = false},
}};

} // namespace

void Form1::setupFontTool()
{
    buildControls(this, kFontToolButtons, m_controls);
}
