#pragma once

#include "app/userinteraction.h"

#include <QList>
#include <QQueue>
#include <QStringList>

namespace skm::test {

// One request a window made to the user.
struct RecordedRequest {
    enum class Kind { Message, OpenFile, SaveFile, Password };
    Kind kind = Kind::Message;
    QString caption;
    QString text;
    MessageIcon icon = MessageIcon::None;
    MessageButtons buttons = MessageButtons::Ok;
    FileDialogRequest fileRequest;
};

// The user interaction of tests: records every request and answers from prepared queues. With
// an empty queue a message is answered with its first button (OK or Yes) and a file dialog is
// cancelled.
class RecordingInteraction final : public UserInteraction {
public:
    MessageAnswer ShowMessage(const QString& caption, const QString& text, MessageIcon icon,
                              MessageButtons buttons) override;
    QString OpenFileName(const FileDialogRequest& request) override;
    QString SaveFileName(const FileDialogRequest& request) override;
    // Records the request (text = prompt); answers from the password queue, else cancels.
    std::optional<QString> AskPassword(const QString& caption, const QString& prompt) override;

    void QueueAnswer(MessageAnswer answer) { m_answers.enqueue(answer); }
    void QueueFileName(const QString& path) { m_fileNames.enqueue(path); }
    void QueuePassword(const QString& password) { m_passwords.enqueue(password); }
    // The prompts of the password questions asked so far.
    QStringList PasswordPrompts() const;

    const QList<RecordedRequest>& Requests() const { return m_requests; }
    // The texts of the message boxes shown so far.
    QStringList MessageTexts() const;
    void Clear() { m_requests.clear(); }

private:
    QString RecordFileDialog(RecordedRequest::Kind kind, const FileDialogRequest& request);

    QList<RecordedRequest> m_requests;
    QQueue<MessageAnswer> m_answers;
    QQueue<QString> m_fileNames;
    QQueue<QString> m_passwords;
};

} // namespace skm::test
