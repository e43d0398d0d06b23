// The localizations sheet of the editor window: every supported language
// with a check box for whether the selected component has it. OK adds the
// checked languages the component lacks and moves the folders of the
// unchecked ones it has to the Trash.
#include "QVZROrvelleLocalizationsSheet.h"

#include "QVUserDefaults.h"
#include "QVZREditableComponent.h"
#include "QVZREditableComponentLocalization.h"
#include "QVZROrvelleEditing.h"
#include "QVZROrvelleGeneralTab.h"
#include "QVZROrvelleLocations.h"
#include "QVZROrvelleShorthands.h"
#include "QVZROrvelleWindowController.h"

#include <QCollator>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace zinnor {

namespace {

using QVZROrvelleShorthands::L;

} // namespace

// Shared by all sheets and filled by the first one constructed. A later change of the additional
// languages in the user defaults does not alter the list while the program runs.
QStringList QVZROrvelleLocalizationsSheet::s_supportedLanguages;
bool QVZROrvelleLocalizationsSheet::s_supportedLanguagesBuilt = false;

QStringList QVZROrvelleLocalizationsSheet::supportedLanguagesWithAdditional(const QStringList &additional)
{
    QStringList languages = {QStringLiteral("en"), QStringLiteral("de"), QStringLiteral("fr"), QStringLiteral("it"),
                             QStringLiteral("es"), QStringLiteral("pt"), QStringLiteral("nl"), QStringLiteral("da"),
                             QStringLiteral("sv"), QStringLiteral("no"), QStringLiteral("pl"), QStringLiteral("ru")};
    // Skips duplicates: "de" and "ja" as additional languages turn the 12 built-in entries into
    // 13. The order is of no matter to the sheet, which sorts by name.
    for (const QString &designation : additional) {
        if (!languages.contains(designation))
            languages << designation;
    }
    return languages;
}

QVZROrvelleLocalizationsSheet::QVZROrvelleLocalizationsSheet(QVZROrvelleWindowController &controller)
    : m_controller(controller)
{
    if (!s_supportedLanguagesBuilt) {
        s_supportedLanguages = supportedLanguagesWithAdditional(
            QVZROrvelleUserDefaults().stringArrayForKey(QStringLiteral("additionalSupportedLanguages")));
        s_supportedLanguagesBuilt = true;
    }
}

