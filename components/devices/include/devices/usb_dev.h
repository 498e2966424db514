#pragma once

#include "devices/switchable_dev.h"

// The USB gadget's functions. HID is always on and U-disk always off; the panel display and NCM are
// switched through marker files under /boot and a restart of the gadget script. All operations run on
// the caller's thread and wait for the script; none reports a failure, the next is_enabled shows the
// state that resulted.
namespace USB {

using IDev = ISwitchableDev;

class HID final : public IDev {
  public:
    bool is_enabled() override;
    bool enable() override;
    bool disable() override;
};

class UDisk final : public IDev {
  public:
    bool is_enabled() override;
    bool enable() override;
    bool disable() override;
};

// Marker "/boot/usb.udisp"; the gadget is restarted only when the marker changed.
class Panel final : public IDev {
  public:
    bool is_enabled() override;
    bool enable() override;
    bool disable() override;
};

// Marker "/boot/usb.ncm"; enable and disable always touch or remove it and restart the gadget.
class NCM final : public IDev {
  public:
    bool is_enabled() override;
    bool enable() override;
    bool disable() override;
};

struct Devices {
    HID hid;
    UDisk udisk;
    Panel panel;
    NCM ncm;

    // Asks each function in member order; true when the panel display or NCM is on.
    bool refresh();
};

Devices& devices();

// Whether the appliance runs its gadget with HID alone ("/dev/shm/tmp/hid_only"), so that the other
// functions cannot be switched.
bool is_hid_only();

}  // namespace USB
