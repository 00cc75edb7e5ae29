/*
 * Checks which texts are accepted as web addresses and the normal form they take; an empty result
 * means refusal.
 */
#include "platform/desktop_services.h"

#include <gtest/gtest.h>

namespace {

// The accepted rows show a missing scheme filled in as http, scheme and host put in lower case, a
// space escaped and a Chinese host turned into its ASCII form.
TEST(WebAddress, OnlyWebAddressesAreOpened) {
    const struct {
        const char* input;
        const char* expected;  // empty: refused
    } cases[] = {
        {"https://lumisto.example.org/", "https://lumisto.example.org/"},
        {"  lumisto.example.org/home  ", "http://lumisto.example.org/home"},
        {"HTTP://Example.ORG/a b", "http://example.org/a%20b"},
        {"http://例子.测试/", "http://xn--fsqu00a.xn--0zwm56d/"},
        {"", ""},
        {"file:///etc/passwd", ""},
        {"/usr/bin/xterm", ""},
        {"javascript:alert(1)", ""},
        {"x-scheme-handler:run", ""},
        {"http://", ""},
    };
    for (const auto& row : cases) {
        EXPECT_EQ(webAddressToOpen(row.input), row.expected) << row.input;
    }
}

TEST(WebAddress, NothingOpensWithoutAWindowApplication) {
    EXPECT_FALSE(openUrl("https://lumisto.example.org/"));
}

}  // namespace
