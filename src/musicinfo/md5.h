#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// The MD5 message digest of RFC 1321.
std::array<std::uint8_t, 16> md5(std::string_view bytes);
// The digest as 32 lowercase hexadecimal digits.
std::string md5Hex(std::string_view bytes);
