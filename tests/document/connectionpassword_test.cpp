/*
 * GoogleTest checks for the connection-password helpers. WithConnectionPassword puts a password
 * into a connection string under the key its provider uses. MayNeedPassword and IsPasswordFailure
 * decide from the string or from the error text whether to ask for one, and SessionPasswords
 * remembers passwords by connection string.
 */
#include "document/connectionpassword.h"
#include "schema/skmerror.h"

#include "../support/gtestprinters.h"

#include <gtest/gtest.h>

using namespace skm;

namespace {

TEST(WithConnectionPassword, AddsThePasswordInTheProvidersForm) {
    struct Case {
        const char* connection;
        const char* password;
        const char* result;
    };
    // An existing Password key is removed and the new one goes to the end. In the third case the
    // key is PWD, and a value holding ; or } is put in braces with } doubled.
    const Case cases[] = {
        {"Provider=PostgreSQL;Data Source=h;User ID=u", "geheim",
         "Provider=PostgreSQL;Data Source=h;User ID=u;Password=geheim"},
        {"Provider=PostgreSQL;Password=alt;User ID=u", "neu",
         "Provider=PostgreSQL;User ID=u;Password=neu"},
        {"Provider=MSDASQL;Data Source=dsn;UID=u", "a;b}c",
         "Provider=MSDASQL;Data Source=dsn;UID=u;PWD={a;b}}c}"},
        {"Provider=PostgreSQL;", "x", "Provider=PostgreSQL;Password=x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.connection);
        EXPECT_EQ(
            WithConnectionPassword(QString::fromUtf8(c.connection), QString::fromUtf8(c.password)),
            QString::fromUtf8(c.result));
    }
    // With the PostgreSQL provider a value holding ; cannot be written, and SkmError is thrown
    // instead.
    EXPECT_THROW(
        WithConnectionPassword(QStringLiteral("Provider=PostgreSQL"), QStringLiteral("a;b")),
        SkmError);
}

TEST(PasswordNeeds, SqliteNeverAndFailuresByTheirText) {
    EXPECT_FALSE(MayNeedPassword(QStringLiteral("Provider=SQLite;Data Source=/a.db")));
    EXPECT_TRUE(MayNeedPassword(QStringLiteral("Provider=PostgreSQL;Data Source=h")));
    EXPECT_TRUE(MayNeedPassword(QStringLiteral("Provider=MSDASQL;Data Source=dsn")));
    EXPECT_TRUE(IsPasswordFailure(QStringLiteral("fe_sendauth: no password supplied")));
    EXPECT_TRUE(
        IsPasswordFailure(QStringLiteral("FATAL: password authentication failed for user \"u\"")));
    // Failure detection also matches the German client message, while a refused connection is not
    // a password failure.
    EXPECT_TRUE(IsPasswordFailure(QStringLiteral("fe_sendauth: kein Passwort angegeben")));
    EXPECT_FALSE(IsPasswordFailure(QStringLiteral("could not connect to server: Connection "
                                                  "refused")));
}

TEST(SessionPasswords, FindsByTheStringWithoutItsPassword) {
    SessionPasswords passwords;
    const QString stored = QStringLiteral("Provider=PostgreSQL;Data Source=h;User ID=u");
    EXPECT_FALSE(passwords.Find(stored));
    passwords.Remember(stored, QStringLiteral("p"));
    // Find ignores a password already in the string, so the stored string with ;Password=x added
    // still finds "p", while another User ID finds nothing.
    EXPECT_EQ(passwords.Find(stored + QStringLiteral(";Password=x")), QStringLiteral("p"));
    EXPECT_FALSE(passwords.Find(QStringLiteral("Provider=PostgreSQL;Data Source=h;User ID=v")));
}

} // namespace
