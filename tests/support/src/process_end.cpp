#include "test_support/process_end.h"

#include <string>

#include "test_support/sandbox.h"

namespace test_support {

// The letter follows the name in brackets. A process that ends while its file is read makes the read fail
// (ESRCH): read_file gives what it got.
char state_of(pid_t pid) {
    const std::string stat = read_file("/proc/" + std::to_string(pid) + "/stat");
    const auto name_end = stat.rfind(')');
    return name_end == std::string::npos || name_end + 2 >= stat.size() ? 0 : stat[name_end + 2];
}

bool process_ends(pid_t pid, std::chrono::milliseconds within) {
    return eventually(
        [pid] {
            const char state = state_of(pid);
            return state == 0 || state == 'Z';
        },
        within);
}

}  // namespace test_support
