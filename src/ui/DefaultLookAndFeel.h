/*
 * Declares the LookAndFeel_V3 subclass that AlertDialogComponent and DebugWindow each own and set
 * on themselves. It overrides fonts, menu and menu-bar drawing, the tree-view box and lines, and
 * tab widths. It holds no state beyond the colours its constructor sets.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace zarnet_ui
{
// The program's dark look of windows, menus, buttons, labels, tabs and text
// editors. Its fonts are the named fonts of ui::FontLibrary.
class DefaultLookAndFeel : public juce::LookAndFeel_V3
{
public:
    DefaultLookAndFeel();
    ~DefaultLookAndFeel() override;

    // buttonHeight is ignored: every text button gets the TextButton named font.
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;

    void drawTreeviewPlusMinusBox (juce::Graphics&, const juce::Rectangle<float>& area,
                                   juce::Colour backgroundColour, bool isOpen, bool isMouseOver) override;
    bool areLinesDrawnForTreeView (juce::TreeView&) override;

    juce::Font getAlertWindowTitleFont() override;
    juce::Font getAlertWindowMessageFont() override;
    juce::Font getAlertWindowFont() override;

    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    juce::Font getPopupMenuFont() override;
    void drawMenuBarBackground (juce::Graphics&, int width, int height,
                                bool isMouseOverBar, juce::MenuBarComponent&) override;
    // 20 pixels for every menu bar.
    int getDefaultMenuBarHeight() override;
    // The width depends on the index and the language only; itemText is not measured.
    int getMenuBarItemWidth (juce::MenuBarComponent&, int itemIndex, const juce::String& itemText) override;
    juce::Font getMenuBarFont (juce::MenuBarComponent&, int itemIndex, const juce::String& itemText) override;
    void drawMenuBarItem (juce::Graphics&, int width, int height,
                          int itemIndex, const juce::String& itemText,
                          bool isMouseOverItem, bool isMenuOpen, bool isMouseOverBar,
                          juce::MenuBarComponent&) override;

    juce::Font getLabelFont (juce::Label&) override;

    // Returns 180 for every tab, whatever its depth.
    int getTabButtonBestWidth (juce::TabBarButton&, int tabDepth) override;
    juce::Font getTabButtonFont (juce::TabBarButton&, float height) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DefaultLookAndFeel)
};
}
