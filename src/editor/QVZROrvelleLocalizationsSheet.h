// The localizations sheet of the editor window: every supported language
// with a check box for whether the selected component has it. OK adds the
// checked languages the component lacks and moves the folders of the
// unchecked ones it has to the Trash. Owned by the editor window
// controller; main thread only.
#pragma once

#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <memory>

class QLabel;
class QListWidget;

namespace zinnor {

class QVZREditableComponent;
class QVZROrvelleWindowController;

class QVZROrvelleLocalizationsSheet : public QObject
{
    Q_OBJECT
public:
    struct LocalizationEntry
    {
        QString designation;
        QString language;
        bool enabled = false;
    };

    explicit QVZROrvelleLocalizationsSheet(QVZROrvelleWindowController &controller);

    // The languages a component may be localized into: the built-in twelve
    // and the stored additional ones, without duplicates. Built by the first
    // sheet of the process: a change of the stored languages takes effect at
    // the next start.
    static QStringList supportedLanguages() { return s_supportedLanguages; }
    static QStringList supportedLanguagesWithAdditional(const QStringList &additional);

    // Shows the sheet for the selected component (never for a built-in).
    void manageLocalizations();
    void manageLocalizationsSheetOKButton();
    void manageLocalizationsSheetCancelButton();
    QDialog *manageLocalizationsSheet() const { return m_localizationsSheet; }
    QListWidget *manageLocalizationsListView() const { return m_localizationsListView; }
    QLabel *manageLocalizationsWarning() const { return m_localizationsWarning; }
    const QList<LocalizationEntry> &manageLocalizationsList() const { return m_manageLocalizationsList; }
    const QStringList &localizationsToAdd() const { return m_localizationsToAdd; }
    const QStringList &localizationsToRemove() const { return m_localizationsToRemove; }

private:
    void recomputeLocalizationChanges();
    void endManageLocalizationsSheet(int returnCode);

    static QStringList s_supportedLanguages;
    static bool s_supportedLanguagesBuilt;
    QVZROrvelleWindowController &m_controller;
    QPointer<QDialog> m_localizationsSheet;
    QListWidget *m_localizationsListView = nullptr;
    QLabel *m_localizationsWarning = nullptr;
    std::shared_ptr<QVZREditableComponent> m_localizationsSheetComponent;
    QList<LocalizationEntry> m_manageLocalizationsList;
    QStringList m_localizationsToAdd;
    QStringList m_localizationsToRemove;
};

} // namespace zinnor
