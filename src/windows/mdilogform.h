#pragma once

#include "app/mdichildinfo.h"

#include <QStringList>
#include <QWidget>

class QPlainTextEdit;

namespace skm {

// A log window: a read-only snapshot of a compare's log lines under its own caption. It keeps
// no reference to the compare window it was opened from and is destroyed when closed.
class TMDILogForm final : public QWidget, public MdiChildInfo {
    Q_OBJECT
public:
    explicit TMDILogForm(QWidget* parent = nullptr);

    // Shows a copy of the lines, one log line per text line, under the caption.
    void ShowLog(const QString& caption, const QStringList& lines);
    QStringList Lines() const;

    ChildKind kind() const override { return ChildKind::Log; }

private:
    QPlainTextEdit* m_memo;
};

} // namespace skm
