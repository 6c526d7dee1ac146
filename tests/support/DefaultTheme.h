#pragma once

#include "ui/kit/ThemeSettings.h"

#include <gtest/gtest.h>

namespace test_support
{
// The theme is process-wide: tests that change it put the defaults back afterwards.
class DefaultThemeTest : public ::testing::Test
{
protected:
    void SetUp() override { restoreDefaultTheme(); }
    void TearDown() override { restoreDefaultTheme(); }

    static void restoreDefaultTheme()
    {
        ui_core::applyThemeSettings (ui_core::themeSettings(), 0.011f, 0.086f, 1.0f, 1.0f, true, 0.716f);
    }
};
} // namespace test_support
