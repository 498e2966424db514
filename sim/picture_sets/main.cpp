// Makes the picture sets of the touchscreen UI's windows for the simulated appliance's picture root:
//   vormand_sim_picture_sets OUT
// writes OUT/<set>/frame1 … frameN for each set, the entry sequence from the whole window down to its
// thumbnail. Run it in the test sandbox: the windows it builds read the appliance's fixed paths and tools.
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "entry_frames.h"
#include "window_shots.h"

namespace {

// Six steps of the UI loop: the list opens in a quarter of a second.
constexpr int frames_per_set = 6;

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT\n", argv[0]);
        return 2;
    }
    if (std::getenv("VORMAND_ROOT") == nullptr) {
        std::fprintf(stderr, "%s: no appliance root (VORMAND_ROOT); run it in the test sandbox\n", argv[0]);
        return 2;
    }
    const std::filesystem::path out = argv[1];
    for (const WindowShot& shot : shoot_windows()) {
        if (auto error = write_picture_set(out, shot.set, entry_frames(shot.picture, frames_per_set))) {
            std::fprintf(stderr, "%s: cannot write %s: %s\n", argv[0], (out / shot.set).c_str(),
                         error.message().c_str());
            return 1;
        }
    }
    return 0;
}
