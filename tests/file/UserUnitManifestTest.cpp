/*
 * Tests parseUserUnitManifest and readUserUnitManifest, which turn the "header" object of a JSON
 * manifest into a fixed-size UserUnitHeader, or give nullptr and a message. Manifest writes that
 * JSON from raw field texts whose defaults form a valid oscillator. Each test changes a few
 * fields, parses the result and checks either the header's bytes or the message. Failures are a
 * table of changes with expected messages. Where a message is Boost.PropertyTree's own, the
 * expected text comes from making the library raise the same fault. Further tests cover null text,
 * JSON syntax errors, the nesting and size bounds, and clipping of names with warnings.
 */
#include "file/UserUnitManifest.h"

#include <boost/property_tree/json_parser.hpp>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>
#include <sstream>
#include <vector>

namespace
{
namespace pt = boost::property_tree;

// Nothing is escaped here, so callers pass text that is already JSON-escaped (such as
// "Saw\\tOsc"), and the manifest then holds the escape sequence itself.
std::string quoted(const std::string& text) { return "\"" + text + "\""; }

// Builds one four-element descriptor array whose min and max are raw JSON. For example, ("Shape",
// "0", "100", "%") gives ["Shape", 0, 100, "%"], and a min of "\"low\"" puts a string where a
// number belongs.
std::string descriptor(const std::string& name, const std::string& min, const std::string& max,
                       const std::string& type)
{
    return "[" + quoted(name) + ", " + min + ", " + max + ", " + quoted(type) + "]";
}

// A manifest written field by field; values are raw JSON, nullopt leaves the key out.
struct Manifest
{
    // dev_id and num_param are bare JSON numbers and the other fields are strings; 305419896 is
    // 0x12345678, which the byte-layout test expects stored as 78 56 34 12.
    std::optional<std::string> platform = quoted("vorami-digital");
    std::optional<std::string> module = quoted("osc");
    std::optional<std::string> api = quoted("1.2-3");
    std::optional<std::string> devId = "305419896";
    std::optional<std::string> prgId = quoted("7");
    std::optional<std::string> version = quoted("4.5-6");
    std::optional<std::string> name = quoted("Saw Osc");
    std::optional<std::string> numParam = "2";
    // Two descriptors, matching the default num_param of 2, so that changing either side alone
    // breaks the count.
    std::optional<std::string> params = "[" + descriptor("Shape", "0", "100", "%") + ", "
                                        + descriptor("Detune", "-50", "50", "%") + "]";

