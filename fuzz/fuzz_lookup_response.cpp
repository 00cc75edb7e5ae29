// Service responses from outside: parse, build candidates, score them and
// make the automatic choice, as the lookup does with a downloaded answer.
#include "fuzz_target.h"

#include <cstdint>
#include <string_view>

#include "musicinfo/candidate_choice.h"
#include "musicinfo/lookup_response.h"
#include "musicinfo/music_info_store.h"
#include "platform/xml_document.h"

// Input that does not load as XML ends the run normally, since the steps after it need a parsed
// document.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    XmlDocument document;
    if (!document.loadFromMemory(std::string_view(reinterpret_cast<const char*>(data), size))) {
        return 0;
    }
    const std::vector<MusicCandidate> candidates = lookupCandidates(document);
    const LookupQuery query{"Hello World", "O'Brien", "First Light"};
    // The results are dropped: these calls run so that a crash or sanitizer report can show up on
    // odd titles, links and picture lists.
    for (const MusicCandidate& c : candidates) {
        (void)candidateScore(c, query);
        (void)similarity(c.title, c.artist);
        (void)lyricHash(c.lrc.url);
        for (const MusicPicture& p : c.albumPictures) {
            (void)pictureFileName(p.url);
        }
    }
    // The choice is -1 exactly when there are no candidates. With three candidates, 0, 1 and 2
    // pass, while -1 and 3 trap.
    const int choice = chooseCandidate(candidates, query, true, "/fuzz.mp3", -1);
    if (choice < -1 || choice >= static_cast<int>(candidates.size()) || (choice == -1) != candidates.empty()) {
        __builtin_trap();
    }
    return 0;
}
