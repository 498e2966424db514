/*
 * Puts absolute paths under the directory named by VORMAND_ROOT. The variable is read once, on
 * first use, so later changes to it have no effect.
 */
#include "tools/fixed_path.h"

#include <cstdlib>
#include <utility>

namespace tools {
namespace {

const std::string& appliance_root() {
    // Never destroyed: exit-time destructors of process-wide objects still resolve paths.
    static const std::string* root = [] {
        const char* value = std::getenv("VORMAND_ROOT");
        std::string text = value != nullptr ? value : "";
        while (text.size() > 1 && text.back() == '/') text.pop_back();
        return new std::string(std::move(text));
    }();
    return *root;
}

}  // namespace

std::string fixed_path(std::string_view path) {
    const std::string& root = appliance_root();
    // With the root "/opt/x/", "/etc/a" becomes "/opt/x/etc/a", while "etc/a" stays as it is.
    if (root.empty() || !path.starts_with('/')) return std::string(path);
    return root + std::string(path);
}

}  // namespace tools
