/*
 * Gives a regular file of at least kFileBytes in place of the memory device, or an empty path when
 * VORMAND_ROOT is unset or empty or the file cannot be set up.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "ax_board/mem_device.h"
#include "tools/fixed_path.h"

namespace ax_board {
namespace {

// Covers the page of the pin-mux registers (0x02300000) and the rest of that region.
constexpr off_t kFileBytes = 0x02400000;

}  // namespace

std::string mem_device_path() {
    const char* root = std::getenv("VORMAND_ROOT");
    if (root == nullptr || *root == '\0') return {};
    std::string path = tools::fixed_path("/dev/mem");
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return {};
    struct stat st {};
    // A file that is already long enough is left alone; ftruncate() only lengthens here, so
    // existing contents survive.
    bool usable = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
                  (st.st_size >= kFileBytes || ftruncate(fd, kFileBytes) == 0);
    close(fd);
    return usable ? path : std::string();
}

}  // namespace ax_board
