/*
 * Checks that each dialog text from the message table shows in full, once with English texts and
 * once with Japanese. It covers alert dialogs, two warning components and the MIDI communication
 * dialog's status and detail. Each dialog is built with a real text, and its children are found by
 * type and name. Helper checks then measure the laid-out text against each child's text area,
 * check button captions against the look-and-feel's side indents, and check that controls neither
 * overlap nor leave their parent. SetUp must choose the table's language and set up the fonts
 * before any dialog is made.
 */
#include <gtest/gtest.h>

#include "application/ImportUserDataWarningComponent.h"
#include "application/WriteUserDataWarningComponent.h"
#include "gui_support/GuiTestSupport.h"
#include "midi/MidiCommunicationProcess.h"
#include "resources/CWQVResource.h"
#include "ui/AlertDialogComponent.h"
#include "ui/CurrentLanguageModel.h"
#include "ui/MidiCommunicationDialog.h"

#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>

namespace
{
// Every text of the message table whose key starts with one of the prefixes.
juce::StringArray keysStartingWith (const juce::StringArray& prefixes, const juce::String& suffixToSkip = {})
{
    juce::StringArray keys;
    const auto table = CWQVResource::getInstance()->Load ("LocalizableStrings", "xml");

    // A missing table records a failure but still returns an empty list, so the calling test runs
    // on with nothing to check instead of crashing.
    if (table == nullptr)
    {
        ADD_FAILURE() << "no message table";
        return keys;
    }

    // A key is added once for each prefix it matches, and the skip test uses the tag's end: with
    // suffix "Detail", a key such as "FooDetail" is left out.
    for (const auto* entry : table->getChildIterator())
        for (const auto& prefix : prefixes)
            if (entry->getTagName().startsWith (prefix)
                && (suffixToSkip.isEmpty() || ! entry->getTagName().endsWith (suffixToSkip)))
                keys.add (entry->getTagName());

    return keys;
}

// The label's text as JUCE lays it out word-wrapped at the label's font in
// its text area, with nothing squeezed.
juce::GlyphArrangement layOut (const juce::Label& label)
{
    // The border is taken off the local bounds to get the text area. The first baseline sits one
    // ascent below the area's top, because addJustifiedText takes a baseline y.
    const auto area = label.getBorderSize().subtractedFrom (label.getLocalBounds());
    const auto font = label.getFont();
    juce::GlyphArrangement glyphs;
    // Lines are wrapped at the area's width and nothing is narrowed to fit, which is what the
    // pixel comparison below expects the label to match.
    glyphs.addJustifiedText (font, label.getText(), (float) area.getX(), (float) area.getY() + font.getAscent(),
                             (float) area.getWidth(), label.getJustificationType());
    return glyphs;
}

// All of the label's text lies inside its text area, and the label draws
// exactly that layout (neither cut short nor squeezed).
void expectShowsAllOfItsText (juce::Label& label, const juce::String& key)
{
    const auto area = label.getBorderSize().subtractedFrom (label.getLocalBounds()).toFloat();
    const auto glyphs = layOut (label);
    // A count of -1 means every glyph. The box that includes whitespace gives the full height of
    // every line for the bottom check.
    const auto lines = glyphs.getBoundingBox (0, -1, true);
    // A blank that ends a line may stand past the edge; it draws nothing.
    const auto ink = glyphs.getBoundingBox (0, -1, false);

    // The bottom is rounded up, because a line that ends partway into a pixel row still draws into
    // that row.
    EXPECT_LE (std::ceil (lines.getBottom()), area.getBottom()) << key << ": " << label.getText();
    // Up to half a pixel past the right edge is tolerated.
    EXPECT_LE (ink.getRight(), area.getRight() + 0.5f) << key;

    // The expected image starts clear and holds only the glyphs in the label's text colour.
    // Anything else the label paints therefore counts as a difference.
    juce::Image expected (juce::Image::ARGB, label.getWidth(), label.getHeight(), true);
    {
        juce::Graphics g (expected);
        g.setColour (label.findColour (juce::Label::textColourId));
        glyphs.draw (g);
    }

    // The snapshot is cleared first and taken at scale 1, so its pixels line up one for one with
    // the expected image.
    const auto drawn = label.createComponentSnapshot (label.getLocalBounds(), true, 1.0f);
    auto differing = 0;

    for (int y = 0; y < drawn.getHeight(); ++y)
        for (int x = 0; x < drawn.getWidth(); ++x)
            differing += drawn.getPixelAt (x, y) != expected.getPixelAt (x, y) ? 1 : 0;

    EXPECT_EQ (differing, 0) << key << ": the label draws its text otherwise than laid out";
}

// The editor's own layout of its text fits in it.
void expectShowsAllOfItsText (juce::TextEditor& editor, const juce::String& key)
{
    // The editor's own measured text size is used here, not a layout rebuilt outside it.
    EXPECT_LE (editor.getTextHeight(), editor.getHeight()) << key << ": " << editor.getText();
    EXPECT_LE (editor.getTextWidth(), editor.getWidth()) << key;
}

// The caption fits between the indents JUCE's look-and-feel leaves at the
// button's sides.
void expectCaptionFits (juce::TextButton& button, const juce::String& key)
{
    // Mirrors JUCE's default button-text drawing. For example, a button 80 wide and 24 high with a
    // font 15 high gives fontHeight 9 and cornerSize 12, so each unconnected side is indented
    // min(9, 2 + 6) = 8. The caption must then fit in 64 pixels.
    const auto font = button.getLookAndFeel().getTextButtonFont (button, button.getHeight());
    const auto fontHeight = juce::roundToInt (font.getHeight() * 0.6f);
    const auto cornerSize = juce::jmin (button.getHeight(), button.getWidth()) / 2;
    const auto leftIndent = juce::jmin (fontHeight, 2 + cornerSize / (button.isConnectedOnLeft() ? 4 : 2));
    const auto rightIndent = juce::jmin (fontHeight, 2 + cornerSize / (button.isConnectedOnRight() ? 4 : 2));

    EXPECT_LE (font.getStringWidthFloat (button.getButtonText()), (float) (button.getWidth() - leftIndent - rightIndent))
        << key << ": " << button.getButtonText();
}

void expectBelow (const juce::Component& lower, const juce::Component& upper, const juce::String& key)
{
    // Touching is allowed: the lower control's top may equal the upper one's bottom.
    EXPECT_GE (lower.getY(), upper.getBottom()) << key << ": " << lower.getName() << " overlaps " << upper.getName();
}

void expectInside (const juce::Component& child, const juce::Component& parent, const juce::String& key)
{
    // Both rectangles are in the parent's coordinates: the child's bounds against the parent's
    // local bounds.
    EXPECT_TRUE (parent.getLocalBounds().contains (child.getBounds())) << key << ": " << child.getName();
}

template <class ComponentType>
ComponentType& childOf (juce::Component& parent, const juce::String& name = {})
{
    // Only direct children are searched, and the first one of the type whose name matches is
    // returned. An empty name accepts any name.
    for (auto* child : parent.getChildren())
        if (auto* typed = dynamic_cast<ComponentType*> (child); typed != nullptr && (name.isEmpty() || child->getName() == name))
            return *typed;

    // Throwing makes a missing child fail the test that asked for it instead of handing back a
    // dangling reference.
    throw std::runtime_error ("no such child: " + name.toStdString());
}

// A job that only carries texts; it never runs.
class TextOnlyJob : public midi::MidiCommunicationProcess
{
public:
    // Both texts are set at construction, so the dialog finds them on the job as soon as it is
    // built around it.
    TextOnlyJob (const juce::String& status, const juce::String& detail)
    {
        setStatusMessage (status);
        setDetailMessage (detail);
    }

