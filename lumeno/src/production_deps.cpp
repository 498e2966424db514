#include "lumeno/startup_deps.h"

StartupDeps production_deps() {
    // The UI applications are added here as they are built.
    return StartupDeps{HardwareInfo::instance(), {}, {}};
}
