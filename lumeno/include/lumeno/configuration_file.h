#pragma once

#include <string>

// Loads lumeno's configuration file; a missing one is first created (with its directory) and
// filled with every default. When it cannot be created, the reason goes to standard error and every
// setting keeps its default.
void open_configuration_file(const std::string& path);
