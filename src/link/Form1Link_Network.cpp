#include "link/Form1Link.h"

// The network operations; the verify, the read-outs and the dialogs follow.

QString Form1Link::TestOK()
{
    return {};
}

QString Form1Link::Get_BtlDzMVer(int)
{
    return {};
}

void Form1Link::Read_ZmInfo() {}

QString Form1Link::Get_JzZm(std::uint8_t)
{
    return {};
}

void Form1Link::openAddressDialog() {}

void Form1Link::openFactoryResetDialog() {}
