#pragma once

#include "editing/ToolCoordinatorInterface.h"

#include <string>
#include <vector>

namespace test_support
{
// Records what the controller asks of the view's tool coordinator and switches as the real one
// does (setActiveTool stores the index; nothing happens when that tool is already active).
class FakeToolCoordinator : public transfer_function_editor::ToolCoordinatorInterface
{
public:
    void setActiveTool (int toolIndex) override
    {
        calls.push_back ("setActiveTool " + std::to_string (toolIndex));
        if (toolIndex != activeToolIndex)
            activeToolIndex = toolIndex;
    }

    void refreshActiveTool() override { calls.push_back ("refreshActiveTool"); }

    void switchToolForUser (int toolIndex) override
    {
        calls.push_back ("switchToolForUser " + std::to_string (toolIndex));
        setActiveTool (toolIndex);
    }

    std::vector<std::string> calls;
};
} // namespace test_support
