#include "core/i18n.h"

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "core/catalogue_check.h"
#include "support/test_support.h"

namespace {

// The environment gettext reads, set for one test and put back at its end
// (with the language and the messages locale of before).
class ScopedEnvironment {
public:
    static constexpr const char* kNames[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG", "LUMISTO_LOCALE_DIR"};

    ScopedEnvironment() : m_language(currentLanguage()), m_locale(std::setlocale(LC_MESSAGES, nullptr)) {
        for (int i = 0; i < 5; ++i) {
            if (const char* value = std::getenv(kNames[i])) {
                m_saved[i] = value;
            }
        }
    }
    ~ScopedEnvironment() {
        for (int i = 0; i < 5; ++i) {
            set(kNames[i], m_saved[i]);
        }
        std::setlocale(LC_MESSAGES, m_locale.c_str());
        setLanguage(m_language);
    }
    static void set(const char* name, const std::optional<std::string>& value) {
        if (value) {
            ::setenv(name, value->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    }
    // LANGUAGE, LC_ALL, LC_MESSAGES, LANG; empty means unset.
    static void use(const std::string (&values)[4]) {
        for (int i = 0; i < 4; ++i) {
            set(kNames[i], values[i].empty() ? std::nullopt : std::optional<std::string>(values[i]));
        }
    }

private:
    std::string m_language;
    std::string m_locale;
    std::optional<std::string> m_saved[5];
};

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

// The whole way from the setting to a Chinese text out of the compiled
// catalogue, on environments that give gettext no help (the C locale, an
// English desktop, a locale that is not installed), and again after the
// locale was reset the way a Qt application object resets it.
TEST(Language, TheCatalogueSpeaksOnAnyEnvironment) {
    const std::string environments[][4] = {
        {"", "", "", ""},           {"", "C", "", ""},           {"", "", "", "C"}, {"", "", "", "en_US.UTF-8"},
        {"fr:de", "", "", "POSIX"}, {"", "", "", "zh_CN.UTF-8"},
    };
    for (const auto& environment : environments) {
        ScopedEnvironment saved;
        ScopedEnvironment::use(environment);
        std::setlocale(LC_MESSAGES, "C");
        setLanguage("zh_CN");
        const std::string where = environment[0] + "/" + environment[1] + "/" + environment[3];
        EXPECT_EQ(currentLanguage(), "zh_CN") << where;
        // A desktop's own locale is left to the programs it starts.
        if (environment[3].find('_') != std::string::npos) {
            EXPECT_EQ(std::getenv("LC_MESSAGES"), nullptr) << where;
        }
        EXPECT_STREQ(tr("Stop"), "停止") << where;
        std::setlocale(LC_ALL, "");
        EXPECT_STREQ(tr("Repeat the list"), "全部循环") << where << " after setlocale(LC_ALL, \"\")";
        EXPECT_EQ(trArgs("skipped: %1", {"/a.flac"}), "跳过: /a.flac") << where;
        setLanguage("en");
        EXPECT_STREQ(tr("Stop"), "Stop") << where;
        EXPECT_STREQ(tr("A text no catalogue has"), "A text no catalogue has");
    }
}

TEST(Language, UnknownOrEndlessLanguagesGiveEnglish) {
    std::string endless;
    for (int i = 0; i < 10000; ++i) {
        endless += "xx_YY:";
    }
    const std::string environments[][4] = {
        {endless, "", "", "de_DE.UTF-8"},
        {"klingon", "", "", "tlh_XX.UTF-8"},
        {"", "", "fr_FR.UTF-8", ""},
    };
    for (const auto& environment : environments) {
        ScopedEnvironment saved;
        ScopedEnvironment::use(environment);
        setLanguage("auto");
        EXPECT_EQ(currentLanguage(), "en") << environment[3];
        EXPECT_STREQ(tr("Stop"), "Stop") << environment[3];
    }
}

// A catalogue cut short or damaged (a broken installation) shows the
// English texts: gettext would read past the file's end.
TEST(Language, ADamagedCatalogueShowsTheEnglishText) {
    const std::string mo = readBytes(std::string(LUMISTO_BINARY_DIR) + "/locale/zh_CN/LC_MESSAGES/lumisto.mo");
    ASSERT_GT(mo.size(), 100u);
    std::string farOffset = mo;  // the first translation's offset points far beyond the end
    const auto translations = static_cast<std::size_t>(static_cast<unsigned char>(mo[16])) |
                              static_cast<std::size_t>(static_cast<unsigned char>(mo[17])) << 8;
    farOffset.replace(translations + 4, 4, "\x00\xff\xff\x7f", 4);
    struct Case {
        std::string name;
        std::string bytes;
        bool translated;
    };
    const Case cases[] = {
        {"whole", mo, true},
        {"empty", "", false},
        {"magic only", mo.substr(0, 4), false},
        {"header only", mo.substr(0, 28), false},
        {"half", mo.substr(0, mo.size() / 2), false},
        {"last byte missing", mo.substr(0, mo.size() - 1), false},
        {"offset outside", farOffset, false},
        {"not a catalogue", std::string(mo.size(), 'x'), false},
    };
    EXPECT_TRUE(isSoundCatalogue(readBytes(sourcePath("fuzz/corpus/catalogue/small_big_endian.mo"))));
    TempFolder folder;
    for (const Case& c : cases) {
        ScopedEnvironment saved;
        // A folder per case: gettext keeps a catalogue it has read.
        const std::filesystem::path root = folder.path() / std::to_string(&c - cases);
        std::filesystem::create_directories(root / "zh_CN/LC_MESSAGES");
        writeBytes((root / "zh_CN/LC_MESSAGES/lumisto.mo").string(), c.bytes);
        ::setenv("LUMISTO_LOCALE_DIR", root.c_str(), 1);
        setLanguage("zh_CN");
        EXPECT_EQ(currentLanguage(), c.translated ? "zh_CN" : "en") << c.name;
        EXPECT_STREQ(tr("Stop"), c.translated ? "停止" : "Stop") << c.name;
        EXPECT_STREQ(tr("usage: %1"), c.translated ? "用法: %1" : "usage: %1") << c.name;
    }
    ScopedEnvironment saved;
    ::setenv("LUMISTO_LOCALE_DIR", (folder.path() / "missing").c_str(), 1);
    setLanguage("zh_CN");
    EXPECT_STREQ(tr("Stop"), "Stop");
}

}  // namespace
