// The editor window's checks of typed values: the error popover at a field
// whose value was refused (Escape puts the stored value back), the warning
// and info beside an identifier that is not valid, the uniqueness of an
// identifier among the user's actions, and the completions of the
// identifier and icon fields. Owned by the editor window controller; main
// thread only.
#pragma once

#include "QVError.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <memory>

class QAction;
class QLineEdit;

namespace zinnor {

class QVZREditableComponent;
class QVZRFieldPopover;
class QVZROrvelleWindowController;

class QVZROrvelleComponentValidator : public QObject
{
    Q_OBJECT
public:
    explicit QVZROrvelleComponentValidator(QVZROrvelleWindowController &controller);

    // Makes the popovers and the identifier's warning, once the General
    // tab's fields exist.
    void setUp();
    // The window hides (or goes): the popovers close and the refused field
    // is forgotten.
    void windowWillHide();

    // The error popover: shown at the field being edited for an error it
    // can recover from (true), with the value to put back.
    bool presentErrorAtEditedField(const QVError &error);
    bool isErrorPopoverShown() const;
    void closeErrorPopover();
    // Puts the value the field had back into it and forgets it.
    void recoverCachedError();
    // After a field's own commit: a value that was taken closes the error.
    void fieldDidEndEditing(QLineEdit *field);
    QVZRFieldPopover *errorPopover() const { return m_errorPopover; }
    QVZRFieldPopover *infoPopover() const { return m_infoPopover; }
    // The field whose refused value the error popover shows, or null.
    QLineEdit *errorCacheTextField() const { return m_errorCacheField; }

    // The identifier: unique among the user's own actions (a built-in's
    // stays allowed, a user copy replaces it), else the not-unique error
    // with the value to put back.
    bool validateBundleIdentifierIsUnique(const std::shared_ptr<QVZREditableComponent> &component,
                                          const QString &identifier, QVError *error) const;
    // The warning next to the identifier field (shown while the identifier
    // is not valid) and the info its click shows.
    QAction *bundleIdentifierWarningAction() const { return m_identifierWarning; }
    void updateIdentifierWarning();
    void showInfoPopover();
    void closeInfoPopover();

    // What the identifier and icon fields offer while typing, from the
    // field's whole text.
    QStringList completionsForField(const QLineEdit *field, const QString &text) const;

private:
    QVZROrvelleWindowController &m_controller;
    QVZRFieldPopover *m_errorPopover = nullptr;
    QVZRFieldPopover *m_infoPopover = nullptr;
    QAction *m_identifierWarning = nullptr;
    // The error cache: the value the refused field had and the field.
    QString m_errorCacheValue;
    QPointer<QLineEdit> m_errorCacheField;
    bool m_errorPresentedDuringCommit = false;
};

} // namespace zinnor
