#include "schema/pgbackend.h"

#include "schema/catalogrules.h"
#include "schema/connectionstring.h"
#include "schema/localpath.h"
#include "schema/namematch.h"
#include "schema/pgcolumnrules.h"
#include "schema/pgquery.h"
#include "schema/pgtypemapping.h"
#include "schema/skmerror.h"

#include <QSet>
#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <libpq-fe.h>
#include <memory>
#include <poll.h>
#include <utility>

namespace skm {

namespace {

// Relations of every schema but the toast and temporary ones; system schemas are kept so that
// their tables can be listed as system tables.
constexpr const char* kRelationFilter =
    "c.relkind IN ('r', 'p', 'v', 'm', 'f') AND n.nspname !~ '^pg_(toast|temp_)'";
constexpr const char* kSystemSchema = "n.nspname IN ('pg_catalog', 'information_schema')";

QByteArray RelationsSql(const char* condition) {
    return QByteArray("SELECT c.oid, c.relname, c.relkind, ") + kSystemSchema +
           " FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace WHERE " +
           kRelationFilter + condition +
           " ORDER BY 4, n.nspname <> current_schema(), n.nspname, c.relname";
}

// Identity columns and serial columns (a default from a sequence the column owns). The owned
// sequences are joined once rather than tested per column, which keeps the plan cheap (a
// correlated test inflates the cost estimate until the server compiles the query). The type's
// own name is only read for types that PgTypeToAdo does not map (the ids listed are those it
// maps): they are told apart by it. The bulk read leaves the order to the client, which groups
// the rows by relation as they arrive.
constexpr const char* kColumnSelect =
    "SELECT a.attrelid, a.attname, a.atttypid, a.atttypmod, a.attidentity <> '' OR (a.atthasdef "
    "AND o.refobjid IS NOT NULL), "
    "CASE WHEN a.atttypid IN (16, 17, 18, 19, 20, 21, 23, 25, 26, 114, 142, 700, 701, 790, 1042, "
    "1043, 1082, 1083, 1114, 1184, 1266, 1560, 1562, 1700, 2950, 3802) THEN '' ELSE "
    "format_type(a.atttypid, a.atttypmod) END, a.attnum";
constexpr const char* kColumnSource =
    " FROM pg_attribute a LEFT JOIN (SELECT DISTINCT d.refobjid, d.refobjsubid FROM pg_depend d "
    "JOIN pg_class s ON "
    "s.oid = d.objid AND s.relkind = 'S' WHERE d.classid = 'pg_class'::regclass AND d.refclassid "
    "= 'pg_class'::regclass AND d.deptype = 'a') o ON o.refobjid = a.attrelid AND o.refobjsubid "
    "= a.attnum ";
constexpr const char* kColumnCondition = "a.attnum > 0 AND NOT a.attisdropped";

// With the rules of every column (pgcolumnrules.h) when the compare asks for them too.
QByteArray AllColumnsSql(bool withRules) {
    QByteArray sql(kColumnSelect);
    if (withRules)
        sql += QByteArray(", ") + kPgColumnRuleFields + kColumnSource + kPgColumnDefaultJoin;
    else
        sql += kColumnSource;
    return sql +
           "JOIN pg_class c ON c.oid = a.attrelid JOIN pg_namespace n ON n.oid = c.relnamespace "
           "WHERE " +
           kRelationFilter + " AND " + kColumnCondition;
}

QByteArray OneTableColumnsSql() {
    return QByteArray(kColumnSelect) + kColumnSource + "WHERE a.attrelid = $1::oid AND " +
           kColumnCondition + " ORDER BY a.attnum";
}

// Key columns of each index in key order (included columns left out); an expression column
// reads as its expression.
constexpr const char* kIndexSelect =
    "SELECT i.indrelid, ic.relname, i.indisprimary, i.indisunique, k.ord, "
    "COALESCE(a.attname, pg_get_indexdef(i.indexrelid, k.ord::int, true)) "
    "FROM pg_index i JOIN pg_class ic ON ic.oid = i.indexrelid "
    "CROSS JOIN LATERAL unnest(i.indkey::int2[]) WITH ORDINALITY AS k(attnum, ord) "
    "LEFT JOIN pg_attribute a ON a.attrelid = i.indrelid AND a.attnum = k.attnum AND k.attnum > 0 ";

QByteArray AllIndexRowsSql() {
    return QByteArray(kIndexSelect) +
           "JOIN pg_class c ON c.oid = i.indrelid JOIN pg_namespace n ON n.oid = c.relnamespace "
           "WHERE k.ord <= i.indnkeyatts AND " +
           kRelationFilter;
}

QByteArray OneTableIndexRowsSql() {
    return QByteArray(kIndexSelect) + "WHERE k.ord <= i.indnkeyatts AND i.indrelid = $1::oid";
}

constexpr const char* kRoutineFilter =
    "p.prokind IN ('f', 'p') AND n.nspname NOT IN ('pg_catalog', 'information_schema') AND "
    "n.nspname !~ '^pg_(toast|temp_)'";

// A function's result is a parameter of its own unless it is void or made of output arguments.
// Routines of one name follow each other ordered by their input argument types (the names of
// the types, in argument order), then by schema; the object id only breaks a tie. So equal
// definitions get the same number in a database and in its restored copy, whatever order they
// were created in.
QByteArray RoutinesSql() {
    return QByteArray("SELECT p.oid, p.proname, p.prokind = 'f' AND p.prorettype <> 2278 AND NOT "
                      "COALESCE(p.proargmodes && ARRAY['o', 'b', 't']::\"char\"[], false), "
                      "p.prorettype, t.typlen, format_type(p.prorettype, NULL) FROM pg_proc p JOIN "
                      "pg_namespace n ON n.oid = "
                      "p.pronamespace JOIN pg_type t ON t.oid = p.prorettype WHERE ") +
           kRoutineFilter +
           " ORDER BY p.proname, (SELECT string_agg(a.typname, ',' ORDER BY u.ord) FROM "
           "unnest(p.proargtypes::oid[]) WITH ORDINALITY AS u(typ, ord) JOIN pg_type a ON a.oid "
           "= u.typ) COLLATE \"C\" NULLS FIRST, n.nspname COLLATE \"C\", p.oid";
}

constexpr const char* kArgumentSelect =
    "SELECT p.oid, u.ord, u.typ, COALESCE(p.proargmodes[u.ord], 'i'), "
    "COALESCE(p.proargnames[u.ord], ''), t.typlen, format_type(u.typ, NULL) FROM pg_proc p "
    "JOIN pg_namespace n ON n.oid = p.pronamespace "
    "CROSS JOIN LATERAL unnest(COALESCE(p.proallargtypes, p.proargtypes::oid[])) "
    "WITH ORDINALITY AS u(typ, ord) JOIN pg_type t ON t.oid = u.typ WHERE ";

QByteArray AllArgumentsSql() {
    return QByteArray(kArgumentSelect) + kRoutineFilter + " ORDER BY p.oid, u.ord";
}

QByteArray OneRoutineArgumentsSql() {
    return QByteArray(kArgumentSelect) + "p.oid = $1::oid ORDER BY u.ord";
}

// adVariant: a type without a counterpart in the type table, told apart by its own name.
constexpr int kCatchAllType = 12;

int DirectionOfMode(char mode) {
    switch (mode) {
    case 'o':
    case 't':
        return 2;
    case 'b':
        return 3;
    default: // 'i' and 'v' (variadic)
        return 1;
    }
}

constexpr int kDefaultConnectTimeoutSeconds = 15;

// A port as the connection string gives it: a number from 1 to 65535.
QByteArray CheckedPort(const QString& port) {
    bool numeric = false;
    const uint value = port.toUInt(&numeric);
    if (!numeric || value < 1 || value > 65535)
        throw SkmError(QStringLiteral("Ungültige Portnummer \"%1\": erlaubt sind die Zahlen 1 bis "
                                      "65535.")
                           .arg(port));
    return QByteArray::number(value);
}

bool AllDigits(const QString& text) {
    return !text.isEmpty() &&
           std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// "host", "host:port" or "[v6-address]:port". A bare IPv6 address is a host without port.
std::pair<QString, QByteArray> SplitHostAndPort(const QString& dataSource) {
    const qsizetype colon = dataSource.lastIndexOf(u':');
    if (colon < 0)
        return {dataSource, QByteArray()};
    const QString host = dataSource.left(colon);
    const QString port = dataSource.mid(colon + 1);
    if (!AllDigits(port) || (host.contains(u':') && !host.startsWith(u'[')))
        return {dataSource, QByteArray()};
    const QByteArray checked = CheckedPort(port);
    if (host.startsWith(u'[') && host.endsWith(u']'))
        return {host.mid(1, host.size() - 2), checked};
    return {host, checked};
}

} // namespace

// Server notices (warnings of a terminating session, for example) go to the compare log, never
// to standard error.
void PgBackend::CollectNotice(void* backend, const char* message) {
    static_cast<PgBackend*>(backend)->m_notices.append(ServerText(message).trimmed());
}

QStringList PgBackend::takeNotices() {
    return std::exchange(m_notices, {});
}

PgBackend::PgBackend(const QString& connectionString) : m_connectionString(connectionString) {}

PgBackend::~PgBackend() {
    close();
}

void PgBackend::open() {
    if (isOpen())
        return;
    close();
    // Values are read with quotes, so that a password holding ";" reaches the server whole.
    auto value = [this](const char* key) {
        return LocalPathBytes(
            QuotedConnectionStringValue(m_connectionString, QString::fromLatin1(key))
                .value_or(QString()));
    };
    const auto [host, dataSourcePort] = SplitHostAndPort(LocalPathFromBytes(value("DATA SOURCE")));
    QByteArray port = value("PORT");
    port = port.isEmpty() ? dataSourcePort : CheckedPort(LocalPathFromBytes(port));
    const int timeout = TimeoutEntrySeconds(
        QuotedConnectionStringValue(m_connectionString, QStringLiteral("CONNECT TIMEOUT")),
        QStringLiteral("Connect Timeout"), kDefaultConnectTimeoutSeconds);
    const int commandTimeout = TimeoutEntrySeconds(
        QuotedConnectionStringValue(m_connectionString, QStringLiteral("COMMAND TIMEOUT")),
        QStringLiteral("Command Timeout"), kDefaultCommandTimeoutSeconds);
    const std::array<std::pair<const char*, QByteArray>, 14> settings = {{
        {"host", LocalPathBytes(host)},
        {"port", port},
        {"dbname", value("INITIAL CATALOG")},
        {"user", value("USER ID")},
        {"password", value("PASSWORD")},
        {"sslmode", value("SSL MODE")},
        {"application_name", "skemora"},
        {"client_encoding", "UTF8"},
        // The catalogue is only read; the session refuses any change.
        {"options", "-c default_transaction_read_only=on"},
        // A server that vanishes from the network is noticed instead of waited for forever.
        {"keepalives", "1"},
        {"keepalives_idle", "30"},
        {"keepalives_interval", "10"},
        {"keepalives_count", "3"},
        {"tcp_user_timeout", "60000"},
    }};
    std::vector<const char*> keywords;
    std::vector<const char*> values;
    for (const auto& [keyword, setting] : settings) {
        if (setting.isEmpty())
            continue;
        keywords.push_back(keyword);
        values.push_back(setting.constData());
    }
    keywords.push_back(nullptr);
    values.push_back(nullptr);
    m_connection = PQconnectStartParams(keywords.data(), values.data(), 0);
    if (!m_connection)
        throw SkmError(QStringLiteral("Für die Verbindung ist nicht genug Speicher frei."));
    PQsetNoticeProcessor(m_connection, &PgBackend::CollectNotice, this);
    AttachPgQueryLimits(m_connection, {commandTimeout, host, cancel(), readsOneObjectAtATime()});
    try {
        waitForConnection(timeout, host);
    } catch (...) {
        close();
        throw;
    }
    // A SQL_ASCII database stores names as whatever bytes they were given. Names are then read
    // and sent back as those bytes (shown escaped where they are no UTF-8); with UTF8 the server
    // would refuse to take such a name back.
    const char* serverEncoding = PQparameterStatus(m_connection, "server_encoding");
    if (serverEncoding && std::strcmp(serverEncoding, "SQL_ASCII") == 0)
        PQsetClientEncoding(m_connection, "SQL_ASCII");
    switchOffJit();
}

// The catalogue queries are cheap to run but can look expensive to the planner; compiling them
// costs far more than it saves. Servers before version 11 know no such setting.
void PgBackend::switchOffJit() {
    if (PQserverVersion(m_connection) < 110000)
        return;
    PGresult* result = ExecWithinLimits(m_connection, "SET jit = off", 0, nullptr);
    const bool done = PQresultStatus(result) == PGRES_COMMAND_OK;
    PQclear(result);
    if (!done) {
        const QString message = ServerText(PQerrorMessage(m_connection)).trimmed();
        close();
        throw SkmError(message);
    }
}

// Drives the non-blocking connect, waiting for the socket and the owner's cancel together, so
// that a cancel ends the wait at once and a server that accepts the connection but never
// answers ends in the timeout.
void PgBackend::waitForConnection(int timeoutSeconds, const QString& host) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::seconds(timeoutSeconds);
    PostgresPollingStatusType state = PGRES_POLLING_WRITING;
    for (;;) {
        if (PQstatus(m_connection) == CONNECTION_BAD || state == PGRES_POLLING_FAILED)
            throw SkmError(ServerText(PQerrorMessage(m_connection)).trimmed());
        if (state == PGRES_POLLING_OK)
            return;
        if (cancelRequested())
            throw SkmError(QStringLiteral("Verbindungsaufbau abgebrochen."));
        std::array<pollfd, 2> waits{
            pollfd{PQsocket(m_connection),
                   static_cast<short>(state == PGRES_POLLING_READING ? POLLIN : POLLOUT), 0},
            pollfd{cancel() ? cancel()->descriptor() : -1, POLLIN, 0}};
        int waitMilliseconds = -1;
        if (timeoutSeconds > 0)
            waitMilliseconds = static_cast<int>(std::max<qint64>(
                0, std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now())
                       .count()));
        const int ready = ::poll(waits.data(), waits.size(), waitMilliseconds);
        if (waits[0].revents != 0 || waits[0].fd < 0) {
            state = PQconnectPoll(m_connection);
            continue;
        }
        if (ready < 0 && errno != EINTR)
            throw SkmError(QString::fromLocal8Bit(std::strerror(errno)));
        if (timeoutSeconds > 0 && Clock::now() >= deadline)
            throw SkmError(QStringLiteral("Zeitüberschreitung: Der Server \"%1\" hat nicht "
                                          "innerhalb von %2 geantwortet (Connect Timeout).")
                               .arg(DisplayText(host),
                                    timeoutSeconds == 1
                                        ? QStringLiteral("einer Sekunde")
                                        : QStringLiteral("%1 Sekunden").arg(timeoutSeconds)));
    }
}

