/*
 * Checks the order in which names are listed, by sorting shuffled names with nameListsBefore and
 * then comparing each pair with compareNamesForListing. The two must agree, and the three-way
 * result must be a proper ordering.
 */
#include "library/name_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

TEST(NameOrder, SortsAsAFileManagerShowsAFolder) {
    struct Case {
        const char* name;
        std::vector<std::string> shuffled;
        std::vector<std::string> sorted;
    };
    // Names that are otherwise equal are told apart by their bytes: "002 x" and "02 x" both count
    // as 2, and '0' sorts before '2'. The huge numbers do not fit 64 bits, so digit runs cannot be
    // compared as built-in integers.
    const Case cases[] = {
        {"digit runs by value", {"a10", "a2", "a1"}, {"a1", "a2", "a10"}},
        {"case ignored, ties by bytes", {"b", "a2", "A1", "a10", "B"}, {"A1", "a2", "a10", "B", "b"}},
        {"leading zeros", {"10 x", "02 x", "1 x", "002 x"}, {"1 x", "002 x", "02 x", "10 x"}},
        {"accented letters beside their base",
         {"b", "Äpfel", "apfel", "Zebra", "éa"},
         {"apfel", "Äpfel", "b", "éa", "Zebra"}},
        {"a bare letter before a longer name", {"A1", "Ä", "a"}, {"a", "Ä", "A1"}},
        {"digits before letters, after spaces", {"a b", "a1", "ab"}, {"a b", "a1", "ab"}},
        {"bytes that are not UTF-8 last",
         {"\xff.mp3", "z.mp3", "\xc3(.mp3", "\xe4\xb8\xad.mp3"},
         {"z.mp3", "\xe4\xb8\xad.mp3", "\xc3(.mp3", "\xff.mp3"}},
        {"Cyrillic and Greek without case",
         {"Яблоко", "арбуз", "Ωmega", "αlpha"},
         {"αlpha", "Ωmega", "арбуз", "Яблоко"}},
        {"huge numbers",
         {"99999999999999999999999", "100000000000000000000000", "2"},
         {"2", "99999999999999999999999", "100000000000000000000000"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> names = c.shuffled;
        // std::sort is not stable, so "B" and "b" land in a fixed order only because the
        // comparison never calls different names equal.
        std::sort(names.begin(), names.end(), nameListsBefore);
        EXPECT_EQ(names, c.sorted) << c.name;
        // Every pair agrees with its reverse, and only equal bytes compare equal.
        for (const std::string& a : c.sorted) {
            for (const std::string& b : c.sorted) {
                const int ab = compareNamesForListing(a, b);
                EXPECT_EQ(ab == 0, a == b) << c.name << ": " << a << " / " << b;
                // Swapping the arguments must flip the sign; std::sort has undefined behaviour
                // with an inconsistent comparison.
                EXPECT_EQ(ab<0, compareNamesForListing(b, a)> 0) << c.name << ": " << a << " / " << b;
            }
        }
    }
}
