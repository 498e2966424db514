#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ax_sim/control.h"

namespace ax_sim {

// The record of the calls made in this process: the latest entries in memory (when kept), and every entry
// appended to the file named by AX_SIM_JOURNAL, when set, so that tests can follow other processes. Off,
// it costs a call nothing.
class CallJournal {
  public:
    CallJournal(std::string file, bool keep);

    bool on() const { return keep_ || !file_.empty(); }

    void add(std::string_view name, std::span<const int64_t> args, std::span<const uint8_t> record,
             int32_t result);
    std::vector<Call> entries() const;
    void clear();

  private:
    static constexpr std::size_t kKept = 8192;

    std::string file_;
    bool keep_;
    std::deque<Call> entries_;
};

}  // namespace ax_sim
