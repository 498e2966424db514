/*
 * Holds the stream format for the next bring-up and sends one JSON message to a client socket,
 * reporting failure by a log line and false.
 */
#include <spdlog/logger.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>

#include "tools/location_prefix.h"
#include "vidaxo/axera_util.h"

namespace vidaxo {

// Only stores the numbers: vin_init reads the size and ivps_init the rate, so a running pipeline
// keeps its old format.
void AxeraUtil::set_format(const BridgeFormat& next) {
    width = next.width;
    height = next.height;
    fps = next.fps;
}

bool AxeraUtil::send_json_message(int fd, const nlohmann::json& message) {
    if (fd < 0) {
        log().error("{} send_json_message: invalid client_fd", function_prefix());
        return false;
    }
    const std::string text = message.dump();
    // MSG_NOSIGNAL turns a closed peer into an error return; without it SIGPIPE would by default
    // end the process.
    if (send(fd, text.data(), text.size(), MSG_NOSIGNAL) < 0) {
        log().error("{} Failed to send message: {} | message: {}", function_prefix(), std::strerror(errno),
                    text);
        return false;
    }
    log().debug("{} Message: {}", function_prefix(), text);
    return true;
}

}  // namespace vidaxo
