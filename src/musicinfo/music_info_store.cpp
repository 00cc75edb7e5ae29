/*
 * Stores a chosen candidate for a track: its database rows, its lyric and its picture files.
 * storeMusicInfo runs storeMusicInfoNow on a detached thread, which writes the album, artist and
 * music rows, then the lyric, then the musicTrack row that links them to the track, and last the
 * pictures. Signals go out once the data they announce can be read. The threads share the download
 * options and the count of running stores, each under its own mutex, and an atomic counter for
 * temporary names.
 */
#include "musicinfo/music_info_store.h"

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>

#include "core/data_folders.h"
#include "core/settings.h"
#include "musicinfo/download_limits.h"
#include "musicinfo/music_info_database.h"
#include "musicinfo/sqlite_connection.h"
#include "musicinfo/track_signals.h"
#include "musicinfo/user_database.h"
#include "net/downloader.h"

namespace {

std::mutex g_optionsLock;
MusicStoreDownloads g_downloads;

std::atomic<unsigned> g_temporaryCounter{0};

std::mutex g_runningLock;
std::condition_variable g_runningChanged;
// Stores begun and not yet finished; read and changed only while g_runningLock is held.
int g_running = 0;

bool downloadFile(const std::string& url, const std::string& target, DownloadLimits limits) {
    // The options are copied for each download, so a change reaches stores already under way. The
    // limits were fixed when the store began, apart from the connect timeout, which is taken from
    // the options below.
    const MusicStoreDownloads options = musicStoreDownloads();
    Downloader downloader;
    downloader.init([](std::int32_t, std::uint32_t, std::uint32_t) { return true; }, 0);
    downloader.attempts = options.attempts;
    downloader.pauseMs = options.pauseMs;
    limits.connectTimeoutMs = options.connectTimeoutMs;
    downloader.limits = limits;
    const bool ok = downloader.download(url, target);
    downloader.close();
    return ok;
}

std::string readFile(const std::string& path) {
    // Binary mode keeps the bytes as downloaded, with no line-end conversion. A file that cannot
    // be opened gives an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A value for an INTEGER column, as the number written in the text; nothing
// when the text is not a number (the statement is then not run, as a
// statement with a malformed literal would fail). A value the service left
// out is stored as NULL: a record without a rate is still a record.
std::optional<SqlValue> number(const std::string& text) {
    if (text.empty()) {
        return SqlValue(nullptr);
    }
    return sqlNumber(text);
}

bool runWithNumbers(SqliteConnection& db, std::string_view sql,
                    std::initializer_list<std::pair<bool, const std::string*>> values) {
    // Each pair: (is a number, text). Builds the bound values in order.
    std::vector<SqlValue> bound;
    // The pairs must stand in the order of the statement's question marks. One text that is not a
    // number ends the call before the database is touched; an empty one is bound as NULL.
    for (const auto& [isNumber, text] : values) {
        if (isNumber) {
            const std::optional<SqlValue> n = number(*text);
            if (!n) {
                return false;
            }
            bound.push_back(*n);
        } else {
            bound.emplace_back(*text);
        }
    }
    return db.run(sql, bound);
}

constexpr bool N = true;   // bound as a number
constexpr bool T = false;  // bound as text

// Writes the lyric row; its new lrc_ID as text, or "0".
std::string insertLyric(const MusicCandidate& c, const std::string& hash, const std::string& text) {
    std::string id = "0";
    SqliteConnection db(musicInfoDatabasePath());
    // Removing the old row of this hash and adding the new one form one transaction, so a reader
    // does not meet the moment between them.
    db.transaction([&] {
        // Lyrics without a hash are not one lyric: keep the other tracks' rows.
        if (!hash.empty()) {
            db.run("DELETE FROM lrc WHERE lrc_hash=?", {hash});
        }
        if (runWithNumbers(
                db,
                "INSERT INTO lrc(lrc_musID, lrc_hash, lrc_length, lrc_editor, lrc_update, lrc_data) "
                "VALUES(?, ?, ?, ?, ?, ?)",
                {{N, &c.id}, {T, &hash}, {N, &c.lrc.length}, {T, &c.lrc.editor}, {T, &c.lrc.update}, {T, &text}})) {
            // The table assigns lrc_ID itself, so it must be read on this same connection directly
            // after the insert.
            id = std::to_string(db.lastInsertRowId());
        }
    });
    return id;
}

// The lyric's new lrc_ID as text, or "0". A lyric that came with the answer
// is stored as a downloaded one would be.
std::string storeLyric(const MusicCandidate& c, const DownloadLimits& limits) {
    // A text that came with the answer wins over the url, and nothing is downloaded for it.
    if (c.lrc.text) {
        const std::string text = filterLyricBytes(*c.lrc.text);
        // An empty text is no lyric: no row is written for it.
        return text.empty() ? "0" : insertLyric(c, c.lrc.hash, text);
    }
    if (c.lrc.url.empty()) {
        return "0";
    }
    const std::string temporary = temporaryFileName("~MUS_LRC", nextTemporaryFileNumber());
    std::string id = "0";
    if (downloadFile(c.lrc.url, temporary, limits)) {
        id = insertLyric(c, lyricHash(c.lrc.url), filterLyricBytes(readFile(temporary)));
    }
    // Runs after a failed download too, so that no partial file stays in the temporary folder.
    removeDownloadFiles(temporary);
    return id;
}

bool fileSizeIs(const std::string& path, const std::string& length) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    // The size is compared as decimal text: "52310" fits only a file of exactly 52310 bytes, and
    // an empty length fits none. A missing file sets the error and counts as different.
    return !error && std::to_string(size) == length;
}

// True when the picture is in place, whether it was already there or has just been downloaded.
bool storePicture(const MusicPicture& picture, bool album, const std::string& owner, const DownloadLimits& limits) {
    if (picture.url.empty()) {
        return false;
    }
    const std::optional<std::string> name = pictureFileName(picture.url);
    if (!name) {
        return false;
    }
    // The file carries the name the database lists it under, so that readers
    // find it on a file system that tells letter cases apart.
    const std::string file = databaseForm(*name);
    const std::string target = (album ? albumPictureFolder() : artistPictureFolder()) + file;
    MusicPictureInfo stored;
    // The download is spared only if the file has the announced size, its row exists and the date
    // is the same. The size comes first, so a missing file costs no database access.
    if (fileSizeIs(target, picture.length) && loadPictureInfo(file, album, stored) && stored.update == picture.update) {
        return true;
    }
    const std::string temporary = temporaryFileName("~MUS_PIC", nextTemporaryFileNumber());
    bool ok = false;
    // The download goes to a temporary file, so a failed one leaves the present picture and its
    // row untouched.
    if (downloadFile(picture.url, temporary, limits)) {
        std::error_code error;
        // A target that does not exist is no failure here: the rename sets the error anew, and its
        // result alone decides. The row is written only after the file has its final name, so it
        // does not list a file that failed to arrive.
        std::filesystem::remove(target, error);
        std::filesystem::rename(temporary, target, error);
        if (!error) {
            SqliteConnection db(musicInfoDatabasePath());
            const std::string type = album ? "al" : "ar";
            const std::string link = databaseForm(picture.link);
            const std::string desc = databaseForm(picture.desc);
            const std::string update = databaseForm(picture.update);
            db.transaction([&] {
                // The old row goes by type and file name, the same key loadPictureInfo reads by,
                // so a replaced picture does not gain a second row.
                db.run("DELETE FROM picture WHERE pic_type=? AND pic_file=?", {type, file});
                runWithNumbers(
                    db,
                    "INSERT INTO picture(pic_ownID, pic_type, pic_file, pic_link, pic_desc, pic_length, "
                    "pic_update) VALUES(?, ?, ?, ?, ?, ?, ?)",
                    {{N, &owner}, {T, &type}, {T, &file}, {T, &link}, {T, &desc}, {N, &picture.length}, {T, &update}});
            });
            ok = true;
        }
    }
    removeDownloadFiles(temporary);
    return ok;
}

}  // namespace

