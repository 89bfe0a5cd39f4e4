/*
 * Walks a String with one cursor the way JUCE's XmlDocument parser would, builds no elements, and
 * says whether parsing would end without error. ParserWalk keeps that cursor in `input`, which all
 * its steps move. It also keeps two flags: `outOfData` for the end of the text and `failed` for an
 * error. `depth` counts the levels whose children are being read. accepts skips leading white
 * space, comments, processing instructions and an XML declaration, refuses a DOCTYPE, and then
 * reads the document element. It does this through readNextElement, which recurses through
 * readChildElements, readCharacterBlock and readEntity.
 */
#include "preferences/XmlParseCheck.h"

#include <cstring>

namespace zarnet_preferences
{
namespace
{
using juce::CharacterFunctions;
using juce::CharPointer_ASCII;

bool isIdentifierChar (juce::juce_wchar c)
{
    return CharacterFunctions::isLetterOrDigit (c) || c == '_' || c == '-' || c == ':' || c == '.';
}

// Returns the first position that is not a name character, which is p itself when no name starts
// there; callers use this to detect a missing name.
juce::String::CharPointerType findEndOfToken (juce::String::CharPointerType p)
{
    while (isIdentifierChar (*p))
        ++p;

    return p;
}

// Each step moves through the text exactly as the parser's step of the same
// name does; any error the parser would report ends the walk.
class ParserWalk
{
public:
    explicit ParserWalk (int limit) : nestingLimit (limit) {}

    bool accepts (const juce::String& text)
    {
        input = text.getCharPointer();

        // Empty text is refused before anything is read.
        if (input.isEmpty())
            return false;

        skipNextWhiteSpace();

        // The declaration is stepped over to its "?>", and a declaration without one refuses the
        // text.
        if (CharacterFunctions::compareUpTo (input, CharPointer_ASCII ("<?xml"), 5) == 0)
        {
            if (! skipSection (0, "?>"))
                return false;

            skipNextWhiteSpace();
        }

        // Only checked here, after the optional declaration, and compared case-sensitively.
        if (CharacterFunctions::compareUpTo (input, CharPointer_ASCII ("<!DOCTYPE"), 9) == 0)
            return false;

        // An element may be started and still set failed partway, so both results are needed.
        return readNextElement (true) && ! failed;
    }

private:
    juce::juce_wchar readNextChar()
    {
        // At the terminating zero the cursor steps back onto it and outOfData is set, so later
        // calls keep returning 0 without moving past the end.
        const auto c = input.getAndAdvance();

        if (c == 0)
        {
            outOfData = true;
            --input;
        }

        return c;
    }

    bool isAtCommentStart() const
    {
        return input[0] == '<' && input[1] == '!' && input[2] == '-' && input[3] == '-';
    }

    // Steps over an opener of that length, then past the next terminator;
    // false when the text holds none, the input then just after the opener,
    // where the parser leaves it too.
    bool skipSection (int openerLength, const char* terminator)
    {
        input += openerLength;
        // The terminator is searched from just after the opener. For "<!--x-->y" with opener
        // length 4, indexOf finds "-->" at 1, and the cursor moves 1 + 3 to 'y'.
        const auto end = input.indexOf (CharPointer_ASCII (terminator));

        if (end < 0)
            return false;

        input += end + static_cast<int> (std::strlen (terminator));
        return true;
    }

    // White space, comments and processing instructions, which end at "?>".
    void skipNextWhiteSpace()
    {
        // Repeats because comments and processing instructions may be followed by more of either.
        // "  <!--a--> <?p?> <r/>" stops at "<r/>".
        for (;;)
        {
            input.incrementToEndOfWhitespace();

            // Text that ends after white space only leaves outOfData set and the cursor on the
            // zero.
            if (input.isEmpty())
            {
                outOfData = true;
                break;
            }

            const auto comment = isAtCommentStart();

            if (comment || (*input == '<' && input[1] == '?'))
            {
                // An unterminated comment or instruction also ends the text for the walk, with the
                // cursor just after its opener.
                if (! (comment ? skipSection (4, "-->") : skipSection (2, "?>")))
                {
                    outOfData = true;
                    break;
                }

                continue;
            }

            break;
        }
    }

