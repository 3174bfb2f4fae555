#pragma once

#include "link/ComLink.h"
#include "testing/FakeSerialControl.h"
#include "testing/VirtualClock.h"

#include <QList>
#include <gtest/gtest.h>

// A ComLink on the fake serial control, in virtual time; the serial control errors the
// link would show are kept in `errors`, in order.
struct ComLinkFixture : ::testing::Test
{
    VirtualClock clock;
    FakeSerialControl comm{clock};
    ComLink link{comm};
    QList<int> errors;

    void SetUp() override
    {
        link.showComErr = [this](int e) { errors.append(e); };
    }
};
