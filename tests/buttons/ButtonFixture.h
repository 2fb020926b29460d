#pragma once
// The button tests: the shared widget fixture with the button types registered.
#include "tests/support/WidgetFixture.h"
#include "widgets/ButtonTypes.h"

class ButtonFixture : public WidgetFixture {
protected:
    void SetUp() override
    {
        RegisterButtonTypes();
        WidgetFixture::SetUp();
    }
};
