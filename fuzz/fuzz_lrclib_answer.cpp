// LRCLIB answers from outside: read them into candidates, score them and make
// the automatic choice, as the lookup does with a downloaded answer. Every
// candidate must carry a lyric within the limit, and the choice must be one
// of them.
#include "fuzz_target.h"

#include <cstdint>
#include <string_view>

#include "musicinfo/candidate_choice.h"
#include "musicinfo/lrclib_answer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const LrclibAnswerLimits limits{4096, 16};
    const LrclibAnswer answer = readLrclibAnswer(std::string_view(reinterpret_cast<const char*>(data), size), limits);
    if (answer.candidates.size() > limits.maxCandidates || (!answer.readable && !answer.candidates.empty()) ||
        answer.notes.size() > 22) {
        __builtin_trap();
    }
    const LookupQuery query{"Nocturne", "Rose & Thorn", "Night Songs", 227};
    for (const MusicCandidate& c : answer.candidates) {
        if (!c.lrc.text || c.lrc.text->empty() || c.lrc.text->size() > limits.maxLyricBytes || c.id.empty() ||
            c.id[0] != '-' || c.lrc.hash.rfind("lrclib:", 0) != 0) {
            __builtin_trap();
        }
        (void)candidateScore(c, query);
    }
    const int choice = chooseCandidate(answer.candidates, query, true, "/fuzz.mp3", -1);
    if (choice < -1 || choice >= static_cast<int>(answer.candidates.size()) ||
        (choice == -1) != answer.candidates.empty()) {
        __builtin_trap();
    }
    return 0;
}
