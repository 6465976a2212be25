/*
 * Keeps the program's registry-style keys in a MemoryKeyStore, loaded from a JSON state file. On
 * Flush it projects them onto freedesktop files: a MIME package per type, a desktop entry per type
 * that has commands, entries in mimeapps.list, and the state file itself. Every key access first
 * passes through SyncExtension, which fills an extension key from the MIME globs the first time
 * that extension is touched. Project computes all new file contents without writing anything.
 * Flush applies them through ApplyFileChanges, takes over the new file list and defaults only
 * after that succeeds, and then runs the database update tools.
 */
#include "shell/freedesktopkeystore.h"

#include "schema/skmerror.h"
#include "shell/desktopfiles.h"
#include "shell/filechanges.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>

namespace skm {

namespace {

// Section names inside mimeapps.list.
const QString DefaultApplications = QStringLiteral("Default Applications");
const QString AddedAssociations = QStringLiteral("Added Associations");
// One minute per update tool.
constexpr int RefreshTimeoutMs = 60000;

// An unset or relative value falls back, as the XDG base directory rules require absolute paths.
QString EnvironmentPath(const char* name, const QString& fallback) {
    const QString value = qEnvironmentVariable(name);
    return QDir::isAbsolutePath(value) ? value : fallback;
}

// The first non-empty part of a key path; for example ".skm\\ShellNew" gives ".skm" and
// "\\SKM.File.1\\shell" gives "SKM.File.1".
QString TopKey(const QString& key) {
    return key.section(QLatin1Char('\\'), 0, 0, QString::SectionSkipEmpty);
}

bool IsExtensionKey(const QString& key) {
    return key.startsWith(QLatin1Char('.'));
}

bool SameName(const QString& a, const QString& b) {
    return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

QJsonObject MapToJson(const QMap<QString, QString>& map) {
    QJsonObject object;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        object.insert(it.key(), it.value());
    }
    return object;
}

// JSON values that are not strings become empty strings.
QMap<QString, QString> MapFromJson(const QJsonObject& object) {
    QMap<QString, QString> map;
    for (auto it = object.begin(); it != object.end(); ++it) {
        map.insert(it.key(), it.value().toString());
    }
    return map;
}

// The effective default of a mimeapps.list entry; for example "a.desktop;b.desktop;" gives
// "a.desktop".
QString FirstListItem(const QString& list) {
    return list.section(QLatin1Char(';'), 0, 0).trimmed();
}

} // namespace

// Only absolute XDG_DATA_DIRS entries are kept, in their order; the two standard folders are used
// only when none remain.
DesktopPaths DesktopPaths::FromEnvironment() {
    const QString home = QDir::homePath();
    DesktopPaths paths;
    paths.dataHome = EnvironmentPath("XDG_DATA_HOME", home + QStringLiteral("/.local/share"));
    paths.configHome = EnvironmentPath("XDG_CONFIG_HOME", home + QStringLiteral("/.config"));
    for (const QString& dir :
         qEnvironmentVariable("XDG_DATA_DIRS").split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        if (QDir::isAbsolutePath(dir)) {
            paths.dataDirs.append(dir);
        }
    }
    if (paths.dataDirs.isEmpty()) {
        paths.dataDirs = {QStringLiteral("/usr/local/share"), QStringLiteral("/usr/share")};
    }
    return paths;
}

// changes is the ordered list for ApplyFileChanges; files holds only the MIME packages and desktop
// entries (not mimeapps.list or the state file); ownDefaults maps MIME type to desktop id;
// keptDefaults maps MIME type to the replaced foreign entry.
struct FreedesktopKeyStore::Projection {
    QList<FileChange> changes;
    QStringList files;
    QMap<QString, QString> ownDefaults;
    QMap<QString, QString> keptDefaults;
};

// The state is read once, here; later reads go to the in-memory keys.
FreedesktopKeyStore::FreedesktopKeyStore(DesktopPaths paths) : m_paths(std::move(paths)) {
    Load();
}

QString FreedesktopKeyStore::StateFilePath() const {
    return m_paths.dataHome + QStringLiteral("/skemora/filetypes.json");
}

void FreedesktopKeyStore::Load() {
    std::optional<QByteArray> content;
    try {
        content = ReadFileIfExists(StateFilePath());
    } catch (const SkmError&) {
        // An unreadable record is treated as none; the next flush writes it anew.
    }
    if (!content) {
        return;
    }
    // Malformed JSON yields an empty object and so no keys; a value without "string" counts as a
    // string, and keys with an empty path are dropped.
    const QJsonObject root = QJsonDocument::fromJson(*content).object();
    QList<StoredKey> keys;
    for (const QJsonValue& keyValue : root.value(QStringLiteral("keys")).toArray()) {
        const QJsonObject keyObject = keyValue.toObject();
        StoredKey key{keyObject.value(QStringLiteral("path")).toString(), {}};
        for (const QJsonValue& value : keyObject.value(QStringLiteral("values")).toArray()) {
            const QJsonObject valueObject = value.toObject();
            key.values.append(
                StoredValue{valueObject.value(QStringLiteral("name")).toString(),
                            valueObject.value(QStringLiteral("data")).toString(),
                            valueObject.value(QStringLiteral("string")).toBool(true)});
        }
        if (!key.path.isEmpty()) {
            keys.append(key);
        }
    }
    m_keys.Assign(keys);
    for (const QJsonValue& file : root.value(QStringLiteral("files")).toArray()) {
        // The constructor is the only caller, so the list starts empty.
        m_writtenFiles.append(file.toString());
    }
    m_ownDefaults = MapFromJson(root.value(QStringLiteral("defaults")).toObject());
    m_keptDefaults = MapFromJson(root.value(QStringLiteral("keptDefaults")).toObject());
}

// Top-level keys that do not start with a dot: "SKM.File.1" is a type, while ".skm" and
// "SKM.File.1\\shell" are not.
QStringList FreedesktopKeyStore::TypeNames() const {
    QStringList names;
    for (const StoredKey& key : m_keys.Keys()) {
        if (!key.path.contains(QLatin1Char('\\')) && !IsExtensionKey(key.path)) {
            names.append(key.path);
        }
    }
    return names;
}

// Linear scan over the type names; empty when no own type maps to the MIME type.
QString FreedesktopKeyStore::TypeNameOfMime(const QString& mimeType) const {
    for (const QString& name : TypeNames()) {
        if (MimeTypeOfName(name) == mimeType) {
            return name;
        }
    }
    return {};
}

// An extension key follows the desktop's MIME database, where other programs register their
// types too: what the database gives "*.ext" is the extension's file type.
void FreedesktopKeyStore::SyncExtension(const QString& key) const {
    // Syncs each extension at most once per store, keyed case-folded, so later program writes to
    // it are not overwritten. The user's mime folder is listed ahead of the system folders. When
    // an own type owns the resolved MIME type, its name is written instead, so Project finds the
    // extension by matching the default value against the type name.
    const QString extensionKey = TopKey(key);
    if (!IsExtensionKey(extensionKey) || m_syncedExtensions.contains(extensionKey.toCaseFolded())) {
        return;
    }
    m_syncedExtensions.insert(extensionKey.toCaseFolded());
    QStringList mimeFolders{m_paths.dataHome + QStringLiteral("/mime")};
    for (const QString& dir : m_paths.dataDirs) {
        mimeFolders.append(dir + QStringLiteral("/mime"));
    }
    const QString mimeType = GlobTypeOfExtension(mimeFolders, extensionKey.mid(1));
    // When no glob matches, the key stays as stored, which may mean absent.
    if (mimeType.isEmpty()) {
        return;
    }
    const QString ownType = TypeNameOfMime(mimeType);
    const QString value = ownType.isEmpty() ? mimeType : ownType;
    // Equal ignoring case: the stored spelling stays, and no write happens.
    if (m_keys.KeyExists(extensionKey) &&
        SameName(m_keys.ReadString(extensionKey, QString()), value)) {
        return;
    }
    // WriteString needs an existing key, so the key is created first.
    m_keys.OpenKey(extensionKey, true);
    m_keys.WriteString(extensionKey, QString(), value);
}

bool FreedesktopKeyStore::KeyExists(const QString& key) const {
    // Even a read can create an extension key here; that is why the inner store and the synced set
    // are mutable.
    SyncExtension(key);
    return m_keys.KeyExists(key);
}

bool FreedesktopKeyStore::OpenKey(const QString& key, bool create) {
    SyncExtension(key);
    return m_keys.OpenKey(key, create);
}

QString FreedesktopKeyStore::ReadString(const QString& key, const QString& name) const {
    SyncExtension(key);
    return m_keys.ReadString(key, name);
}

bool FreedesktopKeyStore::ValueExists(const QString& key, const QString& name) const {
    SyncExtension(key);
    return m_keys.ValueExists(key, name);
}

bool FreedesktopKeyStore::ValueIsString(const QString& key, const QString& name) const {
    SyncExtension(key);
    return m_keys.ValueIsString(key, name);
}

void FreedesktopKeyStore::WriteString(const QString& key, const QString& name,
                                      const QString& value) {
    SyncExtension(key);
    m_keys.WriteString(key, name, value);
}

void FreedesktopKeyStore::DeleteValue(const QString& key, const QString& name) {
    SyncExtension(key);
    m_keys.DeleteValue(key, name);
}

void FreedesktopKeyStore::DeleteKey(const QString& key) {
    SyncExtension(key);
    m_keys.DeleteKey(key);
}

FreedesktopKeyStore::Projection FreedesktopKeyStore::Project() const {
    Projection projection;
    projection.keptDefaults = m_keptDefaults;
    // Project writes nothing, but reading mimeapps.list below can raise SkmError.
    const QList<StoredKey> keys = m_keys.Keys();
    const QStringList typeNames = TypeNames();
    // A QMap sorted by path, so changes and the files list come out in path order.
    QMap<QString, QByteArray> files;

    for (const QString& typeName : typeNames) {
        const QString mimeType = MimeTypeOfName(typeName);
        const QString description = m_keys.ReadString(typeName, QString());
        QStringList exts;
        QList<DesktopCommand> commands;
        // For example "SKM.File.1\\shell\\"; rest is then the verb of a direct child such as
        // "Open", while "SKM.File.1\\shell\\Open\\Command" fails the backslash check.
        const QString shellPrefix = typeName + QStringLiteral("\\shell\\");
        for (const StoredKey& key : keys) {
            // An extension belongs to the type when a top-level dot key's default value names it,
            // ignoring case.
            if (IsExtensionKey(key.path) && !key.path.contains(QLatin1Char('\\')) &&
                SameName(m_keys.ReadString(key.path, QString()), typeName)) {
                exts.append(key.path.mid(1));
            }
            const QString rest = key.path.mid(shellPrefix.size());
            if (key.path.startsWith(shellPrefix, Qt::CaseInsensitive) &&
                !rest.contains(QLatin1Char('\\'))) {
                const QString dde = key.path + QStringLiteral("\\ddeexec");
                DesktopCommand command{
                    rest, m_keys.ReadString(key.path + QStringLiteral("\\Command"), QString()),
                    m_keys.ReadString(dde, QString()),
                    m_keys.ReadString(dde + QStringLiteral("\\Application"), QString()),
                    m_keys.ReadString(dde + QStringLiteral("\\Topic"), QString())};
                // The open command is what a double click runs: it leads.
                if (SameName(rest, QStringLiteral("Open"))) {
                    commands.prepend(command);
                } else {
                    commands.append(command);
                }
            }
        }
        // Every type gets a MIME package, even one without extensions or commands.
        files.insert(m_paths.dataHome + QStringLiteral("/mime/packages/") +
                         MimePackageFileName(typeName),
                     MimePackageXml(mimeType, description, exts).toUtf8());
        // A type without any shell verb gets no desktop entry and never becomes a default.
        if (commands.isEmpty()) {
            continue;
        }
        const QString iconValue =
            m_keys.ReadString(typeName + QStringLiteral("\\DefaultIcon"), QString());
        // For example an icon value "/opt/app/skm.png,1" keeps "/opt/app/skm.png" and gives the
        // icon name "skm".
        const QString iconName = QFileInfo(iconValue.section(QLatin1Char(','), 0, -2)).baseName();
        const QString desktopId = DesktopIdOfName(typeName);
        files.insert(m_paths.dataHome + QStringLiteral("/applications/") + desktopId,
                     DesktopEntryText(description.isEmpty() ? typeName : description, iconName,
                                      mimeType, commands)
                         .toUtf8());
        // Only a type with commands and at least one extension claims the default for its MIME
        // type.
        if (!exts.isEmpty()) {
            projection.ownDefaults.insert(mimeType, desktopId);
        }
    }

    // mimeapps.list first: it is the file of the user most likely to refuse a write.
    const QString mimeAppsPath = m_paths.configHome + QStringLiteral("/mimeapps.list");
    const std::optional<QByteArray> mimeAppsBefore = ReadFileIfExists(mimeAppsPath);
    QString mimeApps = mimeAppsBefore ? QString::fromUtf8(*mimeAppsBefore) : QString();
    for (auto it = projection.ownDefaults.cbegin(); it != projection.ownDefaults.cend(); ++it) {
        const std::optional<QString> current =
            KeyFileEntry(mimeApps, DefaultApplications, it.key());
        // Only a foreign default is recorded, and only the first one, so repeated flushes never
        // replace it with our own id. Example: current "other.desktop;" against ours
        // "skemora-x.desktop" keeps "other.desktop;" whole.
        if (current && FirstListItem(*current) != it.value() &&
            !projection.keptDefaults.contains(it.key())) {
            projection.keptDefaults.insert(it.key(), *current);
        }
        // Our id becomes the default and is also added to the Added Associations list for the
        // type.
        mimeApps = WithKeyFileEntry(mimeApps, DefaultApplications, it.key(), it.value());
        const QString added =
            KeyFileEntry(mimeApps, AddedAssociations, it.key()).value_or(QString());
        mimeApps = WithKeyFileEntry(mimeApps, AddedAssociations, it.key(),
                                    WithListItem(added, it.value()));
    }
    // Defaults set by the previous flush that this projection no longer claims, because the type
    // is gone or lost its extensions or commands.
    for (auto it = m_ownDefaults.cbegin(); it != m_ownDefaults.cend(); ++it) {
        if (projection.ownDefaults.contains(it.key())) {
            continue;
        }
        const std::optional<QString> current =
            KeyFileEntry(mimeApps, DefaultApplications, it.key());
        // A default that another program set meanwhile stays.
        if (current && FirstListItem(*current) == it.value()) {
            const std::optional<QString> kept =
                projection.keptDefaults.contains(it.key())
                    ? std::optional<QString>(projection.keptDefaults.value(it.key()))
                    : std::nullopt;
            // Puts back the kept foreign entry, or passes none when nothing was kept.
            mimeApps = WithKeyFileEntry(mimeApps, DefaultApplications, it.key(), kept);
        }
        // The kept entry is dropped either way, since the type no longer holds the default.
        projection.keptDefaults.remove(it.key());
        const QString remaining = WithoutListItem(
            KeyFileEntry(mimeApps, AddedAssociations, it.key()).value_or(QString()), it.value());
        // Our id leaves Added Associations, and the entry is passed as none once the list is
        // empty.
        mimeApps = WithKeyFileEntry(mimeApps, AddedAssociations, it.key(),
                                    remaining.isEmpty() ? std::nullopt
                                                        : std::optional<QString>(remaining));
    }
    // No empty mimeapps.list is created where there was none.
    if (mimeAppsBefore || !mimeApps.isEmpty()) {
        projection.changes.append(FileChange{mimeAppsPath, mimeApps.toUtf8()});
    }

    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        projection.changes.append(FileChange{it.key(), it.value()});
        projection.files.append(it.key());
    }
    // Files the previous flush wrote that are no longer projected are deleted.
    for (const QString& file : m_writtenFiles) {
        if (!files.contains(file)) {
            projection.changes.append(FileChange{file, std::nullopt});
        }
    }
    // The state file comes last, so it is written only after every desktop file; if it fails, all
    // of them are rolled back.
    projection.changes.append(FileChange{StateFilePath(), StateJson(projection)});
    return projection;
}

