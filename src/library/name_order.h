#pragma once

#include <string_view>

// The order a file manager shows the names of a folder in, which is what a
// user expects a folder of tracks to play in ("2 Song" before "10 Song",
// "abc" beside "ABC", "Äpfel" among the a's):
// - letters compare without regard to case, and Latin letters with accents
//   compare as their base letter (the accent decides only a tie);
// - a run of ASCII digits compares by its value, whatever its leading zeros;
// - bytes that are not UTF-8 compare after every character, by value;
// - names equal by these rules are ordered by their raw bytes, so the order
//   is total and a listing never depends on the order the disk returned.
// Negative, zero or positive, as a < b, a == b (same bytes), a > b.
int compareNamesForListing(std::string_view a, std::string_view b);

inline bool nameListsBefore(std::string_view a, std::string_view b) {
    return compareNamesForListing(a, b) < 0;
}
