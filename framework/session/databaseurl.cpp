#include "framework/session/databaseurl.h"

#include <QUrl>
#include <stdexcept>

namespace {

[[noreturn]] void refuse(const QString &url) {
    throw std::invalid_argument(QStringLiteral("Endereço de banco de dados inválido: \"%1\". Use "
                                               "\"sqlite:/caminho/arquivo\" ou "
                                               "\"postgresql://usuario:senha@servidor:porta/banco\".")
                                    .arg(url)
                                    .toStdString());
}

DatabaseUrl parsePostgres(const QString &text) {
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        refuse(QUrl(text).toDisplayString(QUrl::RemovePassword));
    DatabaseUrl result;
    result.kind = DatabaseUrl::Kind::PostgreSQL;
    result.host = url.host();
    result.port = url.port(5432);
    result.user = url.userName();
    result.password = url.password();
    result.database = url.path().mid(1);
    if (result.database.isEmpty() || result.database.contains(u'/'))
        refuse(url.toDisplayString(QUrl::RemovePassword));
    return result;
}

} // namespace

DatabaseUrl DatabaseUrl::parse(const QString &url) {
    static const QString sqlitePrefix = QStringLiteral("sqlite:");
    if (url.startsWith(sqlitePrefix)) {
        DatabaseUrl result;
        result.path = url.mid(sqlitePrefix.size());
        if (result.path.startsWith(QStringLiteral("//")))
            result.path = result.path.mid(2);
        if (result.path.isEmpty())
            refuse(url);
        return result;
    }
    if (url.startsWith(QStringLiteral("postgresql://")) || url.startsWith(QStringLiteral("postgres://")))
        return parsePostgres(url);
    refuse(url);
}

QString DatabaseUrl::display() const {
    if (kind == Kind::SQLite)
        return QStringLiteral("sqlite:") + path;
    QUrl url;
    url.setScheme(QStringLiteral("postgresql"));
    url.setHost(host);
    url.setPort(port);
    url.setUserName(user);
    url.setPath(QStringLiteral("/") + database);
    return url.toString();
}
