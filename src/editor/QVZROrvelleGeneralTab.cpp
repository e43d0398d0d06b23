// The General tab of the editor window: its fields, the language they edit
// and the controls under it.
#include "QVZROrvelleGeneralTab.h"

#include "QVZREditableComponent.h"
#include "QVZREditableComponentLocalization.h"
#include "QVZROrvelleComponentValidator.h"
#include "QVZROrvelleEditing.h"
#include "QVZROrvelleLocalizationsSheet.h"
#include "QVZROrvelleLocations.h"
#include "QVZROrvelleResourcesTab.h"
#include "QVZROrvelleScriptsTab.h"
#include "QVZROrvelleShorthands.h"
#include "QVZROrvelleTabs.h"
#include "QVZROrvelleWindowController.h"
#include "widgets/QVZRLocalizationIndicatorTextField.h"
#include "widgets/QVZRWholeTextCompleter.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPixmap>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QToolButton>

namespace zinnor {

namespace {

using QVZROrvelleShorthands::L;

// Keeps a committed field's own undo out of the way of the window's: once
// the field has nothing of its own to undo, the undo keys reach the window.
class QVZRFieldUndoFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    // The window's undo and redo shortcuts stay out of reach for as long as the focused line edit
    // claims the same keys, so this steps in before the field sees the event.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Qt sends ShortcutOverride to the focused widget before it tries any shortcut. A widget
        // that accepts it gets the key as an ordinary key press, and otherwise the shortcut may
        // fire.
        if (event->type() != QEvent::ShortcutOverride)
            return false;
        auto *field = qobject_cast<QLineEdit *>(watched);
        auto *key = static_cast<QKeyEvent *>(event);
        if (!field)
            return false;
        // Undo and redo are judged apart: after one typed change the field can undo but not redo,
        // so the undo key stays with the field while the redo key goes on to the window.
        if ((key->matches(QKeySequence::Undo) && !field->isUndoAvailable())
            || (key->matches(QKeySequence::Redo) && !field->isRedoAvailable())) {
            // The event has to stay unaccepted for the shortcut to run, and returning true keeps
            // QLineEdit from handling it and accepting it after all.
            event->ignore();
            return true;
        }
        return false;
    }
};

// The fields whose text differs per language.
const QStringList &localizableFieldKeys()
{
    // createFieldForKeyPath picks the widget class from this list, while updateLocalizableFields
    // walks QVZROrvelleEditing::localizableKeys(). A key found only there gets a plain QLineEdit,
    // which takes the hint but can show no translation marker.
    static const QStringList keys = {QStringLiteral("bundleName"),
                                     QStringLiteral("textInputTitle"),
                                     QStringLiteral("requirementsDescription"),
                                     QStringLiteral("argumentDescription"),
                                     QStringLiteral("resultDescription"),
                                     QStringLiteral("summary"),
                                     QStringLiteral("humanReadableCopyright")};
    return keys;
}

} // namespace

QVZROrvelleGeneralTab::QVZROrvelleGeneralTab(QVZROrvelleWindowController &controller)
    : m_controller(controller)
{ }

