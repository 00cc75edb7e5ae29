/*
 * Runs SQL over short-lived SQLite connections and converts text to numbers for its callers. The
 * constructor opens the file and fixes how long that connection waits for locks; execute() and
 * run() then send statements, whose prepare, step and exec codes pass through note(). On the
 * user-interface thread note() also maintains a process-wide flag that shortens the wait of
 * connections made later. A write outside a transaction gets its own, while one inside
 * transaction() joins the open one. setAsideUnreadableDatabase() belongs before the first
 * connection that should create or use the file.
 */
#include "musicinfo/sqlite_connection.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <sqlite3.h>

#include "core/diag_log.h"
#include "io/damaged_file.h"

namespace {

// Each thread starts unmarked, so a background thread keeps the 5000 ms wait unless it marks
// itself.
thread_local bool t_interactive = false;
// Set when a wait of the user-interface thread ran out; cleared when one of
// its statements finds the database free.
std::atomic<bool> g_interactiveGaveUp{false};

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Only text beginning with exactly "SELECT" counts as a read; lower case or a leading space makes
// run() take the write lock for it.
bool changesData(std::string_view sql) {
    return sql.rfind("SELECT", 0) != 0;
}

}  // namespace

void SqliteConnection::setInteractiveThread(bool interactive) {
    t_interactive = interactive;
}

int SqliteConnection::busyTimeoutForThisThread() {
    if (!t_interactive) {
        return kBusyTimeoutMs;
    }
    // Read once per connection, by the constructor: a connection already open keeps its timeout
    // when the flag changes. With 0, a locked database answers SQLITE_BUSY at once.
    return g_interactiveGaveUp ? 0 : kInteractiveBusyTimeoutMs;
}

SqliteConnection::SqliteConnection(const std::string& path) : m_path(path) {
    sqlite3* db = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails, so it must be closed here;
        // closing null does nothing. m_db stays null, which the other methods test before using
        // it.
        sqlite3_close(db);
        return;
    }
    sqlite3_busy_timeout(db, busyTimeoutForThisThread());
    m_db = db;
}

int SqliteConnection::note(int result) {
    m_lastResult = result;
    if (!t_interactive) {
        return result;
    }
    // The low byte is the primary code, so extended busy codes count as well: 517 & 0xFF is 5,
    // SQLITE_BUSY.
    if ((result & 0xFF) == SQLITE_BUSY) {
        // exchange() returns the old value, so the message is logged once until a success clears
        // the flag.
        if (!g_interactiveGaveUp.exchange(true)) {
            logMessage("%s is held by another program; going on without it\n", m_path.c_str());
        }
    } else if (result == SQLITE_OK || result == SQLITE_DONE || result == SQLITE_ROW) {
        g_interactiveGaveUp = false;
    }
    return result;
}

SqliteConnection::~SqliteConnection() {
    if (m_db != nullptr) {
        sqlite3_close(m_db);
    }
}

bool SqliteConnection::execute(const char* sql) {
    return m_db != nullptr && note(sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr)) == SQLITE_OK;
}

bool SqliteConnection::run(std::string_view sql, const std::vector<SqlValue>& values,
                           const std::function<bool(const SqlRow&)>& onRow) {
    if (m_db == nullptr) {
        return false;
    }
    // SQLite does not nest BEGIN: with autocommit off a transaction is already open, and the
    // statement is committed or undone with it.
    if (!changesData(sql) || !sqlite3_get_autocommit(m_db)) {
        return runPrepared(sql, values, onRow);
    }
    // Taking the write lock first means waiting for other writers up front;
    // a plain statement could find the lock taken half-way and fail at once.
    if (!execute("BEGIN IMMEDIATE")) {
        return false;
    }
    const bool ok = runPrepared(sql, values, onRow);
    // lastResult() then holds the code of this COMMIT or ROLLBACK, not the statement's. A COMMIT
    // that finds the file busy leaves the transaction open, so it is rolled back to free the lock.
    if (!execute(ok ? "COMMIT" : "ROLLBACK")) {
        execute("ROLLBACK");
        return false;
    }
    return ok;
}

bool SqliteConnection::runPrepared(std::string_view sql, const std::vector<SqlValue>& values,
                                   const std::function<bool(const SqlRow&)>& onRow) {
    sqlite3_stmt* statement = nullptr;
    if (note(sqlite3_prepare_v2(m_db, sql.data(), static_cast<int>(sql.size()), &statement, nullptr)) != SQLITE_OK) {
        sqlite3_finalize(statement);
        return false;
    }
    int index = 1;
    bool bound = true;
    for (const SqlValue& value : values) {
        int rc = SQLITE_OK;
        switch (value.kind) {
        case SqlValue::Kind::Integer:
            rc = sqlite3_bind_int64(statement, index, value.integer);
            break;
        case SqlValue::Kind::Real:
            rc = sqlite3_bind_double(statement, index, value.real);
            break;
        case SqlValue::Kind::Text:
            rc = sqlite3_bind_text(statement, index, value.text.data(), static_cast<int>(value.text.size()),
                                   SQLITE_TRANSIENT);
            break;
        case SqlValue::Kind::Null:
            rc = sqlite3_bind_null(statement, index);
            break;
        }
        bound = bound && rc == SQLITE_OK;
        ++index;
    }
    if (!bound) {
        sqlite3_finalize(statement);
        return false;
    }
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        if (!onRow) {
            continue;
        }
        SqlRow row;
        const int columns = sqlite3_column_count(statement);
        for (int c = 0; c < columns; ++c) {
            // The text is fetched before its byte count, because fetching may convert the value
            // and change its length. A null pointer stands for SQL NULL, while an empty text stays
            // an empty string.
            const unsigned char* text = sqlite3_column_text(statement, c);
            if (text == nullptr) {
                row.emplace_back(std::nullopt);
            } else {
                row.emplace_back(std::string(reinterpret_cast<const char*>(text),
                                             static_cast<std::size_t>(sqlite3_column_bytes(statement, c))));
            }
        }
        if (!onRow(row)) {
            // Stopping on the callback's request counts as success, just like reaching the last
            // row.
            rc = SQLITE_DONE;
            break;
        }
    }
    sqlite3_finalize(statement);
    note(rc);
    return rc == SQLITE_DONE;
}

