#include "QVSystemAlert.h"

#include "QVLocalization.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QWindow>

namespace zinnor {

namespace {

const char *const TitleProperty = "QVAlertButtonTitle";

// The alert inside runModal(); a nested run replaces it and puts it back.
QPointer<QVSystemAlert> &currentAlert()
{
    static QPointer<QVSystemAlert> alert;
    return alert;
}

} // namespace

QVSystemAlert::QVSystemAlert(QWidget *parent)
    : QMessageBox(parent)
{
    setTextFormat(Qt::PlainText);
    setWindowTitle(QGuiApplication::applicationDisplayName());
    // Emitted before the dialog ends, so the choice is known when it does.
    connect(this, &QMessageBox::buttonClicked, this, [this](QAbstractButton *button) { m_chosenButton = button; });
}

QVSystemAlert::~QVSystemAlert() = default;

std::unique_ptr<QVSystemAlert> QVSystemAlert::alertWithContent(const QVLocalizedAlertContent &content)
{
    auto alert = std::make_unique<QVSystemAlert>();
    alert->setMessageText(content.messageText);
    if (!content.informativeText.isNull())
        alert->setInformativeText(content.informativeText);
    for (const QString &title : content.buttonTitles)
        alert->addButtonWithTitle(title);
    return alert;
}

void QVSystemAlert::setMessageText(const QString &text)
{
    setText(text);
}

void QVSystemAlert::setInformativeText(const QString &text)
{
    QMessageBox::setInformativeText(text);
    // QMessageBox guesses the format of this label on its own.
    if (auto *label = findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel")))
        label->setTextFormat(Qt::PlainText);
}

QPushButton *QVSystemAlert::addButtonWithTitle(const QString &title)
{
    auto *button = new QPushButton(QString(title).replace(QLatin1Char('&'), QStringLiteral("&&")), this);
    button->setProperty(TitleProperty, title);
    // Later buttons take the action role, which QMessageBox never makes the
    // escape button on its own; the first is the accepting default.
    addButton(button, m_buttons.isEmpty() ? QMessageBox::AcceptRole : QMessageBox::ActionRole);
    if (m_buttons.isEmpty())
        setDefaultButton(button);
    m_buttons.append(button);
    return button;
}

QString QVSystemAlert::titleOfButton(const QAbstractButton *button)
{
    return button ? button->property(TitleProperty).toString() : QString();
}

bool QVSystemAlert::isNonActivatingPanel(const QObject *window)
{
    if (!window)
        return false;
    if (window->property(QVNonActivatingPanelProperty).toBool())
        return true;
    const auto *widget = qobject_cast<const QWidget *>(window);
    return widget && widget->windowHandle() && widget->windowHandle()->property(QVNonActivatingPanelProperty).toBool();
}

void QVSystemAlert::prepareToShow()
{
    if (m_buttons.isEmpty())
        addButtonWithTitle(QVLocalizedString(QStringLiteral("OK")));
    m_chosenButton = nullptr;
}

int QVSystemAlert::runModal()
{
    prepareToShow();
    // Before the flags below: QMessageBox sets its window flags afresh here.
    setWindowModality(Qt::ApplicationModal);
    // Over a non-activating panel of this application the alert must stay
    // above it; an inactive application leaves the alert as it is.
    QObject *keyWindow = QApplication::activeWindow();
    if (!keyWindow)
        keyWindow = QGuiApplication::focusWindow();
    if (isNonActivatingPanel(keyWindow))
        setWindowFlag(Qt::WindowStaysOnTopHint, true);
    const QPointer<QVSystemAlert> self(this);
    const QPointer<QVSystemAlert> previous = currentAlert();
    currentAlert() = this;
    exec();
    currentAlert() = previous;
    if (!self)
        return QVModalResponseAbort;
    return responseOfLastRun();
}

void QVSystemAlert::beginSheetModalForWindow(QWidget *window, std::function<void(int response)> completionHandler)
{
    prepareToShow();
    if (window) {
        setParent(window, windowFlags());
        setWindowModality(Qt::WindowModal);
    } else {
        setWindowModality(Qt::ApplicationModal);
    }
    callWhenFinished(std::move(completionHandler));
    open();
}

void QVSystemAlert::showWithoutBlocking(std::function<void(int response)> completionHandler)
{
    prepareToShow();
    setWindowModality(Qt::NonModal);
    callWhenFinished(std::move(completionHandler));
    show();
}

void QVSystemAlert::callWhenFinished(std::function<void(int response)> completionHandler)
{
    // The response is read on the next turn: closing the window picks the
    // escape button only after the dialog has announced its end.
    connect(
        this, &QDialog::finished, this,
        [this, handler = std::move(completionHandler)] {
            QMetaObject::invokeMethod(
                this,
                [this, handler] {
                    if (handler)
                        handler(responseOfLastRun());
                },
                Qt::QueuedConnection);
        },
        Qt::SingleShotConnection);
}

QVSystemAlert *QVSystemAlert::currentApplicationModalAlert()
{
    return currentAlert();
}

void QVSystemAlert::closeEvent(QCloseEvent *event)
{
    QMessageBox::closeEvent(event);
    // A close that QMessageBox accepted chose its escape button without
    // announcing the click.
    if (event->isAccepted() && !m_chosenButton)
        m_chosenButton = clickedButton();
}

int QVSystemAlert::responseOfLastRun() const
{
    for (qsizetype index = 0; m_chosenButton && index < m_buttons.size(); ++index) {
        if (m_buttons.at(index) == m_chosenButton)
            return QVAlertFirstButtonReturn + int(index);
    }
    return QVModalResponseAbort;
}

} // namespace zinnor

#include "moc_QVSystemAlert.cpp"
