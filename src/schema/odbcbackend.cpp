#include "schema/odbcbackend.h"

#include "schema/adotypeinfo.h"
#include "schema/connectionstring.h"
#include "schema/namematch.h"
#include "schema/odbcstatement.h"
#include "schema/odbctypemapping.h"
#include "schema/skmerror.h"

#include <algorithm>
#include <mutex>
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

namespace skm {
namespace {

// Drivers may set the process locale while they connect (one reads the client encoding from
// setlocale(LC_CTYPE, "")), which is not safe while another thread connects too: both sides of
// a compare open at once, so connects through the driver manager take turns.
std::mutex& DriverConnectLock() {
    static std::mutex lock;
    return lock;
}

bool IsSystemSchema(const QString& schema) {
    const QString upper = UpperAscii(schema);
    return upper == u"PG_CATALOG" || upper == u"INFORMATION_SCHEMA" || upper == u"SYS";
}

// The unique index that stands for a primary key the driver does not name: the first one over
// the key's columns, compared as sets, since drivers list the key by its sequence and an index
// by its positions, not always in the same order.
QString KeyIndexName(const std::vector<CatalogueIndexRow>& rows, QStringList keyColumns) {
    if (keyColumns.isEmpty())
        return {};
    keyColumns.sort();
    QStringList names;
    QHash<QString, QStringList> columnsOfIndex;
    for (const CatalogueIndexRow& row : rows) {
        if (!row.unique)
            continue;
        if (!columnsOfIndex.contains(row.indexName))
            names.append(row.indexName);
        columnsOfIndex[row.indexName].append(row.columnName);
    }
    for (const QString& name : names) {
        QStringList columns = columnsOfIndex[name];
        columns.sort();
        if (columns == keyColumns)
            return name;
    }
    return {};
}

int DirectionOfColumnType(long columnType) {
    switch (columnType) {
    case SQL_PARAM_INPUT:
        return 1;
    case SQL_PARAM_INPUT_OUTPUT:
        return 3;
    case SQL_PARAM_OUTPUT:
        return 2;
    case SQL_RETURN_VALUE:
        return 4;
    default:
        return 0;
    }
}

} // namespace

OdbcBackend::OdbcBackend(const QString& connectionString, QString requiredDriver)
    : m_connectionString(connectionString), m_requiredDriver(std::move(requiredDriver)) {}

OdbcBackend::~OdbcBackend() {
    close();
}

QString OdbcBackend::DriverConnectionString(const QString& connectionString) {
    static const QList<std::pair<QString, QString>> kRenamed = {
        {QStringLiteral("DATA SOURCE"), QStringLiteral("DSN")},
        {QStringLiteral("USER ID"), QStringLiteral("UID")},
        {QStringLiteral("PASSWORD"), QStringLiteral("PWD")},
        {QStringLiteral("INITIAL CATALOG"), QStringLiteral("DATABASE")},
    };
    QStringList entries;
    for (const QString& entry : SplitConnectionString(connectionString)) {
        if (entry.isEmpty() || EntryHasKey(entry, QStringLiteral("PROVIDER")))
            continue;
        QString translated = entry;
        for (const auto& [oleDbKey, odbcKey] : kRenamed)
            if (EntryHasKey(entry, oleDbKey))
                translated = odbcKey + u'=' + entry.mid(oleDbKey.size() + 1);
        entries.append(translated);
    }
    return entries.join(u';');
}

void OdbcBackend::open() {
    if (m_connected)
        return;
    close();
    SQLHENV environment = SQL_NULL_HENV;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &environment)))
        throw SkmError(QStringLiteral("Der ODBC-Treiber-Manager kann nicht geladen werden"));
    m_environment = environment;
    SQLSetEnvAttr(environment, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3),
                  0);
    if (!m_requiredDriver.isEmpty() && !driverInstalled(m_requiredDriver))
        throw SkmError(
            QStringLiteral("Der ODBC-Treiber '%1' ist nicht installiert").arg(m_requiredDriver));
    SQLHDBC connection = SQL_NULL_HDBC;
    SQLAllocHandle(SQL_HANDLE_DBC, environment, &connection);
    m_connection = connection;
    SQLSetConnectAttr(connection, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(15), 0);
    const QString driverString = DriverConnectionString(m_connectionString);
    SQLWCHAR completed[1024];
    SQLSMALLINT completedLength = 0;
    SQLRETURN rc;
    {
        const std::lock_guard<std::mutex> turn(DriverConnectLock());
        rc = SQLDriverConnectW(connection, nullptr, Wide(driverString), WideLength(driverString),
                               completed, 1024, &completedLength, SQL_DRIVER_NOPROMPT);
    }
    if (!SQL_SUCCEEDED(rc)) {
        const QString message = DiagnosticMessage(SQL_HANDLE_DBC, connection, rc);
        close();
        throw SkmError(message);
    }
    m_connected = true;
    // Only the catalogue is read; a driver that knows the read-only mode gets it.
    SQLSetConnectAttr(connection, SQL_ATTR_ACCESS_MODE,
                      reinterpret_cast<SQLPOINTER>(SQL_MODE_READ_ONLY), 0);
    SQLWCHAR info[16] = {};
    SQLSMALLINT length = 0;
    if (SQL_SUCCEEDED(
            SQLGetInfoW(connection, SQL_SEARCH_PATTERN_ESCAPE, info, sizeof(info), &length)))
        m_patternEscape = FromWide(info, length / 2);
    if (SQL_SUCCEEDED(
            SQLGetInfoW(connection, SQL_IDENTIFIER_QUOTE_CHAR, info, sizeof(info), &length)))
        m_identifierQuote = FromWide(info, length / 2).trimmed();
}

