#pragma once

#include <QList>
#include <QString>

namespace skm {

// A table or procedure whose definition could not be read on one side, so it was not
// compared: its fields, indexes or parameters may differ without a row saying so.
struct NotComparedObject {
    QString objectKind; // "Tabelle" or "Procedure", as in column 1 of a result row
    QString name;       // as the side that listed it spells it
    QString message;    // the first failure's message text
};

// How a compare run ended, for its owner to decide what follows.
struct CompareOutcome {
    enum class Status {
        // The passes ran to their end.
        Finished,
        // A connection could not be opened: no log line was written, the message was shown
        // through the sink; the window stays with its caption and headers.
        ConnectFailed,
        // The run was cancelled: the message was shown through the sink; close the window.
        Cancelled,
        // A name list (tables, procedures, indexes) could not be read, or another failure
        // ended the passes: the closing steps ran; pass `message` on unchanged, as the error
        // of the run (the compare window shows it with the caption "Fehler: Skemora").
        Failed,
    };

    Status status = Status::Finished;
    // ConnectFailed: the provider's message; Cancelled: "Vergleich durch Benutzer
    // abgebrochen."; Failed: the failure's message text; Finished: empty.
    QString message;
    // The owner's cancel request was set when the run ended (also after the last progress
    // step): the compare window closes itself.
    bool cancelRequested = false;
    // Every object that could not be read, once each, in the order the failures happened. A
    // run with entries here is incomplete even when it found no difference.
    QList<NotComparedObject> notCompared;
};

} // namespace skm
