#include "vidaxo/component_logger.h"

namespace vidaxo {

std::shared_ptr<DefaultLogger2> make_component_logger(const std::string& name, const std::string& level,
                                                      const std::string& type, const std::string& file) {
    auto made = std::make_shared<DefaultLogger2>(name);
    made->init(level, type, file);
    return made;
}

spdlog::logger& logger_or_silent(const std::shared_ptr<DefaultLogger2>& logger) {
    // A logger without sinks. Never destroyed, as process-wide components log from exit-time destructors.
    static spdlog::logger* silent = new spdlog::logger("silent");
    auto* made = logger ? logger->get_logger().get() : nullptr;
    return made != nullptr ? *made : *silent;
}

}  // namespace vidaxo
