/*
 * A test double for UserInteraction. Each request kind appends a RecordedRequest to one list in
 * call order and then answers from its own queue: messages, file names and passwords each have a
 * separate queue. MessageTexts and PasswordPrompts filter that shared list by kind, keeping the
 * order.
 */
#include "recordinginteraction.h"

namespace skm::test {

// Queued answers are used in order whatever buttons are shown, so a queued answer need not match
// them. Without one, YesNo and YesNoCancel get Yes and every other button set gets Ok.
MessageAnswer RecordingInteraction::ShowMessage(const QString& caption, const QString& text,
                                                MessageIcon icon, MessageButtons buttons) {
    RecordedRequest request;
    request.kind = RecordedRequest::Kind::Message;
    request.caption = caption;
    request.text = text;
    request.icon = icon;
    request.buttons = buttons;
    m_requests.append(request);
    if (!m_answers.isEmpty()) {
        return m_answers.dequeue();
    }
    const bool yesFirst =
        buttons == MessageButtons::YesNo || buttons == MessageButtons::YesNoCancel;
    return yesFirst ? MessageAnswer::Yes : MessageAnswer::Ok;
}

QString RecordingInteraction::OpenFileName(const FileDialogRequest& request) {
    return RecordFileDialog(RecordedRequest::Kind::OpenFile, request);
}

QString RecordingInteraction::SaveFileName(const FileDialogRequest& request) {
    return RecordFileDialog(RecordedRequest::Kind::SaveFile, request);
}

// Both dialog kinds draw from the single m_fileNames queue. The text stays empty, and the whole
// request is kept for inspection. An empty QString stands for a cancelled dialog.
QString RecordingInteraction::RecordFileDialog(RecordedRequest::Kind kind,
                                               const FileDialogRequest& request) {
    RecordedRequest record;
    record.kind = kind;
    record.caption = request.caption;
    record.fileRequest = request;
    m_requests.append(record);
    return m_fileNames.isEmpty() ? QString() : m_fileNames.dequeue();
}

QStringList RecordingInteraction::MessageTexts() const {
    QStringList texts;
    for (const RecordedRequest& request : m_requests) {
        if (request.kind == RecordedRequest::Kind::Message) {
            texts.append(request.text);
        }
    }
    return texts;
}

// With no queued password the answer is std::nullopt, which is how a cancel is reported.
std::optional<QString> RecordingInteraction::AskPassword(const QString& caption,
                                                         const QString& prompt) {
    RecordedRequest record;
    record.kind = RecordedRequest::Kind::Password;
    record.caption = caption;
    record.text = prompt;
    m_requests.append(record);
    if (m_passwords.isEmpty())
        return std::nullopt;
    return m_passwords.dequeue();
}

QStringList RecordingInteraction::PasswordPrompts() const {
    QStringList prompts;
    for (const RecordedRequest& request : m_requests) {
        if (request.kind == RecordedRequest::Kind::Password)
            prompts.append(request.text);
    }
    return prompts;
}

} // namespace skm::test
