#include "framework/session/databaseurl.h"
#include "framework/session/dbgeral.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(DatabaseUrl, ReadsBothForms) {
    const DatabaseUrl file = DatabaseUrl::parse(QStringLiteral("sqlite:/var/lib/pag/demo.sqlite"));
    EXPECT_EQ(file.kind, DatabaseUrl::Kind::SQLite);
    EXPECT_EQ(file.path, QStringLiteral("/var/lib/pag/demo.sqlite"));
    EXPECT_EQ(DatabaseUrl::parse(QStringLiteral("sqlite:///tmp/a.sqlite")).path,
              QStringLiteral("/tmp/a.sqlite"));

    const DatabaseUrl pg =
        DatabaseUrl::parse(QStringLiteral("postgresql://pag:s%40gredo@db.local:5433/contas"));
    EXPECT_EQ(pg.kind, DatabaseUrl::Kind::PostgreSQL);
    EXPECT_EQ(pg.host, QStringLiteral("db.local"));
    EXPECT_EQ(pg.port, 5433);
    EXPECT_EQ(pg.user, QStringLiteral("pag"));
    EXPECT_EQ(pg.password, QStringLiteral("s@gredo"));
    EXPECT_EQ(pg.database, QStringLiteral("contas"));
    EXPECT_EQ(DatabaseUrl::parse(QStringLiteral("postgresql://127.0.0.1/contas")).port, 5432);
}

TEST(DatabaseUrl, DisplayNeverShowsThePassword) {
    const QString shown =
        DatabaseUrl::parse(QStringLiteral("postgresql://pag:segredo@db:5432/contas")).display();
    EXPECT_FALSE(shown.contains(QStringLiteral("segredo")));
    EXPECT_TRUE(shown.contains(QStringLiteral("pag@db:5432/contas")));
}

TEST(DatabaseUrl, RefusesAddressesOfNoKnownForm) {
    for (const char *url :
         {"", "sqlite:", "mysql://x/y", "postgresql://host", "postgresql:///contas", "/tmp/a.sqlite"})
        EXPECT_THROW(DatabaseUrl::parse(QString::fromLatin1(url)), std::invalid_argument) << url;
}

TEST(DtmDBGeral, OpensSqliteAndReportsAFailedOpen) {
    QTemporaryDir dir;
    dtmDBGeral()->open(QStringLiteral("sqlite:") + dir.filePath(QStringLiteral("a.sqlite")));
    EXPECT_TRUE(dtmDBGeral()->isOpen());
    EXPECT_EQ(dtmDBGeral()->dialect(), SqlDialect::SQLite);

    EXPECT_THROW(
        dtmDBGeral()->open(QStringLiteral("sqlite:") + dir.filePath(QStringLiteral("no/such/dir/b.sqlite"))),
        std::runtime_error);
    EXPECT_FALSE(dtmDBGeral()->isOpen());
    EXPECT_THROW(dtmDBGeral()->database(), std::runtime_error);
}
