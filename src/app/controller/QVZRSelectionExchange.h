// The main window's selection as other programs and scripts exchange it.
// Scripts and the clipboard set it and read it back: strings, URLs, paths
// and serialized items become the single item or the list the window shows,
// and the selection is reported back as strings. Every scripted setter is
// bracketed by willSetSelectionViaScripting() and
// didSetSelectionViaScripting(), which let the list manager defer the change
// while an action that runs the script is being opened. Other programs send
// text and files to Zinnor ("Send to Zinnor"), and services read the
// selected item and replace it.
//
// The main window's controller owns it; the application object reaches it
// through the controller. Main thread only.
#pragma once

#include <QObject>
#include <QStringList>
#include <memory>

namespace zinnor {

class QVPasteboard;
class QVZRMainItemListManager;
class QVZRMainWindowController;

class QVZRSelectionExchange : public QObject
{
    Q_OBJECT
public:
    explicit QVZRSelectionExchange(QVZRMainWindowController &controller);

    // The selected item's paths, or its text alone (empty when it has none).
    QStringList selection() const;
    // URLs become a list of URL items; anything else one item of the lines.
    void setSelection(const QStringList &strings);
    QString selectionAsText() const;
    void setSelectionAsText(const QString &text);
    QStringList selectionAsList() const { return selection(); }
    // Serialized items, else one item per string (paths, URLs, text), as a
    // subsearch list.
    void setSelectionAsList(const QStringList &strings);
    void willSetSelectionViaScripting();
    void didSetSelectionViaScripting();
    // Shows the pasteboard's item alone; whether an item could be made. With
    // instant send, text becomes an instant-send text item.
    bool selectFromPasteboard(const std::shared_ptr<QVPasteboard> &pasteboard, bool instantSend);
    bool selectFromPasteboard(const std::shared_ptr<QVPasteboard> &pasteboard)
    {
        return selectFromPasteboard(pasteboard, false);
    }
    // The menu commands on the clipboard; they beep when it makes no item.
    void selectFromClipboard();
    void dropFromClipboard();

    // Text or files another program sends: taken as instant send takes them.
    void sendToZinnor(const std::shared_ptr<QVPasteboard> &pasteboard);
    // The requestor side of services: the controller when the selected item
    // provides the send type and the return type is one Zinnor takes.
    QVZRMainWindowController *validRequestorForSendType(const QString &sendType, const QString &returnType);
    bool writeSelectionToPasteboard(QVPasteboard &pasteboard, const QStringList &types);
    bool readSelectionFromPasteboard(const std::shared_ptr<QVPasteboard> &pasteboard);
    static QStringList supportedReturnTypes();
    // Whether "Send to Zinnor" is installed (its desktop entry); looked up
    // on the first call of a launch, later calls answer true. The second
    // form tells the user when it is missing.
    bool isSendToZinnorServiceAvailableWithoutNotice();
    bool isSendToZinnorServiceAvailable();

private:
    QVZRMainItemListManager &list() const;

    QVZRMainWindowController &m_controller;
    bool m_didCheckSendToZinnorServiceAvailability = false;
};

} // namespace zinnor