    // Keys are written in a fixed order, and a missing value leaves its key out entirely; the
    // joined fields are wrapped as {"header": {...}}.
    std::string json() const
    {
        std::string fields;
        const auto add = [&fields](const char* key, const std::optional<std::string>& value) {
            if (!value)
                return;
            // The separator goes only between present fields, so leaving out the first key gives
            // no leading comma; with platform and module alone the result is two indented lines
            // joined by ",\n".
            fields += (fields.empty() ? "" : ",\n") + std::string("    ") + quoted(key) + ": " + *value;
        };
        add("platform", platform);
        add("module", module);
        add("api", api);
        add("dev_id", devId);
        add("prg_id", prgId);
        add("version", version);
        add("name", name);
        add("num_param", numParam);
        add("params", params);
        return "{\n  \"header\": {\n" + fields + "\n  }\n}\n";
    }
};

// Joins descriptor texts into one JSON array with ", "; an empty vector gives "[]".
std::string paramsOf(const std::vector<std::string>& descriptors)
{
    std::string text = "[";
    for (size_t i = 0; i < descriptors.size(); ++i)
        text += (i == 0 ? "" : ", ") + descriptors[i];
    return text + "]";
}

// The text a library raises for the same fault, so that tests compare against
// the library's own wording rather than a copy of it.
std::string libraryErrorText(const std::function<void()>& fault)
{
    // Runs the fault and returns the what() of whatever std::exception it raises.
    try
    {
        fault();
    }
    catch (const std::exception& e)
    {
        return e.what();
    }
    // If nothing is raised, a non-fatal failure is recorded and the empty result makes the
    // caller's comparison fail as well.
    ADD_FAILURE() << "the library raised nothing";
    return {};
}

std::string missingKeyText(const char* path)
{
    // The error that get raises for the path on an empty tree is the text the parser is expected
    // to pass through unchanged when the key is missing from the manifest.
    return libraryErrorText([path] { pt::ptree().get<std::string>(path); });
}

template <typename T>
std::string badValueText(const char* value)
{
    // The value goes in as text, which is also how a quoted JSON value reaches the tree, and is
    // read back as T so that the conversion fails the way the parser's own read does.
    return libraryErrorText([value] {
        pt::ptree tree;
        tree.put("x", value);
        tree.get<T>("x");
    });
}

// prefix is for messages that carry the parser's text followed by " : " and then library wording;
// only the start is compared, and some text must follow it.
enum class Match { exact, prefix };

// change is applied to a default Manifest; expected is a function so that library wording is
// produced when the case runs rather than when the table is built.
struct FailureCase
{
    const char* label;
    std::function<void(Manifest&)> change;
    std::function<std::string()> expected;
    Match match = Match::exact;
};

std::function<std::string()> text(std::string expected)
{
    return [expected] { return expected; };
}

// Each clipped name adds one such line to the message; parsing goes on, and any later failure text
// comes after the warnings.
const std::string warningName = "Warning: name clipped to 13chars.\n";
const std::string warningParam = "Warning: param name clipped to 13chars.\n";

// The first case shows the platform check is case-sensitive; the second shows the platform is
// checked before the module; 4294967296 is 2^32, one more than a uint32 holds; 62 is one
// descriptor above the 61 that fit in the header.
std::vector<FailureCase> failureCases()
{
    return {
        { "platform with capitals", [](Manifest& m) { m.platform = quoted("Vorami-Digital"); },
          text("Wrong target platform. (Vorami-Digital)") },
        { "platform and module both wrong report the platform",
          [](Manifest& m) { m.platform = quoted("other"); m.module = quoted("wave"); },
          text("Wrong target platform. (other)") },
        { "module not in the list", [](Manifest& m) { m.module = quoted("Osc"); },
          text("Invalid module specifier. (Osc)") },
        { "api with two dots", [](Manifest& m) { m.api = quoted("1.2.3"); },
          text("Invalid API version format. (1.2.3)") },
        { "api without patch", [](Manifest& m) { m.api = quoted("1.2"); },
          text("Invalid API version format. (1.2)") },
        { "api group too long to convert", [](Manifest& m) { m.api = quoted("12345678901.0-0"); },
          text("Invalid API version format. (12345678901.0-0) : "), Match::prefix },
        { "api major above 99", [](Manifest& m) { m.api = quoted("100.0-0"); },
          text("API version component out of range. (100.0-0)") },
        { "api patch above 99", [](Manifest& m) { m.api = quoted("1.0-100"); },
          text("API version component out of range. (1.0-100)") },
        { "version in the wrong order", [](Manifest& m) { m.version = quoted("1-2.3"); },
          text("Invalid version format. (1-2.3)") },
        { "version group too long to convert", [](Manifest& m) { m.version = quoted("1.99999999999-0"); },
          text("Invalid version format. (1.99999999999-0) : "), Match::prefix },
        { "version minor above 99", [](Manifest& m) { m.version = quoted("1.100-0"); },
          text("version component out of range. (1.100-0)") },
        { "empty name", [](Manifest& m) { m.name = quoted(""); },
          text("Invalid name format. Expected printable ASCII.\n") },
        { "name with a tab", [](Manifest& m) { m.name = quoted("Saw\\tOsc"); },
          text("Invalid name format. Expected printable ASCII.\n") },
        { "name with a non-ASCII character", [](Manifest& m) { m.name = quoted("Caf\\u00e9"); },
          text("Invalid name format. Expected printable ASCII.\n") },
        { "fewer descriptors than num_param",
          [](Manifest& m) { m.numParam = "3"; },
          text("Parameter descriptor count does not match num_param field.") },
        { "more descriptors than num_param",
          [](Manifest& m) {
              // Three descriptors against the default num_param of 2.
              m.params = paramsOf({ descriptor("A", "0", "1", ""), descriptor("B", "0", "1", ""),
                                    descriptor("C", "0", "1", "") });
          },
          text("Parameter descriptor count does not match num_param field.") },
        { "descriptor with three values",
          [](Manifest& m) { m.params = paramsOf({ descriptor("A", "0", "1", ""), "[\"B\", 0, 1]" }); },
          text("Parameter descriptor #1 has invalid length.") },
        { "descriptor with five values",
          [](Manifest& m) { m.params = paramsOf({ "[\"A\", 0, 1, \"\", 5]", descriptor("B", "0", "1", "") }); },
          text("Parameter descriptor #0 has invalid length.") },
        { "descriptor that is not a list",
          [](Manifest& m) { m.params = paramsOf({ descriptor("A", "0", "1", ""), quoted("B") }); },
          text("Parameter descriptor #1 has invalid length.") },
        { "descriptor name with a tab",
          [](Manifest& m) { m.params = paramsOf({ descriptor("A\\tB", "0", "1", ""), descriptor("B", "0", "1", "") }); },
          text("Invalid param name format. Expected printable ASCII.\n") },
        { "empty descriptor name",
          [](Manifest& m) { m.params = paramsOf({ descriptor("A", "0", "1", ""), descriptor("", "0", "1", "") }); },
          text("Invalid param name format. Expected printable ASCII.\n") },
        { "minimum below -100",
          [](Manifest& m) { m.params = paramsOf({ descriptor("A", "-101", "1", ""), descriptor("B", "0", "1", "") }); },
          text("Minimum value in parameter descriptor #0 exceeds value limits.\n") },
        { "maximum above 100",
          [](Manifest& m) { m.params = paramsOf({ descriptor("A", "0", "1", ""), descriptor("B", "0", "101", "") }); },
          text("Maximum value in parameter descriptor #1 exceeds value limits.\n") },
        { "type that is neither % nor empty",
          [](Manifest& m) { m.params = paramsOf({ descriptor("A", "0", "1", "dB"), descriptor("B", "0", "1", "") }); },
          text("Invalid type identifier in parameter descriptor #0.") },
        { "num_param above the header's room",
          [](Manifest& m) { m.numParam = "62"; },
          text("Too many parameter descriptors: num_param 62 exceeds the limit of 61.") },
        { "missing platform", [](Manifest& m) { m.platform.reset(); },
          [] { return missingKeyText("header.platform"); } },
        { "missing dev_id", [](Manifest& m) { m.devId.reset(); },
          [] { return missingKeyText("header.dev_id"); } },
        { "missing num_param for an oscillator", [](Manifest& m) { m.numParam.reset(); },
          [] { return missingKeyText("header.num_param"); } },
        { "missing params while num_param is set", [](Manifest& m) { m.params.reset(); },
          [] { return missingKeyText("header.params"); } },
        { "dev_id that is not a number", [](Manifest& m) { m.devId = quoted("12ab"); },
          [] { return badValueText<uint32_t>("12ab"); } },
        { "prg_id above 32 bits", [](Manifest& m) { m.prgId = "4294967296"; },
          [] { return badValueText<uint32_t>("4294967296"); } },
        { "minimum that is not a number",
          [](Manifest& m) { m.params = paramsOf({ descriptor("A", "\"low\"", "1", ""), descriptor("B", "0", "1", "") }); },
          [] { return badValueText<int32_t>("low"); } },
        { "warnings stay in front of the failure",
          [](Manifest& m) {
              // Fourteen characters are clipped to thirteen with a warning, and so is the
              // 15-character parameter name; descriptor #1's minimum of -101 then fails, after
              // both warnings.
              m.name = quoted("Fourteen chars");
              m.params = paramsOf({ descriptor("Param name long", "0", "1", ""), descriptor("B", "-101", "1", "") });
          },
          text(warningName + warningParam + "Minimum value in parameter descriptor #1 exceeds value limits.\n") },
        { "warnings stay in front of a library error",
          [](Manifest& m) { m.name = quoted("Fourteen chars"); m.numParam.reset(); },
          [] { return warningName + missingKeyText("header.num_param"); } },
    };
}

// Each case starts from a fresh Manifest, and message starts as "left over" to show that the
// parser replaces the message rather than adding to it.
TEST(UserUnitManifest, EveryFailureGivesItsMessageAndNoHeader)
{
    for (const auto& failure : failureCases())
    {
        SCOPED_TRACE(failure.label);
        Manifest manifest;
        failure.change(manifest);
        const std::string json = manifest.json();
        const std::string expected = failure.expected();

        std::string message = "left over";
        const auto header = parseUserUnitManifest(json.c_str(), message);

        // Every failure, including those carrying warnings, must give no header.
        EXPECT_EQ(header, nullptr);
        if (failure.match == Match::exact)
            EXPECT_EQ(message, expected);
        else
        {
            EXPECT_EQ(message.substr(0, expected.size()), expected);
            EXPECT_GT(message.size(), expected.size());
        }
    }
}

TEST(UserUnitManifest, NullTextIsRefused)
{
    std::string message;
    // A null pointer is refused with a fixed message before any parsing.
    EXPECT_EQ(parseUserUnitManifest(nullptr, message), nullptr);
    EXPECT_EQ(message, "Tried to parse null data...");
}

TEST(UserUnitManifest, JsonSyntaxErrorReplacesTheMessageWithTheParserText)
{
    // The trailing comma and the missing closing brace make this invalid JSON; the expected text
    // is read_json's own error for exactly the same input.
    const char* broken = "{ \"header\": { \"platform\": \"vorami-digital\", }";
    const std::string expected = libraryErrorText([broken] {
        std::istringstream stream(broken);
        pt::ptree tree;
        pt::read_json(stream, tree);
    });

    std::string message = "left over";
    EXPECT_EQ(parseUserUnitManifest(broken, message), nullptr);
    EXPECT_EQ(message, expected);
    // Guards against both sides being empty, which would happen if read_json raised nothing.
    EXPECT_FALSE(message.empty());
}

TEST(UserUnitManifest, DeepNestingIsRefusedBeforeTheParserRecursesIntoIt)
{
    const auto nested = [](size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };

    std::string message;
    // 30000 levels are refused by the depth check, as is 257, one level past the limit.
    EXPECT_EQ(parseUserUnitManifest(nested(30000).c_str(), message), nullptr);
    EXPECT_EQ(message, "Manifest nesting exceeds 256 levels.");
    EXPECT_EQ(parseUserUnitManifest(nested(257).c_str(), message), nullptr);
    EXPECT_EQ(message, "Manifest nesting exceeds 256 levels.");

    // Brackets inside texts and nesting up to the limit reach the check as usual.
    EXPECT_EQ(parseUserUnitManifest(nested(256).c_str(), message), nullptr);
    // Exactly 256 levels pass the depth check; the top level is then an array with no header, so
    // the first missing key reported is header.platform.
    EXPECT_EQ(message, missingKeyText("header.platform"));

    Manifest manifest;
    // The JSON name is an escaped quote, 300 brackets and an escaped backslash; the depth check
    // must skip brackets inside strings and must not end the string at \" or at the quote that
    // follows \\.
    manifest.name = quoted("\\\"" + std::string(300, '[') + "\\\\");
    const std::string json = manifest.json();
    const auto header = parseUserUnitManifest(json.c_str(), message);
    ASSERT_NE(header, nullptr) << message;
    // The unescaped name is clipped to 13 characters, a quote and 12 brackets, giving only the
    // name warning.
    EXPECT_EQ(message, warningName);
    EXPECT_EQ(std::string(header->name), "\"" + std::string(12, '['));
}

TEST(UserUnitManifest, TextLongerThanTheBoundIsRefusedBeforeItIsParsed)
{
    // A valid manifest padded by an unused key to exactly size bytes.
    const auto padded = [](size_t size) {
        const std::string head = "{ \"unused\": \"";
        // The tail is the default manifest without its opening brace, so "unused" becomes the
        // first key of the same top-level object.
        const std::string tail = "\",\n" + Manifest().json().substr(1);
        // Pads with 'x' so the whole text is exactly size bytes long.
        return head + std::string(size - head.size() - tail.size(), 'x') + tail;
    };

    std::string message;
    const auto atTheBound = padded(maxUserUnitManifestSize);
    ASSERT_EQ(atTheBound.size(), maxUserUnitManifestSize);
    // Text at exactly the bound is accepted; one more byte is refused before parsing.
    EXPECT_NE(parseUserUnitManifest(atTheBound.c_str(), message), nullptr) << message;

    EXPECT_EQ(parseUserUnitManifest(padded(maxUserUnitManifestSize + 1).c_str(), message), nullptr);
    EXPECT_EQ(message, "Manifest exceeds 65536 bytes.");
}

std::unique_ptr<UserUnitHeader> parseOk(const Manifest& manifest, std::string& message)
{
    const std::string json = manifest.json();
    auto header = parseUserUnitManifest(json.c_str(), message);
    // A non-fatal check that reports the message, so the caller's own assert decides whether to
    // stop.
    EXPECT_NE(header, nullptr) << message;
    return header;
}

TEST(UserUnitManifest, ValidOscillatorFillsEveryFieldAtItsByteOffset)
{
    std::string message = "left over";
    const auto header = parseOk(Manifest(), message);
    ASSERT_NE(header, nullptr);
    // A clean parse sets the message to empty.
    EXPECT_EQ(message, "");

    uint8_t bytes[kUserUnitHeaderSize];
    std::memcpy(bytes, header.get(), sizeof(bytes));

    // Layout as checked: target module then platform; api and version as patch, minor, major,
    // zero; dev_id and prg_id little-endian; a 14-byte name; a 4-byte num_param from offset 32;
    // then 16-byte descriptors of min, max, type and a 13-byte name. That gives 2+4+4+4+4+14+4 =
    // 36 bytes before the descriptors, and 36+16+16 = 68.
    const std::vector<uint8_t> start {
        0x04, 0x03,                     // osc on vorami-digital
        0x03, 0x02, 0x01, 0x00,         // api 1.2-3
        0x78, 0x56, 0x34, 0x12,         // dev_id 0x12345678
        0x07, 0x00, 0x00, 0x00,         // prg_id 7
        0x06, 0x05, 0x04, 0x00,         // version 4.5-6
        'S', 'a', 'w', ' ', 'O', 's', 'c', 0, 0, 0, 0, 0, 0, 0,
        0x02, 0x00, 0x00, 0x00,         // num_param
        0, 100, 0, 'S', 'h', 'a', 'p', 'e', 0, 0, 0, 0, 0, 0, 0, 0,
        static_cast<uint8_t>(-50), 50, 1, 'D', 'e', 't', 'u', 'n', 'e', 0, 0, 0, 0, 0, 0, 0,
    };
    ASSERT_EQ(start.size(), 68u);
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + start.size()), start);
    // Every byte after the last descriptor must be zero.
    for (size_t i = start.size(); i < kUserUnitHeaderSize; ++i)
        ASSERT_EQ(bytes[i], 0) << "byte " << i;

    EXPECT_TRUE(isUserUnitHeaderValid(*header));
}

