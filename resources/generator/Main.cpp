// Draws the program's embedded artwork and writes it as PNG files into the folder
// given on the command line. The small pictures are the same drawings at half scale,
// so they stay sharp instead of being shrunk from the large ones.
#include <juce_gui_basics/juce_gui_basics.h>

#include "AboutPainter.h"
#include "CloseButtonPainter.h"
#include "KnobPainter.h"
#include "LoopbackPainter.h"
#include "PanelPainter.h"

#include <functional>
#include <iostream>

namespace
{
// One output file. width and height are its size in pixels, designWidth and designHeight the
// coordinate space that paint draws in; their ratio is the scale.
struct Picture
{
    const char* fileName;
    int width;
    int height;
    int designWidth;
    int designHeight;
    std::function<void (juce::Graphics&)> paint;
};

juce::Image render (const Picture& picture)
{
    // Cleared to transparent, since a drawing such as the rounded knob leaves its corners
    // unpainted.
    juce::Image image (juce::Image::ARGB, picture.width, picture.height, true);
    juce::Graphics g (image);
    // The scale is worked out per axis and need not be equal: the small knob is 11 / 22 = 0.5
    // across but 17 / 33, about 0.515, down. Design sizes must not be zero.
    g.addTransform (juce::AffineTransform::scale ((float) picture.width / (float) picture.designWidth,
                                                  (float) picture.height / (float) picture.designHeight));
    picture.paint (g);
    return image;
}

bool writePng (const juce::Image& image, const juce::File& file)
{
    // FileOutputStream continues at the end of an existing file, so the old picture has to go
    // first or the new data would follow it.
    file.deleteFile();
    juce::FileOutputStream stream (file);
    juce::PNGImageFormat png;
    return stream.openedOk() && png.writeImageToStream (image, stream);
}
} // namespace

int main (int argc, char* argv[])
{
    if (argc != 2)
    {
        std::cerr << "usage: ostrel_artwork <output folder>\n";
        return 2;
    }

    // Sets up JUCE before fonts and images are used, and stays in scope until main returns so that
    // it outlives them.
    juce::ScopedJuceInitialiser_GUI juceRuntime;
    // A relative argument is resolved against the working directory, an absolute one is taken as
    // it is.
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[1]));
    if (! folder.createDirectory())
    {
        std::cerr << "cannot create " << folder.getFullPathName() << "\n";
        return 1;
    }

    // Each of these takes a state and returns a painter that holds it by value, so the table below
    // can keep it as a std::function.
    const auto panel = [] (bool lit) { return [lit] (juce::Graphics& g) { PanelPainter::paint (g, lit); }; };
    const auto loopback = [] (bool lit) { return [lit] (juce::Graphics& g) { LoopbackPainter::paint (g, lit); }; };
    const auto knob = [] (bool linked) { return [linked] (juce::Graphics& g) { KnobPainter::paint (g, linked); }; };
    const auto close = [] (bool highlighted) {
        return [highlighted] (juce::Graphics& g) { CloseButtonPainter::paint (g, highlighted); };
    };
    constexpr int pw = PanelPainter::width, ph = PanelPainter::height;
    constexpr int lw = LoopbackPainter::width, lh = LoopbackPainter::height;
    constexpr int kw = KnobPainter::width, kh = KnobPainter::height;
    constexpr int cw = CloseButtonPainter::width, ch = CloseButtonPainter::height;
    constexpr int aw = AboutPainter::width, ah = AboutPainter::height;

    // The design size equals the 2x size for the panel, loopback and knob pictures, but the 1x
    // size for the close button and About pictures, whose 2x files are therefore drawn at scale 2.
    const Picture pictures[] = {
        { "panel_off_1x.png", 179, 274, pw, ph, panel (false) },
        { "panel_on_1x.png", 179, 274, pw, ph, panel (true) },
        { "panel_off_2x.png", pw, ph, pw, ph, panel (false) },
        { "panel_on_2x.png", pw, ph, pw, ph, panel (true) },
        { "loopback_off_1x.png", 161, 172, lw, lh, loopback (false) },
        { "loopback_off_2x.png", lw, lh, lw, lh, loopback (false) },
        { "loopback_on_2x.png", lw, lh, lw, lh, loopback (true) },
        { "knob_1x.png", 11, 17, kw, kh, knob (false) },
        { "knob_linked_1x.png", 11, 17, kw, kh, knob (true) },
        { "knob_2x.png", kw, kh, kw, kh, knob (false) },
        { "knob_linked_2x.png", kw, kh, kw, kh, knob (true) },
        { "close_button_highlighted.png", cw, ch, cw, ch, close (true) },
        { "close_button.png", cw, ch, cw, ch, close (false) },
        { "about.png", aw, ah, aw, ah, [] (juce::Graphics& g) { AboutPainter::paint (g); } },
        { "close_button_highlighted_2x.png", 2 * cw, 2 * ch, cw, ch, close (true) },
        { "close_button_2x.png", 2 * cw, 2 * ch, cw, ch, close (false) },
        { "about_2x.png", 2 * aw, 2 * ah, aw, ah, [] (juce::Graphics& g) { AboutPainter::paint (g); } },
    };

    for (const auto& picture : pictures)
    {
        const auto file = folder.getChildFile (picture.fileName);
        // Stops at the first failure; pictures already written stay in the folder.
        if (! writePng (render (picture), file))
        {
            std::cerr << "cannot write " << file.getFullPathName() << "\n";
            return 1;
        }
    }
    return 0;
}