// Has to run before refreshFields and setSelectedLocalization, which use the menu and the entries
// of m_fields made here without checking that they exist.
QWidget *QVZROrvelleGeneralTab::buildGeneralTab()
{
    auto *general = new QWidget;
    auto *form = new QFormLayout(general);
    // The order here is the order of the rows. The first string of a pair becomes the key in
    // m_fields, the object name and the key path under which commitField stores the text.
    const QList<std::pair<QString, QString>> fields = {
        {QStringLiteral("bundleName"), L("Name:")},
        {QStringLiteral("displayBundleIdentifier"), L("Bundle Identifier:")},
        {QStringLiteral("summary"), L("Summary:")},
        {QStringLiteral("textInputTitle"), L("Text Input Title:")},
        {QStringLiteral("argumentDescription"), L("Input Description:")},
        {QStringLiteral("resultDescription"), L("Result Description:")},
        {QStringLiteral("requirementsDescription"), L("Requirements:")},
        {QStringLiteral("humanReadableCopyright"), L("Copyright:")},
        {QStringLiteral("abbreviation"), L("Abbreviation:")},
        {QStringLiteral("requiredApplication"), L("Required Application:")},
        {QStringLiteral("associatedApplication"), L("Associated Application:")},
        {QStringLiteral("author"), L("Author:")},
        {QStringLiteral("email"), L("E-mail:")},
        {QStringLiteral("website"), L("Website:")},
        {QStringLiteral("twitter"), L("Social Handle:")},
        {QStringLiteral("version"), L("Version:")},
    };
    // The language whose texts the localizable fields show.
    m_localizationMenu = new QComboBox;
    // QComboBox emits activated only for a choice made by the user, so filling the menu or setting
    // its index from code does not come back through here.
    connect(m_localizationMenu, &QComboBox::activated, this,
            [this](int index) { setSelectedLocalization(m_localizationMenu->itemData(index).toString()); });
    form->addRow(L("Language:"), m_localizationMenu);
    form->addRow(L("Icon:"), m_controller.resourcesTab().buildActionIconView());
    // One filter serves every field, since eventFilter is told which one it watches. It is a child
    // of the tab object and goes away with it.
    auto *undoFilter = new QVZRFieldUndoFilter(this);
    for (const auto &[key, title] : fields) {
        QLineEdit *field = createFieldForKeyPath(key);
        field->setObjectName(key);
        // commitField reads this property to learn which value the field stands for.
        field->setProperty("keyPath", key);
        field->installEventFilter(undoFilter);
        // QLineEdit emits editingFinished on Return and again when the focus leaves, so one text
        // can be committed twice. The comparison in commitField drops the second time.
        connect(field, &QLineEdit::editingFinished, this, [this, field] { commitField(field); });
        m_fields.insert(key, field);
        form->addRow(title, field);
    }
    return general;
}

QWidget *QVZROrvelleGeneralTab::buildBottomView()
{
    m_bottomView = new QWidget;
    m_bottomView->setObjectName(QStringLiteral("generalBottomView"));
    auto *generalLayout = new QHBoxLayout(m_bottomView);
    generalLayout->setContentsMargins(0, 0, 0, 0);
    auto *manage = new QToolButton;
    manage->setObjectName(QStringLiteral("manageLocalizationsButton"));
    manage->setText(L("Manage Localizations…"));
    const QImage image = QVZROrvelleImage(QStringLiteral("manage-localizations"));
    if (!image.isNull()) {
        manage->setIcon(QIcon(QPixmap::fromImage(image)));
        manage->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }
    // The button is not disabled for a read-only component or an empty selection;
    // manageLocalizations returns early in those cases.
    connect(manage, &QToolButton::clicked, &m_controller.localizationsSheet(),
            &QVZROrvelleLocalizationsSheet::manageLocalizations);
    generalLayout->addWidget(manage);
    generalLayout->addStretch();
    return m_bottomView;
}

// Gives null for a key path without a field on this tab, so callers have to test the result.
QLineEdit *QVZROrvelleGeneralTab::fieldForKeyPath(const QString &keyPath) const
{
    return m_fields.value(keyPath == QLatin1String("bundleIdentifier") ? QStringLiteral("displayBundleIdentifier")
                                                                       : keyPath);
}

QString QVZROrvelleGeneralTab::requiredApplicationPlaceholder() const
{
    return m_controller.selectedComponent() && m_controller.selectedComponent()->isEditable()
        ? QStringLiteral("org.gnome.Terminal")
        : QString();
}

void QVZROrvelleGeneralTab::focusFieldForKeyPath(const QString &keyPath)
{
    QLineEdit *field = fieldForKeyPath(keyPath);
    if (!field)
        return;
    // The tab comes first: a field on a hidden page cannot take the keyboard focus until that page
    // shows.
    m_controller.tabs().selectTabAtIndex(QVZROrvelleWindowController::GeneralTab);
    field->setFocus(Qt::OtherFocusReason);
}

