#pragma once

#include "interfaces/PortServices.h"

#include <QByteArray>
#include <QPoint>
#include <QString>
#include <cstdint>
#include <optional>

// The send target of the address-first frames, from the send mode, the address in
// Text1 and the ticked devices: the target address FsDzM (255 for all devices and for
// the address queue), the queue count FsDzMCount and the queued addresses FsDzMList
// (count and queue are 0 and empty outside the address-queue mode).
struct SendTarget
{
    std::uint8_t address = 255;
    std::uint8_t count = 0;
    QByteArray queue;

    // The queued addresses the frames carry: the first `count` of the queue.
    QByteArray queued() const { return queue.left(count); }
};

// What the other subsystems use of the serial link: the port (opened only by the
// transaction guard, interfaces/Transaction.h, or a port guard of the sequence's own,
// PortServices), the frame buffer TxBuf and its echo, the point-cast flag, the send
// target and the baud change. Form1Link implements it.
class LinkServices : public PortServices
{
public:
    // The point-cast flag DbMode of the test frames.
    virtual std::uint8_t dbMode() const = 0;
    virtual void setDbMode(std::uint8_t mode) = 0;

    // The send target Get_FsDzM: nothing when it cannot be resolved (after its message).
    virtual std::optional<SendTarget> Get_FsDzM() = 0;
    // The send-target mode: the index of the chosen Option2 button; any state other
    // than broadcast or one address counts as the address queue.
    enum { FsMode_Gb = 0, FsMode_Dz = 1, FsMode_Dl = 2 };
    virtual int FsMode() const = 0;

    // The frame buffer TxBuf: the frame last sent, as the transaction guard kept it.
    virtual QByteArray txBuf() const = 0;
    // Echoes TxBuf as hexadecimal into Text32 and returns the echo.
    virtual QString TX_msgbox() = 0;
    // Changes devices and PC to the rate text btl ("115200"); true when both
    // acknowledgements came.
    virtual bool SetBTL(const QString &btl) = 0;
    // Whether the devices and the PC can go to the rate text btl and back to the rate
    // list's over the port: always on a line that follows the program's rate (a serial
    // device, a network server over rfc2217); on one that keeps its own (a server in
    // raw TCP) only when the PC, the list and btl are at the same rate, so that nothing
    // changes, as the devices would be left at a rate the line does not carry.
    virtual bool canChangeRate(const QString &btl) const = 0;
    // The text of the rate list Combo2 ("9600").
    virtual QString Combo2_Text() const = 0;
    // A port is chosen: the port list Combo1 does not stand at "关闭".
    virtual bool portChosen() const = 0;
    // The address in Text1 as a byte; a text that is not a whole number 0-255 shows the
    // box's own message and gives nothing.
    virtual std::optional<std::uint8_t> Text1_Byte() = 0;
    // The operations menu's rate change: the rate list Combo2 is enabled and put at
    // `place` (twips, in the main window); it and the port list Combo1 are hidden and
    // its entries drop down. Picking one runs the baud change.
    virtual void dropDownRateList(QPoint place) = 0;
    // The last reply string, kept in the hidden label Label41.
    virtual void setLastReply(const QString &reply) = 0;
    virtual QString lastReply() const = 0;

    // The network operations of the link that other panels run.
    // Verify after send: asks the queued devices (or the one address) whether the last
    // send arrived; the failure text, "" when all answered or nothing was asked.
    virtual QString TestOK() = 0;
    // The read-out of the one connected device's rate, address and version: the report
    // text, "" when nothing is to be shown.
    virtual QString Get_BtlDzMVer(int mode) = 0;
    // The current scroll caption of the address in Text1, reported in Form2.
    virtual void Read_ZmInfo() = 0;
    // The static caption of address Dzm as text; "" when nothing is to be shown.
    virtual QString Get_JzZm(std::uint8_t Dzm) = 0;
    // The secondary window's dialogs: write an address, factory reset.
    virtual void openAddressDialog() = 0;
    virtual void openFactoryResetDialog() = 0;
    // The restart button "重启": the restart frame, its reply judged, the echo.
    virtual void Command26_Click() = 0;

protected:
    ~LinkServices() = default;

private:
    // TxBuf is written by the transaction guard only: it keeps each frame it sends, and
    // the frames a sequence under a port guard hands it for the echo.
    friend class Transaction;
    virtual void keepTxBuf(const QByteArray &frame) = 0;
};
