/*
 * Runs the application and turns an escaped standard exception into a message on stderr and exit
 * status 1.
 */
#include <cstdio>
#include <exception>

#include "vidaxo/vidaxo_app.h"

int main(int argc, char** argv) {
    try {
        return vidaxo::run_vidaxo(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
