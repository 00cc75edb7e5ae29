#include "core/settings.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

TEST(Settings, ValueKindsReadAndWrite) {
    struct Case {
        const char* key;
        const char* text;
        bool accepted;
        const char* written;  // formatted after reading
    };
    const Case cases[] = {
        {"player.random", "-1", true, "-1"},
        {"player.random", "7", true, "-1"},
        {"player.random", "True", false, "0"},
        {"audio.mute", "True", true, "-1"},
        {"audio.mute", "0", true, "0"},
        {"config.tool_tips", "0", true, "0"},
        {"config.tool_tips", "-1", true, "1"},
        {"audio.volume", "250", true, "250"},
        {"audio.volume", "12abc", false, "75"},
        {"audio.volume", "", false, "75"},
        {"audio.volume", "99999999999", false, "75"},
        {"player.repeat", "+2", true, "2"},
        {"config.ansi_code_page", "BIG5", true, "BIG5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.text);
        Settings s;
        const SettingField* field = nullptr;
        for (const SettingField& f : settingFields()) {
            if (std::string(f.element) + "." + std::string(f.attribute) == c.key) {
                field = &f;
            }
        }
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(parseSettingValue(*field, c.text, s), c.accepted);
        EXPECT_EQ(formatSettingValue(*field, s), c.written);
    }
}

TEST(Settings, FieldsAreUniqueAndDefaultsMatchTheFile) {
    std::set<std::string> seen;
    for (const SettingField& f : settingFields()) {
        EXPECT_TRUE(seen.insert(std::string(f.element) + "." + std::string(f.attribute)).second);
    }
    const Settings s;
    EXPECT_TRUE(s.shadow);
    EXPECT_EQ(s.volume, 75);
    EXPECT_EQ(s.backLightColor, 5);
    EXPECT_EQ(s.minibarScope, 3);
    EXPECT_EQ(s.minibarTagWidth, 240);
    EXPECT_EQ(s.ansiCodePage, "auto");
    EXPECT_EQ(s.audioSink, "auto");
}

TEST(Settings, CommandLineOverrides) {
    Settings s;
    EXPECT_EQ(applySettingOverride("ansi_code_page=GB18030", s), "");
    EXPECT_EQ(s.ansiCodePage, "GB18030");
    EXPECT_EQ(applySettingOverride("minibar.on=true", s), "");
    EXPECT_TRUE(s.minibarOn);
    EXPECT_EQ(applySettingOverride("random=on", s), "");
    EXPECT_TRUE(s.random);
    EXPECT_NE(applySettingOverride("volume=loud", s), "");
    EXPECT_NE(applySettingOverride("no_such_key=1", s), "");
    EXPECT_NE(applySettingOverride("novalue", s), "");
    EXPECT_EQ(applySettingOverride("audio_sink=", s), "");
    EXPECT_EQ(s.audioSink, "");
}
