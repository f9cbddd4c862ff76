#pragma once

#include <QString>

namespace fai {

enum class DatabaseKind { Sqlite, PostgreSql };

// Where the data lives, as the administrator writes it: "sqlite:PATH", or a PostgreSQL URL
// postgresql://user[:password]@host[:port]/dbname[?option=value&...], whose options go to
// the driver unchanged (sslmode, connect_timeout...).
struct DatabaseLocation {
    DatabaseKind kind = DatabaseKind::Sqlite;
    QString path;
    QString host;
    int port = 5432;
    QString user;
    QString password;
    QString databaseName;
    QString connectOptions;  // "key=value;key=value", the driver's form

    // The application server's own file, where the server and the host meet when nothing
    // else is configured: "sqlite:" and a file under the user's data directory.
    static QString DefaultText();

    // Throws EError with a message for the administrator when the text is not a location.
    static DatabaseLocation Parse(const QString& text);

    // For logs and messages: never shows the password.
    QString Describe() const;
};

}  // namespace fai
