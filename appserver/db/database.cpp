#include "appserver/db/database.h"
#include "appserver/db/sqlutil.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QUrl>

DatabaseError::DatabaseError(const QString &message)
    : std::runtime_error(message.toStdString()) {}

namespace {

const QString sqlitePrefix = QStringLiteral("sqlite:");

QSqlDatabase addConnection(const QString &driver, const QString &connectionName) {
    if (!QSqlDatabase::isDriverAvailable(driver))
        throw DatabaseError(QStringLiteral("Driver de banco de dados %1 não instalado.").arg(driver));
    return QSqlDatabase::addDatabase(driver, connectionName);
}

void openOrThrow(QSqlDatabase &db, const QString &shownName) {
    if (!db.open()) {
        const QString reason = db.lastError().text();
        const QString name = db.connectionName();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
        throw DatabaseError(
            QStringLiteral("Não foi possível abrir o banco de dados %1: %2").arg(shownName, reason));
    }
}

QSqlDatabase openSqlite(const QString &path, const QString &connectionName) {
    if (path.isEmpty())
        throw DatabaseError(QStringLiteral("Endereço de banco SQLite sem caminho de arquivo."));
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSqlDatabase db = addConnection(QStringLiteral("QSQLITE"), connectionName);
    db.setDatabaseName(path);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    openOrThrow(db, path);
    // Referential integrity is off by default in SQLite; WAL lets readers (the host's selection lists)
    // work while a server writes; FULL synchronisation writes the log to disk at every commit, so a
    // committed transaction survives a power cut, not only a crash of the server.
    execSql(db, QStringLiteral("PRAGMA foreign_keys = ON"));
    execSql(db, QStringLiteral("PRAGMA journal_mode = WAL"));
    execSql(db, QStringLiteral("PRAGMA synchronous = FULL"));
    return db;
}

QSqlDatabase openPostgres(const QString &text, const QString &connectionName) {
    const QUrl url(text, QUrl::StrictMode);
    const QString name = url.path().mid(1);
    if (!url.isValid() || url.host().isEmpty() || name.isEmpty() || name.contains(u'/'))
        throw DatabaseError(QStringLiteral("Endereço de banco PostgreSQL inválido: esperado "
                                           "postgresql://usuario:senha@servidor:porta/banco."));
    QSqlDatabase db = addConnection(QStringLiteral("QPSQL"), connectionName);
    db.setHostName(url.host());
    db.setPort(url.port(5432));
    db.setUserName(url.userName(QUrl::FullyDecoded));
    db.setPassword(url.password(QUrl::FullyDecoded));
    db.setDatabaseName(name);
    openOrThrow(db, QStringLiteral("%1:%2/%3").arg(url.host()).arg(url.port(5432)).arg(name));
    execSql(db, QStringLiteral("SET client_min_messages TO WARNING"));
    return db;
}

} // namespace

QSqlDatabase openDatabase(const QString &url, const QString &connectionName) {
    if (url.startsWith(sqlitePrefix))
        return openSqlite(url.mid(sqlitePrefix.size()), connectionName);
    if (url.startsWith(QStringLiteral("postgresql://")) || url.startsWith(QStringLiteral("postgres://")))
        return openPostgres(url, connectionName);
    throw DatabaseError(QStringLiteral("Endereço de banco de dados desconhecido (use sqlite:arquivo ou "
                                       "postgresql://usuario:senha@servidor:porta/banco)."));
}

bool isPostgres(const QSqlDatabase &db) {
    return db.driverName() == QStringLiteral("QPSQL");
}
