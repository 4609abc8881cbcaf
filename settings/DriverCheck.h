#pragma once
// What the monitor and the settings program share in their driver check at start-up: how often
// and how long to retry opening the driver, and which driver versions will do.
namespace qv {

struct DriverRetry {
    int retries = 2;        // attempts after the first ("Retry" of RETRY)
    unsigned waitMs = 5000; // pause after each failed attempt ("Wait" of RETRY)
};

// The retry settings, their defaults where they cannot be read. A damaged negative wait would be
// a wait of weeks; it counts as none.
DriverRetry ReadDriverRetry();

// Version 1.0 and later.
bool IsUsableDriverVersion(int major, int minor);

} // namespace qv
