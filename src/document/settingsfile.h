#pragma once

#include "document/inifile.h"
#include "document/programsettings.h"

#include <QString>

namespace skm {

// Where SKM.ini lives. A program folder is not writable for a user, so the user's file is
// $XDG_CONFIG_HOME/skemora/SKM.ini (~/.config/skemora/SKM.ini when the variable is empty or
// relative); an SKM.ini beside the program supplies the defaults for every key the user's file
// lacks. A portable install, whose SKM.ini beside the program is writable, keeps its settings
// there and has no defaults file.
struct SettingsLocation {
    QString path;         // the file read first and written by the settings dialog
    QString defaultsPath; // empty when there is none

    // The location for a program in programFolder, with the environment of this process.
    static SettingsLocation ForProgramFolder(const QString& programFolder);
    // The location for this program (QCoreApplication::applicationDirPath()).
    static SettingsLocation ForThisProgram();
};

// The settings file as read: each key from the user's file, else from the defaults file, else
// the caller's default. A file that is missing or cannot be read counts as empty; nothing is
// reported. Other parts of the program (the update search) read their keys through it too.
class SettingsFile {
public:
    static SettingsFile Read(const SettingsLocation& location);

    QString ReadString(const QString& section, const QString& key,
                       const QString& defaultValue = QString()) const;
    int ReadInteger(const QString& section, const QString& key, int defaultValue) const;
    bool ReadBool(const QString& section, const QString& key, bool defaultValue) const;

    // The user's file alone, for writing it back with every other line kept.
    const IniFile& UserFile() const { return m_user; }

private:
    IniFile m_user;
    IniFile m_defaults;
};

// The nine keys with their start-up defaults; ProxyPassWd only from an older file's "PassWd".
ProgramSettings ReadProgramSettings(const SettingsFile& file);

// Whether the registration of the document type changes when `settings` are confirmed: the
// stored "SKM-File" (default false when missing) differs from settings.AssociateFiles.
bool AssociationChanged(const SettingsFile& file, const ProgramSettings& settings);

// Writes the nine keys in their order into the user's file (other lines kept), the proxy
// password as an empty value, through a temporary file. Throws SkmError "nach <path> kann
// nicht geschrieben werden"; creates the folder when it is missing.
void WriteProgramSettings(const SettingsLocation& location, const ProgramSettings& settings);

} // namespace skm
