#pragma once

#include <spdlog/logger.h>

#include <memory>
#include <string>

#include "tools/logger.h"

namespace vidaxo {

// What a vidaxo component's ILogger::init makes: a DefaultLogger2 of that name, set up with the settings.
std::shared_ptr<DefaultLogger2> make_component_logger(const std::string& name, const std::string& level,
                                                      const std::string& type, const std::string& file);

// The component's logger, or one that drops everything while the component has none yet.
spdlog::logger& logger_or_silent(const std::shared_ptr<DefaultLogger2>& logger);

}  // namespace vidaxo
