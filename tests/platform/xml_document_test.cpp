/*
 * Exercises XmlDocument and XmlElement from both ends: text or files go in through
 * loadFromMemory() and load(), or a tree is built with create(), appendRoot() and the element
 * setters, and the result is read back by path, by attribute or as serialized text. Where a tree
 * is built, create() comes first and further elements hang off the returned root. Tests that need
 * files on disk keep them in a TempFolder of their own.
 */
#include "platform/xml_document.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "support/test_support.h"

TEST(XmlDocument, SelectsByPathWithAttributesInOrder) {
    XmlDocument doc;
    ASSERT_TRUE(doc.loadFromMemory(
        "<?xml version=\"1.0\"?>\n<lumisto_playlist><track path=\"/a.mp3\" time=\"4294967295\" title=\"\"/>"
        "<other><track path=\"/nested\"/></other><track path=\"/b&amp;c.mp3\"/></lumisto_playlist>"));
    // The path starts with the root's own name and steps through direct children, so the track
    // nested under "other" is not among the two results.
    const auto tracks = doc.selectNodes("lumisto_playlist/track");
    ASSERT_EQ(tracks.size(), 2u);
    EXPECT_EQ(tracks[0].attributes(), (std::vector<std::pair<std::string, std::string>>{
                                          {"path", "/a.mp3"}, {"time", "4294967295"}, {"title", ""}}));
    // An attribute written as "" is present with an empty value, while a missing one gives
    // nullopt, so callers can tell the two apart.
    EXPECT_EQ(tracks[0].attribute("title"), std::optional<std::string>(""));
    EXPECT_EQ(tracks[0].attribute("artist"), std::nullopt);
    EXPECT_EQ(tracks[1].attribute("path"), "/b&c.mp3");
    EXPECT_EQ(doc.selectSingleNode("lumisto_playlist/other/track").attribute("path"), "/nested");
    EXPECT_FALSE(doc.selectSingleNode("lumisto/player"));
    EXPECT_TRUE(doc.selectNodes("wrong_root/track").empty());
}

TEST(XmlDocument, LoadFailures) {
    TempFolder folder;
    // One document object is reused for all the failing loads. root() has to test false after each
    // bad file, so that no half-parsed tree stays behind.
    XmlDocument doc;
    EXPECT_FALSE(doc.load(folder.file("missing.xml")));
    const struct {
        const char* name;
        const char* text;
    } cases[] = {{"unclosed", "<a><b></a>"}, {"empty", ""}, {"text only", "hello"}, {"two roots", "<a/><b/>"}};
    for (const auto& c : cases) {
        const std::string path = folder.file("bad.xml");
        writeBytes(path, c.text);
        EXPECT_FALSE(doc.load(path)) << c.name;
        EXPECT_FALSE(doc.root()) << c.name;
    }
}

TEST(XmlDocument, WritesDeclarationElementsTextAndAttributesAsBuilt) {
    TempFolder folder;
    XmlDocument doc;
    ASSERT_TRUE(doc.create());
    doc.appendProcessingInstruction("xml", "version=\"1.0\" encoding=\"UTF-8\"");
    XmlElement root = doc.appendRoot("lumisto");
    // The line breaks and the tab inside the root come from these text nodes. serialize() itself
    // adds just the newline after the declaration and the one after the root's end tag.
    root.appendText("\n\t");
    XmlElement player = root.appendElement("player");
    player.setFlagAttribute("shadow", true);
    player.setFlagAttribute("random", false);
    player.setIntAttribute("repeat", 4294967295LL);
    player.setAttribute("title", "R&B <\"中\">");
    player.setAttribute("shadow", "0");  // replaced in place, order kept
    root.appendText("\n");
    const std::string expected =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<lumisto>\n\t<player shadow=\"0\" random=\"0\" "
        "repeat=\"4294967295\" title=\"R&amp;B &lt;&quot;中&quot;&gt;\"/>\n</lumisto>\n";
    EXPECT_EQ(doc.serialize(), expected);

    const std::string path = folder.file("LUMISTO.CFG");
    ASSERT_TRUE(doc.save(path));
    EXPECT_EQ(readBytes(path), expected);
    XmlDocument back;
    ASSERT_TRUE(back.load(path));
    EXPECT_EQ(back.selectSingleNode("lumisto/player").attribute("title"), "R&B <\"中\">");
}

