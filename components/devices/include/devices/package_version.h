#pragma once

#include <string>

// The installed version of the device-software package "corvane" (as dpkg reports it), or empty.
// Blocks while dpkg runs.
std::string package_version();
