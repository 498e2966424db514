/*
 * Makes uniquely named folders and deletes them with their contents when their guard is destroyed.
 */
#include "userapp/private_dir.h"

#include <stdlib.h>

#include <cerrno>
#include <string>

namespace fs = std::filesystem;

std::expected<fs::path, std::error_code> make_private_dir(const fs::path& parent, std::string_view prefix) {
    std::error_code error;
    if (fs::create_directories(parent, error); error) return std::unexpected(error);
    // mkdtemp overwrites the six X in place, so the name has to be a writable string.
    std::string name = (parent / prefix).string() + "XXXXXX";
    if (::mkdtemp(name.data()) == nullptr)
        return std::unexpected(std::error_code(errno, std::generic_category()));
    return fs::path(name);
}

RemovedAtEnd::~RemovedAtEnd() {
    // The error_code overload keeps remove_all from throwing file system errors out of a
    // destructor.
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
}