TEST(XmlDocument, ReadsDeclaredEncodings) {
    TempFolder folder;
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        // 中文 in GBK, and a GBK-only character (U+7E8A) in a file that claims GB2312.
        {"gbk", "<?xml version=\"1.0\" encoding=\"GBK\"?><ttp><list name=\"\xD6\xD0\xCE\xC4\"/></ttp>"},
        {"gb2312 holding gbk", "<?xml version='1.0' encoding='gb2312'?><ttp><list name=\"\xD6\xD0\xCE\xC4\"/></ttp>"},
        {"utf-16le with mark",
         [] {
             const std::u16string text = u"<?xml version=\"1.0\" encoding=\"UTF-16\"?><ttp><list name=\"中文\"/></ttp>";
             // FF FE is the little-endian byte order mark. The loop then puts the low byte of each
             // unit first, so '<' becomes 3C 00. A std::string can hold those zero bytes.
             std::string bytes = "\xFF\xFE";
             for (char16_t u : text) {
                 bytes.push_back(static_cast<char>(u & 0xFF));
                 bytes.push_back(static_cast<char>(u >> 8));
             }
             return bytes;
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.file("enc.xml");
        writeBytes(path, c.bytes);
        XmlDocument doc;
        ASSERT_TRUE(doc.load(path));
        EXPECT_EQ(doc.selectSingleNode("ttp/list").attribute("name"), "中文");
    }
    XmlDocument doc;
    // The second byte, 6B, lies below A1, where GB2312 has no two-byte characters, so the text has
    // to be decoded with the larger GBK set despite its declaration.
    ASSERT_TRUE(doc.loadFromMemory("<?xml version=\"1.0\" encoding=\"GB2312\"?><t a=\"\xC0\x6B\"/>"));
    EXPECT_EQ(doc.root().attribute("a"), "\xE7\xBA\x8A");  // U+7E8A, outside GB2312
}

TEST(XmlDocument, NeverReadsExternalEntitiesOrDtds) {
    TempFolder folder;
    const std::string secret = folder.file("secret.txt");
    writeBytes(secret, "TOP-SECRET-TEXT");
    const std::string docs[] = {
        "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY x SYSTEM \"file://" + secret + "\">]><r a=\"b\">&x;</r>",
        "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY x SYSTEM \"" + secret + "\">]><r>&x;<c>&x;</c></r>",
        "<?xml version=\"1.0\"?><!DOCTYPE r SYSTEM \"" + secret + "\"><r/>",
        "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY % p SYSTEM \"" + secret + "\"> %p;]><r/>",
    };
    for (const std::string& text : docs) {
        XmlDocument doc;
        if (!doc.loadFromMemory(text)) {
            continue;  // refusing the document is as good as not reading the file
        }
        EXPECT_EQ(doc.serialize().find("TOP-SECRET"), std::string::npos) << text;
        EXPECT_EQ(doc.root().text().find("TOP-SECRET"), std::string::npos) << text;
        for (const XmlElement& child : doc.root().childElements()) {
            EXPECT_EQ(child.text().find("TOP-SECRET"), std::string::npos) << text;
        }
    }
}

TEST(XmlDocument, BillionLaughsStaysSmallAndFast) {
    std::string text = "<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol \"lol\">";
    text += "<!ENTITY lol1 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">";
    // Each level holds ten references to the one below, so lol9 stands for 10^9 copies of "lol",
    // about 3 GB if fully expanded.
    for (int i = 2; i <= 9; ++i) {
        text += "<!ENTITY lol" + std::to_string(i) + " \"";
        for (int k = 0; k < 10; ++k) {
            text += "&lol" + std::to_string(i - 1) + ";";
        }
        text += "\">";
    }
    text += "]><lolz a=\"&lol9;\">&lol9;<b c=\"&lol9;\">&lol9;</b></lolz>";
    XmlDocument doc;
    if (doc.loadFromMemory(text)) {
        EXPECT_LT(doc.root().text().size(), 1000u);
        EXPECT_LT(doc.root().attribute("a").value_or("").size(), 1000u);
        EXPECT_LT(doc.selectSingleNode("lolz/b").attribute("c").value_or("").size(), 1000u);
        EXPECT_LT(doc.serialize().size(), 10000u);
    }
}

TEST(XmlDocument, WritesOnlyWhatXmlCarriesAndReadsStrayBytes) {
    XmlDocument doc;
    doc.create();
    XmlElement root = doc.appendRoot("r");
    root.setAttribute("plain", "bad\xFF");
    // The explicit length keeps the zero byte and the b after it; a plain C string would end after
    // two bytes.
    root.setAttribute("control", std::string("a\x01\0b", 4));
    // This value holds a raw FF and also the genuine character U+EFFF, which is what an escaped FF
    // looks like. The exact setter has to keep the two apart so that both come back unchanged.
    root.setExactAttribute("exact", "bad\xFF\xEE\xBF\xBF");
    root.appendText("text\xFE");
    const std::string written = doc.serialize();
    XmlDocument back;
    ASSERT_TRUE(back.loadFromMemory(written)) << written;
    // A byte that is not valid UTF-8 is stored as the character U+EF00 plus the byte: FF becomes
    // U+EFFF (EE BF BF) and FE becomes U+EFFE (EE BF BE). attribute() and text() show that
    // character, while exactAttribute() turns it back into the byte.
    EXPECT_EQ(back.root().attribute("plain"), "bad\xEE\xBF\xBF");
    EXPECT_EQ(back.root().exactAttribute("plain"), "bad\xFF");
    EXPECT_EQ(back.root().exactAttribute("control"), std::string("a\x01\0b", 4));
    EXPECT_EQ(back.root().exactAttribute("exact"), "bad\xFF\xEE\xBF\xBF");
    EXPECT_EQ(back.root().text(), "text\xEE\xBF\xBE");

    // A UTF-8 document with raw bytes that are not UTF-8 (an earlier writer's
    // names) reads, each such byte as its escape; one that declares another
    // encoding is read in that encoding, and real damage still fails.
    const struct {
        const char* name;
        std::string text;
        // nullopt marks a document that must fail to load; otherwise this is what exactAttribute()
        // must return. B8 E8 comes back untouched from a UTF-8 document, but as U+6B4C from one
        // declared GBK.
        std::optional<std::string> exact;
    } cases[] = {
        {"undeclared", "<r a=\"x\xFFy\"/>", "x\xFFy"},
        {"declared UTF-8", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><r a=\"\xB8\xE8\"/>", "\xB8\xE8"},
        {"declared GBK", "<?xml version=\"1.0\" encoding=\"GBK\"?><r a=\"\xB8\xE8\"/>", "\xE6\xAD\x8C"},
        {"stray byte and broken", "<r a=\"\xFF\"><s></r>", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        XmlDocument d;
        ASSERT_EQ(d.loadFromMemory(c.text), c.exact.has_value());
        if (c.exact) {
            EXPECT_EQ(d.root().exactAttribute("a"), c.exact);
        }
    }
}