    void readQuotedString()
    {
        // The opening character, ' or ", is the one that must close the value.
        const auto quote = readNextChar();

        while (! outOfData && ! failed)
        {
            const auto c = readNextChar();

            if (c == quote)
                break;

            --input;

            // An entity in a value is read by readEntity, then the outer loop goes on from after
            // it.
            if (c == '&')
            {
                readEntity();
                continue;
            }

            // Plain characters run to the closing quote (consumed, and the value ends), to the
            // next '&' (left for the outer loop), or to the end of the text, which fails as an
            // unterminated value.
            for (;;)
            {
                const auto character = *input;

                if (character == quote)
                {
                    ++input;
                    return;
                }

                if (character == '&')
                    break;

                if (character == 0)
                {
                    failed = true;
                    return;
                }

                ++input;
            }
        }
    }

    // Whether the parser makes an element here.
    bool readNextElement (bool alsoParseSubElements)
    {
        skipNextWhiteSpace();

        // Returns false only here and for a missing tag name. At top level that refuses the text;
        // in readChildElements it ends the level.
        if (outOfData || *input != '<')
            return false;

        ++input;
        auto endOfToken = findEndOfToken (input);

        // A name may follow '<' after white space, so "< a>" is read as an element. "</a>" starts
        // with '/', finds no name either time and fails.
        if (endOfToken == input)
        {
            skipNextWhiteSpace();
            endOfToken = findEndOfToken (input);

            if (endOfToken == input)
            {
                // An end tag where no element is open comes here too.
                failed = true;
                return false;
            }
        }

        input = endOfToken;

        // Each pass reads one of three things: "/>", which makes an empty element; ">", which
        // reads the children when asked; or name="value". Anything else ends the tag.
        for (;;)
        {
            skipNextWhiteSpace();
            const auto c = *input;

            if (c == '/' && input[1] == '>')
            {
                input += 2;
                break;
            }

            if (c == '>')
            {
                ++input;

                if (alsoParseSubElements)
                    readChildElements();

                break;
            }

            if (isIdentifierChar (c))
            {
                input = findEndOfToken (input);
                skipNextWhiteSpace();

                // A name without '=' is an error, but true is returned because the element was
                // begun.
                if (readNextChar() != '=')
                {
                    failed = true;
                    return true;
                }

                skipNextWhiteSpace();

                // A value that is not quoted falls through to the final break: the tag ends there
                // without setting failed.
                if (*input == '"' || *input == '\'')
                {
                    readQuotedString();

                    if (failed)
                        return true;

                    continue;
                }
            }
            else if (! outOfData)
            {
                failed = true;
            }

            break;
        }

        return true;
    }

    void readChildElements()
    {
        // Counts levels whose children are read. With limit 2, "<a><b><c>" fails when c's children
        // are about to be read, while "<a><b><c/>" passes.
        if (++depth > nestingLimit)
        {
            failed = true;
            return;
        }

        while (! failed)
        {
            // Kept so that, when text follows, readCharacterBlock starts where the white space
            // began. Comments skipped meanwhile are then passed over by readCharacterBlock
            // instead.
            const auto preWhitespaceInput = input;
            skipNextWhiteSpace();

            // Text that ends before the end tag leaves an element unclosed and fails.
            if (outOfData)
            {
                failed = true;
                return;
            }

            if (*input == '<')
            {
                // Any end tag closes the current level without comparing names. The cursor moves
                // past its '>' or stays put when there is none.
                if (input[1] == '/')
                {
                    const auto closeTag = input.indexOf (static_cast<juce::juce_wchar> ('>'));

                    if (closeTag >= 0)
                        input += closeTag + 1;

                    break;
                }

                if (input[1] == '!' && CharacterFunctions::compareUpTo (input + 2, CharPointer_ASCII ("[CDATA["), 7) == 0)
                {
                    // A CDATA section is stepped over whole; one without "]]>" fails.
                    if (! skipSection (9, "]]>"))
                    {
                        failed = true;
                        return;
                    }
                }
                else if (! readNextElement (true))
                {
                    break;
                }
            }
            else
            {
                input = preWhitespaceInput;
                readCharacterBlock();
            }
        }

        // Lowered on every way out of the loop, so a sibling's children are counted from the same
        // depth.
        --depth;
    }

