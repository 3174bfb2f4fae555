#pragma once

#include <QString>

// What the other subsystems use of the device test functions: the brightness box
// Text16 of the top row (the scroll parameters read it as the vertical position).
class TestServices
{
public:
    virtual QString Text16_Text() const = 0;

protected:
    ~TestServices() = default;
};
