#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

// The resources built into the executable: "GEARIMG" (the control sheet, RLE),
// "SBTNIMG" (the system-button sheet, RLE), "DEFAULT" (the default cover,
// JPEG) and the application icon as PNGs "APPICON/16" ... "APPICON/256".
// Empty when there is no resource of that name. The bytes live for the whole
// process; any thread may read them.
std::span<const std::uint8_t> findResource(std::string_view name);
