#include "support/FileUriOf.h"

#include <cctype>
#include <cstdio>

namespace pelto_test
{
juce::String fileUriOf (const std::string& pathBytes)
{
    std::string uri = "file://";

    for (const auto c : pathBytes)
    {
        const auto byte = static_cast<unsigned char> (c);

        if (std::isalnum (byte) != 0 || std::string ("-._~/").find (c) != std::string::npos)
        {
            uri.push_back (c);
        }
        else
        {
            // Room for "%", two hex digits and the terminating zero; a space becomes %20.
            char escape[4];
            std::snprintf (escape, sizeof (escape), "%%%02X", byte);
            uri += escape;
        }
    }

    return juce::String (uri);
}

juce::String fileUriOf (const juce::File& file)
{
    return fileUriOf (file.getFullPathName().toStdString());
}
}
