/*
 * Answers an update run's questions with message boxes and the update windows. Each call wraps its
 * window in a lambda that onGuiThread runs on m_guiThreadObject's thread, which blocks a worker
 * caller until the user answers. execute makes the window modal and gives OnWindowShown its turn.
 * Results come back through locals that the lambdas capture by reference.
 */
#include "webupdate/ui/widgetupdateinteraction.h"

#include "webupdate/ui/updatewindows.h"

#include <QApplication>
#include <QMessageBox>
#include <QThread>

namespace skm {

WidgetUpdateInteraction::WidgetUpdateInteraction(QObject* guiThreadObject, QWidget* parent)
    : m_guiThreadObject(guiThreadObject), m_parent(parent) {}

void WidgetUpdateInteraction::onGuiThread(const std::function<void()>& work) {
    // On that thread the work runs directly, because a blocking queued call to its own thread
    // would wait on itself. From any other thread the wait keeps the captured locals alive.
    if (QThread::currentThread() == m_guiThreadObject->thread())
        work();
    else
        QMetaObject::invokeMethod(m_guiThreadObject, work, Qt::BlockingQueuedConnection);
}

int WidgetUpdateInteraction::execute(QDialog& window) {
    window.setModal(true);
    if (OnWindowShown)
        QMetaObject::invokeMethod(
            &window, [this, &window] { OnWindowShown(window); }, Qt::QueuedConnection);
    return window.exec();
}

bool WidgetUpdateInteraction::askYesNo(const QString& text) {
    bool yes = false;
    onGuiThread([&] {
        QMessageBox box(QMessageBox::Question, QApplication::applicationName(), text,
                        QMessageBox::Yes | QMessageBox::No, m_parent);
        yes = execute(box) == QMessageBox::Yes;
    });
    return yes;
}

void WidgetUpdateInteraction::ShowMessage(const QString& text) {
    onGuiThread([&] {
        QString shown = text;
        // Control-file line breaks are carriage returns, so the box is given newlines instead.
        shown.replace(u'\r', u'\n');
        QMessageBox box(QMessageBox::Information, QApplication::applicationName(), shown,
                        QMessageBox::Ok, m_parent);
        execute(box);
    });
}

void WidgetUpdateInteraction::ShowHTMLPage(const QString& address, const QString& html) {
    onGuiThread([&] {
        HTMLPageWindow window(address, html, m_parent);
        execute(window);
    });
}

bool WidgetUpdateInteraction::AskQuery(const QString& text) {
    bool yes = false;
    onGuiThread([&] {
        QString shown = text;
        shown.replace(u'\r', u'\n');
        QMessageBox box(QMessageBox::Information, QApplication::applicationName(), shown,
                        QMessageBox::Yes | QMessageBox::No, m_parent);
        yes = execute(box) == QMessageBox::Yes;
    });
    return yes;
}

bool WidgetUpdateInteraction::ConfirmDownload(const QString& text) {
    return askYesNo(text);
}

bool WidgetUpdateInteraction::ConfirmRestart(const QString& text) {
    return askYesNo(text);
}

bool WidgetUpdateInteraction::ShowWhatsNew(const QString& caption, const QString& text,
                                           const QString& okButton, const QString& cancelButton) {
    bool accepted = false;
    onGuiThread([&] {
        WhatsNewWindow window(caption, text, okButton, cancelButton);
        accepted = execute(window) == QDialog::Accepted;
    });
    return accepted;
}

bool WidgetUpdateInteraction::ShowLicence(const QString& caption, const QString& text,
                                          const QString& okButton, const QString& acceptChoice,
                                          const QString& refuseChoice) {
    bool accepted = false;
    onGuiThread([&] {
        LicenceWindow window(caption, text, okButton, acceptChoice, refuseChoice);
        execute(window);
        // Taken from the choice rather than from exec's result, so OK with the refusing choice, or
        // with no choice, still gives false.
        accepted = window.Accepted();
    });
    return accepted;
}

} // namespace skm
