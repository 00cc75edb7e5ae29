/*
 * Loads an XML document, runs one path selection on it and lists the matching elements as JSON.
 * Argument count, readability and well-formedness are checked in that order, and each failure
 * returns early. A selection that finds nothing gives an empty list, not an error.
 */
#include "cli/probe.h"
#include "core/i18n.h"
#include "platform/xml_document.h"

// {"nodes": [{"name", "attributes": [[name, value], ...]}]}: what selecting
// PATH finds, attributes in document order.
ProbeResult probeXml(const ProbeRequest& request) {
    ProbeResult result;
    if (request.extra.size() != 1) {
        result.error = trArgs("usage: %1", {"lumisto probe xml FILE PATH"});
        return result;
    }
    if (!probeFileReadable(request, result)) {
        return result;
    }
    XmlDocument document;
    if (!document.load(request.file)) {
        result.error = trArgs("\"%1\" is not a well-formed XML document", {request.file});
        return result;
    }
    nlohmann::json nodes = nlohmann::json::array();
    for (const XmlElement& element : document.selectNodes(request.extra[0])) {
        nlohmann::json attributes = nlohmann::json::array();
        for (const auto& [name, value] : element.attributes()) {
            // nlohmann::json sorts object keys by default, so pairs in an array are what keeps the
            // order.
            attributes.push_back({name, value});
        }
        nodes.push_back({{"name", element.name()}, {"attributes", attributes}});
    }
    result.json = {{"nodes", nodes}};
    return result;
}
