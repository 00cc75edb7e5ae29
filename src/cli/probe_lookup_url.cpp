#include "cli/probe.h"
#include "core/i18n.h"
#include "core/settings.h"
#include "musicinfo/lookup_url.h"

// {"url": ...}: the request Lumisto would send for TITLE ARTIST ALBUM, with
// this machine's adapter address unless --mac gives one, to the host of the
// music_info_host setting ("HOST" when it is empty).
ProbeResult probeLookupUrl(const ProbeRequest& request) {
    ProbeResult result;
    std::vector<std::string> values = {request.file};
    std::string mac = lookupMacAddress();
    for (std::size_t i = 0; i < request.extra.size(); ++i) {
        if (request.extra[i] == "--mac" && i + 1 < request.extra.size()) {
            mac = request.extra[++i];
        } else {
            values.push_back(request.extra[i]);
        }
    }
    bool hexMac = mac.size() == 12;
    for (const char c : mac) {
        hexMac = hexMac && ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'));
    }
    if (values.size() != 3 || !hexMac) {
        result.error = trArgs("usage: %1", {"lumisto probe lookup-url TITLE ARTIST ALBUM [--mac HEX12]"}) + " " +
                       tr("(HEX12: 12 lowercase hexadecimal digits)");
        return result;
    }
    const std::string host = settings().musicInfoHost.empty() ? "HOST" : settings().musicInfoHost;
    result.json = {{"url", buildLookupUrl(host, values[0], values[1], values[2], mac)}};
    return result;
}
