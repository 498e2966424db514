#include "vidaxo/crash_handler.h"

#define UNW_LOCAL_ONLY
#include <cxxabi.h>
#include <fmt/format.h>
#include <libunwind.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace vidaxo {
namespace {

void end_unfinished_trace(int) {
    _exit(255);
}

void print_frame(unw_cursor_t& cursor, unw_word_t ip) {
    char name[256];
    unw_word_t offset = 0;
    if (unw_get_proc_name(&cursor, name, sizeof(name), &offset) != 0) {
        fmt::print(stdout, "0x{:x}: ???\n", ip);
        return;
    }
    int status = 0;
    char* demangled = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    fmt::print(stdout, "0x{:x}: {} + 0x{:x}\n", ip, status == 0 && demangled != nullptr ? demangled : name,
               offset);
    std::free(demangled);
}

}  // namespace

void install_segv_handler() {
    std::signal(SIGSEGV, segv_handler);
}

void segv_handler(int sig) {
    if (sig != SIGSEGV) return;
    // Printing takes locks (the output's, the allocator's) that the crashed state may hold for good.
    std::signal(SIGALRM, end_unfinished_trace);
    alarm(static_cast<unsigned>(trace_time_limit.count()));
    std::fputs("Stack trace:\n", stdout);
    unw_context_t context;
    unw_cursor_t cursor;
    if (unw_getcontext(&context) == 0 && unw_init_local(&cursor, &context) == 0) {
        while (unw_step(&cursor) > 0) {
            unw_word_t ip = 0;
            unw_get_reg(&cursor, UNW_REG_IP, &ip);
            if (ip == 0) break;
            print_frame(cursor, ip);
        }
    }
    std::fflush(stdout);
    // Straight to the kernel: a sanitizer's _exit takes its own locks, which the interrupted thread may hold.
    syscall(SYS_exit_group, 255);
}

}  // namespace vidaxo
