/*
 * Gives LookAndFeel_V3 a dark palette and the program's fonts. The constructor writes a fixed
 * table of colour ids. The font overrides fetch each font by name from FontLibrary on every call,
 * so they see whatever that library holds at the time. The menu bar and popup menus are drawn as
 * flat fills. Menu-bar item widths and tab widths are fixed numbers, not measured from text.
 */
#include "ui/DefaultLookAndFeel.h"

#include "ui/CurrentLanguageModel.h"
#include "ui/FontLibrary.h"

namespace zarnet_ui
{
namespace
{
// The menu bar's fill, and the fill behind an open menu and its title; popup menus share the open
// colour.
const juce::Colour menuOpenColour { 0xFF333333 };
const juce::Colour barColour { 0xFF222222 };
const juce::Colour menuTextColour { 0xFFD3D3D3 };

// Looks the font up by name on each call; the name must match one registered in FontLibrary at
// start-up.
juce::Font namedFont (const juce::String& name)
{
    return ui::FontLibrary::getInstance()->getFont (name);
}
}

DefaultLookAndFeel::DefaultLookAndFeel()
{
    struct ColourSetting
    {
        int id;
        juce::uint32 argb;
    };

    // Static and constexpr, so the table is built once however many look-and-feels are made; each
    // entry pairs a colour id with an ARGB value.
    static constexpr ColourSetting colours[] = {
        { juce::PopupMenu::backgroundColourId,                  0xFF333333 },
        { juce::PopupMenu::textColourId,                        0xFFD3D3D3 },
        { juce::PopupMenu::headerTextColourId,                  0xFFD3D3D3 },
        { juce::PopupMenu::highlightedBackgroundColourId,       0xFF666666 },
        { juce::PopupMenu::highlightedTextColourId,             0xFFFFFFFF },
        { juce::ToggleButton::textColourId,                     0xFFD3D3D3 },
        { juce::ToggleButton::tickColourId,                     0xFF000000 },
        { juce::ToggleButton::tickDisabledColourId,             0xFFD3D3D3 },
        { juce::TextButton::buttonColourId,                     0x49666666 },
        { juce::TextButton::buttonOnColourId,                   0x69999999 },
        { juce::TextButton::textColourOffId,                    0xFFFFFFFF },
        { juce::TextButton::textColourOnId,                     0xFFFFFFFF },
        { juce::ProgressBar::backgroundColourId,                0xFF333333 },
        { juce::ProgressBar::foregroundColourId,                0xFF666666 },
        { juce::Slider::backgroundColourId,                     0xFF333333 },
        { juce::Slider::thumbColourId,                          0xFF666666 },
        { juce::Slider::trackColourId,                          0xFF666666 },
        { juce::Slider::textBoxTextColourId,                    0xFFD3D3D3 },
        { juce::Label::textColourId,                            0xFFFFFFFF },
        { juce::ComboBox::backgroundColourId,                   0xFF111111 },
        { juce::ComboBox::textColourId,                         0xFFD3D3D3 },
        { juce::ComboBox::outlineColourId,                      0xFF111111 },
        { juce::ComboBox::buttonColourId,                       0xFF111111 },
        { juce::ComboBox::arrowColourId,                        0xFF333333 },
        { juce::TreeView::backgroundColourId,                   0xFF111111 },
        { juce::TreeView::linesColourId,                        0xFFD3D3D3 },
        { juce::TreeView::dragAndDropIndicatorColourId,         0xFF333333 },
        { juce::TreeView::selectedItemBackgroundColourId,       0xFF333333 },
        { juce::TreeView::oddItemsColourId,                     0xFF111111 },
        { juce::TreeView::evenItemsColourId,                    0xFF111111 },
        { juce::TextEditor::backgroundColourId,                 0xFF333333 },
        { juce::TextEditor::textColourId,                       0xFFD3D3D3 },
        { juce::TextEditor::highlightColourId,                  0xFF111111 },
        { juce::TextEditor::highlightedTextColourId,            0xFFFFFFFF },
        { juce::TextEditor::outlineColourId,                    0xFF333333 },
        { juce::TextEditor::focusedOutlineColourId,             0xFF333333 },
        { juce::TextEditor::shadowColourId,                     0xFF333333 },
    };

    for (const auto& colour : colours)
        setColour (colour.id, juce::Colour (colour.argb));
}

DefaultLookAndFeel::~DefaultLookAndFeel() = default;

// Every text button gets the same font, whatever its height.
juce::Font DefaultLookAndFeel::getTextButtonFont (juce::TextButton&, int)
{
    return namedFont ("TextButton");
}

void DefaultLookAndFeel::drawTreeviewPlusMinusBox (juce::Graphics& g, const juce::Rectangle<float>& area,
                                                   juce::Colour backgroundColour, bool isOpen, bool isMouseOver)
{
    // Uses the V2 drawing of the plus and minus box instead of the one this class would otherwise
    // inherit.
    juce::LookAndFeel_V2::drawTreeviewPlusMinusBox (g, area, backgroundColour, isOpen, isMouseOver);
}

bool DefaultLookAndFeel::areLinesDrawnForTreeView (juce::TreeView&)
{
    // Connecting lines are drawn in every tree view.
    return true;
}

juce::Font DefaultLookAndFeel::getAlertWindowTitleFont()
{
    return namedFont ("AlertWindowTitle");
}

juce::Font DefaultLookAndFeel::getAlertWindowMessageFont()
{
    return namedFont ("AlertWindowMessage");
}

juce::Font DefaultLookAndFeel::getAlertWindowFont()
{
    return namedFont ("AlertWindow");
}

void DefaultLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int, int)
{
    // A flat fill of the whole menu area, so its size is not needed.
    g.fillAll (menuOpenColour);
}

