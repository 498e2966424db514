#pragma once

#include <string>

// Whether version a takes precedence over version b after Semantic Versioning 2.0.0: build metadata is
// dropped, the first three core fields are read as numbers (anything else counts as 0), and pre-releases
// compare identifier by identifier.
bool is_newer(const std::string& a, const std::string& b);
