/*
 * Hands the whole command line and production_deps to lumeno_main, whose result becomes the exit
 * status.
 */
#include "lumeno/lumeno_main.h"

int main(int argc, char** argv) {
    return lumeno_main(std::vector<std::string>(argv, argv + argc), production_deps);
}
