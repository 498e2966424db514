/*
 * Holds the injected failures per call name, together with a running call count that decides when
 * each one is due. Entries come from a text list or from add() and add_always(), and hit()
 * advances the count and picks the code.
 */
#include "fault_table.h"

#include <charconv>

namespace ax_sim {
namespace {

std::optional<unsigned long long> parse_number(std::string_view text) {
    int base = 10;
    if (text.starts_with("0x") || text.starts_with("0X")) {
        text.remove_prefix(2);
        base = 16;
    }
    unsigned long long value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    // Comparing end with the end of the text rejects trailing characters such as "12x"; a sign is
    // refused too, as the type is unsigned.
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

}  // namespace

FaultTable FaultTable::from_text(std::string_view text) {
    FaultTable table;
    while (!text.empty()) {
        auto comma = text.find(',');
        // Without a comma, substr(0, npos) takes the whole remainder and the next line empties
        // text, which ends the loop.
        std::string_view item = text.substr(0, comma);
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
        auto equals = item.find('=');
        if (equals == std::string_view::npos || equals == 0) continue;
        std::string_view call = item.substr(0, equals);
        std::string_view rest = item.substr(equals + 1);
        auto at = rest.find('@');
        auto code = parse_number(rest.substr(0, at));
        if (!code || *code > UINT32_MAX) continue;
        // Codes are written as unsigned hex but kept signed: 0x80030007 is 2147680263 and becomes
        // -2147287033.
        auto value = static_cast<int32_t>(static_cast<uint32_t>(*code));
        if (at == std::string_view::npos) {
            table.add_always(call, value);
            continue;
        }
        auto nth = parse_number(rest.substr(at + 1));
        // Zero is refused because Fault uses it to mean every call.
        if (!nth || *nth == 0 || *nth > UINT32_MAX) continue;
        table.add(call, value, static_cast<unsigned>(*nth));
    }
    return table;
}

void FaultTable::add(std::string_view call, int32_t code, unsigned nth) {
    auto& entry = entries_[std::string(call)];
    // The position becomes absolute: after 3 counted calls, nth 1 is stored as 4 and fires on the
    // next call.
    entry.faults.push_back(Fault{code, entry.calls + nth, false});
}

void FaultTable::add_always(std::string_view call, int32_t code) {
    entries_[std::string(call)].faults.push_back(Fault{code, 0, false});
}

void FaultTable::clear() {
    entries_.clear();
}

std::optional<int32_t> FaultTable::hit(std::string_view call) {
    auto found = entries_.find(call);
    if (found == entries_.end()) return std::nullopt;
    Entry& entry = found->second;
    entry.calls += 1;
    // Faults are tried in the order they were added, so an every-call fault hides those behind it.
    // Of two due on the same call only the first answers, and the count then moves past the other.
    for (Fault& fault : entry.faults) {
        if (fault.nth == 0) return fault.code;
        if (!fault.done && fault.nth == entry.calls) {
            fault.done = true;
            return fault.code;
        }
    }
    return std::nullopt;
}

}  // namespace ax_sim
