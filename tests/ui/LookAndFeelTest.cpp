/*
 * Checks two look-and-feel classes by what they report and what they draw. For DefaultLookAndFeel,
 * a table pairs colour ids with the numbers they must have and the ARGB colours expected for them;
 * other tests check that labels take the library's Label font, that menu bar item widths follow
 * the current language, and which menu bar states lighten an item. For ProgramListLookAndFeel, a
 * scroll bar and a table header are rendered to images and single pixels are compared. The
 * language model is a shared singleton, so the language is put back after use.
 */
#include <gtest/gtest.h>

#include "ui/CurrentLanguageModel.h"
#include "ui/DefaultLookAndFeel.h"
#include "ui/FontLibrary.h"
#include "ui/ProgramListLookAndFeel.h"

namespace
{
// One row of the colour table: the id, the number that id must have, and the ARGB value the
// look-and-feel must return for it.
struct ColourCase
{
    int id;
    int expectedIdValue;
    juce::uint32 argb;
};

// The ids' numbers are those the look was designed against; a JUCE that
// renumbers them would silently colour other widgets.
const ColourCase colourCases[] = {
    { juce::PopupMenu::backgroundColourId,                  0x1000700, 0xFF333333 },
    { juce::PopupMenu::textColourId,                        0x1000600, 0xFFD3D3D3 },
    { juce::PopupMenu::headerTextColourId,                  0x1000601, 0xFFD3D3D3 },
    { juce::PopupMenu::highlightedBackgroundColourId,       0x1000900, 0xFF666666 },
    { juce::PopupMenu::highlightedTextColourId,             0x1000800, 0xFFFFFFFF },
    { juce::ToggleButton::textColourId,                     0x1006501, 0xFFD3D3D3 },
    { juce::ToggleButton::tickColourId,                     0x1006502, 0xFF000000 },
    { juce::ToggleButton::tickDisabledColourId,             0x1006503, 0xFFD3D3D3 },
    { juce::TextButton::buttonColourId,                     0x1000100, 0x49666666 },
    { juce::TextButton::buttonOnColourId,                   0x1000101, 0x69999999 },
    { juce::TextButton::textColourOffId,                    0x1000102, 0xFFFFFFFF },
    { juce::TextButton::textColourOnId,                     0x1000103, 0xFFFFFFFF },
    { juce::ProgressBar::backgroundColourId,                0x1001900, 0xFF333333 },
    { juce::ProgressBar::foregroundColourId,                0x1001a00, 0xFF666666 },
    { juce::Slider::backgroundColourId,                     0x1001200, 0xFF333333 },
    { juce::Slider::thumbColourId,                          0x1001300, 0xFF666666 },
    { juce::Slider::trackColourId,                          0x1001310, 0xFF666666 },
    { juce::Slider::textBoxTextColourId,                    0x1001400, 0xFFD3D3D3 },
    { juce::Label::textColourId,                            0x1000281, 0xFFFFFFFF },
    { juce::ComboBox::backgroundColourId,                   0x1000b00, 0xFF111111 },
    { juce::ComboBox::textColourId,                         0x1000a00, 0xFFD3D3D3 },
    { juce::ComboBox::outlineColourId,                      0x1000c00, 0xFF111111 },
    { juce::ComboBox::buttonColourId,                       0x1000d00, 0xFF111111 },
    { juce::ComboBox::arrowColourId,                        0x1000e00, 0xFF333333 },
    { juce::TreeView::backgroundColourId,                   0x1000500, 0xFF111111 },
    { juce::TreeView::linesColourId,                        0x1000501, 0xFFD3D3D3 },
    { juce::TreeView::dragAndDropIndicatorColourId,         0x1000502, 0xFF333333 },
    { juce::TreeView::selectedItemBackgroundColourId,       0x1000503, 0xFF333333 },
    { juce::TreeView::oddItemsColourId,                     0x1000504, 0xFF111111 },
    { juce::TreeView::evenItemsColourId,                    0x1000505, 0xFF111111 },
    { juce::TextEditor::backgroundColourId,                 0x1000200, 0xFF333333 },
    { juce::TextEditor::textColourId,                       0x1000201, 0xFFD3D3D3 },
    { juce::TextEditor::highlightColourId,                  0x1000202, 0xFF111111 },
    { juce::TextEditor::highlightedTextColourId,            0x1000203, 0xFFFFFFFF },
    { juce::TextEditor::outlineColourId,                    0x1000205, 0xFF333333 },
    { juce::TextEditor::focusedOutlineColourId,             0x1000206, 0xFF333333 },
    { juce::TextEditor::shadowColourId,                     0x1000207, 0xFF333333 },
};

TEST (DefaultLookAndFeelTest, SetsEveryColourOfItsTable)
{
    zarnet_ui::DefaultLookAndFeel lookAndFeel;

    for (const auto& c : colourCases)
    {
        // Tags any failure with the id's number in hex, as the table writes it.
        SCOPED_TRACE (juce::String::toHexString (c.expectedIdValue).toStdString());
        // The id's number is checked before its colour, so a renumbered id fails on its own line
        // instead of only as a wrong colour.
        EXPECT_EQ (c.id, c.expectedIdValue);
        EXPECT_EQ (lookAndFeel.findColour (c.id).getARGB(), c.argb);
    }
}

TEST (DefaultLookAndFeelTest, DrawsEveryLabelInTheLabelFontWhateverItsOwnFont)
{
    // The library is a process-wide instance, so this Label font stays in place for any later test
    // in the same run.
    auto* library = ui::FontLibrary::getInstance();
    library->addFont ("Label", juce::Font ("DejaVu Sans", 16.0f, juce::Font::plain));

    zarnet_ui::DefaultLookAndFeel lookAndFeel;
    juce::Label label;
    // The label's own font is larger and bold, so an equal result can only have come from the
    // library.
    label.setFont (juce::Font ("DejaVu Sans", 30.0f, juce::Font::bold));

    EXPECT_EQ (lookAndFeel.getLabelFont (label), library->getFont ("Label"));
}

struct MenuBarWidthCase
{
    int language;
    int itemIndex;
    int expectedWidth;
};

TEST (DefaultLookAndFeelTest, MenuBarItemWidthsFollowTheLanguage)
{
    // English and Japanese differ only in item 0, 40 against 60 pixels; items 1 to 3 are 40, 80
    // and 50 in both.
    const MenuBarWidthCase cases[] = {
        { zarnet_application::CurrentLanguageModel::english, 0, 40 },
        { zarnet_application::CurrentLanguageModel::english, 1, 40 },
        { zarnet_application::CurrentLanguageModel::english, 2, 80 },
        { zarnet_application::CurrentLanguageModel::english, 3, 50 },
        { zarnet_application::CurrentLanguageModel::japanese, 0, 60 },
        { zarnet_application::CurrentLanguageModel::japanese, 1, 40 },
        { zarnet_application::CurrentLanguageModel::japanese, 2, 80 },
        { zarnet_application::CurrentLanguageModel::japanese, 3, 50 },
    };

    auto* languageModel = zarnet_application::CurrentLanguageModel::getInstance();
    // Saved here and restored at the end, since the language model is shared with every other
    // test.
    const auto languageBefore = languageModel->getLanguage();
    zarnet_ui::DefaultLookAndFeel lookAndFeel;
    juce::MenuBarComponent bar;

    for (const auto& c : cases)
    {
        languageModel->setLanguage (c.language);
        // The title text is the same in every case, so the width depends only on language and
        // index.
        EXPECT_EQ (lookAndFeel.getMenuBarItemWidth (bar, c.itemIndex, "Title"), c.expectedWidth)
            << "language " << c.language << ", item " << c.itemIndex;
    }

    languageModel->setLanguage (languageBefore);
}

// Draws menu bar item 0 into a transparent 40 by 20 image and returns the pixel at (2, 2), near
// the top-left corner, where the item's background shows; mouseOver is passed both as the item
// hover flag and as the bar hover flag.
juce::Colour menuBarItemBackground (bool mouseOver, bool menuOpen)
{
    zarnet_ui::DefaultLookAndFeel lookAndFeel;
    juce::MenuBarComponent bar;
    juce::Image image (juce::Image::ARGB, 40, 20, true);
    juce::Graphics g (image);

    lookAndFeel.drawMenuBarItem (g, 40, 20, 0, "", mouseOver, menuOpen, mouseOver, bar);
    return image.getPixelAt (2, 2);
}

TEST (DefaultLookAndFeelTest, OnlyAnOpenMenuLightensItsTitle)
{
    // Open without hover gives the lighter 0xFF333333; hover alone draws the same 0xFF222222 as an
    // idle item.
    EXPECT_EQ (menuBarItemBackground (false, true).getARGB(), 0xFF333333u);
    EXPECT_EQ (menuBarItemBackground (true, false).getARGB(), 0xFF222222u);
    EXPECT_EQ (menuBarItemBackground (false, false).getARGB(), 0xFF222222u);
}

class ProgramListLookAndFeelTest : public ::testing::Test
{
protected:
    // A vertical scroll bar 16 x 200 whose thumb covers its upper quarter.
    juce::Image drawVerticalScrollBar()
    {
        juce::ScrollBar scrollBar (true);
        // Set before sizing and drawing, and cleared at the end while the bar still exists, so no
        // component is left referring to the look-and-feel.
        scrollBar.setLookAndFeel (&lookAndFeel);
        scrollBar.setBounds (0, 0, 16, 200);
        // The visible range 0 to 100 of a total 0 to 400 is a quarter, so on 200 pixels the thumb
        // spans rows 0 to 50, and row 150 lies in the slot below it.
        scrollBar.setRangeLimits (0.0, 400.0);
        scrollBar.setCurrentRange (0.0, 100.0);

        auto image = scrollBar.createComponentSnapshot (scrollBar.getLocalBounds());
        scrollBar.setLookAndFeel (nullptr);
        return image;
    }

