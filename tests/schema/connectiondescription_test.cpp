/*
 * Tests how a connection string becomes a type text, an info caption and an info text, and the
 * one-line title built from them. A table of strings with their expected parts drives the main
 * test. Further tests cover strings read from a data-link file and how the title joins the info
 * lines.
 */
#include "schema/connectiondescription.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace skm;

namespace {

// One row holds the input string, the three expected parts and the title. The title is the type,
// then "; ", the caption, and the info with each CR LF pair turned into "-".
struct DescriptionCase {
    const char* connectionString;
    const char* typeText;
    const char* infoCaption;
    const char* infoText;
    const char* title;
};

// The rows show that keys match without regard to case and that the last Data Source wins.
// SQL-Server, ODBC and Jet values are upper-cased, ODBC ignores Initial Catalog, and PostgreSQL
// shows only server and database. Unknown providers, an empty string and a key with a blank before
// = give empty parts and the title "; ".
const DescriptionCase kCases[] = {
    {"Provider=SQLOLEDB.1;Data Source=srv01;Initial Catalog=Northwind", "SQL-Server (SQLOLEDB.1)",
     "Datenbankinfo:", "Server: SRV01\r\nDatenbank: NORTHWIND",
     "SQL-Server (SQLOLEDB.1); Datenbankinfo:Server: SRV01-Datenbank: NORTHWIND"},
    {"provider=sqloledb.1;data source=a;initial catalog=b", "SQL-Server (sqloledb.1)",
     "Datenbankinfo:", "Server: A\r\nDatenbank: B",
     "SQL-Server (sqloledb.1); Datenbankinfo:Server: A-Datenbank: B"},
    // A key after a blank is not a key: the data source stays empty.
    {"Provider=SQLOLEDB; Data Source=srv;Initial Catalog=db", "SQL-Server (SQLOLEDB)",
     "Datenbankinfo:", "Server: \r\nDatenbank: DB",
     "SQL-Server (SQLOLEDB); Datenbankinfo:Server: -Datenbank: DB"},
    {"Provider=SQLOLEDB;Data Source=one;Data Source=two", "SQL-Server (SQLOLEDB)", "Datenbankinfo:",
     "Server: TWO\r\nDatenbank: ", "SQL-Server (SQLOLEDB); Datenbankinfo:Server: TWO-Datenbank: "},
    {"Provider=MSDASQL.1;Data Source=Sales;Initial Catalog=ignored", "ODBC (MSDASQL.1)",
     "DSN:", "SALES", "ODBC (MSDASQL.1); DSN:SALES"},
    {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\Daten\\kunden.mdb",
     "Microsoft Jet (Microsoft.Jet.OLEDB.4.0)", "Datenbank:", "C:\\DATEN\\KUNDEN.MDB",
     "Microsoft Jet (Microsoft.Jet.OLEDB.4.0); Datenbank:C:\\DATEN\\KUNDEN.MDB"},
    // A value with ";" inside quotes is cut at that ";".
    {"Provider=MSDASQL;Data Source=\"a;b\"", "ODBC (MSDASQL)", "DSN:", "\"A",
     "ODBC (MSDASQL); DSN:\"A"},
    // The providers added here keep the case of paths and names (Linux names are case-sensitive).
    {"Provider=SQLite;Data Source=/srv/Daten/Lager.db", "SQLite (SQLite)",
     "Datenbank:", "/srv/Daten/Lager.db", "SQLite (SQLite); Datenbank:/srv/Daten/Lager.db"},
    {"provider=sqlite.3;data source=ä.db", "SQLite (sqlite.3)", "Datenbank:", "ä.db",
     "SQLite (sqlite.3); Datenbank:ä.db"},
    {"Provider=PostgreSQL;Data Source=db.example:5433;Initial Catalog=Lager;User ID=u;"
     "Password=geheim",
     "PostgreSQL (PostgreSQL)", "Datenbankinfo:", "Server: db.example:5433\r\nDatenbank: Lager",
     "PostgreSQL (PostgreSQL); Datenbankinfo:Server: db.example:5433-Datenbank: Lager"},
    // A data-link reference is described as it stands: no provider of its own.
    {"FILE NAME=/home/u/.local/share/skemora/Data Links/a.udl", "", "", "", "; "},
    {"Provider=Oracle;Data Source=x", "", "", "", "; "},
    {"", "", "", "", "; "},
    {"Provider =SQLOLEDB;Data Source=x", "", "", "", "; "},
};

} // namespace

// SCOPED_TRACE puts the input string into every failure message.
TEST(DescribeConnection, TableOfConnectionStrings) {
    for (const DescriptionCase& c : kCases) {
        SCOPED_TRACE(c.connectionString);
        const ConnectionDescription d = DescribeConnection(QString::fromUtf8(c.connectionString));
        EXPECT_EQ(d.typeText, QString::fromUtf8(c.typeText));
        EXPECT_EQ(d.infoCaption, QString::fromUtf8(c.infoCaption));
        EXPECT_EQ(d.infoText, QString::fromUtf8(c.infoText));
        EXPECT_EQ(ConnectionTitle(QString::fromUtf8(c.connectionString)),
                  QString::fromUtf8(c.title));
    }
}

// A connection made from a data-link file is described by the string the file holds.
TEST(DescribeConnectionExpanded, ReadsTheDataLinkFile) {
    // The file has a header and a comment line before the string, all with CR LF endings; the
    // expanded description must find the string after them.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("Lager.udl"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[oledb]\r\n; Everything after this line is an OLE DB initstring\r\n"
               "Provider=SQLite;Data Source=/srv/Daten/Lager.db\r\n");
    file.close();

    const QString reference = QStringLiteral("FILE NAME=") + path;
    EXPECT_EQ(ConnectionTitle(DescribeConnectionExpanded(reference)),
              QStringLiteral("SQLite (SQLite); Datenbank:/srv/Daten/Lager.db"));
    // Plain strings and unreadable files are described as they stand.
    EXPECT_EQ(ConnectionTitle(DescribeConnectionExpanded(QStringLiteral("FILE NAME=") + path +
                                                         QStringLiteral(".fehlt"))),
              QStringLiteral("; "));
    EXPECT_EQ(
        DescribeConnectionExpanded(QStringLiteral("Provider=MSDASQL;Data Source=Sales")).infoText,
        QStringLiteral("SALES"));
}

// Only CR followed by LF becomes "-"; a lone LF or CR stays in the title.
TEST(ConnectionTitle, ReplacesOnlyCrLfPairs) {
    const ConnectionDescription d{QStringLiteral("T"), QStringLiteral("C:"),
                                  QStringLiteral("a\r\nb\nc\rd")};
    EXPECT_EQ(ConnectionTitle(d), QStringLiteral("T; C:a-b\nc\rd"));
}
