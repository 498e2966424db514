/*
 * Turns the command line into a VidaxoOptions value or an error text, and formats the version
 * line. Nothing is printed here; the caller decides where the text goes.
 */
#include "vidaxo/vidaxo_options.h"

#include <fmt/format.h>
#include <cxxopts.hpp>

#include "build_info.h"

namespace vidaxo {

std::expected<VidaxoOptions, std::string> parse_options(int argc, const char* const* argv) {
    const char* program = argc > 0 && argv[0] != nullptr ? argv[0] : "vidaxo";
    cxxopts::Options options(program, "VIN App for Vormand-Pro");
    options.add_options()("h,help", "Print help message")("v,version", "Print VERSION")(
        "d,debug", "Enable debug mode")("dump-raw", "Dump one YUYV422 frame");
    try {
        auto parsed = options.parse(argc, argv);
        // cxxopts collects stray words instead of throwing, so they are refused here: "vidaxo foo"
        // gives "Unexpected argument 'foo'".
        if (!parsed.unmatched().empty()) {
            return std::unexpected(fmt::format("Unexpected argument '{}'", parsed.unmatched().front()));
        }
        VidaxoOptions result;
        result.help = parsed.count("help") > 0;
        result.version = parsed.count("version") > 0;
        result.debug = parsed.count("debug") > 0;
        result.dump_raw = parsed.count("dump-raw") > 0;
        // The text is stored in the result because the cxxopts object that makes it ends with this
        // function.
        if (result.help) result.help_text = options.help();
        return result;
    } catch (const cxxopts::exceptions::exception& e) {
        return std::unexpected(std::string(e.what()));
    }
}

std::string version_line() {
    return fmt::format("{} - {} - {}", build_info::commit, build_info::tree, build_info::date_time);
}

}  // namespace vidaxo