void setAsideUnreadableDatabase(const std::string& path) {
    // A file that is not a database at all is set aside before SQLite opens
    // it, so nothing touches the journal beside it.
    if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
        char head[16] = {};
        const std::size_t got = std::fread(head, 1, sizeof head, file);
        std::fclose(file);
        // The 15 characters and the literal's closing zero make up the 16 bytes compared. A
        // missing or empty file passes on to SQLite, which treats an empty one as a new database;
        // 1 to 15 bytes cannot hold the header.
        if (got > 0 && (got < sizeof head || std::memcmp(head, "SQLite format 3", sizeof head) != 0)) {
            setAsideDamagedFile(path, {"-journal", "-wal", "-shm"});
            return;
        }
    }
    int result = SQLITE_OK;
    {
        SqliteConnection db(path);
        if (!db.isOpen()) {
            return;
        }
        db.run("SELECT count(*) FROM sqlite_master", {});
        // The SELECT forces SQLite to read the file, since opening alone may not reveal damage.
        // The code is copied out so that the connection is closed before the file is moved.
        result = db.lastResult() & 0xFF;
    }
    if (result == SQLITE_NOTADB || result == SQLITE_CORRUPT) {
        setAsideDamagedFile(path, {"-journal", "-wal", "-shm"});
    }
}

bool SqliteConnection::transaction(const std::function<void()>& body) {
    if (m_db == nullptr) {
        return false;
    }
    if (!sqlite3_get_autocommit(m_db) || !execute("BEGIN IMMEDIATE")) {
        // Still every statement runs, each on its own.
        body();
        return false;
    }
    body();
    if (!execute("COMMIT")) {
        execute("ROLLBACK");
        return false;
    }
    return true;
}

std::int64_t SqliteConnection::lastInsertRowId() const {
    return m_db != nullptr ? sqlite3_last_insert_rowid(m_db) : 0;
}

std::optional<SqlValue> sqlNumber(std::string_view text) {
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        ++i;
    }
    const std::size_t digitsStart = i;
    while (i < text.size() && isDigit(text[i])) {
        ++i;
    }
    bool integer = true;
    // Digits on both sides of the point are summed, so "5." and ".5" pass while "." and "-" do
    // not. "-12.5e3" counts three and gives the real -12500; "12abc" fails at the final length
    // check.
    std::size_t digits = i - digitsStart;
    if (i < text.size() && text[i] == '.') {
        integer = false;
        ++i;
        const std::size_t fractionStart = i;
        while (i < text.size() && isDigit(text[i])) {
            ++i;
        }
        digits += i - fractionStart;
    }
    if (digits == 0) {
        return std::nullopt;
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        integer = false;
        ++i;
        if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
            ++i;
        }
        const std::size_t exponentStart = i;
        while (i < text.size() && isDigit(text[i])) {
            ++i;
        }
        if (i == exponentStart) {
            return std::nullopt;
        }
    }
    if (i != text.size()) {
        return std::nullopt;
    }
    const std::string copy(text);
    if (integer) {
        errno = 0;
        const long long value = std::strtoll(copy.c_str(), nullptr, 10);
        // "9223372036854775808" is one above the 64-bit maximum, so strtoll sets errno and the
        // text is converted as a real below.
        if (errno == 0) {
            return SqlValue(static_cast<std::int64_t>(value));
        }
    }
    return SqlValue(std::strtod(copy.c_str(), nullptr));
}

int leadingInt(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r')) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    long long value = 0;
    for (; i < text.size() && isDigit(text[i]); ++i) {
        value = value * 10 + (text[i] - '0');
        // Capping at 2147483648 on every digit keeps the multiplication from overflowing, yet
        // leaves room for INT_MIN: "-2147483648" comes back exact, and "99999999999" ends as
        // INT_MAX.
        if (value > static_cast<long long>(INT_MAX) + 1) {
            value = static_cast<long long>(INT_MAX) + 1;
        }
    }
    value = negative ? -value : value;
    if (value > INT_MAX) {
        return INT_MAX;
    }
    return static_cast<int>(value < INT_MIN ? INT_MIN : value);
}
