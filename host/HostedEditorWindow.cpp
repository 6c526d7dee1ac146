/*
 * Shows a plug-in's editor in a top-level JUCE component on the desktop and drives it through a
 * second X connection. Pointer and key input are synthesised with XTest at screen positions
 * translated from the editor's coordinates, and the pixels are read back with XGetImage. open()
 * checks the display, then XTest, then the editor, closing the connection on each failure. Impl
 * owns the editor, its holder and the connection, and the destructor takes them down in reverse
 * order. Each pointer call moves first, so press, dragTo and release make a drag.
 */
#include "HostedEditorWindow.h"
#include "XTestKeys.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace plugin_host
{
namespace
{
// The top-level window the host puts the plug-in's editor in.
class EditorHolder : public juce::Component
{
public:
    // Takes the editor's current size, so the window opens at the size the plug-in asked for.
    explicit EditorHolder (juce::AudioProcessorEditor& e)
        : editor (e)
    {
        addAndMakeVisible (editor);
        setSize (editor.getWidth(), editor.getHeight());
    }

    // The editor asks for its own size (the plug-in resized itself): the window follows it.
    void childBoundsChanged (juce::Component* child) override
    {
        if (child == &editor)
            setSize (editor.getWidth(), editor.getHeight());
    }

    // With childBoundsChanged this keeps holder and editor the same size, whichever side changes.
    void resized() override { editor.setBounds (getLocalBounds()); }

private:
    // A reference only: Impl owns the editor and destroys it before the holder.
    juce::AudioProcessorEditor& editor;
};
} // namespace

struct HostedEditorWindow::Impl
{
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    std::unique_ptr<EditorHolder> holder;
    // A connection of our own to the server, for input and capture: the framework's is private.
    ::Display* display = nullptr;

    ::Window window() const
    {
        // 0 (X's None) while the holder is gone or not yet on the desktop.
        auto* peer = holder != nullptr ? holder->getPeer() : nullptr;
        return peer != nullptr ? (::Window) peer->getNativeHandle() : 0;
    }

    // The screen position of a point of the editor.
    juce::Point<int> toScreen (juce::Point<int> position) const
    {
        ::Window child = 0;
        int x = 0, y = 0;
        // Translates from the top-level window to the root window, giving absolute screen
        // coordinates; the child result is unused.
        XTranslateCoordinates (display, window(), DefaultRootWindow (display), position.x, position.y, &x, &y,
                               &child);
        return { x, y };
    }

    // The innermost window at a point of the editor: the plug-in's own, which takes the keys.
    ::Window innermostWindowAt (juce::Point<int> position) const
    {
        auto current = window();
        auto x = position.x, y = position.y;
        for (;;)
        {
            ::Window child = 0, unused = 0;
            int childX = 0, childY = 0;
            // Translating current onto itself reports in child the subwindow under the point; with
            // none, or on failure, current is innermost. Otherwise the point moves into the
            // child's coordinates and the search goes one level deeper.
            if (!XTranslateCoordinates (display, current, current, x, y, &childX, &childY, &child)
                || child == 0)
                return current;
            XTranslateCoordinates (display, current, child, x, y, &x, &y, &unused);
            current = child;
        }
    }

    void motion (juce::Point<int> position)
    {
        const auto onScreen = toScreen (position);
        // XTest motion is absolute on the default screen, which is why the position goes through
        // toScreen first.
        XTestFakeMotionEvent (display, DefaultScreen (display), onScreen.x, onScreen.y, CurrentTime);
        XFlush (display);
    }

    void button (bool down)
    {
        // Button 1 is the primary button; XFlush sends the request without waiting for the server
        // to process it.
        XTestFakeButtonEvent (display, 1, down ? True : False, CurrentTime);
        XFlush (display);
    }
};

std::unique_ptr<HostedEditorWindow> HostedEditorWindow::open (juce::AudioPluginInstance& plugin,
                                                              juce::String& error)
{
    auto impl = std::make_unique<Impl>();
    impl->display = XOpenDisplay (nullptr);
    if (impl->display == nullptr)
    {
        error = "No X display to show the editor on";
        return nullptr;
    }
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    // XTest is checked before the editor is created, so a missing extension never leaves an editor
    // open.
    if (!XTestQueryExtension (impl->display, &eventBase, &errorBase, &major, &minor))
    {
        XCloseDisplay (impl->display);
        error = "The X server has no XTest extension";
        return nullptr;
    }
    auto* editor = plugin.createEditorIfNeeded();
    if (editor == nullptr)
    {
        XCloseDisplay (impl->display);
        error = "The plug-in gave no editor";
        return nullptr;
    }
    // Impl takes ownership of the editor from here on.
    impl->editor.reset (editor);
    impl->holder = std::make_unique<EditorHolder> (*editor);
    impl->holder->setTopLeftPosition (0, 0);
    impl->holder->addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
    impl->holder->setVisible (true);
    return std::unique_ptr<HostedEditorWindow> (new HostedEditorWindow (std::move (impl)));
}

HostedEditorWindow::HostedEditorWindow (std::unique_ptr<Impl> i)
    : impl (std::move (i))
{
}

HostedEditorWindow::~HostedEditorWindow()
{
    // The holder leaves the desktop while the editor is still its child.
    impl->holder->setVisible (false);
    impl->holder->removeFromDesktop();
    // The editor tells the plug-in it is going (AudioProcessorEditor's destructor), then the holder goes.
    impl->editor.reset();
    impl->holder.reset();
    // The connection closes last, after the windows it addressed are gone.
    XCloseDisplay (impl->display);
}

juce::Rectangle<int> HostedEditorWindow::getEditorBounds() const
{
    return impl->editor->getBounds();
}

void HostedEditorWindow::resize (int width, int height)
{
    impl->holder->setSize (width, height);
}

juce::Image HostedEditorWindow::capture() const
{
    const auto window = impl->window();
    XWindowAttributes attributes {};
    // An invalid image when the holder is not on the desktop or its attributes cannot be read.
    if (window == 0 || !XGetWindowAttributes (impl->display, window, &attributes))
        return {};
    auto* xImage = XGetImage (impl->display, window, 0, 0, (unsigned) attributes.width,
                              (unsigned) attributes.height, AllPlanes, ZPixmap);
    if (xImage == nullptr)
        return {};

    juce::Image image (juce::Image::ARGB, attributes.width, attributes.height, false);
    {
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < attributes.height; ++y)
            for (int x = 0; x < attributes.width; ++x)
            {
                // Each pixel is split by the image's masks into an opaque colour: value 0x336699
                // with masks 0xff0000, 0xff00 and 0xff gives red 0x33, green 0x66, blue 0x99.
                const auto value = XGetPixel (xImage, x, y);
                pixels.setPixelColour (x, y,
                                       juce::Colour ((juce::uint8) ((value & xImage->red_mask) >> 16),
                                                     (juce::uint8) ((value & xImage->green_mask) >> 8),
                                                     (juce::uint8) (value & xImage->blue_mask)));
            }
    }
    // Freed once copied; the returned image holds its own pixels.
    XDestroyImage (xImage);
    return image;
}

void HostedEditorWindow::moveTo (juce::Point<int> position)
{
    impl->motion (position);
}

void HostedEditorWindow::press (juce::Point<int> position)
{
    impl->motion (position);
    // The pointer moves before the button goes down, so the press lands at position.
    impl->button (true);
}

void HostedEditorWindow::dragTo (juce::Point<int> position)
{
    // Motion only: after press() the button is still held, so this is a drag.
    impl->motion (position);
}

void HostedEditorWindow::release (juce::Point<int> position)
{
    impl->motion (position);
    impl->button (false);
}

void HostedEditorWindow::click (juce::Point<int> position)
{
    // Press and release at one point with no motion between them.
    press (position);
    release (position);
}

void HostedEditorWindow::typeKey (unsigned long keySymbol, bool withControl, bool withShift)
{
    auto* display = impl->display;
    const auto centre = impl->editor->getLocalBounds().getCentre();
    // Focus goes to the innermost window under the editor's centre, the plug-in's own, so the
    // synthesised keys reach it rather than the holder.
    XSetInputFocus (display, impl->innermostWindowAt (centre), RevertToParent, CurrentTime);
    typeXTestKey (display, (KeySym) keySymbol, withControl, withShift);
}
} // namespace plugin_host
