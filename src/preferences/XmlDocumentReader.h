#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <string>
#include <vector>

namespace zarnet_preferences
{
struct ExpatSession;

// Reads an XML document's bytes into a JUCE element tree with expat, in time
// linear in their size, but for many attributes of one element: JUCE's
// setAttribute looks through those already set. UTF-8 with or without a
// byte-order mark, UTF-16 (a byte-order mark or a zero byte in the first
// two) and what the declaration names are read; a document that is not
// well-formed, is not valid in its encoding, has a document type (and with
// it any entity declaration) or nests its elements deeper than the limit is
// refused. An attribute or an element below the document element whose name
// would not read back from UTF-8, the form the program writes, is dropped.
// Comments and processing instructions are passed over, CDATA sections
// read as text, and text that is only white space is dropped, as JUCE's own
// parser does.
class XmlDocumentReader
{
public:
    // The document element, or nothing when the document is refused.
    static std::unique_ptr<juce::XmlElement> read (const juce::MemoryBlock& bytes, int nestingLimit);

    // Whether the text, written as a tag or an attribute's name in UTF-8,
    // reads back as that name.
    static bool isXmlName (const juce::String& name);

private:
    friend struct ExpatSession;

    explicit XmlDocumentReader (int nestingLimit);

    // An element being read (none when it is dropped): its text so far and
    // its children, which join it when it ends. JUCE appends a child by walking its list; prepending
    // them all at the end keeps the reading linear.
    struct OpenElement
    {
        std::unique_ptr<juce::XmlElement> element;
        std::vector<std::unique_ptr<juce::XmlElement>> children;
        std::string text;
    };

    static bool isWrittenBackAsRead (const char* name);

    bool startElement (const char* name, const char** attributes);
    void endElement();
    void addText (const char* text, int length);
    void takePendingText (OpenElement& open);

    const int nestingLimit;
    std::vector<OpenElement> openElements;
    std::unique_ptr<juce::XmlElement> documentElement;
};
}