void OdbcBackend::close() {
    if (m_connection) {
        if (m_connected)
            SQLDisconnect(m_connection);
        SQLFreeHandle(SQL_HANDLE_DBC, m_connection);
        m_connection = nullptr;
    }
    if (m_environment) {
        SQLFreeHandle(SQL_HANDLE_ENV, m_environment);
        m_environment = nullptr;
    }
    m_connected = false;
    m_schemaOfTable.clear();
    m_overloads.clear();
}

bool OdbcBackend::isOpen() const {
    if (!m_connected)
        return false;
    SQLUINTEGER dead = SQL_CD_FALSE;
    if (SQL_SUCCEEDED(SQLGetConnectAttr(m_connection, SQL_ATTR_CONNECTION_DEAD, &dead, 0, nullptr)))
        return dead != SQL_CD_TRUE;
    return true;
}

bool OdbcBackend::driverInstalled(const QString& driver) {
    SQLWCHAR description[256];
    SQLWCHAR attributes[1024];
    SQLSMALLINT descriptionLength = 0;
    SQLSMALLINT attributesLength = 0;
    SQLUSMALLINT direction = SQL_FETCH_FIRST;
    while (SQL_SUCCEEDED(SQLDriversW(m_environment, direction, description, 256, &descriptionLength,
                                     attributes, 1024, &attributesLength))) {
        if (SameNameAscii(FromWide(description, std::min<qsizetype>(descriptionLength, 255)),
                          driver))
            return true;
        direction = SQL_FETCH_NEXT;
    }
    return false;
}

// Catalogue functions take patterns: "_" and "%" in a name are escaped so that they match only
// themselves.
QString OdbcBackend::searchPattern(const QString& name) const {
    if (m_patternEscape.isEmpty())
        return name;
    QString pattern;
    for (QChar c : name) {
        if (c == u'_' || c == u'%' || QString(c) == m_patternEscape)
            pattern += m_patternEscape;
        pattern += c;
    }
    return pattern;
}

QString OdbcBackend::quotedTableName(const QString& schema, const QString& table) const {
    auto quote = [this](const QString& identifier) -> QString {
        QString doubled = identifier;
        doubled.replace(m_identifierQuote, m_identifierQuote + m_identifierQuote);
        return m_identifierQuote + doubled + m_identifierQuote;
    };
    if (schema.isEmpty())
        return quote(table);
    return quote(schema) + u'.' + quote(table);
}

std::vector<CatalogueTable> OdbcBackend::tables() {
    OdbcStatement statement(m_connection);
    statement.check(SQLTablesW(statement.handle(), nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0));
    std::vector<CatalogueTable> tables;
    while (statement.fetch())
        tables.push_back({statement.text(3), statement.text(4)});
    return tables;
}