juce::Font DefaultLookAndFeel::getPopupMenuFont()
{
    return namedFont ("PopupMenu");
}

void DefaultLookAndFeel::drawMenuBarBackground (juce::Graphics& g, int, int, bool, juce::MenuBarComponent&)
{
    g.fillAll (barColour);
}

int DefaultLookAndFeel::getDefaultMenuBarHeight()
{
    return 20;
}

// Widths go by position. Index 0 is 60 in Japanese and 40 in English, index 2 is 80, index 3 is
// 50, and any other index is 40. An English bar of four items therefore takes 40 + 40 + 80 + 50 =
// 210 pixels.
int DefaultLookAndFeel::getMenuBarItemWidth (juce::MenuBarComponent&, int itemIndex, const juce::String&)
{
    // The Japanese "File" title is wider than the English one.
    const auto language = zarnet_application::CurrentLanguageModel::getInstance()->getLanguage();

    if (language == zarnet_application::CurrentLanguageModel::japanese && itemIndex == 0)
        return 60;

    if (itemIndex == 2)
        return 80;

    if (itemIndex == 3)
        return 50;

    return 40;
}

juce::Font DefaultLookAndFeel::getMenuBarFont (juce::MenuBarComponent&, int, const juce::String&)
{
    return namedFont ("PopupMenu");
}

void DefaultLookAndFeel::drawMenuBarItem (juce::Graphics& g, int width, int height,
                                          int, const juce::String& itemText,
                                          bool, bool isMenuOpen, bool,
                                          juce::MenuBarComponent&)
{
    // An open menu's title is filled with the menu's colour; mouse-over changes nothing.
    g.fillAll (isMenuOpen ? menuOpenColour : barColour);
    g.setColour (menuTextColour);
    g.setFont (namedFont ("PopupMenu"));
    // The title is centred and fitted to one line.
    g.drawFittedText (itemText, 0, 0, width, height, juce::Justification::centred, 1);
}

juce::Font DefaultLookAndFeel::getLabelFont (juce::Label&)
{
    return namedFont ("Label");
}

int DefaultLookAndFeel::getTabButtonBestWidth (juce::TabBarButton&, int)
{
    // Four tabs fill the 720-pixel window.
    return 180;
}

// The TabButton font is used whatever tab height is passed in.
juce::Font DefaultLookAndFeel::getTabButtonFont (juce::TabBarButton&, float)
{
    return namedFont ("TabButton");
}
}
