#pragma once

#include "file/UserUnitHeader.h"

#include <boost/property_tree/ptree.hpp>

#include <memory>
#include <string>

// Parses the manifest text (zero-terminated UTF-8 JSON) and checks it.
// On success returns the new header and leaves any warnings in message
// (empty when there were none); on failure returns nullptr and message holds
// the warnings followed by the reason.
std::unique_ptr<UserUnitHeader> parseUserUnitManifest(const char* manifestText, std::string& message);

// The check proper, on an already parsed tree; same result and message rules.
std::unique_ptr<UserUnitHeader> readUserUnitManifest(const boost::property_tree::ptree& tree, std::string& message);
