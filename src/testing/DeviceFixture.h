#pragma once

#include "captions/Form1Captions.h"
#include "fonttool/Form1FontTool.h"
#include "link/Form1Link.h"
#include "main/Form1.h"
#include "pictures/Form1Pictures.h"
#include "platform/QtSerialControl.h"
#include "testing/MessageRecorder.h"
#include "testing/ProgramFolderFixture.h"
#include "testing/SimDevice.h"
#include "tests/Form1Tests.h"

#include <gtest/gtest.h>
#include <memory>

// The main window on the real serial backend with COM1 on the pseudo-terminal of a
// simulated device, in real time; message boxes recorded, the program folder in a
// fresh temporary folder.
class DeviceFixture : public ProgramFolderFixture
{
protected:
    void SetUp() override
    {
        ProgramFolderFixture::SetUp();
        connectDevice();
    }
    void TearDown() override
    {
        form.reset();
        comm.reset();
        sim.reset();
        qunsetenv("TEMVANE_COM1");
        ProgramFolderFixture::TearDown();
    }

    // A fresh device at `rate`, port and window (COM1 chosen, no start-up run), so
    // nothing late from one case reaches the next.
    void connectDevice(int rate = 9600)
    {
        form.reset();
        comm.reset();
        sim = std::make_unique<SimDevice>(rate);
        ASSERT_TRUE(sim->isRunning()) << sim->error().toStdString();
        qputenv("TEMVANE_COM1", sim->slavePath().toLocal8Bit());
        comm = std::make_unique<QtSerialControl>();
        ASSERT_EQ(comm->setCommPort(1), ComError::None);
        form = std::make_unique<Form1>(*comm);
    }

    // Runs the start-up (COM1 at the stored rate, opened and closed once as a test),
    // then forgets what the device and the recorder saw of it.
    void startUp()
    {
        form->Form_Load();
        ASSERT_TRUE(sim->waitForCloses(1, 2000));
        sim->clearRecords();
        messages.clear();
    }

    // A control of the window by its designer name ("Combo1", "Command11(0)"), as the
    // operator finds it on the screen; the test fails at once when it is missing.
    template <typename T> T *ctl(const QString &name) const
    {
        return control<T>(form->controls(), name);
    }

    // The requests the device has read, whole; waits up to two seconds for at least
    // `count` of them.
    QList<QByteArray> requestsSeen(int count = 0) const
    {
        if (count > 0)
            sim->waitForRequests(count, 2000);
        QList<QByteArray> frames;
        for (const auto &request : sim->requests())
            frames.append(request.bytes);
        return frames;
    }
    // The same as lower-case hexadecimal ("5a5b60ff9e").
    QList<QByteArray> framesSeen(int count = 0) const
    {
        QList<QByteArray> frames = requestsSeen(count);
        for (QByteArray &frame : frames)
            frame = frame.toHex();
        return frames;
    }

    MessageRecorder messages;
    std::unique_ptr<SimDevice> sim;
    std::unique_ptr<QtSerialControl> comm;
    std::unique_ptr<Form1> form;
};
