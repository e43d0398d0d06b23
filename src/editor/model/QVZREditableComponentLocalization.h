// One language's texts of a component. The base localization holds the
// values that stand in the Info.plist itself (the component writes them);
// every other one writes "<language>.lproj/InfoPlist.strings" in the
// component's resources, which Zinnor reads in place of the Info.plist's
// values for that language.
#pragma once

#include "QVError.h"

#include <QObject>
#include <QString>
#include <QVariantMap>

namespace zinnor {

class QVZREditableComponentLocalization : public QObject
{
    Q_OBJECT
public:
    // The designation of the base localization.
    static QString baseLanguageDesignation() { return QStringLiteral("Default Localization"); }
    // The keys of the texts in the order they are written.
    static const QStringList &keys();

    // A null designation makes the base localization. The localization reads
    // its file below rootPath at once.
    QVZREditableComponentLocalization(const QString &rootPath, const QString &languageDesignation,
                                      QObject *parent = nullptr);

    bool isBaseLocalization() const { return m_isBase; }
    const QString &languageDesignation() const { return m_languageDesignation; }
    // The language's name in the user's language; the designation itself when
    // the language is not known.
    QString languageName() const;
    // The name of any designation, as languageName() gives it.
    static QString languageNameForDesignation(const QString &designation);

    // The texts by their file key ("CFBundleName", "ZRSummary", …); a null
    // string is a text that is not set, an empty one is kept as written.
    QString text(const QString &key) const { return m_texts.value(key); }
    void setText(const QString &key, const QString &value);

    QString bundleName() const { return text(QStringLiteral("CFBundleName")); }
    void setBundleName(const QString &name) { setText(QStringLiteral("CFBundleName"), name); }
    QString summary() const { return text(QStringLiteral("ZRSummary")); }
    void setSummary(const QString &value) { setText(QStringLiteral("ZRSummary"), value); }
    QString humanReadableCopyright() const { return text(QStringLiteral("NSHumanReadableCopyright")); }
    void setHumanReadableCopyright(const QString &value) { setText(QStringLiteral("NSHumanReadableCopyright"), value); }
    QString textInputTitle() const { return text(QStringLiteral("ZRTextInputTitle")); }
    void setTextInputTitle(const QString &value) { setText(QStringLiteral("ZRTextInputTitle"), value); }
    QString argumentDescription() const { return text(QStringLiteral("ZRArgument")); }
    void setArgumentDescription(const QString &value) { setText(QStringLiteral("ZRArgument"), value); }
    QString resultDescription() const { return text(QStringLiteral("ZRResult")); }
    void setResultDescription(const QString &value) { setText(QStringLiteral("ZRResult"), value); }
    QString requirementsDescription() const { return text(QStringLiteral("ZRRequirements")); }
    void setRequirementsDescription(const QString &value) { setText(QStringLiteral("ZRRequirements"), value); }

    // The file of the texts below a root: the Info.plist of a component
    // folder for the base, "<designation>.lproj/InfoPlist.strings" of a
    // resources folder for the others.
    QString filePathWithRoot(const QString &rootPath) const;
    // Reads the file again; a missing or unreadable one empties the texts.
    // Always true.
    bool readInfoWithRoot(const QString &rootPath, QVError *error = nullptr);
    // Writes the file (UTF-16 with a byte-order mark, atomically) unless it
    // already holds exactly these texts. The base writes nothing.
    bool saveWithRoot(const QString &rootPath, QVError *error = nullptr);
    // The texts to write, unset ones left out.
    QVariantMap generatedDictionary() const;
    // A typed bundle name: empty is error 9, with the current name to restore.
    bool validateBundleName(const QString &name, QVError *error) const;

signals:
    // A text changed: its key path ("bundleName", "summary", …).
    void valueChanged(const QString &keyPath);

private:
    bool m_isBase;
    QString m_languageDesignation;
    QHash<QString, QString> m_texts;
};

} // namespace zinnor