void setMusicStoreDownloads(const MusicStoreDownloads& downloads) {
    std::lock_guard<std::mutex> lock(g_optionsLock);
    g_downloads = downloads;
}

MusicStoreDownloads musicStoreDownloads() {
    std::lock_guard<std::mutex> lock(g_optionsLock);
    return g_downloads;
}

MusicStoreLimits musicStoreLimitsFromSettings() {
    return {downloadLimits(DownloadKind::Lyric, settings()), downloadLimits(DownloadKind::Picture, settings())};
}

void storeMusicInfo(MusicCandidate candidate, std::string_view path, int time_begin) {
    {
        // The count rises on the caller's thread, before the new thread exists. Were it raised
        // inside the thread, waitForMusicInfoStores called right afterwards could still see zero
        // and return too early.
        std::lock_guard<std::mutex> lock(g_runningLock);
        ++g_running;
    }
    // The thread may outlive the caller's buffer, so the path is copied into a string of its own.
    // The settings are also read here, on the caller's thread. The lambda is mutable because the
    // candidate is moved out of it.
    std::thread([candidate = std::move(candidate), owned = std::string(path), time_begin,
                 limits = musicStoreLimitsFromSettings()]() mutable {
        storeMusicInfoNow(std::move(candidate), owned, time_begin, limits);
        // The lock is held through the notification, so a waiter cannot return between the
        // decrement and notify_all.
        std::lock_guard<std::mutex> lock(g_runningLock);
        --g_running;
        g_runningChanged.notify_all();
    }).detach();
}

