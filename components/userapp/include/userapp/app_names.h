#pragma once

#include <string>
#include <string_view>

// Names from the catalogue must stay inside the directory they are joined to, and show and log as what
// they are.

// A single directory entry name: not empty, not "." or "..", no "/" and no control character (NUL, line
// breaks, ESC ...).
bool is_plain_name(std::string_view name);
// A relative path of plain names separated by single "/".
bool is_contained_path(std::string_view path);
// An app's folder name: a plain name that does not start with ".", which the installer's own folders
// beside the apps do.
bool is_app_name(std::string_view name);
// A text from outside for a log line: control characters as \xNN and backslashes doubled, so that it
// can neither break the line nor drive a terminal.
std::string escaped(std::string_view text);
// A name for a log line: escaped, with its quotes escaped too, between quotes.
std::string quoted_name(std::string_view name);