// Takes a fresh snapshot of the component's languages, builds the dialog on first use and opens
// it. The outcome arrives later, in endManageLocalizationsSheet.
void QVZROrvelleLocalizationsSheet::manageLocalizations()
{
    const QVZRComponentPointer component = m_controller.selectedComponent();
    // A built-in's languages are never changed.
    if (!component || !component->isEditable())
        return;
    // Going on with the sheet already open would throw away the check marks set so far.
    if (m_localizationsSheet && m_localizationsSheet->isVisible())
        return;

    m_localizationsToAdd.clear();
    m_localizationsToRemove.clear();
    // Remembered because the selection may be another one by the time the sheet ends; the changes
    // belong to the component it was opened for.
    m_localizationsSheetComponent = component;

    m_manageLocalizationsList.clear();
    // A language that the component has but the supported list lacks gets no row, so the sheet can
    // neither show nor remove it.
    for (const QString &designation : supportedLanguages()) {
        m_manageLocalizationsList.append({designation,
                                          QVZREditableComponentLocalization::languageNameForDesignation(designation),
                                          component->localizationWithDesignation(designation) != nullptr});
    }
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Sorted before the rows are made, since row n of the list view must be entry n here. Names
    // that compare equal keep their order.
    std::stable_sort(m_manageLocalizationsList.begin(), m_manageLocalizationsList.end(),
                     [&collator](const LocalizationEntry &a, const LocalizationEntry &b) {
                         return collator.compare(a.language, b.language) < 0;
                     });

    // The dialog is built once and reused, so its connections are made once too. Everything that
    // depends on the component is set again below, on each opening.
    if (!m_localizationsSheet) {
        auto *sheet = new QDialog(m_controller.window());
        sheet->setObjectName(QStringLiteral("manageLocalizationsSheet"));
        sheet->setWindowTitle(L("Localizations"));
        sheet->setWindowModality(Qt::WindowModal);
        auto *layout = new QVBoxLayout(sheet);
        m_localizationsListView = new QListWidget;
        m_localizationsListView->setObjectName(QStringLiteral("manageLocalizationsList"));
        layout->addWidget(m_localizationsListView);
        m_localizationsWarning = new QLabel;
        m_localizationsWarning->setObjectName(QStringLiteral("manageLocalizationsWarning"));
        m_localizationsWarning->setWordWrap(true);
        layout->addWidget(m_localizationsWarning);
        auto *buttons = new QDialogButtonBox;
        QPushButton *ok = buttons->addButton(L("OK"), QDialogButtonBox::AcceptRole);
        ok->setObjectName(QStringLiteral("manageLocalizationsOKButton"));
        ok->setDefault(true);
        QPushButton *cancel = buttons->addButton(L("Cancel"), QDialogButtonBox::RejectRole);
        cancel->setObjectName(QStringLiteral("manageLocalizationsCancelButton"));
        connect(ok, &QPushButton::clicked, this, &QVZROrvelleLocalizationsSheet::manageLocalizationsSheetOKButton);
        connect(cancel, &QPushButton::clicked, this,
                &QVZROrvelleLocalizationsSheet::manageLocalizationsSheetCancelButton);
        layout->addWidget(buttons);
        // The row number links the item to its entry, so the list view must not be sorted or
        // rearranged on its own.
        connect(m_localizationsListView, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
            const int row = m_localizationsListView->row(item);
            if (row < 0 || row >= m_manageLocalizationsList.size())
                return;
            const bool enabled = item->checkState() == Qt::Checked;
            // itemChanged reports any change of an item, not just its check mark, so one that
            // leaves the mark as it was is dropped.
            if (m_manageLocalizationsList[row].enabled == enabled)
                return;
            m_manageLocalizationsList[row].enabled = enabled;
            recomputeLocalizationChanges();
        });
        // Escape and closing the sheet end it as Cancel does.
        connect(sheet, &QDialog::finished, this, &QVZROrvelleLocalizationsSheet::endManageLocalizationsSheet);
        m_localizationsSheet = sheet;
    }

    {
        // Each item is already in the list when its data and check state are set, which would emit
        // itemChanged for every row. The block ends the silence before the user can click.
        const QSignalBlocker blocker(m_localizationsListView);
        m_localizationsListView->clear();
        for (const LocalizationEntry &entry : std::as_const(m_manageLocalizationsList)) {
            auto *item = new QListWidgetItem(entry.language, m_localizationsListView);
            item->setData(Qt::UserRole, entry.designation);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            item->setCheckState(entry.enabled ? Qt::Checked : Qt::Unchecked);
        }
    }
    m_localizationsWarning->hide();
    m_localizationsWarning->clear();
    // open() returns at once, so nothing after this call could rely on the user's answer.
    m_localizationsSheet->open();
}

