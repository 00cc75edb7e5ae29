#pragma once

#include <string>

// Opens a web address in the user's browser (the desktop's handler for
// http and https). False when the address is refused (see below) or the
// desktop could not open it; needs a running window application, and
// returns false without one. Call on the user-interface thread.
bool openUrl(const std::string& url);

// The address `openUrl` would open, fully encoded: surrounding spaces
// removed, "http://" assumed without a scheme. Empty for anything but an
// http or https address with a host: a file: or custom-scheme address
// would make the desktop's opener start whatever local program claims it.
std::string webAddressToOpen(const std::string& url);

// This machine's host name, as "file://HOST/..." URIs from its own file
// managers may name it.
std::string machineHostName();