    void readCharacterBlock()
    {
        while (! failed)
        {
            const auto c = *input;

            // Character data ends at a '<' that does not open a comment. A comment is stepped
            // over, and an unterminated one fails.
            if (c == '<')
            {
                if (! isAtCommentStart())
                    return;

                if (! skipSection (4, "-->"))
                {
                    failed = true;
                    return;
                }

                continue;
            }

            // The end of the text inside character data is an error, because the element is still
            // open.
            if (c == 0)
            {
                failed = true;
                return;
            }

            if (c == '&')
            {
                const auto entity = readEntity();

                // The parser reads an entity that starts with '<' as elements.
                if (entity.startsWithChar ('<') && entity[1] != 0)
                {
                    const auto oldInput = input;
                    const auto oldOutOfData = outOfData;
                    input = entity.getCharPointer();
                    outOfData = false;

                    while (! failed && readNextElement (true))
                    {
                    }

                    input = oldInput;
                    outOfData = oldOutOfData;
                }

                continue;
            }

            // Plain characters are passed over in one run up to the next '<', '&' or the end.
            while (*input != '<' && *input != '&' && *input != 0)
                ++input;
        }
    }

    // What the entity stands for, as far as the walk needs it: the five
    // named ones and character references give one character, any other
    // name (no document type defines it) stands for itself.
    juce::String readEntity()
    {
        ++input;

        // Names are compared ignoring case, so "&AMP;" matches. Each gives "&", which does not
        // start with '<', so readCharacterBlock reads on.
        for (const auto* name : { "amp;", "quot;", "apos;", "lt;", "gt;" })
        {
            const auto length = static_cast<int> (std::strlen (name));

            if (input.compareIgnoreCaseUpTo (CharPointer_ASCII (name), length) == 0)
            {
                input += length;
                return "&";
            }
        }

        if (*input == '#')
        {
            ++input;

            // Up to eight hex digits are read, stopping at ';' or the first other character. That
            // character is then stepped over whatever it is.
            if (*input == 'x' || *input == 'X')
            {
                ++input;
                int numChars = 0;

                while (input[0] != ';')
                {
                    if (CharacterFunctions::getHexDigitValue (input[0]) < 0 || ++numChars > 8)
                        break;

                    ++input;
                }

                // The parser steps over the character that ended the
                // number, even the end of the text, and reads on beyond it.
                if (*input == 0)
                {
                    failed = true;
                    return {};
                }

                ++input;
            }
            else if (input[0] >= '0' && input[0] <= '9')
            {
                // Up to twelve digits, stopping at ';'. The end of the text returns an empty
                // String without failing.
                int numChars = 0;

                for (;;)
                {
                    const auto firstChar = input[0];

                    if (firstChar == 0)
                        return {};

                    if (firstChar == ';' || ++numChars > 12)
                        break;

                    ++input;
                }

                ++input;
            }

            return "&";
        }

        // Any other name runs to the next ';' anywhere ahead. With no ';' the text counts as ended
        // for the walk.
        const auto closingSemiColon = input.indexOf (static_cast<juce::juce_wchar> (';'));

        if (closingSemiColon < 0)
        {
            outOfData = true;
            return "&";
        }

        // The name leaves out the ';', and the cursor moves just past it.
        const juce::String name (input, static_cast<size_t> (closingSemiColon));
        input += closingSemiColon + 1;
        return name;
    }

    const int nestingLimit;
    juce::String::CharPointerType input { nullptr };
    bool outOfData = false;
    bool failed = false;
    int depth = 0;
};
}

bool isSafeToParse (const juce::String& xmlText, int nestingLimit)
{
    // A new walk per call, so the flags and depth never carry over between texts.
    return ParserWalk (nestingLimit).accepts (xmlText);
}
}