// delfx on vorami-digital gives 0x0302; for an effect, num_param 3 with no params list is
// accepted, and zero is stored.
TEST(UserUnitManifest, EffectModulesIgnoreTheParameters)
{
    Manifest manifest;
    manifest.module = quoted("delfx");
    manifest.numParam = "3";
    manifest.params.reset();

    std::string message;
    const auto header = parseOk(manifest, message);
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(+header->target, 0x0302);
    EXPECT_EQ(+header->num_param, 0u);
}

// Each expected target is (platform position + 1) << 8 | module position; for example, osc on
// vorami-digital gives (2+1) << 8 | 4 = 0x0304.
TEST(UserUnitManifest, ModuleAndPlatformCodesArePositions)
{
    const char* modules[] = { "global", "modfx", "delfx", "revfx", "osc" };
    const char* platforms[] = { "velmoque", "dravenite-qz", "vorami-digital" };
    for (int m = 0; m < 5; ++m)
        for (int p = 0; p < 3; ++p)
        {
            Manifest manifest;
            manifest.module = quoted(modules[m]);
            manifest.platform = quoted(platforms[p]);
            std::string message;
            const auto header = parseOk(manifest, message);
            ASSERT_NE(header, nullptr);
            EXPECT_EQ(+header->target, ((p + 1) << 8) | m) << modules[m] << " " << platforms[p];
        }
}

