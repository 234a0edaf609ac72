#pragma once

#include <QString>

// A database address as the host and the application server write it:
// "sqlite:/path/to/file.sqlite" or "postgresql://user:password@host:port/database".
struct DatabaseUrl {
    enum class Kind { SQLite, PostgreSQL };
    Kind kind = Kind::SQLite;
    QString path; // SQLite file
    QString host;
    int port = 5432;
    QString user;
    QString password;
    QString database;

    // Throws std::invalid_argument (Portuguese message) on an address of no known form.
    static DatabaseUrl parse(const QString &url);
    // The address without its password, for the status line and messages.
    QString display() const;
};
