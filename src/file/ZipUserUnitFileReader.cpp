#include "file/ZipUserUnitFileReader.h"

#include "file/UserUnitFileNames.h"
#include "file/UserUnitManifest.h"

#include <boost/regex.hpp>

#include <cstring>
#include <string>

namespace zarnet_file
{
ZipUserUnitFileReader::ZipUserUnitFileReader(const juce::File& file)
    : uncompressor(file)
{
}

ZipUserUnitFileReader::ZipUserUnitFileReader(juce::MemoryBlock archive)
    : uncompressor(std::move(archive))
{
}

ZipUserUnitFileReader::~ZipUserUnitFileReader() = default;

ReadError ZipUserUnitFileReader::read()
{
    if (uncompressor.uncompressAll().failed())
        return ReadErrorFailedToUncompressZipFile;

    if (const auto result = findMembers(); result != ReadErrorNoError)
        return result;

    if (const auto result = parseManifest(); result != ReadErrorNoError)
        return result;

    readPayload();
    return ReadErrorNoError;
}

ReadError ZipUserUnitFileReader::findMembers()
{
    if (uncompressor.getNumEntries() < 2)
        return ReadErrorInvalidUserUnitFile;

    // The top folder is the first path component of the first entry, taken
    // and matched as raw bytes: a folder named in another code page than
    // UTF-8 must still find its own members.
    static const boost::regex topFolder("([^/]+/).*");
    const auto firstName = uncompressor.getRawEntryName(0);
    boost::smatch match;

    if (! boost::regex_match(firstName, match, topFolder))
        return ReadErrorInvalidUserUnitFile;

    const auto folder = match[1].str();
    manifestPath = folder + manifestFileName.toStdString();
    payloadPath = folder + payloadFileName.toStdString();

    if (uncompressor.getIndexOfRawFileName(manifestPath) < 0)
        return ReadErrorUserUnitFileMissingManifest;

    if (uncompressor.getIndexOfRawFileName(payloadPath) < 0)
        return ReadErrorUserUnitFileMissingPayload;

    return ReadErrorNoError;
}

ReadError ZipUserUnitFileReader::parseManifest()
{
    const auto bytes = uncompressor.getUncompressedDataOfEntry(uncompressor.getIndexOfRawFileName(manifestPath));

    // The text ends at its first zero byte, if any.
    std::string text(bytes.getSize(), '\0');

    if (! bytes.isEmpty())
        bytes.copyTo(text.data(), 0, text.size());

    std::string parserMessage;
    const auto parsed = parseUserUnitManifest(text.c_str(), parserMessage);

    if (parsed == nullptr)
    {
        // The message quotes the manifest, whose bytes need not be UTF-8:
        // those that are not show as U+FFFD.
        message = juce::String::fromUTF8(parserMessage.data(), static_cast<int>(parserMessage.size()));
        return ReadErrorFailedToParseUserUnitManifest;
    }

    std::memcpy(&header, parsed.get(), sizeof(header));
    return ReadErrorNoError;
}

void ZipUserUnitFileReader::readPayload()
{
    payload = uncompressor.getUncompressedDataOfEntry(uncompressor.getIndexOfRawFileName(payloadPath));
}
}