TEST(UserUnitManifest, OscillatorWithoutParametersNeedsNoList)
{
    Manifest manifest;
    // num_param written as the string "0"; with no parameters, a missing params key is accepted
    // even for an oscillator.
    manifest.numParam = quoted("0");
    manifest.params.reset();

    std::string message;
    const auto header = parseOk(manifest, message);
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(+header->num_param, 0u);
}

TEST(UserUnitManifest, VersionsWithLeadingZerosAndNumbersWrittenAsText)
{
    Manifest manifest;
    // Leading zeros are accepted; 99.99-99 packs as 0x636363 because 99 is 0x63, and dev_id given
    // as text reaches 0xFFFFFFFF, the largest uint32.
    manifest.api = quoted("01.02-03");
    manifest.version = quoted("99.99-99");
    manifest.devId = quoted("4294967295");
    manifest.prgId = "0";

    std::string message;
    const auto header = parseOk(manifest, message);
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(+header->api, 0x010203u);
    EXPECT_EQ(+header->version, 0x636363u);
    EXPECT_EQ(+header->dev_id, 0xFFFFFFFFu);
    EXPECT_EQ(+header->prg_id, 0u);
}

TEST(UserUnitManifest, NamesOfThirteenFitAndLongerOnesAreClippedWithWarnings)
{
    Manifest manifest;
    manifest.name = quoted("Thirteen char");
    // A 13-character parameter name fills its field with no terminator; descriptor B's minimum of
    // 7 shows that nothing was written past the field.
    manifest.params = paramsOf({ descriptor("Exactly13char", "0", "1", ""), descriptor("B", "7", "1", "") });

    std::string message = "left over";
    auto header = parseOk(manifest, message);
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(message, "");
    EXPECT_EQ(std::string(header->name), "Thirteen char");
    EXPECT_EQ(std::string(header->params[0].name, kUserUnitParamNameSize), "Exactly13char");
    EXPECT_EQ(+header->params[1].min, 7);   // a full name has no terminator to spill over

    manifest.name = quoted("Fourteen chars");
    // The 14- and 15-character parameter names are both clipped to 13, each with its own warning
    // after the name warning.
    manifest.params = paramsOf({ descriptor("Parameter One!", "0", "1", ""), descriptor("Parameter Two!!", "0", "1", "") });
    header = parseOk(manifest, message);
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(message, warningName + warningParam + warningParam);
    EXPECT_EQ(std::string(header->name), "Fourteen char");
    // The 14-byte name field keeps a terminator at index 13 after clipping.
    EXPECT_EQ(+header->name[13], 0);
    EXPECT_EQ(std::string(header->params[0].name, kUserUnitParamNameSize), "Parameter One");
    EXPECT_EQ(std::string(header->params[1].name, kUserUnitParamNameSize), "Parameter Two");
}

