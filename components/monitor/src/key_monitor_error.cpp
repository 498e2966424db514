/*
 * Lets the key monitors' registry report failures as std::error_code. make_error_code joins an
 * enumerator's number to one shared category, whose message() gives the text for it.
 */
#include "monitor/key_monitor_error.h"

#include <string>

namespace {

class KeyMonitorCategory : public std::error_category {
  public:
    const char* name() const noexcept override { return "KeyMonitorError"; }

    std::string message(int value) const override {
        switch (static_cast<KeyMonitorError>(value)) {
            case KeyMonitorError::exists:
                return "exists";
            case KeyMonitorError::not_found:
                return "not_found";
            case KeyMonitorError::invalid:
                return "invalid";
            case KeyMonitorError::success:
                break;
        }
        return "success";
    }
};

}  // namespace

const std::error_category& key_monitor_category() {
    // Created at the first call and shared from then on; codes from two separate instances would
    // not compare equal.
    static const KeyMonitorCategory category;
    return category;
}

std::error_code make_error_code(KeyMonitorError error) {
    return {static_cast<int>(error), key_monitor_category()};
}
