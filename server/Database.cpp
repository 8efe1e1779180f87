#include "server/Database.h"

#include <fcntl.h>
#include <sched.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace gameserver {

namespace {

[[noreturn]] void fail(sqlite3* db, std::string_view what) {
    throw DatabaseError(std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "out of memory"));
}

sqlite3_vfs* systemVfs = nullptr;

// A reader that meets a commit in progress tries again after "sleeping" a microsecond or a few
// dozen; the system's sleep makes that a twentieth of a millisecond or more. Giving the core away
// serves the same purpose without the wait. Longer sleeps (the busy handler's) stay sleeps.
int shortSleep(sqlite3_vfs*, int microseconds) {
    if (microseconds < 100) {
        sched_yield();
        return microseconds;
    }
    return systemVfs->xSleep(systemVfs, microseconds);
}

// The system's VFS with that one change, registered once.
const char* serverVfs() {
    static sqlite3_vfs vfs = [] {
        systemVfs = sqlite3_vfs_find(nullptr);
        sqlite3_vfs copy = *systemVfs;
        copy.zName = "gameserver";
        copy.xSleep = shortSleep;
        return copy;
    }();
    static const bool registered = sqlite3_vfs_register(&vfs, 0) == SQLITE_OK;
    return registered ? vfs.zName : nullptr;
}

// The database holds every device id, and a device id is a player's whole login secret: its files are
// its user's alone. A new database is made 0600 whatever the umask (its log and shared memory, made by
// SQLite later, take the database's mode); an existing one made with wider modes is narrowed.
void keepPrivate(const std::string& path) {
    if (path.empty() || path == ":memory:" || path.starts_with("file:")) return;
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::fchmod(fd, 0600);
        ::close(fd);
    }
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        std::string file = path + suffix;
        struct stat st {};
        if (::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 077) != 0)
            ::chmod(file.c_str(), st.st_mode & 07700);
    }
}

}  // namespace

Database::Database(const std::string& path, Durability durability) : path_(path) {
    keepPrivate(path);
    // One thread at a time per connection: SQLite's own per-connection mutex is not needed.
    int rc = sqlite3_open_v2(path.c_str(), &db_,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, serverVfs());
    if (rc != SQLITE_OK) {
        std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        db_ = nullptr;
        throw DatabaseError("cannot open database " + path + ": " + message);
    }
    // The server's own writers take turns before they reach SQLite; this only covers other processes
    // (the admin commands) holding the write lock for a moment.
    sqlite3_busy_timeout(db_, 3000);
    try {
        exec("PRAGMA journal_mode = WAL");
        exec(durability == Durability::Full ? "PRAGMA synchronous = FULL" : "PRAGMA synchronous = NORMAL");
        exec("PRAGMA foreign_keys = ON");
        // A log that grew under load is cut back once it has been copied into the database.
        exec("PRAGMA journal_size_limit = 67108864");
    } catch (...) {
        sqlite3_close(db_);
        throw;
    }
}

Database::~Database() {
    for (auto& [sql, list] : cache_) {
        for (auto& c : list)
            sqlite3_finalize(c->stmt);
    }
    sqlite3_close(db_);
}

void Database::exec(std::string_view sql) {
    std::string text(sql);
    char* error = nullptr;
    if (sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        throw DatabaseError(message);
    }
}

void Database::run(std::string_view sql) {
    Statement s(*this, sql);
    s.run();
}

int Database::changes() const {
    return sqlite3_changes(db_);
}

bool Database::inAutocommit() const {
    return sqlite3_get_autocommit(db_) != 0;
}

void Database::requireWrite() const {
    if (readOnly_) throw NeedsWriteTransaction();
}

Database::Cached* Database::acquire(std::string_view sql) {
    auto it = cache_.find(sql);
    if (it == cache_.end())
        it = cache_.emplace(std::string(sql), std::vector<std::unique_ptr<Cached>>{}).first;
    for (auto& c : it->second) {
        if (!c->inUse) {
            c->inUse = true;
            return c.get();
        }
    }
    // Only a statement still running (a nested use of the same SQL) needs a second copy.
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt,
                           nullptr) != SQLITE_OK)
        fail(db_, "prepare");
    it->second.push_back(std::make_unique<Cached>(Cached{stmt, true}));
    return it->second.back().get();
}

void Database::release(Cached* cached) {
    sqlite3_reset(cached->stmt);
    sqlite3_clear_bindings(cached->stmt);
    cached->inUse = false;
}

Statement::Statement(Database& db, std::string_view sql)
    : db_(db), cached_(db.acquire(sql)), stmt_(cached_->stmt) {}

Statement::~Statement() {
    db_.release(cached_);
}

Statement& Statement::bind(int index, std::string_view text) {
    // An empty view may have no data at all, which SQLite would store as NULL.
    if (sqlite3_bind_text(stmt_, index, text.data() ? text.data() : "", static_cast<int>(text.size()),
                          SQLITE_TRANSIENT) != SQLITE_OK)
        fail(db_.handle(), "bind");
    return *this;
}

Statement& Statement::bind(int index, std::int64_t number) {
    if (sqlite3_bind_int64(stmt_, index, number) != SQLITE_OK) fail(db_.handle(), "bind");
    return *this;
}

Statement& Statement::bindNull(int index) {
    if (sqlite3_bind_null(stmt_, index) != SQLITE_OK) fail(db_.handle(), "bind");
    return *this;
}

Statement& Statement::bind(int index, std::optional<std::int64_t> number) {
    return number ? bind(index, *number) : bindNull(index);
}

bool Statement::step() {
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    fail(db_.handle(), "step");
}

void Statement::run() {
    while (step()) {
    }
}

std::string Statement::text(int column) const {
    const unsigned char* p = sqlite3_column_text(stmt_, column);
    int n = sqlite3_column_bytes(stmt_, column);
    return p ? std::string(reinterpret_cast<const char*>(p), static_cast<std::size_t>(n)) : std::string();
}

std::int64_t Statement::integer(int column) const {
    return sqlite3_column_int64(stmt_, column);
}

bool Statement::isNull(int column) const {
    return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

std::optional<std::int64_t> Statement::optionalInteger(int column) const {
    if (isNull(column)) return std::nullopt;
    return integer(column);
}

Transaction::Transaction(Database& db, TransactionKind kind) : db_(db) {
    db_.run(kind == TransactionKind::Read ? "BEGIN" : "BEGIN IMMEDIATE");
    db_.readOnly_ = kind == TransactionKind::Read;
}

Transaction::~Transaction() {
    db_.readOnly_ = false;
    if (open_) {
        try {
            db_.run("ROLLBACK");
        } catch (const DatabaseError&) {
            // Nothing more can be done; SQLite rolls back an unfinished transaction on close anyway.
        }
    }
}

void Transaction::commit() {
    db_.run("COMMIT");
    open_ = false;
    db_.readOnly_ = false;
}

}  // namespace gameserver
