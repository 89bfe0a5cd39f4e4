#pragma once

#include "platform/ResourceModule.h"

namespace resources
{
// Every resource embedded in the program: the message table
// "LocalizableStrings" of type "xml" in English and in Japanese.
std::vector<platform::Resource> getProgramResources();

// The program's own module, choosing languages by the user's locale.
const platform::ResourceModule& getProgramModule();
}
