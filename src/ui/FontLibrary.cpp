/*
 * A font table keyed by name, with a fallback. A lookup or a height change for an unknown name
 * prints a console line, and the lookup then returns the default font.
 */
#include "ui/FontLibrary.h"

#include <cstdio>

namespace ui
{
FontLibrary::FontLibrary() = default;

FontLibrary::~FontLibrary() = default;

const juce::Font& FontLibrary::getFont (const juce::String& name) const
{
    const auto found = fonts.find (name);

    if (found == fonts.end())
    {
        reportMissingFont (name);
        return defaultFont;
    }

    return found->second;
}

void FontLibrary::addFont (const juce::String& name, const juce::Font& font)
{
    // emplace leaves an existing entry untouched, so the first font registered under a name is
    // kept.
    fonts.emplace (name, font);
}

void FontLibrary::setFontHeight (const juce::String& name, int height)
{
    const auto found = fonts.find (name);

    if (found == fonts.end())
    {
        reportMissingFont (name);
        return;
    }

    found->second.setHeight (static_cast<float> (height));
}

void FontLibrary::reportMissingFont (const juce::String& name)
{
    std::printf ("Font not found: %s\n", name.toRawUTF8());
}
}
