/*
 * Lets the observer registry report failures as std::error_code. make_error_code pairs an
 * enumerator's number with one shared category object, and that object turns the number back into
 * text.
 */
#include "monitor/basic_monitor_error.h"

#include <string>

namespace {

class BasicMonitorCategory : public std::error_category {
  public:
    const char* name() const noexcept override { return "BasicMonitorError"; }

    std::string message(int value) const override {
        switch (static_cast<BasicMonitorError>(value)) {
            case BasicMonitorError::invalid:
                return "invalid";
            case BasicMonitorError::exists:
                return "exists";
            case BasicMonitorError::not_found:
                return "not_found";
            case BasicMonitorError::success:
                break;
        }
        return "success";
    }
};

}  // namespace

const std::error_category& basic_monitor_category() {
    // Error codes compare equal only if they refer to the same category object, so there must be a
    // single instance.
    static const BasicMonitorCategory category;
    return category;
}

std::error_code make_error_code(BasicMonitorError error) {
    return {static_cast<int>(error), basic_monitor_category()};
}
