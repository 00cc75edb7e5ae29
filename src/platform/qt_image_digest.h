#pragma once

#include <cstddef>
#include <string>

// Lower-case hexadecimal SHA-256 of a block of bytes (Qt's hash).
std::string sha256Hex(const void* data, std::size_t size);
