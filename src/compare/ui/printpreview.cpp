/*
 * Runs a QPrintPreviewDialog over the given printer, forwards each of its paint requests to the
 * caller's paint function, and answers whether the dialog was accepted.
 */
#include "compare/ui/printpreview.h"

#include <QPrintPreviewDialog>
#include <QPrinter>

namespace skm {

bool PrintPreviewDialogRunner::Exec(QPrinter& printer,
                                    const std::function<void(QPrinter&)>& paint) {
    QPrintPreviewDialog dialog(&printer, m_parent);
    dialog.setObjectName(QStringLiteral("CompareGridPrintSettingsDialog"));
    // The dialog is the connection's context and lives only inside Exec, so the lambda's reference
    // to paint never outlives the call.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&paint](QPrinter* target) { paint(*target); });
    return dialog.exec() == QDialog::Accepted;
}

} // namespace skm