    zarnet_ui::ProgramListLookAndFeel lookAndFeel;
};

TEST_F (ProgramListLookAndFeelTest, ScrollBarShowsALightSlotWithADarkThumbOnADarkBackground)
{
    const auto image = drawVerticalScrollBar();

    // Column 0 lies outside the slot's drawn width, at row 100 below the thumb.
    EXPECT_EQ (image.getPixelAt (0, 100).getARGB(), 0xFF111111u) << "background";
    EXPECT_EQ (image.getPixelAt (4, 150).getARGB(), 0xFF313131u) << "slot";
    // Inside the thumb, halfway down its 50 rows.
    EXPECT_EQ (image.getPixelAt (5, 25).getARGB(), 0xFF111111u) << "thumb";
}

TEST_F (ProgramListLookAndFeelTest, ATrackColourSetOnTheLookAndFeelColoursTheSlot)
{
    // Set on the look-and-feel rather than on the scroll bar, and it still colours the slot.
    lookAndFeel.setColour (juce::ScrollBar::trackColourId, juce::Colour (0xFF0000AA));

    EXPECT_EQ (drawVerticalScrollBar().getPixelAt (4, 150).getARGB(), 0xFF0000AAu);
}

TEST_F (ProgramListLookAndFeelTest, TableHeaderIsPlainDark)
{
    juce::TableHeaderComponent header;
    // The same pattern as the scroll bar: the look-and-feel is set for the snapshot, then cleared
    // while the header still exists.
    header.setLookAndFeel (&lookAndFeel);
    header.setBounds (0, 0, 100, 20);

    const auto image = header.createComponentSnapshot (header.getLocalBounds());
    header.setLookAndFeel (nullptr);

    // The top, middle and bottom rows at the centre column all show one dark colour, so nothing
    // lighter is drawn across the header there.
    for (auto y : { 0, 10, 19 })
        EXPECT_EQ (image.getPixelAt (50, y).getARGB(), 0xFF111111u) << "row " << y;
}
}
