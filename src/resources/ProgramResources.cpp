/*
 * Lists the embedded binary data as resources, each with a name, a type and a language. The
 * program's module is built from them on first use.
 */
#include "resources/ProgramResources.h"

#include "PeltoBinaryData.h"

namespace resources
{
std::vector<platform::Resource> getProgramResources()
{
    return {
        { "LocalizableStrings", "xml", platform::LanguageId::englishUnitedStates,
          PeltoBinaryData::LocalizableStrings_en_xml, PeltoBinaryData::LocalizableStrings_en_xmlSize },
        { "LocalizableStrings", "xml", platform::LanguageId::japanese,
          PeltoBinaryData::LocalizableStrings_ja_xml, PeltoBinaryData::LocalizableStrings_ja_xmlSize },
    };
}

const platform::ResourceModule& getProgramModule()
{
    // Built once, on the first call: the user's interface language is read then and not again. C++
    // initializes a function-local static only once, even with several threads calling.
    static const platform::ResourceModule module { getProgramResources(),
                                                   platform::getUserInterfaceLanguage() };
    return module;
}
}
