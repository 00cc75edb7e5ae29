// Compiled catalogues from outside (a damaged installation): the check reads
// only inside the bytes it is given, whatever they claim.
#include "fuzz_target.h"

#include <cstdint>
#include <string_view>

#include "core/catalogue_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    (void)isSoundCatalogue(bytes);
    return 0;
}