// Catalogue functions take patterns, and drivers read the escape differently: psqlODBC takes
// "\\" as two backslashes, the SQLite driver as one. So a name is first passed as an
// identifier (SQL_ATTR_METADATA_ID, taken literally by drivers that know it; a driver that
// ignores it reads the name as a pattern, which matches the name itself unless it holds the
// escape), and only when no row carries exactly the name, as a pattern with the escape the
// driver reports. The callers match rows against the name, so a pattern that matches more
// does no harm.
std::vector<OdbcBackend::NameArgument> OdbcBackend::nameArguments(const QString& name) const {
    return {{name, true}, {searchPattern(name), false}};
}

void OdbcBackend::applyNameArgument(void* statement, const NameArgument& argument) {
    if (argument.identifier)
        SQLSetStmtAttr(statement, SQL_ATTR_METADATA_ID, reinterpret_cast<SQLPOINTER>(SQL_TRUE), 0);
}

// The rows of the table itself; of a name in several schemas, the first schema's. Rows of the
// name in other letter case count only when no row has it exactly.
OdbcBackend::ColumnRows OdbcBackend::readColumnRows(const QString& table,
                                                    const NameArgument& argument) {
    OdbcStatement statement(m_connection);
    applyNameArgument(statement.handle(), argument);
    statement.check(SQLColumnsW(statement.handle(), nullptr, 0, nullptr, 0, Wide(argument.text),
                                WideLength(argument.text), nullptr, 0));
    ColumnRows found;
    while (statement.fetch()) {
        const QString rowSchema = statement.text(2);
        const QString rowTable = statement.text(3);
        const bool rowExact = rowTable == table;
        if (!rowExact && (found.exact || !SameNameAscii(rowTable, table)))
            continue;
        if (rowExact && !found.exact) {
            found.exact = true;
            found.schema.reset();
            found.columns.clear();
        }
        if (!found.schema) {
            found.schema = rowSchema;
            found.catalogueName = rowTable;
        }
        if (*found.schema != rowSchema)
            continue;
        CatalogueColumn column;
        column.name = statement.text(4);
        column.adoType = OdbcSqlTypeToAdo(static_cast<int>(statement.integer(5)));
        if (column.adoType == 12)
            column.typeName = statement.text(6);
        const long size = statement.integer(7);
        const long digits = statement.integer(9);
        if (column.adoType == 131) {
            column.precision = static_cast<int>(size);
            column.numericScale = static_cast<int>(digits);
        } else if (AdoTypeHasLength(column.adoType)) {
            column.definedSize = size;
        }
        found.columns.push_back(std::move(column));
    }
    return found;
}

std::vector<CatalogueColumn> OdbcBackend::columns(const QString& table) {
    ColumnRows best;
    for (const NameArgument& argument : nameArguments(table)) {
        ColumnRows found = readColumnRows(table, argument);
        if (found.exact || (!best.schema && found.schema))
            best = std::move(found);
        if (best.exact)
            break;
    }
    if (!best.schema)
        throw SkmError(QStringLiteral("Die Tabelle '%1' wurde nicht gefunden").arg(table));
    m_schemaOfTable.insert(table, *best.schema);

    // The table is opened by the catalogue's own spelling: a driver that quotes identifiers
    // finds it only so.
    std::vector<CatalogueColumn> columns = std::move(best.columns);
    const auto flags = autoIncrementFlags(*best.schema, best.catalogueName);
    for (size_t i = 0; flags && i < columns.size(); ++i)
        columns[i].autoIncrement = (*flags)[i];
    return columns;
}

