/*
 * Reads a unit archive, either from a file or from bytes, through a ZipUserUnitFileReader and then
 * builds a UserUnitData from its header and payload. Both public reads end up in the private
 * overload, which writes the caller's target only after the unit's binary has been built.
 */
#include "file/UserUnitFileReader.h"

#include "data/UserUnitData.h"
#include "file/ZipUserUnitFileReader.h"

namespace zarnet_file
{
UserUnitFileReader::UserUnitFileReader(zarnet_data::UserUnitData& targetToFill)
    : target(&targetToFill)
{
}

ReadError UserUnitFileReader::read(const juce::File& file)
{
    ZipUserUnitFileReader reader(file);
    return read(reader);
}

ReadError UserUnitFileReader::read(juce::MemoryBlock archive)
{
    ZipUserUnitFileReader reader(std::move(archive));
    return read(reader);
}

ReadError UserUnitFileReader::read(ZipUserUnitFileReader& reader)
{
    const auto result = reader.read();

    if (result != ReadErrorNoError)
        return result;

    zarnet_data::UserUnitData unit(reader.getHeader(), reader.getPayload());

    // The builder's reason stays in the unit; the user sees the code's text.
    if (unit.getUnitBinary().isEmpty())
        return ReadErrorFailedToReadUserUnitFile;

    *target = unit;
    return ReadErrorNoError;
}
}
