// Connection strings: splitting, value reading with and without quotes, descriptions, and the
// password mask. Oracle: a password planted in the string never appears in the masked form or in
// the form with the passwords removed; masking a masked string and removing from a string
// without passwords change nothing.
//
// The input is a connection string in which the first "@" is replaced by the secret; every other
// "#" is dropped so that the secret's markers occur nowhere else. The secret counts as a password
// when some reader (the plain ";" split that the description sees, the brace rule of an ODBC
// driver manager, or the quote-aware one that the backends use, also inside quoted values) finds
// it in the value of a key that names a password. Text inside an unquoted value ("Provider=X
// Password=Y") is no entry to any reader.
#include "schema/connectiondescription.h"
#include "schema/connectionstring.h"
#include "schema/namematch.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <cstdlib>

namespace {

const QString kSecret = QStringLiteral("#S3cr3t#");

bool IsPasswordKey(const QString& key) {
    const QString upper = skm::UpperAscii(key);
    return upper.contains(u"PWD") || upper.contains(u"PASSWORD") || upper.contains(u"PASSWD");
}

// The secret stands in a password value by the plain split: the text after "=" of an entry
// whose key names a password.
bool SecretInPlainPasswordValue(const QString& text) {
    for (const QString& entry : skm::SplitConnectionString(text)) {
        const qsizetype equals = entry.indexOf(u'=');
        if (equals >= 0 && IsPasswordKey(entry.left(equals)) &&
            entry.mid(equals + 1).contains(kSecret))
            return true;
    }
    return false;
}

// The same by the rules of an ODBC driver manager and driver: a value that starts with "{" runs
// to its "}" ("}}" stands for one), ";" inside included; quotes are plain text there.
bool SecretInBracedPasswordValue(const QString& text) {
    qsizetype position = 0;
    while (position < text.size()) {
        qsizetype end = text.indexOf(u';', position);
        if (end < 0)
            end = text.size();
        const qsizetype equals = QStringView(text).mid(position, end - position).indexOf(u'=');
        if (equals < 0) {
            position = end + 1;
            continue;
        }
        const qsizetype valueStart = position + equals + 1;
        qsizetype valueEnd = end;
        if (valueStart < text.size() && text.at(valueStart) == u'{') {
            qsizetype close = text.indexOf(u'}', valueStart + 1);
            while (close >= 0 && close + 1 < text.size() && text.at(close + 1) == u'}')
                close = text.indexOf(u'}', close + 2);
            valueEnd = close < 0 ? text.size() : close;
            end = text.indexOf(u';', valueEnd);
            if (end < 0)
                end = text.size();
        }
        if (IsPasswordKey(text.mid(position, equals)) &&
            text.mid(valueStart, valueEnd - valueStart).contains(kSecret))
            return true;
        position = end + 1;
    }
    return false;
}

// The same by the quote-aware reader, for every key of the string and, one level down, for the
// keys inside a quoted value. Each key is looked at once (the readers take its last entry), and
// only a password key or a key whose last plain value is quoted can hold the secret, so the
// reader's whole-text look-up is made for those alone: one per entry would cost the square of
// the length.
bool SecretInQuotedPasswordValue(const QString& text, int depth = 0) {
    QHash<QString, QString> lastPlainValue;    // by key in upper case
    QHash<QString, QSet<QString>> plainValues; // every plain value of a key
    QStringList keys;                          // first spelling of each key, in order
    for (const QString& entry : skm::SplitConnectionString(text)) {
        const qsizetype equals = entry.indexOf(u'=');
        if (equals < 0)
            continue;
        const QString upper = skm::UpperAscii(entry.left(equals));
        if (!lastPlainValue.contains(upper))
            keys.append(entry.left(equals));
        lastPlainValue.insert(upper, entry.mid(equals + 1));
        plainValues[upper].insert(entry.mid(equals + 1));
    }
    for (const QString& key : keys) {
        // A quoted value may hold a connection string of its own; a plain one is just text.
        const QString plain = lastPlainValue.value(skm::UpperAscii(key)).trimmed();
        const bool quoted =
            plain.startsWith(u'"') || plain.startsWith(u'\'') || plain.startsWith(u'{');
        const bool password = IsPasswordKey(key);
        if (!password && !(depth < 3 && quoted))
            continue;
        const std::optional<QString> value = skm::QuotedConnectionStringValue(text, key);
        if (!value)
            continue;
        if (password && value->contains(kSecret))
            return true;
        // A value that the quote-aware reader takes as it stands in a plain entry was not quoted
        // for that reader (a quote that opened a later entry swallowed the quoted one): no
        // reader takes it for a connection string of its own. The secret occurs once, so a
        // quoted value never equals a plain one that holds it.
        const bool readAsQuoted =
            quoted && !plainValues.value(skm::UpperAscii(key)).contains(*value);
        if (depth < 3 && readAsQuoted && SecretInQuotedPasswordValue(*value, depth + 1))
            return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    text.remove(u'#');
    const qsizetype at = text.indexOf(u'@');
    if (at >= 0)
        text.replace(at, 1, kSecret);

    const QString masked = skm::MaskConnectionPassword(text);
    (void)skm::ConnectionTitle(text);
    (void)skm::ConnectionTitle(masked);
    for (const char* key : {"PROVIDER", "DATA SOURCE", "PASSWORD", "PWD"}) {
        (void)skm::ConnectionStringValue(text, QLatin1String(key));
        (void)skm::QuotedConnectionStringValue(text, QLatin1String(key));
    }

    // The secret's letters may also stand in the input itself; then nothing can be told.
    const bool secretIsPassword =
        at >= 0 && text.count(QStringLiteral("S3cr3t")) == 1 &&
        (SecretInPlainPasswordValue(text) || SecretInBracedPasswordValue(text) ||
         SecretInQuotedPasswordValue(text));
    if (secretIsPassword && masked.contains(QStringLiteral("S3cr3t")))
        std::abort();
    // Masking a masked string changes nothing more.
    if (skm::MaskConnectionPassword(masked) != masked)
        std::abort();
    // The form written into files holds no password, by any reader.
    const QString removed = skm::RemoveConnectionPasswords(text);
    if (secretIsPassword && removed.contains(QStringLiteral("S3cr3t")))
        std::abort();
    if (skm::HasConnectionPassword(removed))
        std::abort();
    return 0;
}
