/*
 * Implements UserInteraction with modal QMessageBox, QFileDialog and QInputDialog instances
 * parented to m_parent. The helpers in the anonymous namespace translate between the interface's
 * enums and the message box's icons and standard buttons. AcceptChosenFile reports its checks
 * through ShowMessage, so they appear as the same boxes as any other message.
 */
#include "app/widgetuserinteraction.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <algorithm>

namespace skm {

namespace {

QMessageBox::Icon BoxIcon(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Warning:
        return QMessageBox::Warning;
    case MessageIcon::Error:
        return QMessageBox::Critical;
    case MessageIcon::Question:
        return QMessageBox::Question;
    case MessageIcon::None:
        break;
    }
    // MessageIcon::None, and any value not listed, falls through to a box without an icon.
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons BoxButtons(MessageButtons buttons) {
    switch (buttons) {
    case MessageButtons::Ok:
        return QMessageBox::Ok;
    case MessageButtons::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case MessageButtons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case MessageButtons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

MessageAnswer Answer(int button, MessageButtons buttons) {
    switch (button) {
    case QMessageBox::Ok:
        return MessageAnswer::Ok;
    case QMessageBox::Yes:
        return MessageAnswer::Yes;
    case QMessageBox::No:
        return MessageAnswer::No;
    // Any other result of exec, including Cancel, maps to No for a Yes/No box and to Cancel
    // otherwise.
    default:
        return buttons == MessageButtons::YesNo ? MessageAnswer::No : MessageAnswer::Cancel;
    }
}

// True while a visible top-level window stays on top of the others (the compare selection
// dialog does): a message must then stay on top as well, or it opens beneath that window.
bool AWindowStaysOnTop() {
    // Every top-level widget is scanned each time a message is shown; a hidden window with the
    // flag does not count.
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.cbegin(), windows.cend(), [](const QWidget* window) {
        return window->isVisible() && (window->windowFlags() & Qt::WindowStaysOnTopHint);
    });
}

} // namespace

MessageAnswer WidgetUserInteraction::ShowMessage(const QString& caption, const QString& text,
                                                 MessageIcon icon, MessageButtons buttons) {
    QMessageBox box(BoxIcon(icon), caption, text, BoxButtons(buttons), m_parent);
    if (AWindowStaysOnTop())
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
    // Above whatever window is in front, with the keyboard focus on its default button.
    QTimer::singleShot(0, &box, [&box] {
        // Runs once exec has started the box's own event loop. The box is the context object, so
        // the call is dropped if the box is already gone.
        box.raise();
        box.activateWindow();
    });
    return Answer(box.exec(), buttons);
}

QString WidgetUserInteraction::OpenFileName(const FileDialogRequest& request) {
    if (!request.createPrompt)
        return QFileDialog::getOpenFileName(m_parent, request.caption, request.directory,
                                            request.filter);
    // A dialog object is needed here because AnyFile mode lets the user confirm a name that does
    // not exist yet.
    QFileDialog dialog(m_parent, request.caption, request.directory, request.filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Each rejected choice reopens the dialog; cancelling it returns an empty text.
    while (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        const QString chosen = dialog.selectedFiles().constFirst();
        if (AcceptChosenFile(chosen))
            return chosen;
    }
    return {};
}

bool WidgetUserInteraction::AcceptChosenFile(const QString& path) {
    const QFileInfo file(path);
    const QFileInfo folder(file.absolutePath());
    const QString name = QDir::toNativeSeparators(file.absoluteFilePath());
    if (!folder.isDir()) {
        ShowMessage(InfoCaption, QStringLiteral("Der Ordner von %1 existiert nicht.").arg(name),
                    MessageIcon::Warning, MessageButtons::Ok);
        return false;
    }
    // An existing path must be a writable file, not a folder; a new file needs a writable folder
    // to be created in.
    if (file.exists() ? !file.isWritable() || file.isDir() : !folder.isWritable()) {
        ShowMessage(InfoCaption, QStringLiteral("%1 ist schreibgeschützt.").arg(name),
                    MessageIcon::Warning, MessageButtons::Ok);
        return false;
    }
    // Answering No to the creation question sends the user back to the dialog rather than ending
    // it.
    return file.exists() ||
           AskYesNo(InfoCaption,
                    QStringLiteral("%1\nDie Datei existiert nicht. Soll sie erstellt werden?")
                        .arg(name));
}

QString WidgetUserInteraction::SaveFileName(const FileDialogRequest& request) {
    QFileDialog dialog(m_parent, request.caption, request.directory, request.filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // QFileDialog appends the suffix only when the typed name has none; an empty suffix adds
    // nothing.
    dialog.setDefaultSuffix(request.defaultSuffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().constFirst();
}

std::optional<QString> WidgetUserInteraction::AskPassword(const QString& caption,
                                                          const QString& prompt) {
    bool ok = false;
    const QString password =
        QInputDialog::getText(m_parent, caption, prompt, QLineEdit::Password, QString(), &ok);
    // OK with an empty field gives an empty string, not an empty optional.
    if (!ok)
        return std::nullopt;
    return password;
}

} // namespace skm
