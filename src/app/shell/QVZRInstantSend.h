// Instant send: what is selected in the application in front becomes the
// main window's selected item, ready to be sent on. The front application is
// made to copy its selection; existing file paths on the copy are taken as
// files, text that is a calculation goes to the calculator instead
// (instant calculate): a single number, or an arithmetic expression, where
// the lines of a column of numbers add up. A text whose every line is one
// date or one phone number stays text.
//
// The main window's controller owns one; its hot-key handling calls
// performInstantSend(). Main thread only.
#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace zinnor {

class QVPasteboard;
class QVZRKeyHandlingTarget;
class QVZRTextInputHandler;

class QVZRInstantSend
{
public:
    struct Services
    {
        // Whether the left mouse button is held (nothing: cannot tell).
        std::function<std::optional<bool>()> leftMouseButtonIsDown;
        // Makes the front application copy; the callback gets the copy (or null).
        std::function<void(std::function<void(std::shared_ptr<QVPasteboard>)>)> triggerCopy;
        // A calculator handler holding the text, selected or not.
        std::function<std::shared_ptr<QVZRTextInputHandler>(const QString &, bool selected)> makeCalculator;
        // Counts the feature.
        std::function<void(const QString &)> countFeature;
        // Plays the sound effect of the user default.
        std::function<void()> playSoundEffect;
    };

    explicit QVZRInstantSend(QVZRKeyHandlingTarget &target, Services services = {});

    void performInstantSend();
    void performInstantSendWithPasteboard(const std::shared_ptr<QVPasteboard> &pasteboard);
    // Whether the calculator took the text.
    bool instantCalculate(const QString &text);

    // Whether the whole line is one date or one phone number.
    static bool isDateOrPhoneNumberLine(const QString &line);
    // Whether the number is an IPv4 address: four parts of one to three
    // digits, each without a leading zero and at most 255.
    static bool isAddressLikeNumber(const QString &number);
    // The lines joined into one expression (a column of numbers adds up).
    static QString expressionFromLines(const QStringList &lines);

private:
    QVZRKeyHandlingTarget &m_target;
    Services m_services;
};

} // namespace zinnor
