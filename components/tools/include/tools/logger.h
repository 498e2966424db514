#pragma once

#include <spdlog/logger.h>

#include <memory>
#include <string>
#include <string_view>

// Logging mix-in of every component: each keeps a DefaultLogger2 named after itself.
class ILogger {
  public:
    virtual ~ILogger() = default;

    // Configures the logger: level name, sink type ("console" or "file") and log file.
    // Throws std::runtime_error for any other sink type.
    virtual void init(const std::string& level, const std::string& type, const std::string& file) = 0;
    virtual std::shared_ptr<spdlog::logger> get_logger() = 0;
};

// The standard logger: a named spdlog logger on the coloured console or on the process's one shared
// rotating file. Its level is the higher of its own and spdlog's global level.
class DefaultLogger2 : public ILogger {
  public:
    explicit DefaultLogger2(std::string name);

    // The file argument is not used: the shared file sink takes its file from LogSinkSettings.
    void init(const std::string& level, const std::string& type, const std::string& file) override;
    std::shared_ptr<spdlog::logger> get_logger() override;

  private:
    std::string name_;
    std::shared_ptr<spdlog::logger> logger_;
};

// Where the shared rotating file sink writes, read once when the first "file" logger is made.
class LogSinkSettings {
  public:
    struct Values {
        std::string file;
        unsigned long max_size = 0;
        unsigned long max_files = 0;
    };

    static void set(std::string_view file, unsigned long max_size, unsigned long max_files);
    static Values get();
};
