#pragma once

#include <any>

// A UI application: start-up probes it, starts it with its own start record and runs its loop on the
// main thread.
class IUIApp {
  public:
    virtual ~IUIApp() = default;

    // Whether the application can run on this device (its hardware is present).
    virtual bool probe() = 0;
    // Starts the application with the nested InitReso record of its class inside the std::any; false when
    // the record is of another type or the start fails.
    virtual bool init(std::any reso) = 0;
    // The main loop; returns its result once the store key "need_exit" reads "true" or the app gives up.
    virtual int run() = 0;
};
