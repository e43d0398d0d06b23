// The General tab of the editor window: a field per property of the
// selected component, each stored as soon as it is committed; the menu of
// the languages whose texts the localizable fields edit (a translation's
// empty field hints the base language's text); and the controls under the
// tab. Owned by the editor window controller; main thread only.
#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

class QComboBox;
class QLineEdit;

namespace zinnor {

class QVZROrvelleWindowController;

class QVZROrvelleGeneralTab : public QObject
{
    Q_OBJECT
public:
    explicit QVZROrvelleGeneralTab(QVZROrvelleWindowController &controller);

    // Builds the tab: the language menu, the action's icon and the fields.
    QWidget *buildGeneralTab();
    // Builds the controls under the tab (the bottom bar lays them out).
    QWidget *buildBottomView();
    QWidget *bottomView() const { return m_bottomView; }

    // The field of a key path ("bundleIdentifier" gives the shown identifier's).
    QLineEdit *fieldForKeyPath(const QString &keyPath) const;
    const QHash<QString, QLineEdit *> &fields() const { return m_fields; }
    // The field whose typed value is being stored, else none.
    QLineEdit *fieldBeingCommitted() const { return m_fieldBeingCommitted; }
    // Stores what the field shows when it differs from the stored value.
    void commitField(QLineEdit *field);
    // Shows the General tab with the focus in the field of the key path.
    void focusFieldForKeyPath(const QString &keyPath);
    // The fields show the selected component's values again.
    void refreshFields();

    // The language whose texts the localizable fields edit: the base
    // localization's designation, or a language of the selected component.
    QString selectedLocalizationDesignation() const;
    void setSelectedLocalization(const QString &designation);
    // The selected component or its languages changed: the menu lists its
    // languages and the fields edit the designated one (the base one when
    // the component lacks it).
    void reloadLocalizations(const QString &designation);

private:
    // The field for a key path, and the completions of its text.
    QLineEdit *createFieldForKeyPath(const QString &keyPath);
    QString requiredApplicationPlaceholder() const;
    void updateLocalizationMenu();
    void updateLocalizableFields();

    QVZROrvelleWindowController &m_controller;
    QComboBox *m_localizationMenu = nullptr;
    QString m_localization;
    QHash<QString, QLineEdit *> m_fields;
    QPointer<QLineEdit> m_fieldBeingCommitted;
    QWidget *m_bottomView = nullptr;
};

} // namespace zinnor
