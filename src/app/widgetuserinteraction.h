#pragma once

#include "app/userinteraction.h"

#include <QPointer>
#include <QWidget>

namespace skm {

// The program's user interaction: real message boxes and file dialogs, modal to the parent.
class WidgetUserInteraction final : public UserInteraction {
public:
    explicit WidgetUserInteraction(QWidget* parent = nullptr) : m_parent(parent) {}

    MessageAnswer ShowMessage(const QString& caption, const QString& text, MessageIcon icon,
                              MessageButtons buttons) override;
    QString OpenFileName(const FileDialogRequest& request) override;
    QString SaveFileName(const FileDialogRequest& request) override;
    std::optional<QString> AskPassword(const QString& caption, const QString& prompt) override;

private:
    // The checks of an open dialog with createPrompt; false sends the user back to the dialog.
    bool AcceptChosenFile(const QString& path);

    QPointer<QWidget> m_parent;
};

} // namespace skm
