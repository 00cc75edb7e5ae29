#pragma once

#include <string>

// The hardware address of the first network interface that is not a loopback
// interface, in the order of the interface names, as twelve lowercase
// hexadecimal digits; "000000000000" when there is none. Interfaces without
// a six-byte address (tunnels) are passed over. Reads the system each call.
std::string firstAdapterAddress();