// Compares the field with the stored value and hands only a real difference to the editing object,
// so merely tabbing through the fields edits nothing.
void QVZROrvelleGeneralTab::commitField(QLineEdit *field)
{
    // Losing the focus is enough to emit editingFinished, so this can be called while the
    // controller sets up a selection or when nothing is selected. Nothing is stored then.
    if (m_controller.m_settingUpSelection || !m_controller.selectedComponent())
        return;
    // Puts the former value back on every way out, the early return included, so
    // fieldBeingCommitted() names a field only during the call.
    const QScopedValueRollback<QPointer<QLineEdit>> committing(m_fieldBeingCommitted, field);
    const QString key = field->property("keyPath").toString();
    // refreshFields leaves a field alone while it has the focus and is modified. Return commits
    // without moving the focus, so with the flag still set the field would hold on to its typed
    // text.
    field->setModified(false); // committed: what is stored may show again
    // A localizable key is looked up in the language now shown, so a German text is compared with
    // the stored German one and not with the base text. Other keys pass an empty designation.
    const QVariant shown = m_controller.editing().currentValue(
        m_controller.selectedComponent(), key,
        QVZROrvelleEditing::isLocalizableKey(key) ? selectedLocalizationDesignation() : QString());
    if (field->text() == shown.toString())
        return; // nothing typed, or the same text again
    // Clearing a field that showed "Foo" stores an empty string rather than a null value, because
    // the stored value was not null.
    m_controller.editing().editSelectedComponent(
        key, field->text().isEmpty() && shown.isNull() ? QVariant() : QVariant(field->text()));
}

// Besides the texts this renews the placeholders, the identifier warning and the scripts tab, so
// it is the one call needed after the component or the language changes.
void QVZROrvelleGeneralTab::refreshFields()
{
    const bool editable = m_controller.selectedComponent() && m_controller.selectedComponent()->isEditable();
    for (auto it = m_fields.cbegin(); it != m_fields.cend(); ++it) {
        QLineEdit *field = it.value();
        // setText emits textChanged; holding the signals back keeps a refresh from looking like an
        // edit to listeners.
        const QSignalBlocker blocker(field);
        const QString text
            = m_controller.editing()
                  .currentValue(m_controller.selectedComponent(), it.key(),
                                QVZROrvelleEditing::isLocalizableKey(it.key()) ? selectedLocalizationDesignation()
                                                                               : QString())
                  .toString();
        // A field being typed in keeps its text (a reload from disk while
        // the user types must not take it away).
        const bool typing
            = (field->hasFocus() && field->isModified()) || field == m_controller.validator().errorCacheTextField();
        // An equal text is not set again, since setText would drop the field's undo history and
        // move the cursor. With no component selected it is set even when equal, so that no undo
        // steps of the former component remain.
        if (!typing && (field->text() != text || !m_controller.selectedComponent()))
            field->setText(text); // also clears the field's own undo
        // Read-only still lets the user select and copy the text of a component that cannot be
        // edited. Only an empty selection disables the field.
        field->setReadOnly(!editable);
        field->setEnabled(bool(m_controller.selectedComponent()));
    }
    const QString applicationPlaceholder = requiredApplicationPlaceholder();
    // These lookups are not tested for null, so the three keys must stay in the list in
    // buildGeneralTab.
    m_fields.value(QStringLiteral("requiredApplication"))->setPlaceholderText(applicationPlaceholder);
    m_fields.value(QStringLiteral("associatedApplication"))->setPlaceholderText(applicationPlaceholder);
    m_fields.value(QStringLiteral("displayBundleIdentifier"))
        ->setPlaceholderText(m_controller.selectedComponent()
                                 ? m_controller.selectedComponent()->displayBundleIdentifierPlaceholder()
                                 : QVZREditableComponent::defaultBundleIdentifierPrefix());
    updateLocalizableFields();
    m_controller.validator().updateIdentifierWarning();
    m_controller.scriptsTab().refreshScriptsTab();
}

// An empty m_localization stands for the base language, which is the state before any choice and
// after the reset in reloadLocalizations.
QString QVZROrvelleGeneralTab::selectedLocalizationDesignation() const
{
    return m_localization.isEmpty() ? QVZREditableComponentLocalization::baseLanguageDesignation() : m_localization;
}