TEST(UserUnitManifest, ParameterRangesAndTypes)
{
    struct Case
    {
        const char* min;
        const char* max;
        const char* type;
        int8_t storedMin;
        int8_t storedMax;
        uint8_t storedType;
    };
    // In these cases "%" is stored as the signed kind exactly when the minimum is negative; quoted
    // numbers are accepted, and min may be above max.
    const Case cases[] = {
        { "-100", "100", "", -100, 100, kUserUnitParamTypeNone },
        { "-50", "50", "%", -50, 50, kUserUnitParamTypeSignedPercent },
        { "0", "100", "%", 0, 100, kUserUnitParamTypePercent },
        { "100", "-100", "%", 100, -100, kUserUnitParamTypePercent },   // no order required
        { "\"-1\"", "\"1\"", "%", -1, 1, kUserUnitParamTypeSignedPercent },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.min) + " " + c.max + " " + c.type);
        Manifest manifest;
        manifest.numParam = "1";
        manifest.params = paramsOf({ descriptor("P", c.min, c.max, c.type) });

        std::string message;
        const auto header = parseOk(manifest, message);
        ASSERT_NE(header, nullptr);
        EXPECT_EQ(+header->params[0].min, +c.storedMin);
        EXPECT_EQ(+header->params[0].max, +c.storedMax);
        EXPECT_EQ(+header->params[0].type, +c.storedType);
    }
}