// The driver's auto-increment attribute of each column, read from an empty result of the
// table (no row is fetched). Unknown when the driver cannot quote identifiers or the columns
// do not line up with the catalogue.
std::optional<std::vector<bool>> OdbcBackend::autoIncrementFlags(const QString& schema,
                                                                 const QString& table) {
    if (table.isEmpty() || m_identifierQuote.isEmpty())
        return std::nullopt;
    try {
        OdbcStatement statement(m_connection);
        const QString sql =
            QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(quotedTableName(schema, table));
        statement.check(SQLExecDirectW(statement.handle(), Wide(sql), SQL_NTS));
        SQLSMALLINT count = 0;
        statement.check(SQLNumResultCols(statement.handle(), &count));
        std::vector<bool> flags;
        for (SQLUSMALLINT column = 1; column <= count; ++column) {
            SQLLEN value = SQL_FALSE;
            statement.check(SQLColAttributeW(statement.handle(), column, SQL_DESC_AUTO_UNIQUE_VALUE,
                                             nullptr, 0, nullptr, &value));
            flags.push_back(value == SQL_TRUE);
        }
        return flags;
    } catch (const ConnectionLostError&) {
        throw;
    } catch (const SkmError&) {
        return std::nullopt;
    }
}

QString OdbcBackend::tableSchema(const QString& table) {
    const auto found = m_schemaOfTable.constFind(table);
    if (found != m_schemaOfTable.constEnd())
        return *found;
    columns(table);
    return m_schemaOfTable.value(table);
}

std::vector<CatalogueIndexRow> OdbcBackend::indexRows(const QString& table) {
    const QString schema = tableSchema(table);
    SQLWCHAR* schemaArgument = schema.isEmpty() ? nullptr : Wide(schema);

    QStringList keyColumns;
    QString keyName;
    {
        OdbcStatement keys(m_connection);
        keys.check(SQLPrimaryKeysW(keys.handle(), nullptr, 0, schemaArgument, WideLength(schema),
                                   Wide(table), WideLength(table)));
        while (keys.fetch()) {
            keyColumns.append(keys.text(4));
            keyName = keys.text(6);
        }
    }

    std::vector<CatalogueIndexRow> rows;
    OdbcStatement statement(m_connection);
    statement.check(SQLStatisticsW(statement.handle(), nullptr, 0, schemaArgument,
                                   WideLength(schema), Wide(table), WideLength(table),
                                   SQL_INDEX_ALL, SQL_QUICK));
    while (statement.fetch()) {
        if (statement.integer(7) == SQL_TABLE_STAT)
            continue;
        CatalogueIndexRow row;
        row.unique = statement.integer(4, 1) == SQL_FALSE;
        row.indexName = statement.text(6);
        row.ordinalPosition = static_cast<int>(statement.integer(8));
        row.columnName = statement.text(9);
        rows.push_back(std::move(row));
    }
    // The primary key's index: by the key's name, or for a driver that names no key, the unique
    // index over the key columns.
    const QString keyIndex = keyName.isEmpty() ? KeyIndexName(rows, keyColumns) : keyName;
    for (CatalogueIndexRow& row : rows)
        row.primaryKey = !keyIndex.isEmpty() && row.indexName == keyIndex;
    return rows;
}

QStringList OdbcBackend::procedures() {
    OdbcStatement statement(m_connection);
    statement.check(SQLProceduresW(statement.handle(), nullptr, 0, nullptr, 0, nullptr, 0));
    QStringList names;
    while (statement.fetch())
        if (!IsSystemSchema(statement.text(2)))
            names.append(statement.text(3));
    m_overloads.clear();
    return numberOverloads(names);
}

// A driver that lists an overloaded routine once per argument list (psqlODBC) gives every one
// the same name: they are numbered ";1", ";2", ... as the PostgreSQL backend numbers them, by
// their input argument types, so that equal definitions meet.
QStringList OdbcBackend::numberOverloads(const QStringList& names) {
    QHash<QString, int> counts;
    for (const QString& name : names)
        ++counts[name];
    QHash<QString, std::vector<Overload>> overloadsByName;
    QStringList listed;
    QHash<QString, int> numbers;
    for (const QString& name : names) {
        if (counts.value(name) < 2) {
            listed.append(name);
            continue;
        }
        auto found = overloadsByName.find(name);
        if (found == overloadsByName.end())
            found = overloadsByName.insert(name, readOverloads(name, counts.value(name)));
        const int number = ++numbers[name];
        const QString numbered = name + u';' + QString::number(number);
        listed.append(numbered);
        if (number <= static_cast<int>(found->size()))
            m_overloads.insert(numbered, (*found)[static_cast<size_t>(number - 1)].parameters);
    }
    return listed;
}

