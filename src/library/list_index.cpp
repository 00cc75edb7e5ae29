#include "library/list_index.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <thread>

#include "core/data_folders.h"
#include "core/i18n.h"
#include "io/atomic_file.h"
#include "io/damaged_file.h"
#include "platform/xml_document.h"

namespace {

constexpr const char* kIndexName = "Manage.lst";
// The root is shown, never saved, so it speaks the current language.
constexpr const char* kRootText = trNoop("Media Library");

bool fileExists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

// Only plain names of files in the playlist folder are taken from the
// index, so a damaged or hostile index cannot point outside that folder or
// at the index itself (a list saved there would replace the tree).
bool isListFileName(const std::string& name) {
    return !name.empty() && name.find('/') == std::string::npos && name != "." && name != ".." && name != kIndexName;
}

// A level as written, saturated: blanks, a sign and digits; anything else
// (or nothing) reads as 0.
int parseLevel(const std::string& text) {
    std::size_t i = text.find_first_not_of(" \t\r\n");
    if (i == std::string::npos) {
        return 0;
    }
    const bool negative = text[i] == '-';
    if (text[i] == '-' || text[i] == '+') {
        ++i;
    }
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = std::min<long long>(value * 10 + (text[i] - '0'), 1 << 20);
    }
    return static_cast<int>(negative ? -value : value);
}

}  // namespace

std::string playlistFileNameFor(std::uint32_t milliseconds) {
    char digits[9];
    std::snprintf(digits, sizeof digits, "%08X", milliseconds);
    std::uint32_t hash = 2166136261u;
    for (int i = 0; i < 8; ++i) {
        // UTF-16LE: the ASCII byte, then a zero byte.
        hash = (hash * 16777619u) ^ static_cast<std::uint8_t>(digits[i]);
        hash = (hash * 16777619u) ^ 0u;
    }
    char name[16];
    std::snprintf(name, sizeof name, "%08X.lpl", hash);
    return name;
}

ListIndex::ListIndex() {
    m_entries.push_back({tr(kRootText), "", 0});
}

void ListIndex::load() {
    const std::string path = playlistFolder() + kIndexName;
    if (!loadFile(path)) {
        // The index is written again; what could not be read is kept.
        setAsideDamagedFile(path);
    }
}

bool ListIndex::loadFile(const std::string& path) {
    m_entries.assign(1, {tr(kRootText), "", 0});
    m_editing.clear();
    m_playing.clear();
    XmlDocument document;
    if (!document.load(path)) {
        return false;
    }
    const XmlElement root = document.root();
    if (!root || root.name() != "lumisto_list_manage") {
        return false;
    }
    m_editing = root.attribute("editing").value_or("");
    m_playing = root.attribute("playing").value_or("");
    if (!isListFileName(m_editing)) {
        m_editing.clear();
    }
    if (!isListFileName(m_playing)) {
        m_playing.clear();
    }
    // A file named twice would be one list shown twice, and deleting one
    // entry would delete the other's file: only its first entry is kept.
    std::set<std::string> files;
    for (const XmlElement& element : document.selectNodes("lumisto_list_manage/list")) {
        ListEntry entry;
        entry.text = element.exactAttribute("text").value_or("");
        entry.file = element.attribute("path").value_or("");
        if (!entry.file.empty() && (!isListFileName(entry.file) || !files.insert(entry.file).second)) {
            continue;
        }
        entry.level = parseLevel(element.attribute("level").value_or(""));
        m_entries.push_back(std::move(entry));
    }
    repairLevels(m_entries);
    return true;
}

bool ListIndex::save() const {
    XmlDocument document;
    document.create();
    document.appendProcessingInstruction("xml", "version=\"1.0\" encoding=\"UTF-8\"");
    XmlElement root = document.appendRoot("lumisto_list_manage");
    root.setAttribute("editing", m_editing);
    root.setAttribute("playing", m_playing);
    for (std::size_t i = 1; i < m_entries.size(); ++i) {
        root.appendText("\n\t");
        XmlElement list = root.appendElement("list");
        list.setExactAttribute("text", m_entries[i].text);
        if (!m_entries[i].file.empty()) {
            list.setAttribute("path", m_entries[i].file);
        }
        list.setIntAttribute("level", m_entries[i].level);
    }
    root.appendText("\n");
    return document.save(playlistFolder() + kIndexName);
}

std::string ListIndex::playingListPath() const {
    if (m_playing.empty()) {
        return {};
    }
    const std::string path = playlistFolder() + m_playing;
    return fileExists(path) ? path : std::string();
}

std::string ListIndex::newPlaylistFile(const MillisecondClock& clock) const {
    // A name already taken waits for the next millisecond; the count moves
    // on even when the clock does not, so a stalled clock cannot hang here.
    std::uint32_t ms = clock.nowMs();
    std::string name = playlistFileNameFor(ms);
    while (fileExists(playlistFolder() + name)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ms = std::max(clock.nowMs(), ms + 1);
        name = playlistFileNameFor(ms);
    }
    return writeFileAtomically(playlistFolder() + name, "") ? name : std::string();
}

int ListIndex::insertEntry(int parent, ListEntry entry, std::vector<int>* mapping) {
    entry.text = limitEntryText(entry.text);
    return insertLastChild(m_entries, parent, std::move(entry), mapping);
}

std::vector<int> ListIndex::moveEntry(int from, int onto) {
    return moveSubtree(m_entries, from, onto);
}

ListTree ListIndex::removeEntry(int index, std::vector<int>& mapping) {
    return removeSubtree(m_entries, index, mapping);
}

bool ListIndex::renameEntry(int index, const std::string& text) {
    if (index <= 0 || index >= static_cast<int>(m_entries.size()) || text.empty()) {
        return false;
    }
    m_entries[static_cast<std::size_t>(index)].text = limitEntryText(text);
    return true;
}

int ListIndex::findEntry(const std::string& file) const {
    if (file.empty()) {
        return -1;
    }
    for (std::size_t i = 1; i < m_entries.size(); ++i) {
        if (m_entries[i].file == file) {
            return static_cast<int>(i);
        }
    }
    return -1;
}