TEST(UserUnitManifest, SixtyOneDescriptorsFillTheHeaderUpToTheSizeField)
{
    std::vector<std::string> descriptors;
    // Each name is at most 12 characters, and "-1" stores as byte 0xFF.
    for (int i = 0; i < 61; ++i)
        descriptors.push_back(descriptor("Parameter " + std::to_string(i), "-1", "-1", ""));

    Manifest manifest;
    manifest.numParam = "61";
    manifest.params = paramsOf(descriptors);

    std::string message;
    const auto header = parseOk(manifest, message);
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(+header->num_param, 61u);

    uint8_t bytes[kUserUnitHeaderSize];
    std::memcpy(bytes, header.get(), sizeof(bytes));
    // 61 descriptors end at 36 + 61 * 16 = 1012; the last one starts at 996, and byte 1011 is the
    // last byte of its name ("Parameter 60" is 12 characters long).
    EXPECT_EQ(bytes[36 + 60 * 16], 0xFF);            // last descriptor's minimum
    EXPECT_EQ(bytes[1011], 0);                       // end of its name
    for (size_t i = 1012; i < kUserUnitHeaderSize; ++i)
        EXPECT_EQ(bytes[i], 0) << "byte " << i;
}

TEST(UserUnitManifest, ReadsAnAlreadyParsedTree)
{
    std::istringstream stream(Manifest().json());
    pt::ptree tree;
    pt::read_json(stream, tree);

    std::string message = "left over";
    // Same checks as for text, applied to a tree that read_json has already built, so neither the
    // size nor the nesting bound is involved.
    const auto header = readUserUnitManifest(tree, message);
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(message, "");
    EXPECT_EQ(+header->target, 0x0304);
}
}
