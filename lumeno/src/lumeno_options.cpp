/*
 * Turns the command line into a LumenoOptions value or an error text, and formats the build's
 * identity as one line. Parsing neither prints nor exits: help and version come back as flags,
 * with the help text already rendered, for the caller to act on.
 */
#include "lumeno/lumeno_options.h"

#include <fmt/format.h>

#include <cxxopts.hpp>

#include "build_info.h"

Result<LumenoOptions, std::string> parse_lumeno_options(const std::vector<std::string>& args) {
    std::string program = args.empty() ? "lumeno" : args.front();
    try {
        cxxopts::Options options(program, "UI App for Vormand-Pro");
        options.add_options()("d,debug", "Debug mode")("ghchk", "")("h,help", "Print help message")(
            "v,version", "Print VERSION");

        // The parser takes mutable argv-style pointers, so they point into this local copy, which
        // must not grow once they are taken and must outlive the parse.
        std::vector<std::string> words(args);
        if (words.empty()) words.push_back(program);
        std::vector<char*> argv;
        for (auto& word : words) argv.push_back(word.data());
        auto parsed = options.parse(static_cast<int>(argv.size()), argv.data());
        if (!parsed.unmatched().empty()) {
            return std::unexpected(fmt::format("Unexpected argument '{}'", parsed.unmatched().front()));
        }

        LumenoOptions result;
        result.debug = parsed.count("debug") > 0;
        result.ghchk = parsed.count("ghchk") > 0;
        result.help = parsed.count("help") > 0;
        result.version = parsed.count("version") > 0;
        result.help_text = options.help();
        return result;
    } catch (const std::exception& error) {
        return std::unexpected(std::string(error.what()));
    }
}

std::string version_line() {
    return fmt::format("{} - {} - {} - {}", build_info::commit, build_info::tree, build_info::time,
                       build_info::flavour);
}
