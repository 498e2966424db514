#pragma once

// A device function or service that the settings pages switch on and off. Each family (USB::IDev,
// HDMI::IDev, SSH::IDev, MDNS::IDev) names this one interface.
class ISwitchableDev {
  public:
    virtual ~ISwitchableDev() = default;
    virtual bool is_enabled() = 0;
    virtual bool enable() = 0;
    virtual bool disable() = 0;
};
