/*
 * Finds data-link files and expands a connection string that names one. ResolveConnectionString
 * takes the FILE NAME value and turns it into a path with DataLinkFilePath, where a bare name lies
 * in DataLinkFolder. ReadDataLinkFile then takes the first content line after the [oledb] header,
 * and the caller's other entries are appended so that they override it. ListDataLinkFiles only
 * lists the folder and is not part of that path.
 */
#include "schema/datalink.h"

#include "schema/connectionstring.h"
#include "schema/localpath.h"
#include "schema/namematch.h"
#include "schema/skmerror.h"
#include "schema/userfile.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QStringDecoder>

namespace skm {

namespace {

// Used both to find the file entry and to drop every such entry from the resolved string.
const QString kFileNameKey = QStringLiteral("FILE NAME");

QString DecodeDataLinkText(const QByteArray& bytes) {
    if (bytes.startsWith("\xFF\xFE")) {
        QStringDecoder decoder(QStringDecoder::Utf16LE);
        return decoder(bytes.mid(2));
    }
    QStringDecoder decoder(QStringDecoder::Utf8); // drops an initial BOM
    return decoder(bytes);
}

} // namespace

// A relative XDG_DATA_HOME is ignored just like an unset one, so the folder never depends on the
// working directory.
QString DataLinkFolder() {
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/share");
    return base + QStringLiteral("/skemora/Data Links");
}

void ListDataLinkFiles(const QString& folder, QStringList& list) {
    list.clear();
    const QString searched = folder.isEmpty() ? DataLinkFolder() : folder;
    // Hidden and System let dot files and special entries ending in .udl be listed, while
    // QDir::Files leaves out directories.
    QDirIterator it(searched, QDir::Files | QDir::Hidden | QDir::System);
    while (it.hasNext()) {
        it.next();
        const QString name = it.fileName();
        if (UpperAscii(name).endsWith(QStringLiteral(".UDL")))
            list.append(name);
    }
}

QString ReadDataLinkFile(const QString& path) {
    const QByteArray bytes =
        ReadUserFile(path, kDataLinkFileLimit, QStringLiteral("Die Datenverknüpfungsdatei"));
    // Lines are split on '\n' only, and a trailing '\r' is chopped from each line later. The
    // header is matched after trimming and upper-casing, so " [OleDb] " is found.
    const QStringList lines = DecodeDataLinkText(bytes).split(u'\n');
    qsizetype line = 0;
    while (line < lines.size() && UpperAscii(lines.at(line).trimmed()) != u"[OLEDB]")
        ++line;
    // Without a header, line is already lines.size() here, so the loop never runs and the function
    // throws. Blank lines and ';' comment lines are skipped, and the first other line is returned
    // untrimmed apart from its '\r'.
    for (++line; line < lines.size(); ++line) {
        QString text = lines.at(line);
        if (text.endsWith(u'\r'))
            text.chop(1);
        if (!text.trimmed().isEmpty() && !text.startsWith(u';'))
            return text;
    }
    throw SkmError(QStringLiteral("Die Datenverknüpfungsdatei \"%1\" enthält keinen "
                                  "Verbindungs-String.")
                       .arg(DisplayText(path)));
}

// Any '/' makes the value a path used as given, even a relative one.
QString DataLinkFilePath(const QString& fileNameValue) {
    if (fileNameValue.contains(u'/'))
        return fileNameValue;
    return DataLinkFolder() + u'/' + fileNameValue;
}

// Example: "FILE NAME=a.udl;User ID=x", with a file holding "Provider=P;User ID=y", gives
// "Provider=P;User ID=y;User ID=x". Every FILE NAME entry is dropped, and the last one names the
// file.
QString ResolveConnectionString(const QString& connectionString) {
    const std::optional<QString> fileName = ConnectionStringValue(connectionString, kFileNameKey);
    if (!fileName)
        return connectionString;
    QString resolved = ReadDataLinkFile(DataLinkFilePath(*fileName));
    for (const QString& entry : SplitConnectionString(connectionString))
        if (!entry.isEmpty() && !EntryHasKey(entry, kFileNameKey))
            resolved += u';' + entry;
    return resolved;
}

} // namespace skm