    int32_t run() override { return 0; }
    bool isSucceeded (int32_t code) const override { return code == 0; }
    juce::String getTitle() const override { return {}; }
};

// Every dialog text of the message table, in English (false) and in
// Japanese (true), shows in full at its font.
class DialogTextFitTest : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        // GetParam is false for English and true for Japanese.
        if (! pelto_gui_test::useMessageTableLanguage (GetParam()))
            GTEST_SKIP() << "the message table's language is fixed per process: run this test on its own";

        // The fonts as start-up sets them up.
        using zarnet_application::CurrentLanguageModel;
        CurrentLanguageModel::detectLanguage();
        CurrentLanguageModel::setUpDefaultTypeface();
        CurrentLanguageModel::registerNamedFonts();
    }
};

TEST_P (DialogTextFitTest, AlertMessages)
{
    // Every "ReadError" text, plus two texts named one by one.
    auto keys = keysStartingWith ({ "ReadError" });
    keys.addArray ({ "FileDiscardCheckMessage", "MidiCommunicationErrorZolnUsbMidiDriver" });

    for (const auto& key : keys)
    {
        // Each text is checked under both dialog types, so a text that fits one button layout but
        // not the other still fails.
        for (const auto type : { AlertDialogComponent::ok, AlertDialogComponent::yesNoCancel })
        {
            AlertDialogComponent alert (type, getLocalizedText (key));
            auto& text = childOf<juce::TextEditor> (alert);
            expectShowsAllOfItsText (text, key);
            expectInside (text, alert, key);

            for (auto* child : alert.getChildren())
            {
                // Only visible buttons are checked; a hidden button draws nothing and cannot cover
                // the text.
                if (auto* button = dynamic_cast<juce::TextButton*> (child); button != nullptr && button->isVisible())
                {
                    // The text area may reach further down than its text.
                    EXPECT_GE (button->getY(), text.getY() + text.getTextHeight()) << key << ": a button covers the text";
                    expectCaptionFits (*button, key);
                    expectInside (*button, alert, key);
                }
            }
        }
    }
}