void PgBackend::close() {
    if (m_connection) {
        PQfinish(m_connection);
        m_connection = nullptr;
    }
    m_domainsRead = false;
    m_domains.clear();
    m_relationListLoaded = false;
    m_relationList.clear();
    m_oidByName.clear();
    m_columns = {};
    m_columnRulesWanted = false;
    m_columnRulesRead = false;
    m_columnRules.clear();
    m_indexRows = {};
    m_routinesLoaded = false;
    m_parameterReads = 0;
    m_parametersLoaded = false;
    m_routineNames.clear();
    m_routinesByName.clear();
    m_parametersByOid.clear();
}

// Reads what a compare will ask for, each kind in one query; a kind that fails is left to the
// reads that ask for it. A cancel stops the running query on the server.
void PgBackend::preload(const CatalogueParts& parts) {
    const PgServerCancelScope interruptible(m_connection, cancel());
    const auto attempt = [this](auto read) {
        if (cancelRequested())
            return;
        try {
            read();
        } catch (const ConnectionLostError&) {
            throw; // nothing more can be read; the next use fails with the server's message
        } catch (const SkmError&) {
        }
    };
    attempt([this] { loadRelationList(); });
    if (parts.fields || parts.parameters)
        attempt([this] { loadDomains(); });
    const auto loadColumns = [this] {
        loadAllColumns();
        m_columns.loaded = true;
    };
    // The rules of every column come with the columns when the compare asks for both. Should
    // that read fail (pg_attrdef may be closed to the user), the columns are read alone, as
    // without the rules, which are then read by objects() (and fail there).
    m_columnRulesWanted = parts.objects.columnRules;
    if (parts.fields && m_domainsRead && !m_columns.loaded)
        attempt(loadColumns);
    m_columnRulesWanted = false;
    if (parts.fields && m_domainsRead && !m_columns.loaded)
        attempt(loadColumns);
    if (parts.indexes && !m_indexRows.loaded)
        attempt([this] {
            loadAllIndexRows();
            m_indexRows.loaded = true;
        });
    if (parts.procedures || parts.parameters)
        attempt([this] { loadRoutines(); });
    if (parts.parameters && m_domainsRead && !m_parametersLoaded)
        attempt([this] {
            PgQuery all(m_connection, AllArgumentsSql());
            m_parametersByOid.clear();
            readParameters(all);
            m_parametersLoaded = true;
        });
}

