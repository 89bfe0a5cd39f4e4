/*
 * Turns a read-error code into its user-facing text by using the code as an index into a table of
 * message keys and looking that key up with getLocalizedText; a code with no table entry gives an
 * empty string.
 */
#include "file/ReadError.h"

#include "resources/CWQVResource.h"

#include <array>

juce::String getReadErrorMessage(int code)
{
    // A key's position in this table is its code, so the order must follow the ReadError enum:
    // code 13 picks "ReadErrorFailedToUncompressZipFile". A new code needs its key added in the
    // same place and the array size raised to match.
    static const std::array<const char*, 35> keys {
        "ReadErrorNoError",
        "ReadErrorOpenFile",
        "ReadErrorInvalidType",
        "ReadErrorInvalidType1",
        "ReadErrorInvalidType2",
        "ReadErrorInvalidType3",
        "ReadErrorInvalidType4",
        "ReadErrorInvalidType5",
        "ReadErrorInvalidType6",
        "ReadErrorInvalidType7",
        "ReadErrorInvalidType8",
        "ReadErrorReadData",
        "ReadErrorDifferentTargetDevice",
        "ReadErrorFailedToUncompressZipFile",
        "ReadErrorFailedToParseXmlDocument",
        "ReadErrorInvalidXmlDocument",
        "ReadErrorFailedToReadUserUnitFile",
        "ReadErrorInvalidUserUnitFile",
        "ReadErrorInvalidModuleForUserUnitFile",
        "ReadErrorUserUnitFileMissingManifest",
        "ReadErrorUserUnitFileMissingPayload",
        "ReadErrorFailedToParseUserUnitManifest",
        "ReadErrorFailedToParseUserUnitData",
        "ReadErrorFailedToImportUserUnitData",
        "ReadErrorFailedToFindFreeModFXSlot",
        "ReadErrorFailedToFindFreeDelFXSlot",
        "ReadErrorFailedToFindFreeRevFXSlot",
        "ReadErrorFailedToFindFreeOscSlot",
        "ReadErrorUserUnitFileWrongModule",
        "ReadErrorUnreadableFileName",
        "ReadErrorUnreadableFolderName",
        "ReadErrorFileOnAnotherComputer",
        "ReadErrorNotALocalFileAddress",
        "ReadErrorZeroByteInFileAddress",
        "ReadErrorChooserCannotNameFile"
    };

    // Both negative codes and codes of 35 or more return an empty string here.
    if (code < 0 || static_cast<size_t>(code) >= keys.size())
        return {};

    return getLocalizedText(keys[static_cast<size_t>(code)]);
}
