#pragma once

#include "shell/memorykeystore.h"

#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

namespace skm {

// Where the freedesktop files of the current user live.
struct DesktopPaths {
    QString dataHome;     // $XDG_DATA_HOME, else ~/.local/share
    QStringList dataDirs; // $XDG_DATA_DIRS, else /usr/local/share and /usr/share
    QString configHome;   // $XDG_CONFIG_HOME, else ~/.config

    static DesktopPaths FromEnvironment();
};

// The key store of the file association on a freedesktop desktop. The keys the program wrote
// are kept in dataHome/skemora/filetypes.json; Flush maps them onto the desktop's own files:
// - a type key NAME: the package dataHome/mime/packages/skemora-name.xml defining the MIME
//   type application/x-name with the type's description and a "*.ext" glob for every
//   extension key whose default value is NAME; a desktop entry
//   dataHome/applications/skemora-name.desktop with the Command value (plus %f) as Exec, the
//   icon, the description, and the DDE template, application and topic as X- keys;
// - the default application for application/x-name in configHome/mimeapps.list; a previous
//   default of another program is kept once and restored when the type goes;
// - update-mime-database and update-desktop-database run on the user's folders when present.
// An extension key reads the desktop's state: it exists when the compiled MIME database gives
// "*.ext" a type, and its default value is that type (or NAME for the program's own type).
// Flush writes everything or, when a file cannot be written, puts back what it had written and
// raises SkmError: no half-registered type is left. User-interface thread only.
class FreedesktopKeyStore final : public KeyStore {
public:
    explicit FreedesktopKeyStore(DesktopPaths paths);

    bool KeyExists(const QString& key) const override;
    bool OpenKey(const QString& key, bool create) override;
    QString ReadString(const QString& key, const QString& name) const override;
    bool ValueExists(const QString& key, const QString& name) const override;
    bool ValueIsString(const QString& key, const QString& name) const override;
    void WriteString(const QString& key, const QString& name, const QString& value) override;
    void DeleteValue(const QString& key, const QString& name) override;
    void DeleteKey(const QString& key) override;
    void Flush() override;

    // The file that keeps the program's keys.
    QString StateFilePath() const;

private:
    struct Projection;

    void Load();
    void SyncExtension(const QString& key) const;
    QStringList TypeNames() const;
    QString TypeNameOfMime(const QString& mimeType) const;
    Projection Project() const;
    QByteArray StateJson(const Projection& projection) const;
    void RefreshDatabases() const;

    DesktopPaths m_paths;
    mutable MemoryKeyStore m_keys;
    mutable QSet<QString> m_syncedExtensions;
    QStringList m_writtenFiles;            // files the last flush wrote
    QMap<QString, QString> m_ownDefaults;  // MIME type -> our desktop id in mimeapps.list
    QMap<QString, QString> m_keptDefaults; // MIME type -> the previous default we replaced
};

} // namespace skm