void PgBackend::requireLiveConnection() {
    // Whatever the server sent meanwhile is taken in; a session it ended shows as broken.
    const qsizetype noticesBefore = m_notices.size();
    for (int round = 0; round < 8 && PQstatus(m_connection) == CONNECTION_OK; ++round) {
        pollfd socket{PQsocket(m_connection), POLLIN, 0};
        if (::poll(&socket, 1, 0) <= 0 || !PQconsumeInput(m_connection))
            break;
        PQisBusy(m_connection); // parses what came in: a server's error becomes a notice
    }
    if (PQstatus(m_connection) != CONNECTION_BAD)
        return;
    // The server's last words (a FATAL message) arrive as a notice when no query runs.
    QStringList message = m_notices.mid(noticesBefore);
    m_notices.resize(noticesBefore);
    message.append(ServerText(PQerrorMessage(m_connection)).trimmed());
    throw ConnectionLostError(message.join(u'\n'));
}

bool PgBackend::isOpen() const {
    return m_connection && PQstatus(m_connection) == CONNECTION_OK;
}

std::vector<CatalogueTable> PgBackend::tables() {
    loadRelationList();
    const QString table = QStringLiteral("TABLE");
    const QString systemTable = QStringLiteral("SYSTEM TABLE");
    const QString view = QStringLiteral("VIEW");
    const QString systemView = QStringLiteral("SYSTEM VIEW");
    const QString foreignTable = QStringLiteral("FOREIGN TABLE");
    std::vector<CatalogueTable> tables;
    tables.reserve(m_relationList.size());
    for (const Relation& relation : m_relationList) {
        const QString* type = relation.system ? &systemTable : &table;
        if (relation.kind == 'v' || relation.kind == 'm')
            type = relation.system ? &systemView : &view;
        else if (relation.kind == 'f')
            type = &foreignTable;
        tables.push_back({relation.name, *type});
    }
    return tables;
}