QByteArray FreedesktopKeyStore::StateJson(const Projection& projection) const {
    const QStringList typeNames = TypeNames();
    QJsonArray keys;
    for (const StoredKey& key : m_keys.Keys()) {
        // Extension keys of other types only mirror the MIME database: not kept.
        if (IsExtensionKey(key.path)) {
            // TopKey makes subkeys such as ".skm\\ShellNew" follow their extension's default.
            // Dropped extension keys are filled again by SyncExtension after the next load.
            const QString type = m_keys.ReadString(TopKey(key.path), QString());
            const bool ownType = std::any_of(typeNames.cbegin(), typeNames.cend(),
                                             [&](const QString& n) { return SameName(n, type); });
            if (!ownType) {
                continue;
            }
        }
        QJsonArray values;
        for (const StoredValue& value : key.values) {
            values.append(QJsonObject{{QStringLiteral("name"), value.name},
                                      {QStringLiteral("data"), value.data},
                                      {QStringLiteral("string"), value.isString}});
        }
        keys.append(
            QJsonObject{{QStringLiteral("path"), key.path}, {QStringLiteral("values"), values}});
    }
    const QJsonObject root{{QStringLiteral("keys"), keys},
                           {QStringLiteral("files"), QJsonArray::fromStringList(projection.files)},
                           {QStringLiteral("defaults"), MapToJson(projection.ownDefaults)},
                           {QStringLiteral("keptDefaults"), MapToJson(projection.keptDefaults)}};
    return QJsonDocument(root).toJson();
}

