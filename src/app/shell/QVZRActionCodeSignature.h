// The code-signature check of action items as the main window asks it before
// it starts an action's text input or shows its children: an action whose
// check fails is not started.
//
// The actions library implements it and installs its own with
// setSharedInstance() at start-up. Until then no item is an action, and the
// check of one fails: code signatures do not exist here, so nothing answers
// "valid" without the actions library's recorded digests. Main thread only.
#pragma once

#include <QDebug>
#include <QLoggingCategory>
#include <memory>

namespace zinnor {

class QVZRItem;

class QVZRActionCodeSignature
{
public:
    virtual ~QVZRActionCodeSignature() = default;

    static QVZRActionCodeSignature &sharedInstance()
    {
        std::shared_ptr<QVZRActionCodeSignature> &check = installed();
        static QVZRActionCodeSignature fallback;
        return check ? *check : fallback;
    }
    static void setSharedInstance(std::shared_ptr<QVZRActionCodeSignature> check) { installed() = std::move(check); }

    // Whether the item is an action, whose code signature is checked.
    virtual bool isActionItem(const QVZRItem &item) const
    {
        Q_UNUSED(item)
        return false;
    }
    // False when the action's code signature fails its check (the caller then stops).
    virtual bool checkCodeSignature(const QVZRItem &item)
    {
        Q_UNUSED(item)
        qCInfo(logging()) << "Code signature check is not available";
        return false;
    }

    // Whether the item may run: not an action, or an action that passes its check.
    bool passesCheck(const QVZRItem &item) { return !isActionItem(item) || checkCodeSignature(item); }

protected:
    QVZRActionCodeSignature() = default;

private:
    static std::shared_ptr<QVZRActionCodeSignature> &installed()
    {
        static std::shared_ptr<QVZRActionCodeSignature> check;
        return check;
    }
    static const QLoggingCategory &logging()
    {
        static const QLoggingCategory category("zinnor.actions.signature");
        return category;
    }
};

} // namespace zinnor
