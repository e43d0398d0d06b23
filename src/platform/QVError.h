// The error value that operations return beside a false or null result:
// a domain, a code, a localized description and optional user info.
// Every subsystem reports operational failures with it; exceptions are kept
// for programming errors.
#pragma once

#include <QString>
#include <QVariantMap>

class QFile;

namespace zinnor {

class QVError
{
public:
    QVError() = default;
    QVError(QString domain, qint64 code, QString localizedDescription, QVariantMap userInfo = {})
        : m_domain(std::move(domain))
        , m_code(code)
        , m_description(std::move(localizedDescription))
        , m_userInfo(std::move(userInfo))
    { }

    // A default-constructed error stands for "no error".
    bool isNull() const { return m_domain.isEmpty(); }
    explicit operator bool() const { return !isNull(); }

    const QString &domain() const { return m_domain; }
    qint64 code() const { return m_code; }
    const QString &localizedDescription() const { return m_description; }
    const QVariantMap &userInfo() const { return m_userInfo; }

    // "<domain> <code>: <description>", for log lines.
    QString toString() const;

    bool operator==(const QVError &other) const = default;

private:
    QString m_domain;
    qint64 m_code = 0;
    QString m_description;
    QVariantMap m_userInfo;
};

// Stores the error when the caller asked for one (the pointer may be null).
inline void QVSetError(QVError *out, QVError error)
{
    if (out)
        *out = std::move(error);
}

// Error domains of the platform layer.
inline const QString QVPropertyListErrorDomain = QStringLiteral("QVPropertyListErrorDomain");
inline const QString QVFileErrorDomain = QStringLiteral("QVFileErrorDomain");
// Codes are errno values.
inline const QString QVPOSIXErrorDomain = QStringLiteral("QVPOSIXErrorDomain");

// Codes of QVFileErrorDomain.
enum QVFileErrorCode : qint64 {
    QVFileNoSuchFileError = 4,
    QVFileReadUnknownError = 256,
    QVFileReadTooLargeError = 263,
    QVFileWriteUnknownError = 512,
    QVUserCancelledError = 3072,
};

// User-info keys of errors about files (the system's own key strings).
inline const QString QVURLErrorKey = QStringLiteral("NSURL");
inline const QString QVFilePathErrorKey = QStringLiteral("NSFilePath");

// An error of QVPOSIXErrorDomain: the errno value, the system's text for it
// and the path it concerns.
QVError QVPOSIXError(int code, const QString &path);

// The error of a file that could not be opened for reading: no such file, or
// another failure with the system's reason.
QVError QVFileReadError(const QFile &file);

} // namespace zinnor
