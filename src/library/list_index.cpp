#include "library/list_index.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "core/data_folders.h"
#include "core/i18n.h"
#include "io/atomic_file.h"
#include "io/damaged_file.h"
#include "platform/xml_document.h"

namespace {

constexpr const char* kIndexName = "Manage.lst";
// The root is shown, never saved, so it speaks the current language; a new
// list's name is translated once and then kept as the index stores it.
constexpr const char* kRootText = trNoop("Media Library");
constexpr const char* kUntitled = trNoop("Untitled Playlist");

bool fileExists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

// Only names of the form the lists are given are taken from the index, so a
// damaged or hostile index cannot point outside the playlist folder.
bool isListFileName(const std::string& name) {
    return !name.empty() && name.find('/') == std::string::npos && name != "." && name != "..";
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
    for (const XmlElement& element : document.selectNodes("lumisto_list_manage/list")) {
        ListEntry entry;
        entry.text = element.exactAttribute("text").value_or("");
        entry.file = element.attribute("path").value_or("");
        if (!entry.file.empty() && !isListFileName(entry.file)) {
            continue;
        }
        const std::string level = element.attribute("level").value_or("0");
        entry.level = std::max(1, std::atoi(level.c_str()));
        m_entries.push_back(std::move(entry));
    }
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

std::string ListIndex::createPlaylist(const std::string& text, const MillisecondClock& clock) {
    // A name already taken waits for the next millisecond; the count moves
    // on even when the clock does not, so a stalled clock cannot hang here.
    std::uint32_t ms = clock.nowMs();
    std::string name = playlistFileNameFor(ms);
    while (fileExists(playlistFolder() + name)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ms = std::max(clock.nowMs(), ms + 1);
        name = playlistFileNameFor(ms);
    }
    if (!writeFileAtomically(playlistFolder() + name, "")) {
        return {};
    }
    m_entries.push_back({text, name, 1});
    return name;
}

std::string ListIndex::ensurePlayingList(const MillisecondClock& clock) {
    std::string path = playingListPath();
    if (!path.empty()) {
        return path;
    }
    const std::string name = createPlaylist(tr(kUntitled), clock);
    if (name.empty()) {
        return {};
    }
    m_playing = name;
    if (m_editing.empty()) {
        m_editing = name;
    }
    save();
    return playlistFolder() + name;
}
