/*
 * Supplies two fixed values: the default update address, built from the build's host, and the
 * dial-up choice labels, which are made once on the first call and then shared.
 */
#include "document/programsettings.h"

#include "update_address.h"

#include <QStringList>

namespace skm {

QString DefaultUpdateAddress() {
    return QString::fromUtf8(update_address::Host) +
           QStringLiteral("/Support/Download/WebUpdate/skm.inf");
}

// Index i is the label of ProgramSettings::DialUpChoice value i, 0 to 4.
const QStringList& DialUpChoices() {
    static const QStringList choices = {
        QStringLiteral("keine DFÜ-Verbindung aufbauen"),
        QStringLiteral("nachfragen"),
        QStringLiteral("nachfragen und automatisch auflegen"),
        QStringLiteral("automatisch verbinden"),
        QStringLiteral("automatisch verbinden und automatisch auflegen"),
    };
    return choices;
}

} // namespace skm
