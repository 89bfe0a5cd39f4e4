/*
 * Turns a JSON unit manifest into a UserUnitHeader. parseUserUnitManifest limits the text's length
 * and bracket nesting before Boost's property-tree parser sees it. readUserUnitManifest then fills
 * a zeroed header through checkManifest, which reads the platform, module, versions, ids and name,
 * and the parameter descriptors for oscillators only. A failed check throws CheckFailure, and
 * Boost throws its own exceptions for missing keys or values it cannot convert. Both kinds end up
 * in message, after any clipping warnings already written. On success message holds only those
 * warnings, which may be none.
 */
#include "file/UserUnitManifest.h"

#include <boost/property_tree/json_parser.hpp>
#include <boost/regex.hpp>

#include <cstring>
#include <new>
#include <sstream>
#include <vector>

namespace pt = boost::property_tree;

namespace
{
// Names as the manifest writes them; a name's code is its position
// (platforms count from 1).
const std::vector<std::string> platformNames { "velmoque", "dravenite-qz", "vorami-digital" };
// Index 4, "osc", equals kUserUnitModuleOsc, which checkManifest compares moduleIndex against to
// decide whether to read descriptors.
const std::vector<std::string> moduleNames { "global", "modfx", "delfx", "revfx", "osc" };
// readParamDescriptor maps index 0, "%", to one of the two percent types and index 1, an empty
// string, to no unit.
const std::vector<std::string> paramTypeNames { "%", "" };

// Boost's JSON parser descends once per nesting level, so a hostile manifest
// could exhaust the stack; a real one nests four levels deep.
constexpr int maxManifestNesting = 256;

const char* const nameClippedWarning = "Warning: name clipped to ";
const char* const paramNameClippedWarning = "Warning: param name clipped to ";

// Ends the check; its text follows whatever the check has written so far.
struct CheckFailure
{
    // Written after the warnings that readUserUnitManifest has collected so far.
    std::string text;
};

// Counts open brackets that lie outside JSON strings and returns true as soon as the depth passes
// 256. Escaped characters inside a string are skipped, so \" does not end it, and a bracket inside
// a string such as "[" never counts. Closers lower the depth, so sibling arrays do not add up.
bool nestsTooDeep(const char* text)
{
    int depth = 0;
    bool inString = false;
    for (const char* c = text; *c != 0; ++c)
    {
        if (inString)
        {
            if (*c == '\\' && c[1] != 0)
                ++c;
            else if (*c == '"')
                inString = false;
        }
        else if (*c == '"')
            inString = true;
        else if (*c == '[' || *c == '{')
        {
            if (++depth > maxManifestNesting)
                return true;
        }
        else if (*c == ']' || *c == '}')
            --depth;
    }
    return false;
}

int findName(const std::vector<std::string>& names, const std::string& value)
{
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == value)
            return static_cast<int>(i);

    return -1;
}

bool isPrintableAscii(const std::string& text)
{
    // regex_match needs the whole string to match, and + needs at least one character. So an empty
    // name fails, as does one holding a tab, a newline or any byte outside 0x20 to 0x7E.
    static const boost::regex pattern("([\\x20-\\x7E]+)");
    return boost::regex_match(text, pattern);
}

// Reads "major.minor-patch" into a packed version.
uint32_t readVersion(const std::string& value, const std::string& formatError, const std::string& rangeError)
{
    // "1.02-3" gives the parts 1, 2 and 3, packed as 0x010203.
    static const boost::regex pattern("([0-9]+)[.]([0-9]+)-([0-9]+)");

    boost::smatch match;
    if (!boost::regex_match(value, match, pattern))
        throw CheckFailure { formatError + " (" + value + ")" };

    int parts[3];
    try
    {
        for (int i = 0; i < 3; ++i)
            parts[i] = std::stoi(match[i + 1].str());
    }
    catch (const std::exception& e)
    {
        // stoi throws out_of_range for a run of digits too long for an int, such as a 20-digit
        // major. It is reported as a format error with the library's reason added.
        throw CheckFailure { formatError + " (" + value + ") : " + e.what() };
    }

    // Each part must be 99 or less. Packing keeps only 7 bits, so 128 would otherwise be stored as
    // 0.
    for (const int part : parts)
        if (part > 99)
            throw CheckFailure { rangeError + " (" + value + ")" };

    return packUserUnitVersion(static_cast<uint32_t>(parts[0]),
                               static_cast<uint32_t>(parts[1]),
                               static_cast<uint32_t>(parts[2]));
}

