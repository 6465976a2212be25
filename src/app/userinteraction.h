#pragma once

#include <QString>
#include <optional>

namespace skm {

// Icons of a message box.
enum class MessageIcon { None, Information, Warning, Error, Question };
// Button sets of a message box.
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel };
// The button the user chose; closing the box without a choice gives Cancel (or No for YesNo).
enum class MessageAnswer { Ok, Cancel, Yes, No };

// Captions of the program's message boxes.
inline const QString InfoCaption = QStringLiteral("Skemora: Info");
inline const QString ErrorCaption = QStringLiteral("Fehler: Skemora");

// One request for a file dialog. The filter uses the form "Text (*.ext);;Text2 (*)".
struct FileDialogRequest {
    QString caption;
    QString directory;
    QString filter;
    QString defaultSuffix; // appended by the save dialog when the name has no extension
    // Open dialog only: the chosen file need not exist; the dialog then asks whether to create
    // it. Its folder must exist, and a write-protected file or folder is refused.
    bool createPrompt = false;
};

// Every user interaction that blocks until the user answers goes through this interface, so
// that windows can be tested without a user: the program shows real boxes and dialogs, tests
// record the requests and give prepared answers. Called on the user-interface thread only.
class UserInteraction {
public:
    virtual ~UserInteraction() = default;

    virtual MessageAnswer ShowMessage(const QString& caption, const QString& text, MessageIcon icon,
                                      MessageButtons buttons) = 0;
    // The chosen file's path, or an empty text when the dialog was cancelled.
    virtual QString OpenFileName(const FileDialogRequest& request) = 0;
    virtual QString SaveFileName(const FileDialogRequest& request) = 0;
    // A masked password field under the caption with the prompt text; empty optional when the
    // user cancels. Without an implementation no password is given.
    virtual std::optional<QString> AskPassword(const QString& caption, const QString& prompt) {
        Q_UNUSED(caption);
        Q_UNUSED(prompt);
        return std::nullopt;
    }

    // "Skemora: Info" with the information icon and an OK button.
    void ShowInfo(const QString& text) {
        ShowMessage(InfoCaption, text, MessageIcon::Information, MessageButtons::Ok);
    }
    // "Fehler: Skemora" with the error icon and an OK button.
    void ShowError(const QString& text) {
        ShowMessage(ErrorCaption, text, MessageIcon::Error, MessageButtons::Ok);
    }
    // A question with Yes and No under the given caption; true for Yes.
    bool AskYesNo(const QString& caption, const QString& text,
                  MessageIcon icon = MessageIcon::Question) {
        return ShowMessage(caption, text, icon, MessageButtons::YesNo) == MessageAnswer::Yes;
    }
};

} // namespace skm
