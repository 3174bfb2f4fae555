/*
 * Implements the port guard: the constructor opens the port as Take says, m_open records whether
 * the guard still owes a Close_Com, and the destructor makes that close unless m_leaveOpen is set.
 */
#include "port/PortSession.h"

#include "port/ComLink.h"

PortSession::PortSession(PortAccess port, Take take)
    : m_link(*port.m_link), m_wasOpen(m_link.PortOpen())
{
    if (take == Take::BySequence)
        return;
    if (take == Take::Afresh) {
        m_link.Close_Com();
        m_link.setRThreshold(1);
    }
    reopen();
}

PortSession::~PortSession()
{
    if (!m_leaveOpen)
        close();
}

void PortSession::close()
{
    if (!m_open)
        return;
    m_link.Close_Com();
    m_open = false;
}

void PortSession::reopen(AtEnd atEnd)
{
    m_link.Open_Com();
    // With CloseAlways the guard owes a close even when the open failed.
    m_open = atEnd == AtEnd::CloseAlways || m_link.PortOpen();
}

int PortSession::reopenAt(const QString &settings)
{
    const int error = m_link.reopenAt(settings);
    m_open = error == ComError::None;
    return error;
}

bool PortSession::nextRate(const QString &settings, CloseFirst closeFirst)
{
    // From here on the port is the sequence's to close at the end, whether this rate
    // opens or not.
    m_open = true;
    if (closeFirst == CloseFirst::Always || m_link.PortOpen())
        m_link.Close_Com();
    if (const int error = m_link.setSettings(settings)) {
        m_link.showError(error);
        return false;
    }
    m_link.Open_Com();
    return m_link.PortOpen();
}