std::vector<CatalogueColumn> PgBackend::columns(const QString& table) {
    loadDomains();
    return rowsOf(m_columns, table, &PgBackend::readColumnsOf, &PgBackend::loadAllColumns);
}

// Index rows are read only when they are asked for, so a table whose indexes cannot be read
// still has its fields compared.
std::vector<CatalogueIndexRow> PgBackend::indexRows(const QString& table) {
    return rowsOf(m_indexRows, table, &PgBackend::readIndexRowsOf, &PgBackend::loadAllIndexRows);
}

namespace {

std::vector<CatalogueColumn> Unpacked(const PackedColumns& columns) {
    return columns.unpack();
}

template <typename Row> std::vector<Row> Unpacked(std::vector<Row> rows) {
    return rows;
}

} // namespace

template <typename Row, typename Stored>
std::vector<Row> PgBackend::rowsOf(RelationRows<Row, Stored>& rows, const QString& table,
                                   std::vector<Row> (PgBackend::*readOne)(unsigned),
                                   void (PgBackend::*readAll)()) {
    ++rows.reads;
    if (rows.reads > 1 && !rows.loaded && !readsOneObjectAtATime()) {
        (this->*readAll)();
        rows.loaded = true;
    }
    const unsigned oid = findRelationOid(table);
    if (rows.loaded) {
        requireLiveConnection();
        return Unpacked(rows.byOid.value(oid));
    }
    return (this->*readOne)(oid);
}

