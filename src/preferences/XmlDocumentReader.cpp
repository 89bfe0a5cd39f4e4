#include "preferences/XmlDocumentReader.h"

#include <climits>
#include <expat.h>

namespace zarnet_preferences
{
namespace
{
// Expat 2.5 pairs a high surrogate with whatever 16-bit unit follows it,
// so UTF-16 with a lone surrogate would be read as another character. Expat
// takes a document for UTF-16 by its first two bytes: a byte-order mark, or
// a zero byte in either.
bool isUtf16WithLoneSurrogate (const juce::MemoryBlock& bytes)
{
    const auto* data = static_cast<const uint8_t*> (bytes.getData());
    const auto units = bytes.getSize() / 2;

    if (units == 0)
        return false;

    const bool bigEndian = (data[0] == 0xfe && data[1] == 0xff) || data[0] == 0;
    const bool littleEndian = (data[0] == 0xff && data[1] == 0xfe) || (! bigEndian && data[1] == 0);

    if (! bigEndian && ! littleEndian)
        return false;

    const auto unitAt = [data, bigEndian] (size_t index)
    {
        const auto* unit = data + index * 2;
        return bigEndian ? (unit[0] << 8) | unit[1] : (unit[1] << 8) | unit[0];
    };

    for (size_t i = 0; i < units; ++i)
    {
        const auto unit = unitAt (i);

        if (unit >= 0xdc00 && unit <= 0xdfff)
            return true;

        if (unit >= 0xd800 && unit <= 0xdbff)
        {
            if (i + 1 == units || unitAt (i + 1) < 0xdc00 || unitAt (i + 1) > 0xdfff)
                return true;

            ++i;
        }
    }

    return false;
}
}

struct ExpatSession
{
    XmlDocumentReader& reader;
    XML_Parser parser;

    static void XMLCALL onStartElement (void* session, const XML_Char* name, const XML_Char** attributes)
    {
        auto& self = *static_cast<ExpatSession*> (session);

        if (! self.reader.startElement (name, attributes))
            XML_StopParser (self.parser, XML_FALSE);
    }

    static void XMLCALL onEndElement (void* session, const XML_Char*)
    {
        static_cast<ExpatSession*> (session)->reader.endElement();
    }

    static void XMLCALL onText (void* session, const XML_Char* text, int length)
    {
        static_cast<ExpatSession*> (session)->reader.addText (text, length);
    }

    // The program never writes a document type; one in the file is refused
    // with the entities it may declare.
    static void XMLCALL onDocumentType (void* session, const XML_Char*, const XML_Char*, const XML_Char*, int)
    {
        XML_StopParser (static_cast<ExpatSession*> (session)->parser, XML_FALSE);
    }
};

XmlDocumentReader::XmlDocumentReader (int limit) : nestingLimit (limit)
{
}

std::unique_ptr<juce::XmlElement> XmlDocumentReader::read (const juce::MemoryBlock& bytes, int nestingLimit)
{
    if (bytes.getSize() > static_cast<size_t> (INT_MAX) || isUtf16WithLoneSurrogate (bytes))
        return nullptr;

    // No encoding given: expat tells UTF-8 and UTF-16 apart by the
    // byte-order mark and the XML declaration.
    const std::unique_ptr<XML_ParserStruct, decltype (&XML_ParserFree)> parser (XML_ParserCreate (nullptr), XML_ParserFree);

    if (parser == nullptr)
        return nullptr;

    XmlDocumentReader reader (nestingLimit);
    ExpatSession session { reader, parser.get() };
    XML_SetUserData (parser.get(), &session);
    XML_SetElementHandler (parser.get(), ExpatSession::onStartElement, ExpatSession::onEndElement);
    XML_SetCharacterDataHandler (parser.get(), ExpatSession::onText);
    XML_SetStartDoctypeDeclHandler (parser.get(), ExpatSession::onDocumentType);

    if (XML_Parse (parser.get(), static_cast<const char*> (bytes.getData()), static_cast<int> (bytes.getSize()), XML_TRUE)
        != XML_STATUS_OK)
        return nullptr;

    return std::move (reader.documentElement);
}

bool XmlDocumentReader::isXmlName (const juce::String& name)
{
    juce::MemoryOutputStream document;
    document << "<" << name << "/>";
    const auto element = read (document.getMemoryBlock(), 1);

    return element != nullptr && element->getTagName() == name && element->getNumAttributes() == 0;
}

bool XmlDocumentReader::isWrittenBackAsRead (const char* name)
{
    // Expat reads every name of ASCII alike in each encoding; a few others,
    // ª µ º among them, only outside UTF-8, the one the program writes.
    for (auto* c = name; *c != 0; ++c)
        if ((static_cast<unsigned char> (*c) & 0x80) != 0)
            return isXmlName (juce::String::fromUTF8 (name));

    return true;
}

bool XmlDocumentReader::startElement (const char* name, const char** attributes)
{
    if (! openElements.empty())
        takePendingText (openElements.back());

    if (static_cast<int> (openElements.size()) >= nestingLimit)
        return false;

    // An element that could not be read back from the file the program
    // writes is dropped with all it holds; the document element keeps its
    // name for the caller to judge.
    const bool dropped = ! openElements.empty() && (openElements.back().element == nullptr || ! isWrittenBackAsRead (name));
    std::unique_ptr<juce::XmlElement> element;

    if (! dropped)
    {
        element = std::make_unique<juce::XmlElement> (juce::String::fromUTF8 (name));

        for (auto** attribute = attributes; *attribute != nullptr; attribute += 2)
            if (isWrittenBackAsRead (attribute[0]))
                element->setAttribute (juce::Identifier (juce::String::fromUTF8 (attribute[0])), juce::String::fromUTF8 (attribute[1]));
    }

    openElements.push_back ({ std::move (element), {}, {} });
    return true;
}

void XmlDocumentReader::endElement()
{
    auto open = std::move (openElements.back());
    openElements.pop_back();

    if (open.element == nullptr)
        return;

    takePendingText (open);

    for (auto child = open.children.rbegin(); child != open.children.rend(); ++child)
        open.element->prependChildElement (child->release());

    if (openElements.empty())
        documentElement = std::move (open.element);
    else
        openElements.back().children.push_back (std::move (open.element));
}

void XmlDocumentReader::addText (const char* text, int length)
{
    // Outside the document element there is only white space.
    if (! openElements.empty() && openElements.back().element != nullptr)
        openElements.back().text.append (text, static_cast<size_t> (length));
}

void XmlDocumentReader::takePendingText (OpenElement& open)
{
    if (open.element != nullptr && open.text.find_first_not_of (" \t\r\n") != std::string::npos)
        open.children.emplace_back (juce::XmlElement::createTextElement (juce::String::fromUTF8 (open.text.data(), static_cast<int> (open.text.size()))));

    open.text.clear();
}
}
