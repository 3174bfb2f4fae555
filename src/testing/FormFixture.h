#pragma once

#include "captions/Form1Captions.h"
#include "fonttool/Form1FontTool.h"
#include "link/Form1Link.h"
#include "main/Form1.h"
#include "pictures/Form1Pictures.h"
#include "testing/FakeSerialControl.h"
#include "testing/MessageRecorder.h"
#include "testing/ProgramFolderFixture.h"
#include "testing/VirtualClock.h"
#include "tests/Form1Tests.h"

#include <memory>

// A main window on the fake serial control, in virtual time, with message boxes
// recorded and the program folder in a fresh temporary folder.
class FormFixture : public ProgramFolderFixture
{
protected:
    void SetUp() override
    {
        ProgramFolderFixture::SetUp();
        form = std::make_unique<Form1>(comm);
    }
    void TearDown() override
    {
        form.reset();
        ProgramFolderFixture::TearDown();
    }

    // Runs the start-up; the settings files may be prepared before.
    void load() { form->Form_Load(); }

    // A control of the window by its designer name ("Combo1", "Command11(0)"), as the
    // operator finds it on the screen; the test fails at once when it is missing.
    template <typename T> T *ctl(const QString &name) const
    {
        return control<T>(form->controls(), name);
    }

    VirtualClock clock;
    MessageRecorder messages;
    FakeSerialControl comm{clock};
    std::unique_ptr<Form1> form;
};
