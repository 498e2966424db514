#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "tools/logger.h"

namespace vidaxo {

inline constexpr const char* lt6911_default_dir = "/proc/lt6911_info";

// vidaxo's access to the HDMI bridge's driver files: the input's width, height and fps, the bridge's status
// (read, and written for the resolution handshake) and its power switch. Reads never log; every failed
// write is logged. Nothing is logged before init.
class Lt6911Util : public ILogger {
  public:
    // An empty directory stands for lt6911_default_dir.
    explicit Lt6911Util(std::string base_dir);

    // Logs as "Lt6911Util".
    void init(const std::string& level, const std::string& type, const std::string& file) override;
    std::shared_ptr<spdlog::logger> get_logger() override;

    // One decimal integer from the file; 0 and false when it is missing or not a number.
    bool read_int(const std::string& name, int32_t& out);
    // Always reads all three; true when each read and is above 0.
    bool read_resolution(int32_t& width, int32_t& height, int32_t& fps);
    // The first line of the status file without its line end; false (out unchanged) when the file does
    // not open, false when it has no line.
    bool read_status(std::string& out);
    // Replaces the status file's content with the text and a line end.
    bool write_status(const std::string& text);
    // Writes "1" or "0" and a line end to the power file.
    bool set_power(bool on);

    const std::string& dir() const { return base_dir; }

  private:
    spdlog::logger& log();

    std::shared_ptr<DefaultLogger2> logger;
    std::string base_dir;
};

}  // namespace vidaxo
