// Feeds raw bytes through the whole unit-file read path: the bytes become a
// file on disk, which is read into a unit as an import would read it.

#include "data/UserUnitData.h"
#include "file/UserUnitFileReader.h"

#include <cstddef>
#include <cstdint>

namespace
{
// One file in the temporary folder, rewritten for every input and removed at exit.
struct InputFile
{
    ~InputFile() { file.deleteFile(); }

    juce::File file = juce::File::createTempFile("wobtalunit");
};

bool isReaderCode(ReadError code)
{
    switch (code)
    {
        case ReadErrorNoError:
        case ReadErrorFailedToUncompressZipFile:
        case ReadErrorFailedToReadUserUnitFile:
        case ReadErrorInvalidUserUnitFile:
        case ReadErrorUserUnitFileMissingManifest:
        case ReadErrorUserUnitFileMissingPayload:
        case ReadErrorFailedToParseUserUnitManifest:
            return true;
        default:
            return false;
    }
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static InputFile input;

    if (! input.file.replaceWithData(data, size) && size > 0)
        __builtin_trap();

    zarnet_data::UserUnitData unit;
    const auto code = zarnet_file::UserUnitFileReader(unit).read(input.file);

    // A read gives one of the reader's own codes, fills the unit only on
    // success, and then with at least a header and the trailer.
    if (! isReaderCode(code))
        __builtin_trap();

    if (code == ReadErrorNoError ? unit.getUnitBinary().getSize() < 1156 : ! unit.getUnitBinary().isEmpty())
        __builtin_trap();

    return 0;
}
