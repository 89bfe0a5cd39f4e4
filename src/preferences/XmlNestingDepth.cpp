/*
 * Scans the raw UTF-8 of an XML text once, counting how deep its elements nest without parsing it,
 * and stops as soon as the count passes the limit. A start tag raises the depth unless it ends in
 * "/>", and an end tag lowers it. Comments, CDATA sections, processing instructions and other "<!"
 * declarations are skipped whole to their terminators, so any '<' inside them opens nothing.
 * Inside a start tag, quoted attribute values are stepped over, so a '>' in a value does not end
 * the tag.
 */
#include "preferences/XmlNestingDepth.h"

#include <cstring>

namespace zarnet_preferences
{
namespace
{
// Where the text after `from` first holds `what`, or the end.
const char* skipPast (const char* from, const char* end, const char* what)
{
    // Returns the pointer just after the match, so "a-->b" searched for "-->" gives the pointer at
    // 'b'. With no match it returns end, which ends the caller's scan.
    const auto length = std::strlen (what);

    for (auto* p = from; p + length <= end; ++p)
        if (std::memcmp (p, what, length) == 0)
            return p + length;

    return end;
}

bool startsWith (const char* p, const char* end, const char* what)
{
    const auto length = std::strlen (what);
    return static_cast<size_t> (end - p) >= length && std::memcmp (p, what, length) == 0;
}
}

bool nestsDeeperThan (const juce::String& xmlText, int limit)
{
    const auto* p = xmlText.toRawUTF8();
    const auto* end = p + std::strlen (p);
    int depth = 0;

    while (p < end)
    {
        if (*p != '<')
        {
            ++p;
            continue;
        }

        if (startsWith (p, end, "<!--"))
        {
            p = skipPast (p + 4, end, "-->");
        }
        else if (startsWith (p, end, "<![CDATA["))
        {
            p = skipPast (p + 9, end, "]]>");
        }
        else if (startsWith (p, end, "</"))
        {
            --depth;
            p = skipPast (p + 2, end, ">");
        }
        else if (startsWith (p, end, "<?") || startsWith (p, end, "<!"))
        {
            p = skipPast (p + 2, end, ">");
        }
        else
        {
            // A start tag: up to its '>' outside quotes; "/>" closes it at once.
            char quote = 0;
            auto selfClosing = false;

            for (++p; p < end; ++p)
            {
                if (quote != 0)
                {
                    if (*p == quote)
                        quote = 0;
                }
                else if (*p == '"' || *p == '\'')
                {
                    quote = *p;
                }
                else if (*p == '>')
                {
                    // The loop began just after '<', so p[-1] is the character before '>'. For
                    // "<a/>" it is '/'.
                    selfClosing = p[-1] == '/';
                    ++p;
                    break;
                }
            }

            // Only tags left open count. With limit 2, "<a><b><c>" reaches depth 3 at the third
            // tag and returns true, while "<a><b><c/>" never passes 2.
            if (! selfClosing && ++depth > limit)
                return true;
        }
    }

    return false;
}
}