TEST_P (DialogTextFitTest, Warnings)
{
    // Each warning is made fresh by its factory, and its name serves as the key in failure
    // messages.
    const std::pair<const char*, std::function<std::unique_ptr<juce::Component>()>> warnings[] = {
        { "ImportUserDataWarningDialog", [] { return std::make_unique<ImportUserDataWarningComponent>(); } },
        { "WriteUserDataWarningDialog", [] { return std::make_unique<WriteUserDataWarningComponent>(); } },
    };

    for (const auto& [name, make] : warnings)
    {
        auto warning = make();
        // The warning's text label is the child named "new label".
        auto& label = childOf<juce::Label> (*warning, "new label");
        expectShowsAllOfItsText (label, name);
        expectInside (label, *warning, name);

        for (const auto* control : { "OkButton", "CancelButton", "DontWarning" })
        {
            auto& button = childOf<juce::Button> (*warning, control);
            expectBelow (button, label, name);
            expectInside (button, *warning, name);

            // A control that is not a TextButton gets no caption check.
            if (auto* textButton = dynamic_cast<juce::TextButton*> (&button))
                expectCaptionFits (*textButton, name);
        }
    }
}

TEST_P (DialogTextFitTest, CommunicationDialogStatusAndDetail)
{
    // Each status alone, and each detail under the status it belongs to.
    auto cases = keysStartingWith ({ "MidiCommunication", "ConnectionError", "CommunicationProcess" }, "Detail");
    // Only "MidiCommunication" keys that end in "Detail" are details.
    juce::StringArray details;

    for (const auto& key : keysStartingWith ({ "MidiCommunication" }))
        if (key.endsWith ("Detail"))
            details.add (key);

    const auto check = [] (const juce::String& statusKey, const juce::String& detailKey)
    {
        const auto name = statusKey + " / " + detailKey;
        // An empty detail key gives an empty detail, and the detail editor is then neither looked
        // up nor checked.
        const auto detailText = detailKey.isEmpty() ? juce::String() : getLocalizedText (detailKey);
        TextOnlyJob job (getLocalizedText (statusKey), detailText);
        midi::MidiCommunicationDialog dialog (job);
        // The dialog is told that the job changed, so its children show the job's texts before
        // they are measured.
        dialog.communicationProcessChanged();

        auto& status = childOf<juce::Label> (dialog, "StatusMessage");
        auto& progress = childOf<juce::Slider> (dialog, "ProgressBar");
        expectShowsAllOfItsText (status, name);
        juce::Component* lowestText = &status;

        if (detailText.isNotEmpty())
        {
            auto& detail = childOf<juce::TextEditor> (dialog, "DetailMessage");
            expectShowsAllOfItsText (detail, name);
            // The detail must start below the status's laid-out text, rounded up and moved into
            // dialog coordinates, not below the status label's bounds. The two labels' bounds may
            // therefore overlap as long as the texts do not.
            EXPECT_GE (detail.getY(), std::ceil (layOut (status).getBoundingBox (0, -1, true).getBottom()) + status.getY())
                << name << ": the detail covers the status";
            lowestText = &detail;
        }

        // The progress bar must sit below whichever text is lowest: the detail if there is one,
        // otherwise the status.
        expectBelow (progress, *lowestText, name);

        for (const auto* button : { "Button", "CancelButton" })
        {
            expectBelow (childOf<juce::Button> (dialog, button), progress, name);
            expectInside (childOf<juce::Button> (dialog, button), dialog, name);
        }
    };

    for (const auto& key : cases)
        check (key, {});

    // dropLastCharacters (6) strips "Detail", so "FooDetail" is checked under the status key
    // "Foo".
    for (const auto& detail : details)
        check (detail.dropLastCharacters (6), detail);
}

// The instances are named after the parameter: false gives "English", true gives "Japanese".
INSTANTIATE_TEST_SUITE_P (Languages, DialogTextFitTest, ::testing::Values (false, true),
                          [] (const auto& info) { return info.param ? "Japanese" : "English"; });
}