// Works out both lists afresh by comparing the check marks with what the component has. Checking
// "it" and unchecking it again therefore leaves nothing to do, with no need to track single
// clicks.
void QVZROrvelleLocalizationsSheet::recomputeLocalizationChanges()
{
    const QVZRComponentPointer component = m_localizationsSheetComponent;
    m_localizationsToAdd.clear();
    m_localizationsToRemove.clear();
    if (!component)
        return;
    for (const LocalizationEntry &entry : std::as_const(m_manageLocalizationsList)) {
        const bool has = component->localizationWithDesignation(entry.designation) != nullptr;
        if (entry.enabled && !has)
            m_localizationsToAdd << entry.designation;
        else if (!entry.enabled && has)
            m_localizationsToRemove << entry.designation;
    }
    // Additions alone need no warning, as only removing a language moves files.
    if (m_localizationsToRemove.isEmpty()) {
        m_localizationsWarning->hide();
        return;
    }
    // The placeholders are filled with replace, so a translated text has to keep "%@" and "%lu" as
    // they are. Two removed languages read "Files of 2 localizations will be moved to the trash."
    // in English.
    const QString what = m_localizationsToRemove.size() == 1
        ? L("%@ localization")
              .replace(QStringLiteral("%@"),
                       QVZREditableComponentLocalization::languageNameForDesignation(m_localizationsToRemove.first()))
        : L("%lu localizations").replace(QStringLiteral("%lu"), QString::number(m_localizationsToRemove.size()));
    m_localizationsWarning->setText(L("Files of %@ will be moved to the trash.").replace(QStringLiteral("%@"), what));
    m_localizationsWarning->show();
}

void QVZROrvelleLocalizationsSheet::manageLocalizationsSheetOKButton()
{
    // done() closes the dialog and emits finished with this code, which brings control to
    // endManageLocalizationsSheet. Only 1 applies the changes there.
    if (m_localizationsSheet)
        m_localizationsSheet->done(1);
}

void QVZROrvelleLocalizationsSheet::manageLocalizationsSheetCancelButton()
{
    // 0 is also the code QDialog reports when it is rejected with Escape.
    if (m_localizationsSheet)
        m_localizationsSheet->done(0);
}

// Runs however the sheet ends. It applies the changes, saves the component once if at least one
// succeeded, and refreshes the General tab if that component is still selected.
void QVZROrvelleLocalizationsSheet::endManageLocalizationsSheet(int returnCode)
{
    // Cleared before anything else, so that on Cancel too the sheet holds no component once it has
    // ended.
    const QVZRComponentPointer component = std::exchange(m_localizationsSheetComponent, nullptr);
    if (returnCode != 1 || !component)
        return;
    // Copies, so the loops do not depend on members that manageLocalizations and
    // recomputeLocalizationChanges clear.
    const QStringList toAdd = m_localizationsToAdd;
    const QStringList toRemove = m_localizationsToRemove;
    bool changed = false;
    // A language that fails is reported and the rest still go ahead, so a partial result is
    // possible and gets saved.
    for (const QString &designation : toAdd) {
        QVError error;
        if (component->addLocalization(designation, &error))
            changed = true;
        else
            m_controller.presentError(error);
    }
    for (const QString &designation : toRemove) {
        QVError error;
        if (component->removeLocalization(designation, &error))
            changed = true;
        else
            m_controller.presentError(error);
    }
    if (!changed)
        return;
    // The selected component is saved through the editing object. Any other one, after the
    // selection moved on while the sheet was open, is saved directly.
    if (component == m_controller.selectedComponent()) {
        m_controller.editing().saveChangesOfSelectedComponent();
    } else {
        QVError error;
        if (!component->saveComponent(&error))
            m_controller.presentError(error);
    }
    // The General tab shows a different component now, so its language menu must be left alone.
    if (component != m_controller.selectedComponent())
        return;
    // The language list shows the new set; a removed language being edited
    // gives way to the default one, and the first added one is shown.
    QString designation = m_controller.generalTab().selectedLocalizationDesignation();
    // Only the first added language counts: with "it" and "ja" to add and "it" failing, the
    // language shown before stays, even if "ja" was added.
    if (!toAdd.isEmpty() && component->localizationWithDesignation(toAdd.first()))
        designation = toAdd.first();
    // If the designation was among those removed, the fallback in setSelectedLocalization picks
    // the base language.
    m_controller.generalTab().reloadLocalizations(designation);
}

} // namespace zinnor

#include "moc_QVZROrvelleLocalizationsSheet.cpp"