std::vector<CatalogueColumn> PgBackend::readColumnsOf(unsigned oid) {
    QHash<unsigned, PackedColumns> one;
    PgQuery query(m_connection, OneTableColumnsSql(), {QByteArray::number(oid)});
    readColumns(query, one);
    return one.value(oid).unpack();
}

std::vector<CatalogueIndexRow> PgBackend::readIndexRowsOf(unsigned oid) {
    QHash<unsigned, std::vector<CatalogueIndexRow>> one;
    PgQuery query(m_connection, OneTableIndexRowsSql(), {QByteArray::number(oid)});
    readIndexRows(query, one);
    return one.value(oid);
}

void PgBackend::loadAllColumns() {
    loadRelationList();
    PgQuery query(m_connection, AllColumnsSql(m_columnRulesWanted));
    m_columns.byOid.reserve(static_cast<qsizetype>(m_relationList.size()));
    readColumns(query, m_columns.byOid, m_columnRulesWanted ? &m_columnRules : nullptr);
    m_columnRulesRead = m_columnRulesWanted;
}

void PgBackend::loadAllIndexRows() {
    loadRelationList();
    PgQuery query(m_connection, AllIndexRowsSql());
    readIndexRows(query, m_indexRows.byOid);
}

// Tables of equal name in several schemas: user schemas before system ones, the current schema
// first, then by schema name. A name that matches no relation exactly is matched without
// regard to case by the program's own rule, which folds letters beyond ASCII too.
unsigned PgBackend::findRelationOid(const QString& table) {
    // A browser window asks the server every time: a table made anew since it listed the
    // relations has another oid.
    if (m_relationListLoaded && !readsOneObjectAtATime()) {
        const auto found = m_oidByName.constFind(table);
        if (found != m_oidByName.constEnd())
            return *found;
    } else {
        PgQuery exact(m_connection, RelationsSql(" AND c.relname = $1"), {LocalPathBytes(table)});
        if (exact.rows() > 0)
            return exact.oid(0, 0);
        loadRelationList();
    }
    for (const Relation& relation : m_relationList)
        if (SameNameLocale(relation.name, table))
            return relation.oid;
    throw SkmError(QStringLiteral("Die Tabelle '%1' wurde nicht gefunden").arg(table));
}

