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
    m_open = atEnd == AtEnd::CloseAlways || m_link.PortOpen();
}
