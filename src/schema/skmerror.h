#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

namespace skm {

// The one error type of the program: it carries the message text that a window shows, in
// German or as the database server or driver worded it.
class SkmError : public std::exception {
public:
    explicit SkmError(QString message)
        : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}

    const QString& message() const { return m_message; }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

} // namespace skm
