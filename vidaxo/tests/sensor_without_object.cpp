// A sensor module that exports no sensor object.

extern "C" {
__attribute__((visibility("default"))) int sensor_module_version = 1;
}
