// XML documents from outside: load, select, read every attribute and text.
#include "fuzz_target.h"

#include <cstdint>
#include <string_view>

#include "platform/xml_document.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    XmlDocument document;
    if (!document.loadFromMemory(std::string_view(reinterpret_cast<const char*>(data), size))) {
        return 0;
    }
    // The root's name comes from the input, so the selection path below varies with it: a root
    // named "a" selects "a/track".
    const XmlElement root = document.root();
    for (const XmlElement& child : root.childElements()) {
        // Each name listed is looked up again, so listing and lookup by name both run.
        for (const auto& attribute : child.attributes()) {
            (void)child.attribute(attribute.first);
        }
        (void)child.text();
    }
    (void)document.selectNodes(root.name() + "/track");
    (void)document.serialize();
    return 0;
}
