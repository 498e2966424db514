#pragma once

#include <nlohmann/json.hpp>
#include <shared_mutex>

#include "http_api/ihttp_handler.h"

// "usbscreen" of the local API: reports and changes ui.usb_screen.enable. A change is saved and then stops
// lumeno in order, for the system to start it again in the other mode.
class USBScreenHandle : public IHttpHandler {
  public:
    USBScreenHandle();

    nlohmann::json get() override;
    // {"enable": bool}. The current value answers ok and changes nothing; a setting that cannot be saved
    // answers the error and keeps lumeno running.
    std::expected<void, std::string> set(const nlohmann::json& request) override;
    std::string name() override;

  private:
    std::shared_mutex lock_;
    nlohmann::json state_;
};
