/*
 * Decodes percent escapes byte by byte and sorts file URIs: the scheme is compared ignoring case,
 * the authority must be empty or localhost, and the path must be absolute and hold no zero byte
 * once decoded.
 */
#include "platform/FileUri.h"

#include <cctype>

namespace platform
{
namespace
{
int hexValue (char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';

    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;

    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;

    return -1;
}

bool startsWithIgnoringCase (std::string_view text, std::string_view start)
{
    if (text.size() < start.size())
        return false;

    // Only the text side is case-folded, so start must be given in lower case.
    for (size_t i = 0; i < start.size(); ++i)
        if (std::tolower (static_cast<unsigned char> (text[i])) != start[i])
            return false;

    return true;
}
}

std::string decodeUriEscapes (std::string_view uri)
{
    std::string bytes;
    bytes.reserve (uri.size());

    for (size_t i = 0; i < uri.size(); ++i)
    {
        // Two characters must follow the '%', and both must be hex digits; otherwise the '%' is
        // kept as it is. For example, "a%2Fb" gives "a/b" and "100%" stays unchanged.
        const auto high = i + 2 < uri.size() && uri[i] == '%' ? hexValue (uri[i + 1]) : -1;
        const auto low = high >= 0 ? hexValue (uri[i + 2]) : -1;

        if (low >= 0)
        {
            bytes.push_back (static_cast<char> (high * 16 + low));
            // Skips the two hex digits; the loop's own step passes the '%'.
            i += 2;
        }
        else
        {
            bytes.push_back (uri[i]);
        }
    }

    return bytes;
}

DecodedFileUri decodeFileUri (std::string_view uri)
{
    if (! startsWithIgnoringCase (uri, "file:"))
        return { FileUriResult::notAFileUri, {} };

    // Five is the length of "file:".
    auto rest = uri.substr (5);

    if (rest.substr (0, 2) == "//")
    {
        rest.remove_prefix (2);
        const auto slash = rest.find ('/');
        const auto host = rest.substr (0, slash);

        // The size check and the case-folded prefix together let "LocalHost" pass but reject
        // "localhost2".
        if (! host.empty() && ! (host.size() == 9 && startsWithIgnoringCase (host, "localhost")))
            return { FileUriResult::otherHost, {} };

        if (slash == std::string_view::npos)
            return { FileUriResult::notAFileUri, {} };

        rest.remove_prefix (slash);
    }

    // file:p names nothing that is known here.
    if (rest.empty() || rest.front() != '/')
        return { FileUriResult::notAFileUri, {} };

    auto path = decodeUriEscapes (rest);

    // Checked on the decoded bytes, where a %00 has become a zero byte.
    if (path.find ('\0') != std::string::npos)
        return { FileUriResult::zeroByte, {} };

    return { FileUriResult::localFile, std::move (path) };
}
}
