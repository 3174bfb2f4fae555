#include "port/PortSession.h"

#include "port/ComLink.h"

PortSession::PortSession(ComLink &link) : m_link(link)
{
    reopen();
}

PortSession::~PortSession()
{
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
    m_open = atEnd == AtEnd::CloseAlways || m_link.comm().PortOpen();
}
