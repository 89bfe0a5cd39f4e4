/*
 * Helpers shared by the UI tests. useMessageTableLanguage sets the locale only while the message
 * table is not yet loaded, and then reports whether the table matches the wanted language.
 * setUpFontsAsStartupDoes fills the FontLibrary with one desktop typeface, and hasGlyphsFor checks
 * such fonts against translated captions. whenDialogShows, findTextButton and clickAt together
 * drive a modal dialog through synthetic mouse events on its peer. writeSnapshot stores a rendered
 * image as a PNG in the test output folder.
 */
#include "UiTestSupport.h"

#include "platform/DesktopTypeface.h"
#include "resources/CWQVResource.h"
#include "ui/FontLibrary.h"

#include <cstdlib>

namespace pelto_ui_test
{
bool useMessageTableLanguage (platform::LanguageId language)
{
    const auto japanese = language == platform::LanguageId::japanese;

    // LC_ALL has an effect only before the resource singleton exists; after that the language is
    // fixed and the function just reports it.
    if (CWQVResource::getInstanceWithoutCreating() == nullptr)
        ::setenv ("LC_ALL", japanese ? "ja_JP.UTF-8" : "en_US.UTF-8", 1);

    // The table's "Common_Language" entry names its language, so it is compared with "ja" or "en".
    return getLocalizedText ("Common_Language") == (japanese ? "ja" : "en");
}

void setUpFontsAsStartupDoes (platform::LanguageId language)
{
    struct NamedFont
    {
        const char* name;
        int sizeStep;
    };

    // Each named font gets the library's size for its step; "TabBarButton" is added twice, first
    // at step 0 and then at step 2.
    static constexpr NamedFont namedFonts[] = {
        { "ListNumber", 2 }, { "ListName", 3 }, { "ListCategory", 2 },
        { "MidiCommunicationDialogStatus", 3 }, { "MidiCommunicationDialogDetail", 2 },
        { "HeaderModeButton", 0 }, { "TabBarButton", 0 }, { "TabBarButton", 2 },
        { "PopupMenu", 2 }, { "TextButton", 2 }, { "ImageTextButton", 2 }, { "Label", 2 },
        { "AlertWindow", 2 }, { "AlertWindowTitle", 3 }, { "AlertWindowMessage", 2 },
        { "TabButton", 3 }, { "DialogText", 4 },
    };

    const auto typefaceName = platform::getDesktopTypefaceName (language);
    auto* library = ui::FontLibrary::getInstance();

    library->setTypefaceName (typefaceName);
    // The default font uses size step 2.
    library->setDefaultFont (juce::Font (typefaceName, library->getSizeStep (2), juce::Font::plain));
    // Components that use no named font also draw in the desktop typeface.
    juce::LookAndFeel::getDefaultLookAndFeel().setDefaultSansSerifTypefaceName (typefaceName);

    for (const auto& font : namedFonts)
        library->addFont (font.name, juce::Font (typefaceName, library->getSizeStep (font.sizeStep), juce::Font::plain));
}

bool hasGlyphsFor (const juce::Font& font, const juce::String& text)
{
    auto typeface = font.getTypefacePtr();

    // A character from the private use area stands for any missing one.
    juce::Path missing;
    // Whatever outline the typeface gives for U+F8FF is taken as the shape it uses for a missing
    // character.
    typeface->getOutlineForGlyph (0xF8FF, missing);

    for (auto character : text)
    {
        juce::Path glyph;

        // A character fails if it has no outline or its outline matches that shape. An empty text
        // passes.
        if (! typeface->getOutlineForGlyph (static_cast<int> (character), glyph) || glyph == missing)
            return false;
    }

    return true;
}

void whenDialogShows (std::function<void (juce::DialogWindow&)> action)
{
    // Each callback checks for a modal DialogWindow and, if there is none, posts a new callback.
    // It keeps polling the message loop until a dialog appears, and it never stops if none does.
    juce::MessageManager::callAsync ([action]
    {
        if (auto* window = dynamic_cast<juce::DialogWindow*> (juce::Component::getCurrentlyModalComponent()))
            action (*window);
        else
            whenDialogShows (action);
    });
}

juce::TextButton* findTextButton (juce::Component& parent, const juce::String& caption)
{
    // Only direct children are searched; the first visible button with that exact caption wins,
    // otherwise nullptr.
    for (auto* child : parent.getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child))
            if (button->isVisible() && button->getButtonText() == caption)
                return button;

    return nullptr;
}

void clickAt (juce::Component& component, juce::Point<int> localPosition)
{
    auto* peer = component.getPeer();
    jassert (peer != nullptr);

    // The point is turned into the coordinates of the peer's top-level component, which
    // handleMouseEvent expects.
    const auto position = peer->getComponent().getLocalPoint (&component, localPosition).toFloat();
    const auto now = juce::Time::currentTimeMillis();

    // A press with the left button and then a release with no buttons, both at the same time
    // stamp, make one click.
    for (int modifiers : { (int) juce::ModifierKeys::leftButtonModifier, 0 })
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position,
                                juce::ModifierKeys (modifiers), juce::MouseInputSource::defaultPressure,
                                juce::MouseInputSource::defaultOrientation, now);
}

juce::File writeSnapshot (const juce::Image& image, const juce::String& fileName)
{
    // PELTO_TEST_OUTPUT names the folder; when it is unset, pelto-test-output in the temporary
    // directory is used.
    auto folderName = juce::SystemStats::getEnvironmentVariable ("PELTO_TEST_OUTPUT", {});
    const auto folder = folderName.isNotEmpty()
                            ? juce::File (folderName)
                            : juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("pelto-test-output");
    folder.createDirectory();

    const auto file = folder.getChildFile (fileName);
    // JUCE's FileOutputStream appends to an existing file, so an old snapshot is deleted first.
    file.deleteFile();

    juce::FileOutputStream stream (file);
    juce::PNGImageFormat().writeImageToStream (image, stream);
    // The stream closes when the function returns, so the caller sees the file's full size.
    return file;
}
}
