#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ax_sim {

// Injected failures: a call answers the code on its nth call from the injection on, or on every call.
class FaultTable {
  public:
    // Reads "AX_POOL_Exit=0x80030007@1,AX_VIN_Init=0x80110005" (no "@n": every call); malformed entries
    // are skipped.
    static FaultTable from_text(std::string_view text);

    void add(std::string_view call, int32_t code, unsigned nth);
    void add_always(std::string_view call, int32_t code);
    void clear();

    // Counts the call and answers the code it must fail with, if any.
    std::optional<int32_t> hit(std::string_view call);

  private:
    struct Fault {
        int32_t code;
        unsigned nth;  // 0: every call
        bool done;
    };
    struct Entry {
        unsigned calls = 0;
        std::vector<Fault> faults;
    };

    std::map<std::string, Entry, std::less<>> entries_;
};

}  // namespace ax_sim
