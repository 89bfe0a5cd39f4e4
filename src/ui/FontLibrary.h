#pragma once

#include <juce_graphics/juce_graphics.h>

#include "data/Singleton.h"

#include <array>
#include <map>

namespace ui
{
// The program's named fonts. Start-up chooses the typeface, replaces the
// default font and registers the names; everyone else only looks them up.
class FontLibrary : public Singleton<FontLibrary>,
                    public juce::DeletedAtShutdown
{
public:
    static constexpr int numSizeSteps = 6;
    using SizeSteps = std::array<float, numSizeSteps>;

    FontLibrary();
    ~FontLibrary() override;

    // The named font; for an unknown name a console line and the default font.
    const juce::Font& getFont (const juce::String& name) const;

    // Keeps the first font registered under a name.
    void addFont (const juce::String& name, const juce::Font& font);

    // Sets the height in pixels; an unknown name only gets a console line.
    void setFontHeight (const juce::String& name, int height);

    const juce::String& getTypefaceName() const { return typefaceName; }
    void setTypefaceName (const juce::String& newName) { typefaceName = newName; }

    const juce::Font& getDefaultFont() const { return defaultFont; }
    void setDefaultFont (const juce::Font& newFont) { defaultFont = newFont; }

    float getSizeStep (int index) const { return sizeSteps.at (static_cast<size_t> (index)); }

private:
    static void reportMissingFont (const juce::String& name);

    juce::String typefaceName { "Arial Unicode MS" };
    juce::Font defaultFont { "Arial Unicode MS", 18.0f, juce::Font::plain };
    SizeSteps sizeSteps { 12.0f, 14.0f, 16.0f, 18.0f, 20.0f, 22.0f };
    std::map<juce::String, juce::Font> fonts;

    JUCE_DECLARE_NON_COPYABLE (FontLibrary)
};
}
