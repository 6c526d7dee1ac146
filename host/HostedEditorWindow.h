#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace plugin_host
{
// A plug-in's editor shown as a host shows it: the plug-in's own X window embedded in a top-level
// window of this process, driven by the message loop the caller pumps (the plug-in's timers and
// X events arrive through it). Input goes to the X server with the XTest extension, as a user's
// would, and the picture comes back from the server with XGetImage, since the embedded window
// belongs to the plug-in and no component of this process can draw it. Message thread only; needs
// a display.
class HostedEditorWindow
{
public:
    // Null, with the reason in `error`, when there is no display, the plug-in has no editor or the
    // XTest extension is missing.
    static std::unique_ptr<HostedEditorWindow> open (juce::AudioPluginInstance& plugin, juce::String& error);
    // Closes the window and deletes the editor, as a host does when the user closes it.
    ~HostedEditorWindow();

    HostedEditorWindow (const HostedEditorWindow&) = delete;
    HostedEditorWindow& operator= (const HostedEditorWindow&) = delete;

    // The editor's size as the host sees it (the plug-in sets it, or the host's resize asks for it).
    juce::Rectangle<int> getEditorBounds() const;
    // Resizes the host's window, which asks the plug-in's view for the new size.
    void resize (int width, int height);

    // The window's pixels as the X server holds them; an invalid image when they cannot be read.
    juce::Image capture() const;

    // Real pointer and key events at positions in the editor's coordinates, through the X server.
    void moveTo (juce::Point<int> position);
    void press (juce::Point<int> position);
    void dragTo (juce::Point<int> position);
    void release (juce::Point<int> position);
    void click (juce::Point<int> position);
    // An X key symbol (XK_...), with Control and Shift held when asked; the plug-in's window is given
    // the input focus first.
    void typeKey (unsigned long keySymbol, bool withControl = false, bool withShift = false);

private:
    struct Impl;
    explicit HostedEditorWindow (std::unique_ptr<Impl>);
    std::unique_ptr<Impl> impl;
};
} // namespace plugin_host