void PgBackend::loadRelationList() {
    if (m_relationListLoaded)
        return;
    PgQuery relations(m_connection, RelationsSql(""));
    m_relationList.reserve(static_cast<size_t>(relations.rows()));
    m_oidByName.reserve(relations.rows());
    for (int row = 0; row < relations.rows(); ++row) {
        Relation relation{relations.oid(row, 0), relations.text(row, 1), relations.raw(row, 2)[0],
                          relations.boolean(row, 3)};
        if (!m_oidByName.contains(relation.name))
            m_oidByName.insert(relation.name, relation.oid);
        m_relationList.push_back(std::move(relation));
    }
    m_relationListLoaded = true;
}

// Rows come in the order the server finds them: grouped by relation as they arrive, then each
// relation's rows put in column order.
void PgBackend::readColumns(PgQuery& query, QHash<unsigned, PackedColumns>& columns,
                            QHash<unsigned, ColumnRules>* rules) {
    QHash<unsigned, std::vector<int>> rowsByOid = RowsByRelation(query, 0, 6);
    columns.reserve(columns.size() + rowsByOid.size());
    for (auto it = rowsByOid.begin(); it != rowsByOid.end(); ++it) {
        const std::vector<int>& rows = it.value();
        ColumnRules* tableRules = rules ? &(*rules)[it.key()] : nullptr;
        if (tableRules)
            tableRules->reserve(static_cast<qsizetype>(rows.size()));
        std::vector<CatalogueColumn> target;
        target.reserve(rows.size());
        for (const int row : rows) {
            const AdoTypeInfo type = resolveType(query.oid(row, 2), query.integer(row, 3));
            CatalogueColumn column;
            column.name = query.text(row, 1);
            column.adoType = type.adoType;
            column.definedSize = type.definedSize;
            column.precision = type.precision;
            column.numericScale = type.numericScale;
            column.autoIncrement = query.boolean(row, 4);
            if (type.adoType == kCatchAllType)
                column.typeName = query.text(row, 5);
            if (tableRules)
                tableRules->append(PgColumnRule(query, row, 7, column.name));
            target.push_back(std::move(column));
        }
        columns[it.key()] = PackedColumns(target);
    }
}

