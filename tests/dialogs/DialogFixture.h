#pragma once
// The dialog tests use the shared widget fixture as it is.
#include "tests/support/WidgetFixture.h"

class DialogFixture : public WidgetFixture {};
