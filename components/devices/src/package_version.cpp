/*
 * Takes the Version field of dpkg's record for the corvane package.
 */
#include "devices/package_version.h"

#include "tools/command.h"

std::string package_version() {
    return run_command("dpkg", "-s", "corvane", "2>/dev/null", "|", "grep", "'^Version:'", "|", "awk",
                       "'{print $2}'");
}
