// The App Hub's repository for the run: a local HTTPS raw-file endpoint on 127.0.0.1 serving the files
// of a directory laid out as the repository (scripts/apps.toml, apps/<folder>/<file>) below the
// repository's path. Its certificate is made when it starts and written to CA_FILE, which the appliance's
// /etc/kvm/userapp.toml names as repository.ca_file. Prints each request. Runs until SIGTERM or SIGINT.
//   vormand_sim_repository DIRECTORY CA_FILE PORT
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "service_support.h"
#include "test_https/https_test_server.h"

namespace {

constexpr std::string_view prefix = "/tolvar/Vormand-UserApps/main/";

// The file a request names below the directory; empty for a path outside the repository or one that
// could leave the directory.
std::filesystem::path file_of(const std::filesystem::path& directory, std::string_view path) {
    if (!path.starts_with(prefix)) return {};
    const std::filesystem::path relative(path.substr(prefix.size()));
    for (const auto& part : relative) {
        if (part == ".." || part == "." || part.empty()) return {};
    }
    if (relative.empty() || relative.is_absolute()) return {};
    return directory / relative;
}

void serve(const std::filesystem::path& directory, const httplib::Request& request,
           httplib::Response& response) {
    const auto file = file_of(directory, request.path);
    std::ifstream in;
    std::error_code error;
    if (!file.empty() && std::filesystem::is_regular_file(file, error)) in.open(file, std::ios::binary);
    if (!in.is_open()) {
        response.status = 404;
        response.set_content("404: Not Found", "text/plain");
    } else {
        std::ostringstream body;
        body << in.rdbuf();
        response.status = 200;
        response.set_content(body.str(), "text/plain");
    }
    std::printf("repository: GET %s %d\n", request.path.c_str(), response.status);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: vormand_sim_repository DIRECTORY CA_FILE PORT\n");
        return 2;
    }
    const std::filesystem::path directory = argv[1];
    const sigset_t stops = sim_service::block_stop_signals();
    try {
        test_https::HttpsTestServer server(
            [&](httplib::Server& routes) {
                routes.Get(".*", [&](const httplib::Request& request, httplib::Response& response) {
                    serve(directory, request, response);
                });
            },
            std::atoi(argv[3]));
        if (!sim_service::replace_file(argv[2], server.certificate_pem())) {
            std::fprintf(stderr, "repository: cannot write %s\n", argv[2]);
            return 1;
        }
        std::printf("repository: https://127.0.0.1:%s%s\n", argv[3], std::string(prefix).c_str());
        std::fflush(stdout);
        sim_service::wait_for_stop(stops);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "repository: %s\n", error.what());
        return 1;
    }
    return 0;
}
