#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace gameserver {

// A storage failure: the call that met it is rolled back and answered with a server fault.
class DatabaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A write was attempted inside a read transaction; the caller runs the call again as a write.
class NeedsWriteTransaction : public std::runtime_error {
public:
    NeedsWriteTransaction() : std::runtime_error("a write inside a read transaction") {}
};

// How far a commit is flushed: Normal survives the process being killed (the WAL is written before
// COMMIT returns); Full also survives a power loss, at the price of one disk flush per write.
enum class Durability { Normal, Full };

// One SQLite connection, used by one thread at a time. Statements are prepared once and kept for the
// connection's life; SQL text is only ever built from the constant names of this program's own tables
// and columns.
class Database {
public:
    explicit Database(const std::string& path, Durability durability = Durability::Normal);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Runs constant SQL without values (schema, pragmas).
    void exec(std::string_view sql);
    // Rows changed by the last statement.
    int changes() const;
    sqlite3* handle() const { return db_; }
    const std::string& path() const { return path_; }

    // Inside a transaction begun as a read, a write throws NeedsWriteTransaction.
    void requireWrite() const;
    // True when no transaction is open (SQLite ends one on its own after some failures).
    bool inAutocommit() const;

private:
    friend class Statement;
    friend class Transaction;
    struct Cached {
        sqlite3_stmt* stmt = nullptr;
        bool inUse = false;
    };
    Cached* acquire(std::string_view sql);
    void release(Cached* cached);
    void run(std::string_view sql);

    sqlite3* db_ = nullptr;
    std::string path_;
    bool readOnly_ = false;
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, std::vector<std::unique_ptr<Cached>>, Hash, std::equal_to<>> cache_;
};

// A prepared statement borrowed from its connection's cache for one use; reset when it goes.
class Statement {
public:
    Statement(Database& db, std::string_view sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Binds by position from 1; returns *this so that binds chain.
    Statement& bind(int index, std::string_view text);
    Statement& bind(int index, std::int64_t number);
    Statement& bindNull(int index);
    // NULL when there is none.
    Statement& bind(int index, std::optional<std::int64_t> number);

    // True while a row is available.
    bool step();
    // Runs a statement that returns no rows.
    void run();
    std::string text(int column) const;
    std::int64_t integer(int column) const;
    bool isNull(int column) const;
    // nullopt for NULL.
    std::optional<std::int64_t> optionalInteger(int column) const;

private:
    Database& db_;
    Database::Cached* cached_;
    sqlite3_stmt* stmt_;
};

enum class TransactionKind {
    Read,   // BEGIN: a snapshot that never blocks and is never blocked by writers
    Write,  // BEGIN IMMEDIATE: takes the write lock at once
};

// Begins on construction; rolls back unless commit() was called.
class Transaction {
public:
    explicit Transaction(Database& db, TransactionKind kind = TransactionKind::Write);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    Database& db_;
    bool open_ = true;
};

}  // namespace gameserver
