// The editor window's checks of typed values: the error popover at a field
// whose value was refused (Escape puts the stored value back), the warning
// and info beside an identifier that is not valid, the uniqueness of an
// identifier among the user's actions, and the completions of the
// identifier and icon fields.
#include "QVZROrvelleComponentValidator.h"

#include "QVUserDefaults.h"
#include "QVZRComponentEditorError.h"
#include "QVZRComponentEditorFileItem.h"
#include "QVZREditableComponent.h"
#include "QVZREditorViews.h"
#include "QVZROrvelleFilter.h"
#include "QVZROrvelleGeneralTab.h"
#include "QVZROrvelleLocations.h"
#include "QVZROrvelleMenus.h"
#include "QVZROrvelleSettingsWindowController.h"
#include "QVZROrvelleShorthands.h"
#include "QVZROrvelleWindowController.h"
#include "widgets/QVZRFieldPopover.h"
#include "widgets/QVZRPopupPopover.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>

namespace zinnor {

namespace {

using QVZROrvelleShorthands::L;
using QVZROrvelleShorthands::kMyBundleIdentifier;

// The editor errors a field shows at itself, with the value to put back.
bool isRecoverableFieldError(const QVError &error)
{
    if (error.domain() != QVZRComponentEditorErrorDomain)
        return false;
    switch (error.code()) {
    case QVZRComponentEditorErrorInvalidBundleIdentifier:
    case QVZRComponentEditorErrorBundleIdentifierTemplatePrefix:
    case QVZRComponentEditorErrorBundleIdentifierNotUnique:
    case QVZRComponentEditorErrorInvalidBundleName:
    case QVZRComponentEditorErrorInvalidEmailAddress:
    case QVZRComponentEditorErrorInvalidFileName:
    case QVZRComponentEditorErrorFileAlreadyExists:
        return true;
    default:
        return false;
    }
}

} // namespace

QVZROrvelleComponentValidator::QVZROrvelleComponentValidator(QVZROrvelleWindowController &controller)
    : m_controller(controller)
{
}

void QVZROrvelleComponentValidator::setUp()
{
    m_errorPopover = new QVZRFieldPopover(QVZRFieldPopover::Style::Error, m_controller.window());
    m_errorPopover->setObjectName(QStringLiteral("errorPopover"));
    m_infoPopover = new QVZRFieldPopover(QVZRFieldPopover::Style::Info, m_controller.window());
    m_infoPopover->setObjectName(QStringLiteral("infoPopover"));
    // What the recommendation asks for: the prefix is set in the settings.
    auto *openSettings = new QPushButton(L("Open Settings…"));
    openSettings->setFocusPolicy(Qt::NoFocus);
    connect(openSettings, &QPushButton::clicked, this, [this] {
        closeInfoPopover();
        QVZROrvelleSettingsWindowController::sharedInstance().showWindow();
    });
    m_infoPopover->setExtraControl(openSettings);
    connect(m_infoPopover, &QVZRFieldPopover::closed, this, [this] {
        // The warning's tooltip says it again once the popover is gone.
        updateIdentifierWarning();
    });

    // The warning beside the identifier; its click explains it.
    if (QLineEdit *identifier = m_controller.generalTab().fieldForKeyPath(QStringLiteral("displayBundleIdentifier"))) {
        m_identifierWarning = identifier->addAction(
            m_controller.window()->style()->standardIcon(QStyle::SP_MessageBoxWarning), QLineEdit::TrailingPosition);
        m_identifierWarning->setObjectName(QStringLiteral("bundleIdentifierWarningButton"));
        m_identifierWarning->setVisible(false);
        connect(m_identifierWarning, &QAction::triggered, this, &QVZROrvelleComponentValidator::showInfoPopover);
    }

    // After each field's own commit: a value that was taken closes the error.
    for (QLineEdit *field : std::as_const(m_controller.generalTab().fields()))
        connect(field, &QLineEdit::editingFinished, this, [this, field] { fieldDidEndEditing(field); });
}

void QVZROrvelleComponentValidator::windowWillHide()
{
    // Also while the window is destroyed: nothing else is touched.
    m_errorPopover->hide();
    m_infoPopover->hide();
    m_errorCacheField.clear();
}

bool QVZROrvelleComponentValidator::isErrorPopoverShown() const
{
    return m_errorPopover && m_errorPopover->isVisible();
}

bool QVZROrvelleComponentValidator::presentErrorAtEditedField(const QVError &error)
{
    if (!isRecoverableFieldError(error) || !m_errorPopover)
        return false;
    m_errorPopover->setText(error.localizedDescription() + QStringLiteral("\n\n")
                            + L("Press the “Escape” key to discard changes."));
    m_errorCacheField.clear();
    m_errorCacheValue.clear();
    // The field being edited: the one whose value is being stored, or the
    // focused one the user has typed into.
    QLineEdit *field = m_controller.generalTab().fieldBeingCommitted();
    if (!field) {
        auto *focused = qobject_cast<QLineEdit *>(m_controller.window()->focusWidget());
        field = focused && focused->isModified() ? focused : nullptr;
    }
    // A field of a hidden window is not being edited.
    if (!error.userInfo().contains(kQVZRComponentEditorErrorRecoveryValueKey) || !field || !field->isVisible()) {
        if (isErrorPopoverShown())
            m_errorPopover->hide();
        return false;
    }
    m_errorCacheValue = QVZRComponentEditorError::recoveryValue(error);
    m_errorCacheField = field;
    m_errorPresentedDuringCommit = true;
    // The field goes on being edited with what was typed.
    field->setFocus(Qt::OtherFocusReason);
    m_errorPopover->showRelativeTo(field);
    m_controller.menus().validateMenuBarItems();
    return true;
}

void QVZROrvelleComponentValidator::recoverCachedError()
{
    if (m_errorCacheField)
        m_errorCacheField->setText(m_errorCacheValue);
    m_errorCacheField.clear();
    m_errorCacheValue.clear();
}

void QVZROrvelleComponentValidator::closeErrorPopover()
{
    if (isErrorPopoverShown())
        m_errorPopover->hide();
    m_controller.menus().validateMenuBarItems();
}

void QVZROrvelleComponentValidator::fieldDidEndEditing(QLineEdit *field)
{
    Q_UNUSED(field);
    if (std::exchange(m_errorPresentedDuringCommit, false))
        return; // refused again: the popover stays
    if (!isErrorPopoverShown() && !m_errorCacheField)
        return;
    // Another value was taken: the field shows what is stored again.
    closeErrorPopover();
    m_errorCacheField.clear();
    m_errorCacheValue.clear();
    m_controller.generalTab().refreshFields();
}

bool QVZROrvelleComponentValidator::validateBundleIdentifierIsUnique(const QVZRComponentPointer &component,
                                                                   const QString &identifier, QVError *error) const
{
    // A built-in's identifier stays allowed: a user copy replaces it.
    const bool taken = std::any_of(
        m_controller.componentsList().cbegin(), m_controller.componentsList().cend(), [&](const auto &other) {
            return other != component && other->isEditable() && other->bundleIdentifier() == identifier;
        });
    if (!taken)
        return true;
    const QString recovery
        = component->displayBundleIdentifier().isNull() ? QStringLiteral("") : component->displayBundleIdentifier();
    QVSetError(error,
               QVZRComponentEditorError::errorWithCode(QVZRComponentEditorErrorBundleIdentifierNotUnique,
                                                       {{kQVZRComponentEditorErrorRecoveryValueKey, recovery}}));
    return false;
}

void QVZROrvelleComponentValidator::updateIdentifierWarning()
{
    if (!m_identifierWarning)
        return;
    const bool warn = m_controller.selectedComponent() && m_controller.selectedComponent()->isEditable()
        && !m_controller.selectedComponent()->isValidBundleIdentifier();
    m_identifierWarning->setVisible(warn);
    m_identifierWarning->setToolTip(warn && !m_infoPopover->isVisible()
                                        ? m_controller.selectedComponent()->bundleIdentifierValidationMessage()
                                        : QString());
    if (!warn)
        closeInfoPopover();
}

void QVZROrvelleComponentValidator::showInfoPopover()
{
    if (m_infoPopover->isVisible()) {
        if (m_controller.filter().filterPopover())
            m_controller.filter().filterPopover()->close();
        return;
    }
    if (!m_controller.selectedComponent() || !m_identifierWarning)
        return;
    m_identifierWarning->setToolTip(QString());
    QVError validation;
    m_controller.selectedComponent()->validateBundleIdentifier(&validation);
    QString message = validation.localizedDescription();
    const bool recommend = QVZROrvelleUserDefaults().objectForKey(kMyBundleIdentifier).isNull()
        && m_controller.selectedComponent()->displayBundleIdentifier().isNull();
    if (recommend) {
        message += QStringLiteral("\n\n")
            + L("It is recommended to set your own Action identifier prefix in the @@settings window.");
    }
    m_infoPopover->setExtraControlVisible(recommend);
    m_infoPopover->setText(message);
    QWidget *anchor = m_controller.generalTab().fieldForKeyPath(QStringLiteral("displayBundleIdentifier"));
    for (QObject *object : m_identifierWarning->associatedObjects()) {
        if (auto *button = qobject_cast<QWidget *>(object); button && button->isVisible())
            anchor = button;
    }
    m_infoPopover->showRelativeTo(anchor);
}

void QVZROrvelleComponentValidator::closeInfoPopover()
{
    if (m_infoPopover && m_infoPopover->isVisible())
        m_infoPopover->hide();
}

QStringList QVZROrvelleComponentValidator::completionsForField(const QLineEdit *field, const QString &text) const
{
    if (!field || text.isEmpty())
        return {};
    if (field == m_controller.generalTab().fieldForKeyPath(QStringLiteral("displayBundleIdentifier"))) {
        const QString prefix = QVZROrvelleUserDefaults().stringForKey(kMyBundleIdentifier);
        if (!prefix.isEmpty() && prefix.startsWith(text))
            return {prefix + QVZREditableComponent::bundleIdentifierInfix()};
        return {};
    }
    if (field == m_controller.generalTab().fieldForKeyPath(QStringLiteral("bundleIconString"))
        && m_controller.selectedComponent()) {
        QStringList names;
        for (const QVZRComponentEditorFileItem *item : m_controller.selectedComponent()->resourceItems()) {
            const QString name = item->fileName();
            if (name.startsWith(text) && QVZRIsImageFileAtPath(item->path()))
                names << name;
        }
        return names;
    }
    return {};
}

} // namespace zinnor

#include "moc_QVZROrvelleComponentValidator.cpp"
