#pragma once

#include <string_view>

// Names from the catalogue must stay inside the directory they are joined to.

// A single directory entry name: not empty, not "." or "..", no "/" and no NUL.
bool is_plain_name(std::string_view name);
// A relative path of plain names separated by single "/".
bool is_contained_path(std::string_view path);