void QVZROrvelleGeneralTab::setSelectedLocalization(const QString &designation)
{
    const QString wanted
        = designation.isEmpty() ? QVZREditableComponentLocalization::baseLanguageDesignation() : designation;
    // A language the component does not have falls back to the base.
    if (m_localizationMenu->findData(wanted) < 0)
        updateLocalizationMenu(); // a language added since the component was selected
    // Take a component with the base texts and "de". Asking for "fr" refills the menu in vain,
    // finds no localization here and ends up choosing the base language.
    const QVZREditableComponentLocalization *localization
        = QVZROrvelleEditing::localizationOf(m_controller.selectedComponent(), wanted);
    const QString chosen = localization ? wanted : QVZREditableComponentLocalization::baseLanguageDesignation();
    // Must be worked out before m_localization is assigned, because
    // selectedLocalizationDesignation() reads that member.
    const bool changed = chosen != selectedLocalizationDesignation();
    m_localization = chosen;
    const int index = m_localizationMenu->findData(chosen);
    if (index >= 0 && index != m_localizationMenu->currentIndex()) {
        const QSignalBlocker blocker(m_localizationMenu);
        m_localizationMenu->setCurrentIndex(index);
    }
    // The same language again refreshes nothing, even if the component behind it is another one;
    // reloadLocalizations covers that case itself.
    if (changed) {
        refreshFields();
        m_controller.invalidateSessionState();
    }
}

// Leaves the menu empty without a component. Otherwise QComboBox makes the first added item
// current by itself, so setSelectedLocalization has to set the index afterwards.
void QVZROrvelleGeneralTab::updateLocalizationMenu()
{
    const QSignalBlocker blocker(m_localizationMenu);
    m_localizationMenu->clear();
    if (!m_controller.selectedComponent())
        return;
    for (const QVZREditableComponentLocalization *localization : m_controller.selectedComponent()->localizations()) {
        const QString title
            = localization->isBaseLocalization() ? L("Default Localization") : localization->languageName();
        // The item data, not the title, is what findData searches for, so the base entry carries
        // the base designation whatever its title says.
        m_localizationMenu->addItem(title,
                                    localization->isBaseLocalization()
                                        ? QVZREditableComponentLocalization::baseLanguageDesignation()
                                        : localization->languageDesignation());
    }
}

void QVZROrvelleGeneralTab::reloadLocalizations(const QString &designation)
{
    updateLocalizationMenu();
    // With the member reset, the next call compares against the base language: "de" counts as a
    // change even if "de" was shown before.
    m_localization.clear();
    setSelectedLocalization(designation);
    // Needed when the base language is chosen, which is no change after the reset and so refreshed
    // nothing. For a translation the fields are simply filled a second time.
    refreshFields();
}

void QVZROrvelleGeneralTab::updateLocalizableFields()
{
    // A translation's empty field shows the base language's text as a hint,
    // and every localizable field shows the translation marker.
    const QVZREditableComponentLocalization *selected
        = QVZROrvelleEditing::localizationOf(m_controller.selectedComponent(), selectedLocalizationDesignation());
    const bool translation = selected && !selected->isBaseLocalization();
    const bool hints = translation && m_controller.selectedComponent()->isEditable();
    // Each pair holds the key of the field and the key under which a localization keeps the text.
    // Keys without a field on this tab are skipped.
    for (const auto &[key, fileKey] : QVZROrvelleEditing::localizableKeys()) {
        QLineEdit *field = m_fields.value(key);
        if (!field)
            continue;
        const QString hint = hints ? m_controller.selectedComponent()->baseLocalization()->text(fileKey) : QString();
        // Set even when empty, which removes the hint left by a translation once the base language
        // is shown again.
        field->setPlaceholderText(hint);
        if (auto *marked = qobject_cast<QVZRLocalizationIndicatorTextField *>(field))
            marked->setShowsLocalizationIndicator(translation);
    }
}

QLineEdit *QVZROrvelleGeneralTab::createFieldForKeyPath(const QString &keyPath)
{
    QLineEdit *field
        = localizableFieldKeys().contains(keyPath) ? new QVZRLocalizationIndicatorTextField : new QLineEdit;
    if (keyPath == QLatin1String("displayBundleIdentifier") || keyPath == QLatin1String("bundleIconString")) {
        // The completions are asked of the validator with the field and its current text, so no
        // list is fixed when the field is made.
        new QVZRWholeTextCompleter(field, [this, field](const QString &text) {
            return m_controller.validator().completionsForField(field, text);
        });
    }
    return field;
}

} // namespace zinnor

#include "moc_QVZROrvelleGeneralTab.cpp"