void waitForMusicInfoStores() {
    std::unique_lock<std::mutex> lock(g_runningLock);
    // Returns at once when nothing is running. The condition is tested again after each wake-up,
    // so one finished store among several does not end the wait.
    g_runningChanged.wait(lock, [] { return g_running == 0; });
}

void storeMusicInfoNow(MusicCandidate c, const std::string& path, int time_begin, const MusicStoreLimits& limits) {
    SqliteConnection db(musicInfoDatabasePath());
    if (!db.isOpen()) {
        return;
    }
    // A missing id becomes "0" rather than NULL. In SQL NULL equals nothing, so the joins in
    // loadTrackInfo would not find the record, and a NULL primary key would make SQLite assign a
    // number the music row does not know.
    for (std::string* id : {&c.al_id, &c.ar_id, &c.id}) {
        if (id->empty()) {
            id->push_back('0');
        }
    }
    // Each record is replaced by deleting its id and inserting it again; without the delete, the
    // insert would fail on the primary key. Columns not named in the insert, such as abm_desc,
    // become NULL.
    runWithNumbers(db, "DELETE FROM album WHERE abm_ID=?", {{N, &c.al_id}});
    runWithNumbers(db, "INSERT INTO album(abm_ID, abm_artID, abm_title, abm_lang, abm_rate) VALUES(?, ?, ?, ?, ?)",
                   {{N, &c.al_id}, {N, &c.ar_id}, {T, &c.album}, {T, &c.al_lang}, {N, &c.al_rate}});
    runWithNumbers(db, "DELETE FROM artist WHERE art_ID=?", {{N, &c.ar_id}});
    runWithNumbers(db, "INSERT INTO artist(art_ID, art_name, art_kind, art_region, art_rate) VALUES(?, ?, ?, ?, ?)",
                   {{N, &c.ar_id}, {T, &c.artist}, {T, &c.ar_kind}, {T, &c.ar_region}, {N, &c.ar_rate}});
    runWithNumbers(db, "DELETE FROM music WHERE mus_ID=?", {{N, &c.id}});
    runWithNumbers(
        db,
        "INSERT INTO music(mus_ID, mus_abmID, mus_artID, mus_title, mus_lang, mus_genre, mus_rate) "
        "VALUES(?, ?, ?, ?, ?, ?, ?)",
        {{N, &c.id}, {N, &c.al_id}, {N, &c.ar_id}, {T, &c.title}, {T, &c.lang}, {T, &c.genre}, {N, &c.rate}});
    // The lyric is stored before the transaction below for two reasons: its new id is needed for
    // mt_lrcID, and insertLyric writes through a connection of its own, which an open write
    // transaction here would lock out.
    const std::string lyricId = storeLyric(c, limits.lyric);
    const std::string form = databaseForm(path);
    const std::string start = std::to_string(time_begin);
    // The track's link changes in one step: a reader finds the old row or the new one, not a track
    // without any. Without a lyric the row is still written, with mt_lrcID 0, so that title, album
    // and artist can be found.
    db.transaction([&] {
        runWithNumbers(db, "DELETE FROM musicTrack WHERE mt_path=? AND mt_start=?", {{T, &form}, {N, &start}});
        runWithNumbers(db, "INSERT INTO musicTrack(mt_lrcID, mt_musID, mt_start, mt_path) VALUES(?, ?, ?, ?)",
                       {{N, &lyricId}, {N, &c.id}, {N, &start}, {T, &form}});
    });

    // Sent after the link is committed, so that whoever reacts by calling loadLyricText finds the
    // text.
    if (lyricId != "0") {
        trackSignals().set(TrackSignals::lyricsReady, path, time_begin);
    }
    // Pictures come last, so their downloads do not hold back the lyric. The owner ids passed on
    // are those the music row carries, by which loadPictureFiles finds the pictures again.
    bool lastStored = false;
    bool anyPicture = false;
    for (const MusicPicture& picture : c.albumPictures) {
        lastStored = storePicture(picture, true, c.al_id, limits.picture);
        anyPicture = true;
    }
    for (const MusicPicture& picture : c.artistPictures) {
        lastStored = storePicture(picture, false, c.ar_id, limits.picture);
        anyPicture = true;
    }
    if (anyPicture && lastStored) {
        trackSignals().set(TrackSignals::infoReady, path, time_begin);
    }
}

