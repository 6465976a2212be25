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

// The connection to the server broke during a task (the server ended the session or went
// away). It ends the whole task with the server's message: the catalogue reads that follow
// would only fail the same way, and the connection is never silently opened again.
class ConnectionLostError : public SkmError {
public:
    using SkmError::SkmError;
};

} // namespace skm
