// An action bundle ("*.zraction") as the editor edits it: the component's
// keys, the action's own keys, its three script slots, the further scripts
// in "Contents/Scripts", its icon, and the making of new and duplicated
// bundles in the user's Actions folder.
#pragma once

#include "QVZREditableActionScriptInfo.h"
#include "QVZREditableComponent.h"

#include <QImage>

namespace zinnor {

class QVZREditableAction : public QVZREditableComponent
{
    Q_OBJECT
public:
    // Read from an existing bundle, or null with the reading error.
    static std::unique_ptr<QVZREditableAction> componentWithBundlePath(const QString &path, QVError *error = nullptr);
    // A new action saved in the user's Actions folder, in a folder named after
    // it, with the default script made from the preferred language's
    // template; or null with the error (error 11 for an empty name or
    // identifier; the file error when the folder is taken).
    static std::unique_ptr<QVZREditableAction> componentWithName(const QString &name, const QString &identifier,
                                                                 QVError *error = nullptr);
    std::unique_ptr<QVZREditableComponent> duplicate(const QString &name, const QString &identifier,
                                                     QVError *error) override;

    QStringList properties() const override;
    QStringList localizedProperties() const override;
    QStringList searchableProperties() const override;

    void setBundlePath(const QString &path) override;
    QString scriptsRootPath() const;

    const QString &bundleIconString() const { return m_bundleIconString; }
    // Stores the icon's name and looks the icon up: an image of the bundle's
    // resources first, else the icon provider.
    void setBundleIconString(const QString &name);
    // The icon found, null when none.
    const QImage &bundleIcon() const { return m_icon; }
    // The resource file the icon's name names (with or without its
    // extension), empty when there is none.
    QString bundleIconPath() const;
    // The icon's file is named as a template image (drawn as a tinted mask).
    bool isIconTemplate() const { return m_iconIsTemplate; }
    // The icon found, else the editor's image of an action.
    QImage icon() const override;
    const QString &abbreviation() const { return m_abbreviation; }
    void setAbbreviation(const QString &value) { setString(m_abbreviation, value, QStringLiteral("abbreviation")); }
    const QString &requiredApplication() const { return m_requiredApplication; }
    void setRequiredApplication(const QString &value)
    {
        setString(m_requiredApplication, value, QStringLiteral("requiredApplication"));
    }
    const QString &associatedApplication() const { return m_associatedApplication; }
    void setAssociatedApplication(const QString &value)
    {
        setString(m_associatedApplication, value, QStringLiteral("associatedApplication"));
    }
    bool isDebugLogEnabled() const { return m_debugLogEnabled; }
    void setDebugLogEnabled(bool on);

    QVZREditableActionScriptInfo *defaultScriptInfo() const { return m_scriptInfos[0]; }
    QVZREditableActionScriptInfo *suggestionsScriptInfo() const { return m_scriptInfos[1]; }
    QVZREditableActionScriptInfo *actionURLScriptInfo() const { return m_scriptInfos[2]; }
    QVZREditableActionScriptInfo *scriptInfo(QVZRScriptType slot) const;

    // The slot's file when it has a name and the file exists, else empty.
    QString scriptPath(QVZRScriptType slot) const;
    bool scriptIsUnixExecutable(QVZRScriptType slot) const;
    bool isSuggestionsScriptEnabled() const { return isSlotEnabled(QVZRScriptTypeSuggestions); }
    bool isActionURLScriptEnabled() const { return isSlotEnabled(QVZRScriptTypeActionURL); }
    // Switching off drops a script that is empty or the template and keeps
    // an edited one as a further script; switching on again takes the old
    // name back.
    void setSuggestionsScriptEnabled(bool on) { setSlotEnabled(QVZRScriptTypeSuggestions, on); }
    void setActionURLScriptEnabled(bool on) { setSlotEnabled(QVZRScriptTypeActionURL, on); }

    // The files of "Contents/Scripts" that belong to no slot, by name.
    const QList<QVZRComponentEditorFileItem *> &additionalScripts();
    bool updateAdditionalScriptsFromDisk(QVError *error = nullptr);
    void additionalScriptsListAddScript(const QString &fileName);
    void additionalScriptsListRemoveScript(const QString &fileName);
    // An empty script file of that name (when none is there), listed.
    void createCustomScriptFile(const QString &fileName);
    bool addCustomScripts(const QStringList &paths, QVError *error = nullptr);

    bool readInfo(QVError *error = nullptr) override;
    bool generateInfoPlist(QVariantMap &info, QVError *error) override;
    bool writeFiles(QVError *error) override;
    QVariant valueForKeyPath(const QString &keyPath) const override;

protected:
    QVZREditableAction();

private:
    bool isSlotEnabled(QVZRScriptType slot) const;
    void setSlotEnabled(QVZRScriptType slot, bool on);
    void setScriptInfo(QVZRScriptType slot, QVZREditableActionScriptInfo *info);
    QString resolvedScriptPath(const QString &fileName) const;
    QStringList iconFileCandidates() const;

    QString m_bundleIconString;
    QImage m_icon;
    bool m_iconIsTemplate = false;
    QString m_abbreviation;
    QString m_requiredApplication;
    QString m_associatedApplication;
    bool m_debugLogEnabled = false;
    QVZREditableActionScriptInfo *m_scriptInfos[3] = {nullptr, nullptr, nullptr};
    QString m_lastSlotNames[3];
    QList<QVZRComponentEditorFileItem *> m_additionalScripts;
    bool m_additionalScriptsScanned = false;
};

// Makes the bundle folder of a new action in the user's Actions folder ("/"
// and ":" of the name become "-"): empty with "Contents", or a copy of the
// source's bundle. Null string and the file error when the place is taken.
QString QVZRCreateComponentBundleFolder(const QString &name, const QVZREditableAction *source, QVError *error);

} // namespace zinnor