std::string lyricHash(std::string_view url) {
    const std::size_t at = url.find("lrcID=");
    // The hash is everything after the six characters of "lrcID=", so "x?lrcID=ab12" gives "ab12".
    // A url without that mark gives an empty hash, which insertLyric does not use to delete rows.
    return at == std::string_view::npos ? std::string() : std::string(url.substr(at + 6));
}

std::string filterLyricBytes(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    for (const char c : bytes) {
        // Where char is signed, bytes from 0x80 up would be negative and fail the test for 32. The
        // cast keeps them, and with them the letters of UTF-8 and other 8-bit encodings.
        const auto b = static_cast<unsigned char>(c);
        if (b >= 32 || b == '\t' || b == '\n' || b == '\r') {
            text.push_back(c);
        }
    }
    return text;
}

std::optional<std::string> pictureFileName(std::string_view url) {
    // A URL that climbs with ".." names some other file than the one its
    // last component suggests; such a URL is not taken.
    const std::string_view path = url.substr(0, url.find_first_of("?#"));
    // Only a whole ".." segment is refused: "/a/../b.jpg" has a separator on both sides of the
    // dots, while "cover..jpg" has none and passes. Backslashes count as separators too, since
    // Windows reads them so.
    for (std::size_t at = path.find(".."); at != std::string_view::npos; at = path.find("..", at + 1)) {
        const bool segmentStart = at == 0 || path[at - 1] == '/' || path[at - 1] == '\\';
        const bool segmentEnd = at + 2 == path.size() || path[at + 2] == '/' || path[at + 2] == '\\';
        if (segmentStart && segmentEnd) {
            return std::nullopt;
        }
    }
    const std::size_t slash = url.rfind('/');
    const std::string name(slash == std::string_view::npos ? url : url.substr(slash + 1));
    // The name is later appended to a folder path, so it must be a plain file name. Windows would
    // read a backslash as a folder separator and a colon as part of a drive or stream name. A url
    // that ends in a slash leaves an empty name and is refused too.
    if (name.empty() || name == "." || name == ".." || name.find('\\') != std::string::npos ||
        name.find(':') != std::string::npos) {
        return std::nullopt;
    }
    return name;
}

unsigned nextTemporaryFileNumber() {
    // fetch_add returns the value before the increment in one atomic step, so stores running side
    // by side get different numbers.
    return g_temporaryCounter.fetch_add(1);
}

std::string temporaryFileName(const char* prefix, unsigned number) {
    char suffix[32];
    // Three digits are the least width, not the greatest: 7 gives ".007.TMP" and 1234 gives
    // ".1234.TMP". The longest 32-bit number still fits the buffer.
    std::snprintf(suffix, sizeof suffix, ".%03u.TMP", number);
    return tempFolder() + prefix + suffix;
}
