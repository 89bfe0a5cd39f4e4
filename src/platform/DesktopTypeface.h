#pragma once

#include "platform/UserInterfaceLanguage.h"

#include <vector>

namespace platform
{
// One installed font face, as the desktop's font configuration lists it.
struct FontFace
{
    juce::String family;
    juce::String file;
    bool coversJapanese;
    bool proportional;
};

// The typeface the desktop would use for its own user interface in the given
// language, from the faces in the desktop's order of preference: the first
// proportional face that JUCE can load (a .ttf, .otf, .pfb or .pcf file, not
// a collection) and, for Japanese, that has Japanese glyphs; failing that the
// first such face of any spacing. Empty when there is none.
juce::String chooseDesktopTypeface (const std::vector<FontFace>& facesInPreferenceOrder,
                                    LanguageId language);

// The same, asking fontconfig for its sans-serif faces in order of preference.
juce::String getDesktopTypefaceName (LanguageId language);
}
