#include "cli/probe.h"
#include "core/i18n.h"
#include "musicinfo/candidate_choice.h"
#include "musicinfo/lookup_response.h"
#include "platform/xml_document.h"

// {"candidates": [...], "automatic": index}: the candidates of a saved
// service response in order with their scores against TITLE ARTIST ALBUM,
// and the one the automatic choice takes (-1 for none).
ProbeResult probeCandidates(const ProbeRequest& request) {
    ProbeResult result;
    if (request.extra.size() != 3) {
        result.error = trArgs("usage: %1", {"lumisto probe candidates RESPONSE.xml TITLE ARTIST ALBUM"});
        return result;
    }
    if (!probeFileReadable(request, result)) {
        return result;
    }
    XmlDocument document;
    std::vector<MusicCandidate> candidates;
    if (document.load(request.file)) {
        candidates = lookupCandidates(document);
    }
    const LookupQuery query{request.extra[0], request.extra[1], request.extra[2]};
    nlohmann::json list = nlohmann::json::array();
    for (const MusicCandidate& c : candidates) {
        list.push_back({{"id", c.id},
                        {"title", c.title},
                        {"artist", c.artist},
                        {"album", c.album},
                        {"lrc_url", c.lrc.url},
                        {"lrc_length", c.lrc.length},
                        {"score", candidateScore(c, query)}});
    }
    result.json = {{"candidates", list}, {"automatic", chooseCandidate(candidates, query, true, request.file, -1)}};
    return result;
}