void PgBackend::readIndexRows(PgQuery& query,
                              QHash<unsigned, std::vector<CatalogueIndexRow>>& rows) {
    QSet<unsigned> touched;
    for (int row = 0; row < query.rows(); ++row) {
        const unsigned oid = query.oid(row, 0);
        CatalogueIndexRow index;
        index.indexName = query.text(row, 1);
        index.primaryKey = query.boolean(row, 2);
        index.unique = query.boolean(row, 3);
        index.ordinalPosition = query.integer(row, 4);
        index.columnName = query.text(row, 5);
        index.autoUpdate = true;
        rows[oid].push_back(std::move(index));
        touched.insert(oid);
    }
    for (const unsigned oid : touched)
        SortIndexRows(rows[oid]);
}

AdoTypeInfo PgBackend::resolveType(unsigned typeOid, int typeModifier) const {
    // Domains map as their base type, with the domain's own modifier when it has one.
    for (int depth = 0; depth < 16; ++depth) {
        const auto domain = m_domains.constFind(typeOid);
        if (domain == m_domains.constEnd())
            break;
        typeOid = domain->first;
        if (typeModifier < 0)
            typeModifier = domain->second;
    }
    return PgTypeToAdo(typeOid, typeModifier);
}

void PgBackend::loadDomains() {
    if (m_domainsRead)
        return;
    PgQuery query(m_connection,
                  "SELECT oid, typbasetype, typtypmod FROM pg_type WHERE typtype = 'd'");
    for (int row = 0; row < query.rows(); ++row)
        m_domains.insert(query.oid(row, 0), {query.oid(row, 1), query.integer(row, 2)});
    m_domainsRead = true;
}

QStringList PgBackend::procedures() {
    loadRoutines();
    return m_routineNames;
}

