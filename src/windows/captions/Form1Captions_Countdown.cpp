#include "windows/captions/Form1Captions.h"

#include "interfaces/PictureServices.h"
#include "platform/Colours.h"
#include "platform/Events.h"
#include "platform/TimerControl.h"

#include <QLineEdit>
#include <cmath>
#include <limits>

namespace {

// The light red of a box while it counts (&H8080FF).
const QColor kCountingColour(0xFF, 0x80, 0x80);

// A box's text as a 32-bit whole number (a half to the even neighbour); 0 when it
// holds no number.
qint32 wholeNumber(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return 0;
    const double rounded = std::nearbyint(value);
    if (rounded > double(std::numeric_limits<qint32>::max()))
        return std::numeric_limits<qint32>::max();
    if (rounded < double(std::numeric_limits<qint32>::min()))
        return std::numeric_limits<qint32>::min();
    return qint32(rounded);
}

} // namespace

QString Form1Captions::Text15_Value() const
{
    if (m_state.CountOnText15 && Timer4->isActive())
        return QString::number(m_state.CountSecs);
    return m_pictures.Text15_Text();
}

void Form1Captions::startText15Countdown()
{
    // A countdown that runs starts again from the operator's value, not from what is left.
    const qint32 secs = wholeNumber(Text15_Value());
    if (secs <= 0)
        return;
    m_state.CountOnText15 = true;
    m_pictures.setText15_BackColour(kCountingColour);
    m_state.CountTicks = 0;
    m_state.CountSecs = secs;
    Timer4->start();
}

void Form1Captions::Timer4_Timer()
{
    // The count runs in the pictures' Text15, or else in the automatic close box Text18.
    const bool onText15 = m_state.CountOnText15;
    const auto show = [this, onText15](const QString &text) {
        if (onText15)
            m_pictures.setText15_Text(text);
        else if (Text18)
            Text18->setText(text);
    };
    ++m_state.CountTicks;
    if (m_state.CountTicks <= m_state.CountSecs) {
        show(QString::number(m_state.CountSecs - m_state.CountTicks));
        processPendingEvents(); // the box repaints
    }
    // The ticks may also have passed the seconds (a count of 0 or less): stop then too.
    if (m_state.CountTicks >= m_state.CountSecs) {
        Timer4->stop();
        show(QString::number(m_state.CountSecs));
        if (onText15)
            m_pictures.setText15_BackColour(std::nullopt);
        else if (Text18)
            setFieldColour(Text18, systemFieldColour(Text18));
        m_state.CountOnText15 = false;
    }
}
