#pragma once

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <stdexcept>

// A database that cannot be opened, migrated or read as expected.
class DatabaseError : public std::runtime_error {
public:
    explicit DatabaseError(const QString &message);
    QString message() const { return QString::fromUtf8(what()); }
};

// Opens "sqlite:/path/file.sqlite" (the file is created when missing) or
// "postgresql://user:password@host:port/dbname" under the given Qt connection name.
// Throws DatabaseError with a readable reason.
QSqlDatabase openDatabase(const QString &url, const QString &connectionName);

// True for a PostgreSQL connection, false for SQLite: the few statements that differ ask this.
bool isPostgres(const QSqlDatabase &db);

// Brings the schema to the newest version. Each migration runs in its own transaction and is recorded
// in SCHEMA_VERSION, so running it again does nothing; concurrent servers wait for each other.
void migrate(QSqlDatabase &db);
int schemaVersion(QSqlDatabase &db);

// Fills an empty database with deterministic demo data: companies, branches, suppliers, account and
// adjustment types, `instalments` payable instalments around `today`, operators "admin" and "caixa".
// Does nothing when the database already holds companies.
void seedDemo(QSqlDatabase &db, int instalments, const QDate &today = QDate::currentDate());

// True when the operator exists, is active and the password matches its stored hash.
bool checkOperator(QSqlDatabase &db, const QString &code, const QString &password);

// The two database steps of checkOperator, for a caller that hashes elsewhere: the stored password hash
// of an active operator (empty when there is none), and its replacement by a hash at today's cost.
QString operatorPasswordHash(QSqlDatabase &db, const QString &code);
void replaceOperatorPasswordHash(QSqlDatabase &db, const QString &code, const QString &hash);

// True when the operator may work with the company.
bool operatorMayUseCompany(QSqlDatabase &db, const QString &operatorCode, const QString &company);

// The company of a branch, or an empty text for an unknown branch.
QString companyOfBranch(QSqlDatabase &db, const QString &branch);

// Creates an active operator whose password is hashed as sign-in expects. Throws DatabaseError when the
// code is taken.
void addOperator(QSqlDatabase &db, const QString &code, const QString &name, const QString &password);

// Replaces the password of an existing operator; throws DatabaseError for an unknown operator.
void setOperatorPassword(QSqlDatabase &db, const QString &code, const QString &password);

// Lets the operator use the companies (those already granted stay so), in one transaction; throws
// DatabaseError for an unknown operator or company, and then grants none.
void grantCompanies(QSqlDatabase &db, const QString &code, const QStringList &companies);
