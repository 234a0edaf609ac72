#include "appserver/server/serversettings.h"

#include "appserver/server/servertls.h"
#include "framework/core/datapacket.h"

#include <QCommandLineParser>
#include <QSettings>

namespace {

struct Option {
    const char *name;
    const char *help;
};

const Option options[] = {
    {"listen", "Address to listen on (default 127.0.0.1)."},
    {"port", "TCP port; 0 takes any free port (default 7800)."},
    {"database", "Database URL: sqlite:/path/file.sqlite or postgresql://user:password@host:port/db."},
    {"demo-size", "Instalments of demo data put into an empty database with --demo (default 3000)."},
    {"max-frame-size", "Largest frame accepted, in bytes (default 268435456)."},
    {"idle-timeout", "Seconds a connection may stay silent before it is closed (default 1800)."},
    {"frame-timeout", "Seconds allowed to finish a frame once it has begun (default 30)."},
    {"max-connections", "Signed-in connections served at once (default 200)."},
    {"max-pending", "Connections not signed in yet; the oldest makes room for a newer one (default 32)."},
    {"max-pending-per-address",
     "Silent connections not signed in yet from one address; more are closed at once (default 8)."},
    {"hello-timeout", "Seconds a new connection has to send its hello (default 10)."},
    {"signin-delay",
     "Milliseconds a wrong password delays the next sign-in from its address (default 1000)."},
    {"signin-max-delay", "Longest such delay in milliseconds, reached by doubling (default 30000)."},
    {"signin-forget", "Seconds without a wrong password after which an address is forgotten (default 900)."},
    {"db-sessions", "Database sessions shared by the calls of all connections (default 8)."},
    {"db-wait", "Seconds a call waits for a free database session before it fails (default 60)."},
    {"password-iterations", "PBKDF2 iterations of new and upgraded password hashes (default 600000)."},
    {"max-fetch-rows", "Rows a payable fetch may answer (default 200000)."},
    {"tls-cert", "PEM file of the server's TLS certificate (then its intermediate ones); with --tls-key, "
                 "every connection speaks TLS."},
    {"tls-key", "PEM file of the private key of --tls-cert, not protected by a passphrase."},
};

qint64 toNumber(const QString &name, const QString &text, qint64 min, qint64 max) {
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    if (!ok || value < min || value > max)
        throw SettingsError(QStringLiteral("invalid value for --%1: \"%2\"").arg(name, text));
    return value;
}

} // namespace

ServerSettings parseSettings(const QStringList &arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Application server of the payables recalculation."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("demo"),
                      QStringLiteral("Fill an empty database with demo data and demo operators.")});
    parser.addPositionalArgument(QStringLiteral("command"),
                                 QStringLiteral("operator add CODE [NAME] | operator password CODE | "
                                                "operator grant CODE COMPANY... (passwords from stdin)"),
                                 QStringLiteral("[operator ...]"));
    parser.addOption({QStringLiteral("config"), QStringLiteral("Ini file with a [server] section."),
                      QStringLiteral("file")});
    for (const Option &option : options)
        parser.addOption(
            {QString::fromLatin1(option.name), QString::fromLatin1(option.help), QStringLiteral("value")});
    if (!parser.parse(arguments))
        throw SettingsError(parser.errorText());
    if (parser.isSet(QStringLiteral("help")))
        parser.showHelp();

    QVariantMap values;
    if (parser.isSet(QStringLiteral("config"))) {
        const QString file = parser.value(QStringLiteral("config"));
        QSettings ini(file, QSettings::IniFormat);
        if (ini.status() != QSettings::NoError)
            throw SettingsError(QStringLiteral("cannot read the config file %1").arg(file));
        ini.beginGroup(QStringLiteral("server"));
        for (const QString &key : ini.childKeys())
            values.insert(key, ini.value(key));
    }
    for (const Option &option : options) {
        const QString name = QString::fromLatin1(option.name);
        if (parser.isSet(name))
            values.insert(name, parser.value(name));
    }

    ServerSettings settings;
    settings.demo = parser.isSet(QStringLiteral("demo"));
    settings.command = parser.positionalArguments();
    if (!settings.command.isEmpty() && settings.command.constFirst() != QStringLiteral("operator"))
        throw SettingsError(QStringLiteral("unexpected argument: %1").arg(settings.command.constFirst()));
    const auto text = [&](const char *name) { return values.value(QString::fromLatin1(name)).toString(); };
    const auto has = [&](const char *name) { return values.contains(QString::fromLatin1(name)); };
    const auto number = [&](const char *name, qint64 min, qint64 max) {
        return toNumber(QString::fromLatin1(name), text(name), min, max);
    };
    if (has("listen") && !settings.address.setAddress(text("listen")))
        throw SettingsError(QStringLiteral("invalid address for --listen: \"%1\"").arg(text("listen")));
    if (has("port"))
        settings.port = quint16(number("port", 0, 65535));
    if (has("database"))
        settings.databaseUrl = text("database");
    if (has("demo-size"))
        settings.demoSize = int(number("demo-size", 0, 100000000));
    if (has("max-frame-size"))
        settings.maxFrameSize = number("max-frame-size", 1024, qint64(1) << 32);
    if (has("idle-timeout"))
        settings.idleTimeoutSecs = int(number("idle-timeout", 1, 7 * 24 * 3600));
    if (has("frame-timeout"))
        settings.frameTimeoutSecs = int(number("frame-timeout", 1, 3600));
    if (has("max-connections"))
        settings.maxConnections = int(number("max-connections", 1, 100000));
    if (has("db-sessions"))
        settings.dbSessions = int(number("db-sessions", 1, 1000));
    if (has("db-wait"))
        settings.dbWaitSecs = int(number("db-wait", 1, 3600));
    if (has("max-pending"))
        settings.maxPending = int(number("max-pending", 1, 100000));
    if (has("max-pending-per-address"))
        settings.maxPendingPerAddress = int(number("max-pending-per-address", 1, 100000));
    if (has("hello-timeout"))
        settings.helloTimeoutSecs = int(number("hello-timeout", 1, 3600));
    if (has("signin-delay"))
        settings.signInDelayMs = int(number("signin-delay", 0, 3600 * 1000));
    if (has("signin-max-delay"))
        settings.signInMaxDelayMs = int(number("signin-max-delay", 0, 3600 * 1000));
    if (has("signin-forget"))
        settings.signInForgetSecs = int(number("signin-forget", 1, 7 * 24 * 3600));
    if (has("password-iterations"))
        settings.passwordIterations = int(number("password-iterations", 1000, 10000000));
    if (has("max-fetch-rows"))
        settings.maxFetchRows = int(number("max-fetch-rows", 1, DataPacket::maxRows - 1));
    if (has("tls-cert") != has("tls-key"))
        throw SettingsError(QStringLiteral("--tls-cert and --tls-key go together"));
    if (has("tls-cert"))
        settings.tls = serverTlsConfiguration(text("tls-cert"), text("tls-key"));
    return settings;
}