// Copies a checked name, cut to maxLength with a warning when longer.
void copyName(const std::string& name, char* destination, size_t maxLength,
              const char* warning, std::string& written)
{
    // The destination is already zeroed, and no terminator is copied. A header name, cut to 13 of
    // its 14 bytes, keeps a zero byte at the end. A parameter name may fill all 13 bytes, as the
    // descriptor layout allows.
    size_t length = name.size();
    if (length > maxLength)
    {
        // Appends the warning text, then the limit, then "chars." and a newline.
        written += warning + std::to_string(maxLength) + "chars.\n";
        length = maxLength;
    }

    std::memcpy(destination, name.data(), length);
}

void readParamDescriptor(const pt::ptree& values, size_t index, UserUnitParamDescriptor& descriptor,
                         std::string& written)
{
    const std::string number = std::to_string(index);

    // Each descriptor is a JSON array of four elements, name, minimum, maximum and type, read in
    // order from the tree's children.
    if (values.size() != 4)
        throw CheckFailure { "Parameter descriptor #" + number + " has invalid length." };

    auto value = values.begin();

    const auto name = (value++)->second.get_value<std::string>();
    if (!isPrintableAscii(name))
        throw CheckFailure { "Invalid param name format. Expected printable ASCII.\n" };
    copyName(name, descriptor.name, kUserUnitParamNameSize, paramNameClippedWarning, written);

    // get_value throws when the element is not a number; readUserUnitManifest catches this as a
    // std::exception.
    const auto minimum = (value++)->second.get_value<int32_t>();
    // The range -100 to 100 fits int8_t, so the cast below keeps the value.
    if (minimum < -100 || minimum > 100)
        throw CheckFailure { "Minimum value in parameter descriptor #" + number + " exceeds value limits.\n" };
    descriptor.min = static_cast<int8_t>(minimum);

    const auto maximum = (value++)->second.get_value<int32_t>();
    if (maximum < -100 || maximum > 100)
        throw CheckFailure { "Maximum value in parameter descriptor #" + number + " exceeds value limits.\n" };
    descriptor.max = static_cast<int8_t>(maximum);

    const auto type = value->second.get_value<std::string>();
    switch (findName(paramTypeNames, type))
    {
        case 0:
            // ["Depth", -50, 50, "%"] becomes a signed percent; a minimum of 0 or more gives a
            // plain percent.
            descriptor.type = minimum < 0 ? kUserUnitParamTypeSignedPercent : kUserUnitParamTypePercent;
            break;
        case 1:
            descriptor.type = kUserUnitParamTypeNone;
            break;
        default:
            throw CheckFailure { "Invalid type identifier in parameter descriptor #" + number + "." };
    }
}

