/*
 * Checks reading and writing the settings file by going through real files in a temporary folder.
 * Most tests write chosen bytes, load them into a fresh Settings and compare fields; others save
 * and then compare the file's exact bytes or load it again. Together they fix the defaults, the
 * clamping, what happens to a broken file, and that text comes back from a save unchanged.
 */
#include "app/configuration.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/test_support.h"

namespace {

// Writes the text under one fixed name, replacing what an earlier call left there. The settings
// are returned even when loading fails, so a test can check what a failed load leaves in them.
Settings loadFrom(const TempFolder& folder, const std::string& text, bool* loaded = nullptr) {
    const std::string path = folder.file("LUMISTO.CFG");
    writeBytes(path, text);
    Settings s;
    const bool ok = loadConfiguration(s, path);
    if (loaded != nullptr) {
        *loaded = ok;
    }
    return s;
}

}  // namespace

// Each row gives only the fields it is about; the other expected values are the defaults: volume
// 75, not muted, video window locked, automatic selection off.
TEST(Configuration, LoadRules) {
    TempFolder folder;
    struct Case {
        const char* name;
        std::string body;  // inside <lumisto>
        int volume;
        bool mute;
        bool videoLocked;
        bool autoSelect;
    };
    // In the first row the two elements disagree on the lock and the config element wins with 1,
    // yet the selection flag, found only on the player element, is still read from there.
    const Case cases[] = {
        {"config wins over the older player attributes",
         "<player video_window_locked=\"0\" auto_select_download_music_info=\"1\"/><config video_window_locked=\"1\"/>",
         75, false, true, true},
        {"older player attributes alone", "<player video_window_locked=\"0\"/>", 75, false, false, false},
        {"volume above 100", "<audio volume=\"250\"/>", 100, false, true, false},
        {"volume below 0", "<audio volume=\"-5\"/>", 0, false, true, false},
        {"muted with the volume remembered", "<audio mute=\"-1\" volume=\"40\"/>", 40, true, true, false},
        {"mute read as a boolean word", "<audio mute=\"True\"/>", 75, true, true, false},
        {"text that does not convert is ignored", "<audio volume=\"loud\" mute=\"maybe\"/>", 75, false, true, false},
        {"unknown elements and attributes are ignored", "<future x=\"1\"/><audio colour=\"red\" volume=\"9\"/>", 9,
         false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts as the opposite of what is expected, so the check fails if the load result is
        // never handed over.
        bool loaded = false;
        const Settings s = loadFrom(folder, "<?xml version=\"1.0\"?><lumisto>" + c.body + "</lumisto>", &loaded);
        EXPECT_TRUE(loaded);
        EXPECT_EQ(s.volume, c.volume);
        EXPECT_EQ(s.mute, c.mute);
        EXPECT_EQ(s.videoWindowLocked, c.videoLocked);
        EXPECT_EQ(s.autoSelectDownloadMusicInfo, c.autoSelect);
    }
}

TEST(Configuration, BrokenOrMissingFileKeepsDefaults) {
    TempFolder folder;
    bool loaded = true;
    // The volume of 10 stands complete before the break, so finding 75 afterwards proves that
    // nothing from a half-read file is applied.
    const std::string broken = "<?xml version=\"1.0\"?><lumisto><audio volume=\"10\"/><play";
    const Settings s = loadFrom(folder, broken, &loaded);
    EXPECT_FALSE(loaded);
    EXPECT_EQ(s.volume, 75);
    // The broken file is kept aside, and the save at shutdown goes beside it.
    EXPECT_EQ(readBytes(folder.file("LUMISTO.CFG.bad-1")), broken);
    // Saving to the original name must leave the copy that was kept aside untouched.
    ASSERT_TRUE(saveConfiguration(s, folder.file("LUMISTO.CFG")));
    EXPECT_EQ(readBytes(folder.file("LUMISTO.CFG.bad-1")), broken);
    Settings t;
    // A missing file also fails to load, but there is nothing to keep aside, so no copy may
    // appear.
    EXPECT_FALSE(loadConfiguration(t, folder.file("missing.cfg")));
    EXPECT_FALSE(std::filesystem::exists(folder.file("missing.cfg.bad-1")));
}

TEST(Configuration, TextThatIsNotUtf8SurvivesTenRoundsByteForByte) {
    TempFolder folder;
    const std::string path = folder.file("LUMISTO.CFG");
    // A Windows-made file: a GBK folder name written raw in a file that
    // says nothing of its encoding. The volume beside it is not lost.
    writeBytes(path,
               "<?xml version=\"1.0\"?>\n<lumisto>\n\t<audio mute=\"0\" volume=\"12\"/>\n"
               "\t<config ttplayer_folder=\"/home/u/.wine/drive_c/\xC7\xA7\xC7\xA7\"/>\n</lumisto>\n");
    Settings s;
    ASSERT_TRUE(loadConfiguration(s, path));
    EXPECT_EQ(s.volume, 12);
    EXPECT_EQ(s.ttplayerFolder, "/home/u/.wine/drive_c/\xC7\xA7\xC7\xA7");
    // The byte 0xFF cannot occur in UTF-8 and the control character 1 is not allowed in XML 1.0,
    // so neither can be written to the file as plain text. The length 11 is the 9 characters of
    // the address plus these two bytes.
    s.homePage = std::string("http://x/\xFF\x01", 11);
    const Settings first = s;
    // Each round saves what the previous one loaded, so a small change would build up, and
    // compares with the first value so that slow drift is caught as well.
    for (int round = 0; round < 10; ++round) {
        ASSERT_TRUE(saveConfiguration(s, path)) << round;
        Settings back;
        ASSERT_TRUE(loadConfiguration(back, path)) << round;
        EXPECT_EQ(back.volume, 12);
        EXPECT_EQ(back.ttplayerFolder, first.ttplayerFolder) << round;
        EXPECT_EQ(back.homePage, first.homePage) << round;
        s = back;
    }
    // No load along the way may have treated the file as broken.
    EXPECT_FALSE(std::filesystem::exists(path + ".bad-1"));
}

TEST(Configuration, SavesTheSixElementsInOrder) {
    TempFolder folder;
    const std::string path = folder.file("LUMISTO.CFG");
    ASSERT_TRUE(saveConfiguration(Settings(), path));
    // The whole file is compared, including tabs, attribute order and the final newline, so a new
    // attribute or a changed default has to be entered here too.
    EXPECT_EQ(readBytes(path),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<lumisto>\n"
              "\t<player shadow=\"-1\" random=\"0\" repeat=\"0\" listman=\"0\"/>\n"
              "\t<equalizer power=\"-1\" select=\"0\"/>\n"
              "\t<audio mute=\"0\" volume=\"75\"/>\n"
              "\t<config tool_tips=\"1\" topmost_window=\"1\" music_tag_info=\"0\" auto_download_music_info=\"1\" "
              "auto_select_download_music_info=\"0\" video_window_locked=\"1\" ansi_code_page=\"auto\" "
              "music_info_host=\"\" home_page=\"https://lumisto.org/\" audio_sink=\"auto\" ttplayer_folder=\"\" "
              "language=\"auto\" resampler=\"exact\" download_answer_max_bytes=\"4194304\" "
              "download_lyric_max_bytes=\"1048576\" "
              "download_picture_max_bytes=\"16777216\" download_answer_timeout=\"60\" download_lyric_timeout=\"60\" "
              "download_picture_timeout=\"120\" download_min_bytes_per_second=\"256\" download_slow_seconds=\"15\"/>\n"
              "\t<theme window_color=\"0\" back_light_color=\"5\" high_light_color=\"0\"/>\n"
              "\t<minibar x=\"0\" y=\"0\" w=\"0\" h=\"24\" on=\"0\" scope=\"3\" tag_width=\"240\"/>\n"
              "</lumisto>\n");

    // Each changed field differs from the default written above, so one that is not saved or not
    // read shows up as its default, such as volume 75 instead of 40.
    Settings changed;
    changed.random = true;
    changed.repeat = 2;
    changed.mute = true;
    changed.volume = 40;
    // The ampersand has to be escaped in XML and turned back on loading; the space must survive as
    // well.
    changed.ttplayerFolder = "/home/u/.wine/TTPlayer & co";
    changed.minibarOn = true;
    changed.resampler = "high";
    ASSERT_TRUE(saveConfiguration(changed, path));
    // A fresh object, so the values checked can only come from the file.
    Settings back;
    ASSERT_TRUE(loadConfiguration(back, path));
    EXPECT_TRUE(back.random);
    EXPECT_EQ(back.repeat, 2);
    EXPECT_TRUE(back.mute);
    EXPECT_EQ(back.volume, 40);
    EXPECT_EQ(back.ttplayerFolder, "/home/u/.wine/TTPlayer & co");
    EXPECT_TRUE(back.minibarOn);
    EXPECT_EQ(back.resampler, "high");
}
