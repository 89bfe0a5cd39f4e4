/*
 * Asks fontconfig for its sans-serif faces in preference order, narrowed to Japanese when asked,
 * and picks the family JUCE should draw with. listSansSerifFaces reads each face's family, file,
 * Japanese coverage and spacing into a FontFace. chooseDesktopTypeface walks that list, skipping
 * faces JUCE cannot load or, for Japanese, that lack its glyphs, and returns the first
 * proportional family or else the first of any spacing.
 */
#include "platform/DesktopTypeface.h"

#include "platform/Utf8Text.h"

#include <fontconfig/fontconfig.h>

#include <memory>

namespace platform
{
namespace
{
bool isLoadableByJuce (const FontFace& face)
{
    // JUCE's Linux font list is built from these files only.
    return juce::File (face.file).hasFileExtension ("ttf;otf;pfb;pcf");
}

struct PatternDeleter { void operator() (FcPattern* p) const { FcPatternDestroy (p); } };
struct FontSetDeleter { void operator() (FcFontSet* s) const { FcFontSetDestroy (s); } };

std::vector<FontFace> listSansSerifFaces (LanguageId language)
{
    // The unique pointers free the pattern and the font set on every return path.
    std::unique_ptr<FcPattern, PatternDeleter> pattern { FcNameParse (reinterpret_cast<const FcChar8*> ("sans-serif")) };

    if (pattern == nullptr)
        return {};

    if (language == LanguageId::japanese)
        FcPatternAddString (pattern.get(), FC_LANG, reinterpret_cast<const FcChar8*> ("ja"));

    // Configuration substitution and then default substitution complete the pattern before
    // sorting, as fontconfig's own matching does.
    FcConfigSubstitute (nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute (pattern.get());

    FcResult result = FcResultNoMatch;
    // FcFalse keeps every face in the sorted set, including those that add no characters beyond
    // earlier ones.
    std::unique_ptr<FcFontSet, FontSetDeleter> fonts { FcFontSort (nullptr, pattern.get(), FcFalse, nullptr, &result) };

    if (fonts == nullptr)
        return {};

    std::vector<FontFace> faces;

    for (int i = 0; i < fonts->nfont; ++i)
    {
        auto* font = fonts->fonts[i];
        FcChar8* family = nullptr;
        FcChar8* file = nullptr;

        if (FcPatternGetString (font, FC_FAMILY, 0, &family) != FcResultMatch
            || FcPatternGetString (font, FC_FILE, 0, &file) != FcResultMatch)
            continue;

        FcLangSet* languages = nullptr;
        const auto coversJapanese = FcPatternGetLangSet (font, FC_LANG, 0, &languages) == FcResultMatch
                                    && FcLangSetHasLang (languages, reinterpret_cast<const FcChar8*> ("ja")) == FcLangEqual;

        // FcPatternGetInteger leaves the value unchanged when the face states no spacing, so such
        // a face counts as proportional.
        int spacing = FC_PROPORTIONAL;
        FcPatternGetInteger (font, FC_SPACING, 0, &spacing);

        // A face whose family or file cannot be named is skipped.
        const auto familyText = textFromUtf8 (reinterpret_cast<const char*> (family));
        const auto fileText = textFromUtf8 (reinterpret_cast<const char*> (file));

        if (! familyText || ! fileText)
            continue;

        faces.push_back ({ *familyText, *fileText, coversJapanese, spacing == FC_PROPORTIONAL });
    }

    return faces;
}
}

juce::String chooseDesktopTypeface (const std::vector<FontFace>& facesInPreferenceOrder,
                                    LanguageId language)
{
    // The first face that passes the filters but is not proportional; it is used only when no
    // proportional face passes.
    const FontFace* fallback = nullptr;

    for (const auto& face : facesInPreferenceOrder)
    {
        if (face.family.isEmpty() || ! isLoadableByJuce (face))
            continue;

        // JUCE draws a box for a missing glyph instead of falling back.
        if (language == LanguageId::japanese && ! face.coversJapanese)
            continue;

        // For example, with faces [mono A, proportional B], A becomes the fallback and B is
        // returned.
        if (face.proportional)
            return face.family;

        if (fallback == nullptr)
            fallback = &face;
    }

    return fallback != nullptr ? fallback->family : juce::String();
}

juce::String getDesktopTypefaceName (LanguageId language)
{
    return chooseDesktopTypeface (listSansSerifFaces (language), language);
}
}
