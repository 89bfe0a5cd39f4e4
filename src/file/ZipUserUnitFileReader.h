#pragma once

#include "file/MemoryBasedZipUncompressor.h"
#include "file/ReadError.h"
#include "file/UserUnitHeader.h"

#include <juce_core/juce_core.h>

#include <string>

namespace zarnet_file
{
// Takes a unit archive apart: inflates it, finds "manifest.json" and
// "payload.bin" in its top folder and checks the manifest. The archive is
// opened and its entry table read when the reader is made.
class ZipUserUnitFileReader
{
public:
    explicit ZipUserUnitFileReader(const juce::File& file);
    explicit ZipUserUnitFileReader(juce::MemoryBlock archive);
    virtual ~ZipUserUnitFileReader();

    // The first failure's code, or 0 with the header and payload filled.
    ReadError read();

    const UserUnitHeader& getHeader() const { return header; }
    const juce::MemoryBlock& getPayload() const { return payload; }

    // The manifest check's reason after it failed.
    const juce::String& getMessage() const { return message; }

private:
    ReadError findMembers();
    ReadError parseManifest();
    void readPayload();

    UserUnitHeader header {};
    juce::MemoryBlock payload;
    // Raw name bytes, as the archive holds them.
    std::string manifestPath;
    std::string payloadPath;
    juce::String message { "Unitialized." };
    MemoryBasedZipUncompressor uncompressor;

    JUCE_DECLARE_NON_COPYABLE(ZipUserUnitFileReader)
};
}
