#include "application/CommandLineProcessor.h"

#include "ui/ModalDialogState.h"

#include <string>

namespace zarnet_application
{
void CommandLineProcessor::process (const juce::String& commandLine)
{
    if (ui::ModalDialogState::getInstance()->isModalDialogShowing())
        return;

    // No file type is handled: a file named on the command line opens nothing.
    juce::ignoreUnused (getFileArguments (commandLine));
}

juce::StringArray CommandLineProcessor::splitArguments (const juce::String& commandLine)
{
    juce::StringArray arguments;
    // Appended to byte by byte: a juce::String is copied whole at every
    // append, which made a long line take minutes. The line is UTF-8, in
    // which '"' and ' ' are never part of another character.
    std::string current;
    bool inQuotes = false;
    bool hasArgument = false;

    const auto add = [&]
    {
        arguments.add (juce::String::fromUTF8 (current.data(), static_cast<int> (current.size())));
        current.clear();
    };

    // Read up to the terminating null, whatever the bytes before it.
    for (const auto* text = commandLine.toRawUTF8(); *text != 0; ++text)
    {
        if (*text == '"')
        {
            inQuotes = ! inQuotes;
            hasArgument = true;
        }
        else if (*text == ' ' && ! inQuotes)
        {
            if (hasArgument)
                add();

            hasArgument = false;
        }
        else
        {
            current.push_back (*text);
            hasArgument = true;
        }
    }

    if (hasArgument)
        add();

    return arguments;
}

juce::StringArray CommandLineProcessor::getFileArguments (const juce::String& commandLine)
{
    juce::StringArray files;

    // "-NS..." and every other "-" argument are options.
    for (const auto& argument : splitArguments (commandLine))
        if (! argument.startsWith ("-"))
            files.add (argument);

    return files;
}
}
