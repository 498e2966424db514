/*
 * Reads the bridge's format and status and writes its status and power through small text files in
 * one directory. The files are opened anew on each call, so no descriptor or cached value is kept
 * between calls. Failures come back as false, and the two writers log them as well; before init
 * those messages go to the silent logger.
 */
#include "vidaxo/lt6911_util.h"

#include <spdlog/logger.h>

#include <fstream>

#include "tools/location_prefix.h"
#include "vidaxo/component_logger.h"

namespace vidaxo {

Lt6911Util::Lt6911Util(std::string base_dir_)
    : base_dir(base_dir_.empty() ? std::string(lt6911_default_dir) : std::move(base_dir_)) {}

void Lt6911Util::init(const std::string& level, const std::string& type, const std::string& file) {
    logger = make_component_logger("Lt6911Util", level, type, file);
}

std::shared_ptr<spdlog::logger> Lt6911Util::get_logger() {
    return logger ? logger->get_logger() : nullptr;
}

spdlog::logger& Lt6911Util::log() {
    return logger_or_silent(logger);
}

// Sets out to 0 on failure, whether the file is missing, holds no number or holds one too large
// for 32 bits.
bool Lt6911Util::read_int(const std::string& name, int32_t& out) {
    std::ifstream in(base_dir + "/" + name);
    if (!(in >> out)) {
        out = 0;
        return false;
    }
    return true;
}

// Makes all three reads before judging them, so the caller can log every value. With width 1920,
// height 1080 and no fps file it returns false and leaves 1920, 1080 and 0.
bool Lt6911Util::read_resolution(int32_t& width, int32_t& height, int32_t& fps) {
    const bool read_width = read_int("width", width);
    const bool read_height = read_int("height", height);
    const bool read_fps = read_int("fps", fps);
    return read_width && read_height && read_fps && width > 0 && height > 0 && fps > 0;
}

// Takes the first line without its newline. An empty file gives false, while a blank first line
// gives true and an empty text.
bool Lt6911Util::read_status(std::string& out) {
    std::ifstream in(base_dir + "/status");
    if (!in) return false;
    return static_cast<bool>(std::getline(in, out));
}

bool Lt6911Util::write_status(const std::string& text) {
    const std::string path = base_dir + "/status";
    std::ofstream out(path, std::ios::out | std::ios::trunc);
    if (!out) {
        log().error("{} Failed to open file for writing: {}", function_prefix(), path);
        return false;
    }
    out << text << '\n';
    // The text may still sit in the stream's buffer; flushing brings a write error out before the
    // check below.
    out.flush();
    if (!out) {
        log().error("{} Failed to write status to file: {}", function_prefix(), path);
        return false;
    }
    return true;
}

bool Lt6911Util::set_power(bool on) {
    const std::string path = base_dir + "/power";
    std::ofstream out(path, std::ios::out | std::ios::trunc);
    if (!out) {
        log().error("{} Failed to open Lt6911 power control file: {}", function_prefix(), path);
        return false;
    }
    out << (on ? "1" : "0") << '\n';
    out.flush();
    if (!out) {
        log().error("{} Failed to write Lt6911 power value: {}", function_prefix(), on);
        return false;
    }
    log().info("{} Lt6911 power {}abled", function_prefix(), on ? "en" : "dis");
    return true;
}

}  // namespace vidaxo
