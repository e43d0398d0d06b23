// The small about panel: the program's version and copyright and two link
// buttons, to the product's web page and to feedback and support. The
// application menu's "About Zinnor" opens it (sharedAboutPanel().showWindow()).
//
// At most one panel exists. It closes as soon as another window becomes
// active, and closing lets it go, so the next request builds it afresh and
// its texts follow the running program. Main thread only.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QWidget;

namespace zinnor {

class QVZRAboutPanel : public QObject
{
    Q_OBJECT
public:
    // The company marker of the copyright text: a space and the company's name.
    static QString companyMarker() { return QStringLiteral(" Zinnor Project"); }

    // The panel, made on first use after any previous one closed.
    static QVZRAboutPanel &sharedAboutPanel();
    // The open panel, or null.
    static QVZRAboutPanel *existingPanel();

    // What the two link buttons do (the application's commands).
    struct Actions
    {
        std::function<void()> openProductPage;
        std::function<void()> feedbackAndSupport;
    };
    static void setActions(Actions actions);

    // "Version <short>" when the build is part of the short version, else
    // "Version <short> (<build>)".
    static QString versionString(const QString &shortVersion, const QString &build);
    // The copyright cut right after the first company marker; unchanged without one.
    static QString copyrightString(const QString &copyright);
    // Both from the resource bundle's Info.plist.
    static QString versionString();
    static QString copyrightString();

    ~QVZRAboutPanel() override;

    QWidget *window() const { return m_window; }
    // Centred when it is not on screen yet, then shown in front and activated.
    void showWindow();
    void openProductPage();
    void feedbackAndSupport();

private:
    QVZRAboutPanel();
    friend class QVZRAboutPanelWindow;
    void windowWillClose();

    QPointer<QWidget> m_window;
    bool m_closing = false;
};

} // namespace zinnor