void checkManifest(const pt::ptree& tree, UserUnitHeader& header, std::string& written)
{
    const auto platform = tree.get<std::string>("header.platform");
    const int platformIndex = findName(platformNames, platform);
    if (platformIndex < 0)
        throw CheckFailure { "Wrong target platform. (" + platform + ")" };
    // "dravenite-qz" is index 1, so its platform code is 2 and target becomes 0x0200; module "osc"
    // then makes it 0x0204.
    header.target = static_cast<uint16_t>((platformIndex + 1) << 8);

    const auto module = tree.get<std::string>("header.module");
    const int moduleIndex = findName(moduleNames, module);
    if (moduleIndex < 0)
        throw CheckFailure { "Invalid module specifier. (" + module + ")" };
    header.target = static_cast<uint16_t>(header.target | (moduleIndex & 0x7F));

    header.api = readVersion(tree.get<std::string>("header.api"),
                             "Invalid API version format.", "API version component out of range.");
    // tree.get throws for a missing key or a value that does not convert to uint32_t; the caller
    // reports it as a std::exception.
    header.dev_id = tree.get<uint32_t>("header.dev_id");
    header.prg_id = tree.get<uint32_t>("header.prg_id");
    header.version = readVersion(tree.get<std::string>("header.version"),
                                 "Invalid version format.", "version component out of range.");

    const auto name = tree.get<std::string>("header.name");
    if (!isPrintableAscii(name))
        throw CheckFailure { "Invalid name format. Expected printable ASCII.\n" };
    copyName(name, header.name, kUserUnitNameMaxLength, nameClippedWarning, written);

    // Only oscillator manifests carry parameters. Other modules keep num_param at 0 and leave
    // every descriptor zero.
    if (moduleIndex != kUserUnitModuleOsc)
        return;

    const auto numParam = tree.get<uint32_t>("header.num_param");
    // The descriptors end at offset 1012; more would run into the payload size field.
    if (numParam > kUserUnitMaxParams)
        throw CheckFailure { "Too many parameter descriptors: num_param " + std::to_string(numParam)
                             + " exceeds the limit of " + std::to_string(kUserUnitMaxParams) + "." };
    header.num_param = numParam;

    if (numParam == 0)
        return;

    // get_child throws when num_param is above zero but the params key is missing.
    const auto& params = tree.get_child("header.params");
    if (params.size() != numParam)
        throw CheckFailure { "Parameter descriptor count does not match num_param field." };

    size_t index = 0;
    for (const auto& element : params)
    {
        // The size check above bounds index below numParam, and numParam is at most 61, so
        // header.params[index] stays inside the array.
        readParamDescriptor(element.second, index, header.params[index], written);
        ++index;
    }
}
}

std::unique_ptr<UserUnitHeader> parseUserUnitManifest(const char* manifestText, std::string& message)
{
    if (manifestText == nullptr)
    {
        message = "Tried to parse null data...";
        return nullptr;
    }

    // strlen relies on the text being zero-terminated.
    if (std::strlen(manifestText) > maxUserUnitManifestSize)
    {
        message = "Manifest exceeds " + std::to_string(maxUserUnitManifestSize) + " bytes.";
        return nullptr;
    }

    // Runs before read_json, because the parser descends once for each nesting level.
    if (nestsTooDeep(manifestText))
    {
        message = "Manifest nesting exceeds " + std::to_string(maxManifestNesting) + " levels.";
        return nullptr;
    }

    pt::ptree tree;
    try
    {
        std::istringstream stream(manifestText);
        pt::read_json(stream, tree);
    }
    catch (const std::exception& e)
    {
        message = e.what();
        return nullptr;
    }

    return readUserUnitManifest(tree, message);
}

std::unique_ptr<UserUnitHeader> readUserUnitManifest(const pt::ptree& tree, std::string& message)
{
    // The () value-initialises the header, zeroing every field. copyName relies on this for its
    // terminators, and it leaves unused descriptors and the payload size zero.
    std::unique_ptr<UserUnitHeader> header(new (std::nothrow) UserUnitHeader());
    if (header == nullptr)
    {
        message = "Could not allocate manifest.";
        return nullptr;
    }

    std::string written;
    try
    {
        checkManifest(tree, *header, written);
    }
    catch (const CheckFailure& failure)
    {
        // The warnings come first and the reason for the failure follows them.
        message = written + failure.text;
        return nullptr;
    }
    catch (const std::exception& e)
    {
        message = written + e.what();
        return nullptr;
    }

    // On success, message holds only the clipping warnings, or is empty when there were none.
    message = written;
    return header;
}
