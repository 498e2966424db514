#pragma once

namespace tools {

// Writes lumeno's 33 default settings into the loaded configuration file, one set per key in their
// fixed order (each set rewrites the file).
void write_default_config();

}  // namespace tools
