// The alert of the interface layer: a message box whose buttons keep the order
// in which they were added (the first is the default button), and whose runs
// answer a response: QVAlertFirstButtonReturn plus the chosen button's index.
// The alerts built by name, QVAlert, the presenters of the libraries' alerts,
// the hot-key field's conflict alert and the activation hot-key conflict all
// show one.
//
// Running modally (runModal) also does two things for the whole process:
// - the alert being run is the current application-modal alert for exactly
//   as long as the run lasts (a nested run takes over the record and hands it
//   back when it ends);
// - when the active window is one of the application's non-activating panels
//   (a window or widget whose dynamic property "QVNonActivatingPanel" is
//   true), the alert stays on top of other windows, so that it does not open
//   behind the panel that floats above everything.
//
// A run ended by a button answers that button's response; a run that ends
// without one (the dialog rejected or closed by the program, or the alert
// deleted while it runs) answers QVModalResponseAbort. Closing the window
// chooses the escape button when there is one, as Escape does; an alert of a
// single button takes that button as its escape button.
//
// Texts are shown as plain text, never as markup, and "&" in a button title
// is shown as it is, never as a mnemonic. An alert without buttons of its
// own gets an "OK" button when it is shown.
//
// Main thread only, like every widget.
#pragma once

#include "QVNonActivatingPanelProperty.h"

#include <QMessageBox>
#include <QPointer>
#include <functional>
#include <memory>

class QPushButton;

namespace zinnor {

struct QVLocalizedAlertContent;

inline constexpr int QVAlertFirstButtonReturn = 1000;
inline constexpr int QVAlertSecondButtonReturn = 1001;
inline constexpr int QVAlertThirdButtonReturn = 1002;
// The response of a run that no button ended.
inline constexpr int QVModalResponseAbort = -1001;

class QVSystemAlert : public QMessageBox
{
    Q_OBJECT
public:
    explicit QVSystemAlert(QWidget *parent = nullptr);
    ~QVSystemAlert() override;

    // An alert with the message, the informative text (none when null) and
    // the buttons of the content.
    static std::unique_ptr<QVSystemAlert> alertWithContent(const QVLocalizedAlertContent &content);

    void setMessageText(const QString &text);
    QString messageText() const { return text(); }
    // Hides QMessageBox's own, to show the text as plain text.
    void setInformativeText(const QString &text);

    // Adds a button after the others; the first one added is the default button.
    QPushButton *addButtonWithTitle(const QString &title);
    // The buttons added, in order.
    const QList<QPushButton *> &alertButtons() const { return m_buttons; }
    // The title of a button as added (the shown text escapes "&").
    static QString titleOfButton(const QAbstractButton *button);

    // Runs the alert application-modally and answers the response.
    virtual int runModal();

    // Shows the alert modal for the window (application-modal without one)
    // and returns at once; the handler receives the response on a later turn
    // of the event loop. The window becomes the alert's parent. The caller
    // keeps the alert and may delete it in the handler (with deleteLater()).
    void beginSheetModalForWindow(QWidget *window, std::function<void(int response)> completionHandler);

    // Shows the alert beside the application's windows, blocking none of
    // them, and returns at once; the handler receives the response on a
    // later turn of the event loop. The caller keeps the alert as above.
    void showWithoutBlocking(std::function<void(int response)> completionHandler);

    // The alert inside runModal() now, or null.
    static QVSystemAlert *currentApplicationModalAlert();

    // Whether the window is a non-activating panel (see above).
    static bool isNonActivatingPanel(const QObject *window);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void prepareToShow();
    void callWhenFinished(std::function<void(int response)> completionHandler);
    int responseOfLastRun() const;

    QList<QPushButton *> m_buttons;
    QPointer<QAbstractButton> m_chosenButton;
};

} // namespace zinnor
