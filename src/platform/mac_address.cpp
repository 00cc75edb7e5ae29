/*
 * Lists the entries of /sys/class/net in name order, reads the type and address file of each, and
 * returns the first address that compact accepts. A file that cannot be read gives an empty line,
 * which compact turns into an empty result, so that interface is passed over.
 */
#include "platform/mac_address.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

std::string readLine(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

bool isHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// "aa:bb:cc:dd:ee:ff" -> "aabbccddeeff"; empty when it is not six bytes.
std::string compact(const std::string& address) {
    std::string digits;
    for (std::size_t i = 0; i < address.size(); ++i) {
        const char c = address[i];
        // Indexes 2, 5, 8 and so on must hold the colons, and the others hex digits.
        if (i % 3 == 2) {
            if (c != ':') {
                return {};
            }
        } else if (isHex(c)) {
            digits.push_back(static_cast<char>(c >= 'A' && c <= 'F' ? c - 'A' + 'a' : c));
        } else {
            return {};
        }
    }
    // A longer hardware address, such as one of 20 bytes, gives 40 digits and is refused here.
    return digits.size() == 12 ? digits : std::string();
}

}  // namespace

std::string firstAdapterAddress() {
    constexpr int kLoopbackType = 772;  // ARPHRD_LOOPBACK
    std::vector<std::filesystem::path> interfaces;
    std::error_code error;
    // With an error code, a directory that cannot be opened gives an empty range instead of an
    // exception, and the result is then the twelve zeros.
    for (const auto& entry : std::filesystem::directory_iterator("/sys/class/net", error)) {
        interfaces.push_back(entry.path());
    }
    // Directory order is unspecified; sorting keeps the choice the same from call to call.
    std::sort(interfaces.begin(), interfaces.end());
    for (const auto& interface : interfaces) {
        if (readLine(interface / "type") == std::to_string(kLoopbackType)) {
            continue;
        }
        const std::string address = compact(readLine(interface / "address"));
        if (!address.empty()) {
            return address;
        }
    }
    return "000000000000";
}
