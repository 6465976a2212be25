/*
 * Finds, reads and writes SKM.ini. SettingsLocation picks the user's file and an optional defaults
 * file. SettingsFile::Read loads both and treats any failure as empty; each read asks the user's
 * file and passes the defaults file's answer as its fallback. ReadProgramSettings and
 * WriteProgramSettings map the nine ProgramSettings fields to their sections and keys. Writing
 * starts from the user's file as read, so lines it does not know survive.
 */
#include "document/settingsfile.h"

#include "document/inifileio.h"
#include "schema/skmerror.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace skm {

namespace {

const QString kSettingsFileName = QStringLiteral("SKM.ini");
const QString kSettings = QStringLiteral("Settings");
const QString kWebUpdate = QStringLiteral("WebUpdate");
const QString kProxy = QStringLiteral("Proxy");

// A relative XDG_CONFIG_HOME is ignored like an empty one, so the folder falls back to ~/.config.
QString UserConfigFolder() {
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/skemora");
}

// The folder must be writable too, because WriteIniFile writes a temporary file beside the target.
bool IsWritableFileInWritableFolder(const QString& path) {
    const QFileInfo file(path);
    const QFileInfo folder(file.absolutePath());
    return file.isFile() && file.isWritable() && folder.isWritable();
}

// An empty path (no defaults file) or a missing file gives an empty IniFile, and read errors are
// swallowed.
IniFile ReadOrEmpty(const QString& path) {
    if (path.isEmpty() || !QFileInfo::exists(path))
        return IniFile();
    try {
        return ReadIniFile(path);
    } catch (const SkmError&) {
        return IniFile();
    }
}

} // namespace

// Cases: a writable SKM.ini beside the program gives {that file, ""}; a read-only one gives {the
// user's SKM.ini, that file}; none at all gives {the user's SKM.ini, ""}.
SettingsLocation SettingsLocation::ForProgramFolder(const QString& programFolder) {
    const QString besideProgram = QDir(programFolder).filePath(kSettingsFileName);
    if (IsWritableFileInWritableFolder(besideProgram))
        return {besideProgram, QString()};
    const QString user = UserConfigFolder() + u'/' + kSettingsFileName;
    return {user, QFileInfo(besideProgram).isFile() ? besideProgram : QString()};
}

SettingsLocation SettingsLocation::ForThisProgram() {
    return ForProgramFolder(QCoreApplication::applicationDirPath());
}

SettingsFile SettingsFile::Read(const SettingsLocation& location) {
    SettingsFile file;
    file.m_user = ReadOrEmpty(location.path);
    file.m_defaults = ReadOrEmpty(location.defaultsPath);
    return file;
}

QString SettingsFile::ReadString(const QString& section, const QString& key,
                                 const QString& defaultValue) const {
    // The user's value wins even when it is empty; a key found only in the defaults file gives
    // that file's value; otherwise defaultValue.
    return m_user.ReadString(section, key, m_defaults.ReadString(section, key, defaultValue));
}

int SettingsFile::ReadInteger(const QString& section, const QString& key, int defaultValue) const {
    // A non-numeric user value falls back to the defaults file's number, since that is the default
    // passed in.
    return m_user.ReadInteger(section, key, m_defaults.ReadInteger(section, key, defaultValue));
}

bool SettingsFile::ReadBool(const QString& section, const QString& key, bool defaultValue) const {
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

ProgramSettings ReadProgramSettings(const SettingsFile& file) {
    ProgramSettings settings;
    settings.AssociateFiles = file.ReadBool(kSettings, QStringLiteral("SKM-File"), true);
    settings.PrinterName = file.ReadString(kSettings, QStringLiteral("Printer"));
    settings.UpdateAddress =
        file.ReadString(kWebUpdate, QStringLiteral("URL"), DefaultUpdateAddress());
    settings.AutoUpdate = file.ReadBool(kWebUpdate, QStringLiteral("Auto-Update"), false);
    settings.DialUpChoice = file.ReadInteger(kWebUpdate, QStringLiteral("Connection"), 0);
    settings.UseProxy = file.ReadBool(kWebUpdate, QStringLiteral("UseProxy"), false);
    settings.ProxyHost = file.ReadString(kProxy, QStringLiteral("Name"));
    settings.ProxyUser = file.ReadString(kProxy, QStringLiteral("User"));
    // Only a file of an older program holds a password; it is moved to the keyring when the
    // settings are next confirmed.
    settings.ProxyPassWd = file.ReadString(kProxy, QStringLiteral("PassWd"));
    return settings;
}

bool AssociationChanged(const SettingsFile& file, const ProgramSettings& settings) {
    // The default here is false, unlike the true used by ReadProgramSettings, so a missing key
    // with AssociateFiles true counts as a change.
    return file.ReadBool(kSettings, QStringLiteral("SKM-File"), false) != settings.AssociateFiles;
}

void WriteProgramSettings(const SettingsLocation& location, const ProgramSettings& settings) {
    // Only the user's file is the base, so lines found only in the defaults file are not copied;
    // the nine keys are written anyway.
    IniFile ini = SettingsFile::Read(location).UserFile();
    ini.WriteBool(kSettings, QStringLiteral("SKM-File"), settings.AssociateFiles);
    ini.WriteString(kSettings, QStringLiteral("Printer"), settings.PrinterName);
    ini.WriteString(kWebUpdate, QStringLiteral("URL"), settings.UpdateAddress);
    ini.WriteBool(kWebUpdate, QStringLiteral("Auto-Update"), settings.AutoUpdate);
    ini.WriteInteger(kWebUpdate, QStringLiteral("Connection"), settings.DialUpChoice);
    ini.WriteBool(kWebUpdate, QStringLiteral("UseProxy"), settings.UseProxy);
    ini.WriteString(kProxy, QStringLiteral("Name"), settings.ProxyHost);
    ini.WriteString(kProxy, QStringLiteral("User"), settings.ProxyUser);
    // Clears any password an older file carried the first time the settings are written.
    ini.WriteString(kProxy, QStringLiteral("PassWd"), QString());
    // Creates the folder, such as ~/.config/skemora, on the first write; if that fails,
    // WriteIniFile throws.
    QDir().mkpath(QFileInfo(location.path).absolutePath());
    WriteIniFile(ini, location.path);
}

} // namespace skm
