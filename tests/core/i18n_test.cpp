#include "core/i18n.h"

#include <string>

#include <gtest/gtest.h>

namespace {

TEST(Language, SettingAndEnvironmentChooseTheCatalogue) {
    struct Case {
        const char* setting;
        std::string env[4];  // LANGUAGE, LC_ALL, LC_MESSAGES, LANG
        const char* expected;
    };
    const std::string longList = [] {
        std::string s;
        for (int i = 0; i < 10000; ++i) {
            s += "xx_YY:";
        }
        return s + "zh_CN";
    }();
    const Case cases[] = {
        {"zh_CN", {"", "", "", ""}, "zh_CN"},
        {"en", {"zh_CN", "", "", "zh_CN.UTF-8"}, "en"},
        {"fr", {"", "", "", ""}, "en"},  // no catalogue: English
        {"zh_TW", {"", "", "", ""}, "zh_CN"},
        {"auto", {"", "", "", "zh_CN.UTF-8"}, "zh_CN"},
        {"auto", {"", "", "", "zh_SG.GB18030"}, "zh_CN"},
        {"auto", {"", "", "", "zh_HK.UTF-8"}, "zh_CN"},
        {"auto", {"", "", "", "de_DE.UTF-8"}, "en"},
        {"auto", {"", "de_DE.UTF-8", "", "zh_CN.UTF-8"}, "en"},  // LC_ALL before LANG
        {"auto", {"", "", "zh_CN.UTF-8", "en_GB.UTF-8"}, "zh_CN"},
        {"auto", {"de:zh_CN", "", "", "fr_FR.UTF-8"}, "zh_CN"},  // the first entry with a catalogue
        {"auto", {"en:zh_CN", "", "", "zh_CN.UTF-8"}, "en"},
        {"auto", {"zh_CN", "", "", "C"}, "en"},  // LANGUAGE is ignored under the C locale
        {"auto", {"zh_CN", "", "", ""}, "en"},
        {"auto", {"klingon", "", "", "xx_YY.UTF-8"}, "en"},
        {"auto", {longList, "", "", "zh_CN.UTF-8"}, "zh_CN"},  // not read to its end, the locale decides
        {"", {"", "", "", "zh_CN.UTF-8"}, "zh_CN"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(resolveLanguage(c.setting, c.env), c.expected)
            << c.setting << " / " << c.env[0].substr(0, 20) << " / " << c.env[3];
    }
}

TEST(Language, PlacesAreFilledWithoutPrintf) {
    struct Case {
        const char* text;
        std::string expected;
    };
    const Case cases[] = {
        {"%1 of %2", "a of b"},   {"%2 before %1", "b before a"},       {"100%% sure %1", "100% sure a"},
        {"%3 stays", "%3 stays"}, {"%s and %d stay", "%s and %d stay"}, {"trailing %", "trailing %"},
    };
    const std::string saved = currentLanguage();
    setLanguage("en");
    for (const Case& c : cases) {
        EXPECT_EQ(trArgs(c.text, {"a", "b"}), c.expected) << c.text;
    }
    setLanguage(saved);
}

}  // namespace
