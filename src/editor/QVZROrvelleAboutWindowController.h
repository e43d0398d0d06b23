// Orvelle's about window: the version of this build and a shortened
// copyright line, a button to the product page. The application delegate
// shows it and closes it again when asked a second time. At most one window
// exists; closing it drops it.
#pragma once

#include <QObject>
#include <QPointer>

class QLabel;
class QWidget;

namespace zinnor {

class QVZROrvelleAboutWindowController : public QObject
{
    Q_OBJECT
public:
    static QVZROrvelleAboutWindowController &sharedInstance();
    static bool hasSharedInstance();

    QWidget *window() const { return m_window; }
    void showWindow();
    void close();

    // "Version %@" with the bundle's short version string.
    static QString versionString();
    // The copyright text, cut after the maker's name when it is followed by more.
    static QString copyrightString();
    static QString shortenedCopyright(const QString &copyright);
    void visitProductPage();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QVZROrvelleAboutWindowController();
    ~QVZROrvelleAboutWindowController() override;

    QPointer<QWidget> m_window;
    QLabel *m_versionLabel = nullptr;
};

} // namespace zinnor
