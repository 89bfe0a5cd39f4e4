#pragma once

#include <juce_core/juce_core.h>

namespace zarnet_application
{
// Reads a command line: options are skipped, and no file type is handled,
// so nothing is opened.
class CommandLineProcessor
{
public:
    void process (const juce::String& commandLine);

    // Arguments split at blanks; double quotes group blanks into one
    // argument and are not kept.
    static juce::StringArray splitArguments (const juce::String& commandLine);

    // The arguments that are not options.
    static juce::StringArray getFileArguments (const juce::String& commandLine);
};
}
