// Names and text that are not UTF-8 in Lumisto's own XML files: whatever the
// bytes, the document written is well-formed and reads back the same bytes.
#include "fuzz_target.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "io/exact_text.h"
#include "platform/xml_document.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    if (bytesFromExactText(exactTextForm(bytes)) != bytes) {
        __builtin_trap();
    }
    XmlDocument document;
    document.create();
    document.appendProcessingInstruction("xml", "version=\"1.0\" encoding=\"UTF-8\"");
    XmlElement root = document.appendRoot("lumisto_playlist");
    root.appendText("\n\t");
    XmlElement track = root.appendElement("track");
    track.setExactAttribute("path", bytes);
    track.setAttribute("title", bytes);
    root.appendText(bytes);
    const std::string written = document.serialize();

    XmlDocument back;
    if (!back.loadFromMemory(written)) {
        __builtin_trap();  // what Lumisto writes, it reads
    }
    const XmlElement read = back.selectSingleNode("lumisto_playlist/track");
    if (read.exactAttribute("path") != bytes || read.attribute("title") != xmlSafeText(bytes)) {
        __builtin_trap();
    }
    // The same bytes raw in a document (an earlier writer's): read or refused,
    // never more than that.
    XmlDocument raw;
    if (raw.loadFromMemory("<r a=\"" + bytes + "\"/>")) {
        (void)raw.root().exactAttribute("a");
    }
    return 0;
}