// Overloaded names are numbered ";1", ";2", ... in the order of their argument types so that
// every listed name stands for one argument list; the bare name of an overloaded routine reads
// the first one.
void PgBackend::loadRoutines() {
    if (m_routinesLoaded)
        return;
    PgQuery query(m_connection, RoutinesSql());
    QHash<QString, int> counts;
    for (int row = 0; row < query.rows(); ++row)
        ++counts[query.text(row, 1)];
    QHash<QString, int> numbers;
    for (int row = 0; row < query.rows(); ++row) {
        const QString name = query.text(row, 1);
        Routine routine;
        routine.oid = query.oid(row, 0);
        routine.hasResult = query.boolean(row, 2);
        routine.resultType = query.oid(row, 3);
        routine.resultLength = query.integer(row, 4);
        routine.resultTypeName = query.text(row, 5);
        QString listed = name;
        if (counts.value(name) > 1)
            listed += u';' + QString::number(++numbers[name]);
        m_routineNames.append(listed);
        m_routinesByName.insert(listed, routine);
        if (!m_routinesByName.contains(name))
            m_routinesByName.insert(name, routine);
    }
    m_routinesLoaded = true;
}

std::vector<CatalogueParameter> PgBackend::parameters(const QString& procedure) {
    loadRoutines();
    loadDomains();
    auto found = m_routinesByName.constFind(procedure);
    // A name in other letter case: the first listed name that matches by the program's rule.
    for (qsizetype i = 0; found == m_routinesByName.constEnd() && i < m_routineNames.size(); ++i)
        if (SameNameLocale(m_routineNames[i], procedure))
            found = m_routinesByName.constFind(m_routineNames[i]);
    if (found == m_routinesByName.constEnd())
        throw SkmError(QStringLiteral("Die Prozedur '%1' wurde nicht gefunden").arg(procedure));
    const Routine& routine = *found;

    ++m_parameterReads;
    if (m_parameterReads > 1 && !m_parametersLoaded && !readsOneObjectAtATime()) {
        PgQuery all(m_connection, AllArgumentsSql());
        m_parametersByOid.clear();
        readParameters(all);
        m_parametersLoaded = true;
    } else if (!m_parametersLoaded &&
               (readsOneObjectAtATime() || !m_parametersByOid.contains(routine.oid))) {
        // A browser window that selects a routine again reads it again.
        m_parametersByOid.remove(routine.oid);
        PgQuery one(m_connection, OneRoutineArgumentsSql(), {QByteArray::number(routine.oid)});
        readParameters(one);
    }

    if (m_parametersLoaded)
        requireLiveConnection();
    std::vector<CatalogueParameter> result;
    if (routine.hasResult) {
        const AdoTypeInfo type = resolveType(routine.resultType, -1);
        result.push_back({QStringLiteral("RETURN_VALUE"), type.adoType, 4,
                          std::max(routine.resultLength, 0), 0, 0,
                          type.adoType == kCatchAllType ? routine.resultTypeName : QString()});
    }
    const auto arguments = m_parametersByOid.constFind(routine.oid);
    if (arguments != m_parametersByOid.constEnd())
        result.insert(result.end(), arguments->begin(), arguments->end());
    return result;
}

void PgBackend::readParameters(PgQuery& query) {
    for (int row = 0; row < query.rows(); ++row) {
        const int position = query.integer(row, 1);
        CatalogueParameter parameter;
        parameter.name = query.text(row, 4);
        // An unnamed argument goes by its position, as the server refers to it.
        if (parameter.name.isEmpty())
            parameter.name = u'$' + QString::number(position);
        const AdoTypeInfo type = resolveType(query.oid(row, 2), -1);
        parameter.adoType = type.adoType;
        parameter.direction = DirectionOfMode(query.raw(row, 3)[0]);
        parameter.size = std::max(query.integer(row, 5), 0);
        if (type.adoType == kCatchAllType)
            parameter.typeName = query.text(row, 6);
        m_parametersByOid[query.oid(row, 0)].push_back(std::move(parameter));
    }
}

} // namespace skm