// The procedure columns of all routines of one name, split into one argument list per routine:
// a row whose position does not follow the previous one starts the next routine. Routines that
// report no column at all (no arguments, no result) fill up the count with empty lists, which
// sort first.
std::vector<OdbcBackend::Overload> OdbcBackend::readOverloads(const QString& name, int count) {
    std::vector<Overload> overloads;
    QString previousSchema;
    long previousPosition = -1;
    for (const ProcedureColumn& column : procedureColumns(name)) {
        if (overloads.empty() || column.schema != previousSchema ||
            column.position <= previousPosition)
            overloads.push_back({column.schema, {}, {}});
        previousSchema = column.schema;
        previousPosition = column.position;
        Overload& overload = overloads.back();
        if (column.inputType)
            overload.key +=
                (overload.key.isEmpty() ? QString() : QStringLiteral(",")) + column.typeName;
        if (column.parameter)
            overload.parameters.push_back(*column.parameter);
    }
    while (static_cast<int>(overloads.size()) < count)
        overloads.push_back({});
    std::stable_sort(overloads.begin(), overloads.end(), [](const Overload& a, const Overload& b) {
        if (a.key != b.key)
            return a.key < b.key;
        return a.schema < b.schema;
    });
    return overloads;
}

// The procedure columns of the routines of exactly this name, found as nameArguments says.
std::vector<OdbcBackend::ProcedureColumn> OdbcBackend::procedureColumns(const QString& procedure) {
    for (const NameArgument& argument : nameArguments(procedure)) {
        std::vector<ProcedureColumn> columns = readProcedureColumns(procedure, argument);
        if (!columns.empty())
            return columns;
    }
    return {};
}

std::vector<OdbcBackend::ProcedureColumn>
OdbcBackend::readProcedureColumns(const QString& procedure, const NameArgument& argument) {
    OdbcStatement statement(m_connection);
    applyNameArgument(statement.handle(), argument);
    statement.check(SQLProcedureColumnsW(statement.handle(), nullptr, 0, nullptr, 0,
                                         Wide(argument.text), WideLength(argument.text), nullptr,
                                         0));
    std::vector<ProcedureColumn> columns;
    while (statement.fetch()) {
        ProcedureColumn column;
        column.schema = statement.text(2);
        if (statement.text(3) != procedure || IsSystemSchema(column.schema))
            continue;
        const long columnType = statement.integer(5);
        column.position = statement.integer(18, static_cast<long>(columns.size()));
        column.typeName = statement.text(7);
        column.inputType = columnType == SQL_PARAM_INPUT || columnType == SQL_PARAM_INPUT_OUTPUT;
        if (columnType != SQL_RESULT_COL) {
            CatalogueParameter parameter;
            parameter.name = statement.text(4);
            parameter.direction = DirectionOfColumnType(columnType);
            parameter.adoType = OdbcSqlTypeToAdo(static_cast<int>(statement.integer(6)));
            parameter.size = static_cast<int>(statement.integer(8));
            if (parameter.adoType == 12)
                parameter.typeName = column.typeName;
            if (parameter.adoType == 131) {
                parameter.precision = parameter.size;
                parameter.numericScale = static_cast<int>(statement.integer(10));
            }
            column.parameter = std::move(parameter);
        }
        columns.push_back(std::move(column));
    }
    return columns;
}

std::vector<CatalogueParameter> OdbcBackend::parameters(const QString& procedure) {
    const auto overload = m_overloads.constFind(procedure);
    if (overload != m_overloads.constEnd())
        return *overload;
    // The bare name of an overloaded routine reads the first one.
    const auto first = m_overloads.constFind(procedure + QStringLiteral(";1"));
    if (first != m_overloads.constEnd())
        return *first;
    std::vector<CatalogueParameter> parameters;
    std::optional<QString> schema;
    for (const ProcedureColumn& column : procedureColumns(procedure)) {
        if (!schema)
            schema = column.schema;
        if (*schema == column.schema && column.parameter)
            parameters.push_back(*column.parameter);
    }
    return parameters;
}

} // namespace skm
