#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct sqlite3;

// A value bound to a statement parameter. Values never become part of the
// statement text, so quotes or other SQL in them are only data.
struct SqlValue {
    enum class Kind { Null, Integer, Real, Text };

    SqlValue() = default;
    SqlValue(std::nullptr_t) {}
    SqlValue(std::int64_t value) : kind(Kind::Integer), integer(value) {}
    SqlValue(double value) : kind(Kind::Real), real(value) {}
    SqlValue(std::string value) : kind(Kind::Text), text(std::move(value)) {}

    Kind kind = Kind::Null;
    std::int64_t integer = 0;
    double real = 0;
    std::string text;
};

// One result row: each column as the text SQLite gives for it, or nothing
// for NULL. Text columns come back byte for byte.
using SqlRow = std::vector<std::optional<std::string>>;

// One connection to a database file, opened for one operation and closed when
// the object goes. Waits up to a few seconds for other connections (other
// threads, other processes) that hold the file, so that concurrent writers do
// not lose statements to "database is locked". Used by one thread.
//
// The user-interface thread must not freeze behind another program that
// holds a database: there a connection waits at most 1 s, and once such a
// wait ran out, connections of that thread do not wait at all (their reads
// find nothing, as for an unknown track) until a statement finds the
// database free again. The first wait that runs out is logged.
class SqliteConnection {
public:
    static constexpr int kBusyTimeoutMs = 5000;
    static constexpr int kInteractiveBusyTimeoutMs = 1000;

    // Marks the calling thread as the user-interface thread.
    static void setInteractiveThread(bool interactive);
    // How long a connection made now on the calling thread waits, in ms.
    static int busyTimeoutForThisThread();

    explicit SqliteConnection(const std::string& path);
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    bool isOpen() const { return m_db != nullptr; }

    // Runs a statement without parameters (schema statements).
    bool execute(const char* sql);

    // Prepares `sql`, binds `values` to its parameters 1..n in order and
    // steps it to the end, handing every row to `onRow` (which returns false
    // to stop). A statement that changes data runs as its own immediate
    // transaction, so a writer waits for the file instead of failing half-way.
    // False when the statement fails.
    bool run(std::string_view sql, const std::vector<SqlValue>& values,
             const std::function<bool(const SqlRow&)>& onRow = {});

    // Runs `body` as one immediate transaction, so that a delete and the
    // insert that replaces the row are never interleaved with another
    // connection's pair. A statement failing inside does not undo the others.
    bool transaction(const std::function<void()>& body);

    std::int64_t lastInsertRowId() const;

    // The result code of the last statement (SQLITE_OK, SQLITE_BUSY, ...).
    int lastResult() const { return m_lastResult; }

private:
    int note(int result);
    bool runPrepared(std::string_view sql, const std::vector<SqlValue>& values,
                     const std::function<bool(const SqlRow&)>& onRow);

    sqlite3* m_db = nullptr;
    std::string m_path;
    int m_lastResult = 0;
};

// A database file that SQLite cannot read as a database (damaged, or some
// other file under its name) is set aside with its journal, as
// "NAME.bad-N" and "NAME.bad-N-journal" (io/damaged_file.h), so a new one
// can be made in its place: a stale journal beside a new database would be
// rolled back into it. A database another program holds is left alone.
void setAsideUnreadableDatabase(const std::string& path);

// A number as an SQL literal would give it: an optional sign, decimal digits,
// an optional fraction and exponent. Integers come back as integers (as a
// real when too large for 64 bits), fractions as reals; any other text
// (empty included) as nothing.
std::optional<SqlValue> sqlNumber(std::string_view text);

// The text's leading integer (optional sign, then digits; 0 when there are
// none), clamped to the range of `int`.
int leadingInt(std::string_view text);
