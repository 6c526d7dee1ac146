#include "ui/editor/PluginProcessorEditor.h"

#include "services/community/MakerHost.h"
#include "services/community/ServiceAddress.h"
#include "ui/editor/menu/LogoMenuPanel.h"
#include "ui/kit/Styles.h"
#include "ui/presets/OverlayLifetime.h"

// The drop-down of global commands under the top strip's menu icon.

juce::String PluginProcessorEditor::onlineManualUrl()
{
    return Service::makerBaseUrl() + "/plugins/karvex-distortion/manual/";
}

void PluginProcessorEditor::wireLogoMenu()
{
    if (auto* button = dynamic_cast<juce::Button*> (menuButton))
        button->onClick = [this]
        {
            if (logoMenu != nullptr)
                closeLogoMenu();
            else
                showLogoMenu();
        };
}

void PluginProcessorEditor::clearLogoMenuCallbacks()
{
    if (auto* button = dynamic_cast<juce::Button*> (menuButton))
        button->onClick = nullptr;
}

void PluginProcessorEditor::showLogoMenu()
{
    // Built anew each time, in the theme in force now.
    auto menu = std::make_unique<kxd::logo_menu::LogoMenuPanel> (ui_core::styles::dropdownMenu().popup);
    menu->onItemClicked = [this] (kxd::logo_menu::Item item) { runLogoMenuItem (item); };
    menu->setAlwaysOnTop (true);
    addAndMakeVisible (*menu);
    logoMenu = std::move (menu);
    dismissLogoMenuPending = false;
    resized();
}

void PluginProcessorEditor::closeLogoMenu()
{
    logoMenu.reset();
    dismissLogoMenuPending = false;
}

void PluginProcessorEditor::runLogoMenuItem (kxd::logo_menu::Item item)
{
    // This runs inside the clicked item's own click: the menu leaves the editor now but is deleted
    // only once that click has returned, so the button and its handler outlive the call.
    Gui::removeAndDeleteLater (std::move (logoMenu));
    dismissLogoMenuPending = false;

    using Item = kxd::logo_menu::Item;
    switch (item)
    {
        case Item::initPreset:
            processor.initializePresetWithUndo();
            break;
        case Item::customizeColors:
            showThemeOverlay();
            break;
        case Item::checkForUpdates:
            checkForUpdates();
            break;
        case Item::onlineManual:
            openOnlineManual();
            break;
        case Item::manageAccount:
            showManageAccountDialog();
            break;
    }
}

void PluginProcessorEditor::openOnlineManual()
{
    // The address is built in, but its host comes from a build setting: it is held to the same
    // rule as every other address the plug-in sends the user to.
    const auto url = onlineManualUrl();
    if (Service::checkServiceAddress (url).isNotEmpty())
        return;
    if (manualOpener == nullptr)
        manualOpener = std::make_unique<Gui::DesktopOpener>();
    manualOpener->open (url);
}
