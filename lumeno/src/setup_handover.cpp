#include "lumeno/setup_handover.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tools/fixed_path.h"
#include "tools/process.h"
#include "tools/toml_file_parser.h"

namespace {

bool blank_or_control(char c) {
    auto u = static_cast<unsigned char>(c);
    return std::isspace(u) || std::iscntrl(u);
}

std::string strip(const std::string& text) {
    size_t begin = 0, end = text.size();
    while (begin < end && blank_or_control(text[begin])) ++begin;
    while (end > begin && blank_or_control(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

}  // namespace

void hand_over_setup(spdlog::logger& log) {
    bool setup = tools::TomlFileParser::get<bool>("ui.setup").value_or(true);
    log.debug("-- setup: {}", setup);
    auto program = tools::fixed_path("/usr/bin/lumeno_setup");
    std::error_code error;
    if (!setup || !std::filesystem::exists(program, error)) return;

    auto run = run_process(program, {""});
    if (!run) {
        log.warn("setup exec failed: {}", run.error());
        return;
    }
    std::ifstream in(tools::fixed_path("/tmp/lumeno_setup_lang"), std::ios::binary);
    if (!in) return;
    std::ostringstream text;
    text << in.rdbuf();
    auto lang = strip(text.str());
    log.debug("setup lang: {}", lang);
    tools::TomlFileParser::set<std::string>("i18n.lang", lang);
    tools::TomlFileParser::set<bool>("ui.setup", false);
}
