#pragma once

#include "file/UserUnitHeader.h"

#include <boost/property_tree/ptree.hpp>

#include <cstddef>
#include <memory>
#include <string>

// Real manifests are a few hundred bytes; a longer text is refused before it
// is parsed, as the property tree spends about 150 bytes per byte of text.
constexpr size_t maxUserUnitManifestSize = 64 * 1024;

// Parses the manifest text (zero-terminated UTF-8 JSON) and checks it.
// On success returns the new header and leaves any warnings in message
// (empty when there were none); on failure returns nullptr and message holds
// the warnings followed by the reason.
std::unique_ptr<UserUnitHeader> parseUserUnitManifest(const char* manifestText, std::string& message);

// The check proper, on an already parsed tree; same result and message rules.
std::unique_ptr<UserUnitHeader> readUserUnitManifest(const boost::property_tree::ptree& tree, std::string& message);
