#include "application/CommandLineProcessor.h"

#include "ui/ModalDialogState.h"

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
    juce::String current;
    bool inQuotes = false;
    bool hasArgument = false;

    // Read up to the terminating null, whatever the bytes before it.
    for (auto text = commandLine.getCharPointer(); ! text.isEmpty();)
    {
        const auto character = text.getAndAdvance();

        if (character == '"')
        {
            inQuotes = ! inQuotes;
            hasArgument = true;
        }
        else if (character == ' ' && ! inQuotes)
        {
            if (hasArgument)
                arguments.add (current);

            current.clear();
            hasArgument = false;
        }
        else
        {
            current += juce::String::charToString (character);
            hasArgument = true;
        }
    }

    if (hasArgument)
        arguments.add (current);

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
