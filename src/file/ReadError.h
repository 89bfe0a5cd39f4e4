#pragma once

#include <juce_core/juce_core.h>

// Why reading or importing a unit file failed; 0 is success. Each code is
// named after its key in the message table.
enum ReadError : int
{
    ReadErrorNoError = 0,
    ReadErrorOpenFile = 1,
    ReadErrorInvalidType = 2,
    ReadErrorInvalidType1 = 3,
    ReadErrorInvalidType2 = 4,
    ReadErrorInvalidType3 = 5,
    ReadErrorInvalidType4 = 6,
    ReadErrorInvalidType5 = 7,
    ReadErrorInvalidType6 = 8,
    ReadErrorInvalidType7 = 9,
    ReadErrorInvalidType8 = 10,
    ReadErrorReadData = 11,
    ReadErrorDifferentTargetDevice = 12,
    ReadErrorFailedToUncompressZipFile = 13,
    ReadErrorFailedToParseXmlDocument = 14,
    ReadErrorInvalidXmlDocument = 15,
    ReadErrorFailedToReadUserUnitFile = 16,
    ReadErrorInvalidUserUnitFile = 17,
    ReadErrorInvalidModuleForUserUnitFile = 18,
    ReadErrorUserUnitFileMissingManifest = 19,
    ReadErrorUserUnitFileMissingPayload = 20,
    ReadErrorFailedToParseUserUnitManifest = 21,
    ReadErrorFailedToParseUserUnitData = 22,
    ReadErrorFailedToImportUserUnitData = 23,
    ReadErrorFailedToFindFreeModFXSlot = 24,
    ReadErrorFailedToFindFreeDelFXSlot = 25,
    ReadErrorFailedToFindFreeRevFXSlot = 26,
    ReadErrorFailedToFindFreeOscSlot = 27,
    ReadErrorUserUnitFileWrongModule = 28,
    ReadErrorUnreadableFileName = 29,
    ReadErrorUnreadableFolderName = 30,
    ReadErrorFileOnAnotherComputer = 31,
    ReadErrorNotALocalFileAddress = 32,
    ReadErrorZeroByteInFileAddress = 33,
    ReadErrorChooserCannotNameFile = 34
};

// The message-table text of a read-error code; empty for a value that is
// not a code.
juce::String getReadErrorMessage(int code);
