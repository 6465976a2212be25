#include "windows/mdilogform.h"

#include "compare/loglineformatter.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace skm {

TMDILogForm::TMDILogForm(QWidget* parent) : QWidget(parent), m_memo(new QPlainTextEdit(this)) {
    setObjectName(QStringLiteral("TMDILogForm"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Logfile"));
    resize(645, 402);

    m_memo->setObjectName(QStringLiteral("Memo"));
    m_memo->setReadOnly(true);
    m_memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Lines wrap at the window's width; a bar shows only when there is something to scroll.
    m_memo->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_memo);
}

void TMDILogForm::ShowLog(const QString& caption, const QStringList& lines) {
    setWindowTitle(caption);
    // A line break inside a message starts a text line of its own, stamped like the line.
    QStringList shown;
    shown.reserve(lines.size());
    for (const QString& line : lines)
        shown.append(LogLineFormatter::DisplayLines(line));
    m_memo->setPlainText(shown.join(QLatin1Char('\n')));
}

QStringList TMDILogForm::Lines() const {
    if (m_memo->document()->isEmpty())
        return {};
    return m_memo->toPlainText().split(QLatin1Char('\n'));
}

} // namespace skm
