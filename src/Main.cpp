/*
 * Checks for a display problem before anything else and exits with status 1 and a message on
 * standard error if one is found; otherwise hands control to JUCE's application main.
 */
#include "application/peltoLibrarianApplication.h"
#include "platform/DisplayConnection.h"

#include <cstdio>

JUCE_CREATE_APPLICATION_DEFINE (peltoLibrarianApplication)

int main (int argc, char* argv[])
{
    if (const auto problem = platform::findDisplayProblem(); problem.isNotEmpty())
    {
        std::fprintf (stderr, "PeltoLibrarian: %s\n", problem.toRawUTF8());
        return 1;
    }

    juce::JUCEApplicationBase::createInstance = &juce_CreateApplication;
    return juce::JUCEApplicationBase::main (argc, const_cast<const char**> (argv));
}