void FreedesktopKeyStore::Flush() {
    // Project and ApplyFileChanges both run before any member changes, so a failed flush leaves
    // the remembered files and defaults matching the rolled-back disk state.
    const Projection projection = Project();
    ApplyFileChanges(projection.changes);
    m_writtenFiles = projection.files;
    m_ownDefaults = projection.ownDefaults;
    m_keptDefaults = projection.keptDefaults;
    // Runs after the files and state are committed; if a tool fails, the written files stay.
    RefreshDatabases();
}

void FreedesktopKeyStore::RefreshDatabases() const {
    const std::pair<QString, QString> refreshes[] = {
        {QStringLiteral("update-mime-database"), m_paths.dataHome + QStringLiteral("/mime")},
        {QStringLiteral("update-desktop-database"),
         m_paths.dataHome + QStringLiteral("/applications")},
    };
    for (const auto& [tool, folder] : refreshes) {
        const QString program = QStandardPaths::findExecutable(tool);
        // A missing tool or a folder that was never created is skipped without error.
        if (program.isEmpty() || !QFileInfo(folder).isDir()) {
            continue;
        }
        QProcess process;
        process.start(program, {folder});
        const bool finished = process.waitForFinished(RefreshTimeoutMs);
        // A timeout, a crash or a nonzero exit kills the process (harmless when it already ended)
        // and raises with its trimmed error output; the remaining tool does not run.
        if (!finished || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
            process.kill();
            process.waitForFinished();
            throw SkmError(
                QStringLiteral("%1 ist fehlgeschlagen: %2")
                    .arg(tool, QString::fromLocal8Bit(process.readAllStandardError()).trimmed()));
        }
    }
}

} // namespace skm
