/*
 * Every look-up ends in coreLookUp, which asks the given bundle, then that bundle's English
 * folder, then settles for the key itself, and passes the outcome through QVReplaceSettingsTerms.
 * That function fetches its wordings by the same look-up, so the two call each other. Settings
 * that are costly to read are kept in one shared state behind one mutex. No look-up is made with
 * that mutex held, because the look-up takes it again.
 */
#include "QVLocalization.h"

#include "QVBundle.h"
#include "QVUserDefaults.h"

#include <QLocale>
#include <QMutex>
#include <QSet>
#include <cstdio>
#include <iterator>
#include <optional>

namespace zinnor {

namespace {

const QString kSettingsTerminologyTable = QStringLiteral("SettingsTerminology");

// Values read once per process, on first use.
struct OnceState
{
    std::optional<QString> reportSetting; // null QString: no reports
    // Stays unset until the first key that needs the English fallback.
    std::optional<bool> firstLanguageIsExactlyEnglish;
    std::optional<QVSettingsTerminology> terminology;
    QSet<QString> reportedKeys;
    // Only resetForTesting changes this; otherwise the wording is "settings".
    bool systemUsesSettingsWording = true;
    // While empty, reports go to standard output.
    std::function<void(const QString &)> sink;
};

// Guards every field of OnceState. It is not recursive: code holding it must not call a look-up or
// currentTerminology, which would wait for the lock forever.
QMutex &localizationStateMutex()
{
    static QMutex mutex;
    return mutex;
}

// The caller must hold the mutex for as long as it uses the reference. The object is never
// deleted, so a look-up made late, while statics are being destroyed, still finds it.
OnceState &localizationState()
{
    static OnceState *once = new OnceState;
    return *once;
}

// Only the plain code "en" counts. A user whose first language is "en-GB" or "en-US" gets false,
// as does one with an empty list, so their missing keys are still tried in the English folder.
bool firstLanguageIsExactlyEnglish()
{
    QMutexLocker locker(&localizationStateMutex());
    OnceState &once = localizationState();
    if (!once.firstLanguageIsExactlyEnglish) {
        const QStringList languages = QVBundle::preferredLanguages();
        once.firstLanguageIsExactlyEnglish = !languages.isEmpty() && languages.first() == QLatin1String("en");
    }
    return *once.firstLanguageIsExactlyEnglish;
}

// Keeps keys such as "%1 / %2" out of the reports, as they hold nothing to translate.
bool containsLetter(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isLetter(); });
}

// Called for each miss, including the second one in the English folder; the set of reported keys
// keeps that from giving a second line.
void reportMissingKey(const QString &key, const QString &table)
{
    QString line;
    {
        QMutexLocker locker(&localizationStateMutex());
        OnceState &once = localizationState();
        if (!once.reportSetting)
            once.reportSetting
                = QVUserDefaults::standardUserDefaults().stringForKey(QStringLiteral("LogMissingLocalizations"));
        const QString &setting = *once.reportSetting;
        if (setting.isNull())
            return;
        if (once.reportedKeys.contains(key))
            return;
        once.reportedKeys.insert(key);
        // An empty table name stands for "Localizable", so that setting has to match the empty
        // name as well as the spelled-out one.
        const bool tableWanted = setting == QLatin1String("all") || (!table.isEmpty() && setting == table)
            || (table.isEmpty() && setting == QLatin1String("Localizable"));
        if (!tableWanted || !containsLetter(key))
            return;
        QString escaped = key;
        escaped.replace(QLatin1String("\\"), QLatin1String("\\\\"));
        // The placeholder written here is the value coreLookUp treats as missing without a report,
        // so a pasted line silences the key but still shows the fallback text.
        line = QLatin1Char('"') + escaped + QStringLiteral("\" = \"") + QVNotYetLocalizedMarker
            + QStringLiteral("\";\n");
        if (once.sink) {
            // The sink is copied and called with the lock released, so it may itself look up texts
            // or install another sink.
            auto sink = once.sink;
            locker.unlock();
            sink(line);
            return;
        }
    }
    std::fputs(line.toUtf8().constData(), stdout);
    std::fflush(stdout);
}

// A null bundle stands for the resource bundle, and if that is missing too the key is the result.
// allowFallback is false only in the nested call for the English folder, which limits the
// recursion to one level.
QString coreLookUp(const QString &key, const QString &table, std::shared_ptr<QVBundle> bundle, bool allowFallback)
{
    if (!bundle)
        bundle = QVBundle::resourceBundle();
    QString result;
    bool missing = true;
    if (bundle) {
        // Passing a marker as the default tells an absent key from one whose translation equals
        // the key. Any answer but the two markers is taken as the translation, even an empty one.
        const QString answer = bundle->localizedString(key, QVMissingKeyMarker, table);
        if (answer == QVMissingKeyMarker) {
            reportMissingKey(key, table);
        } else if (answer != QVNotYetLocalizedMarker) {
            result = answer;
            missing = false;
        }
    } else {
        reportMissingKey(key, table);
    }
    if (missing) {
        result = key;
        if (allowFallback && bundle && !firstLanguageIsExactlyEnglish()) {
            const QString englishFolder = bundle->pathForResource(QStringLiteral("en"), QStringLiteral("lproj"));
            if (!englishFolder.isEmpty()) {
                // The nested call has already replaced the terms, and gives the key when English
                // lacks it too, so its result is returned as it is.
                if (auto english = QVBundle::bundleWithPath(englishFolder))
                    return coreLookUp(key, table, english, false);
            }
        }
    }
    QVReplaceSettingsTerms(result);
    return result;
}

// Builds keys such as "_capitalizedSettingsTerm.settings". The wording comes back through
// coreLookUp and is scanned for "@@" terms itself, so a table entry must not contain a term that
// leads back to it, or the calls would never end.
QString terminologyLookUp(const QString &term)
{
    return QVLocalizedStringFromTableInBundle(
        term + QLatin1Char('.') + QVSettingsTerminologyName(QVSettingsTerminologyBridge::currentTerminology()),
        kSettingsTerminologyTable, nullptr);
}

} // namespace

QString QVLocalizedStringFromTableInBundle(const QString &key, const QString &table,
                                           const std::shared_ptr<QVBundle> &bundle)
{
    return coreLookUp(key, table, bundle, true);
}

QString QVLocalizedStringFromTable(const QString &key, const QString &table)
{
    return coreLookUp(key, table, nullptr, true);
}

QString QVLocalizedString(const QString &key)
{
    return coreLookUp(key, QString(), nullptr, true);
}

bool QVLocalizeStringForKey(QVariantMap &dictionary, const QString &key, const QString &table,
                            const std::shared_ptr<QVBundle> &bundle)
{
    auto it = dictionary.find(key);
    if (it == dictionary.end() || it->typeId() != QMetaType::QString)
        return false;
    *it = QVLocalizedStringFromTableInBundle(it->toString(), table, bundle);
    return true;
}

// Worked out afresh at each call, unlike the values in OnceState.
QString QVPreferredLocalization()
{
    auto bundle = QVBundle::resourceBundle();
    if (bundle) {
        const QStringList preferred
            = QVBundle::preferredLocalizationsFromArray(bundle->localizations(), QVBundle::preferredLanguages());
        if (!preferred.isEmpty())
            return preferred.first();
        const QString development = bundle->developmentLocalization();
        if (!development.isEmpty())
            return development;
    }
    return QStringLiteral("en");
}

// Compares the whole name, so a regional localization such as "en_GB" does not count; the German
// test works the same way.
bool QVPreferredLocalizationIsEnglish()
{
    return QVPreferredLocalization() == QLatin1String("en");
}

bool QVPreferredLocalizationIsGerman()
{
    return QVPreferredLocalization() == QLatin1String("de");
}

// Term substitution. The text is scanned from its end towards its start for
// "@@"; a recognised term beginning there is replaced, and the scan goes on to
// the left of it. So a replacement is never scanned again (a term is only
// recognised in the text as it was given), and an unrecognised "@@" stays in
// the text unchanged.
//
// The scan only finds where terms begin; the text is then built anew in one
// pass from its start, so that a text of many terms costs time in proportion
// to its length. Each term is looked up once per text.
void QVReplaceSettingsTerms(QString &text)
{
    if (text.isEmpty() || !text.contains(QLatin1String("@@")))
        return;
    struct Term
    {
        QLatin1String text;
        const char *key;
        bool lowerCase;
    };
    static const Term terms[] = {
        {QLatin1String("@@System Settings"), "_systemSettingsAppName", false},
        {QLatin1String("@@Settings"), "_capitalizedSettingsTerm", false},
        {QLatin1String("@@settings"), "_capitalizedSettingsTerm", true},
        {QLatin1String("@@Privacy & Security"), "_privacyAndSecuritySettingsName", false},
    };
    constexpr qsizetype termCount = std::size(terms);

    // Where recognised terms begin, and which, from the last to the first.
    // After a "@@" is tested the scan goes on wholly before it, so a "@@"
    // that overlaps it ("@@@") is never tested.
    struct Found
    {
        qsizetype position;
        qsizetype term;
    };
    QList<Found> found;
    const QStringView view(text);
    // The text holds "@@" here, so its size is at least 2 and this starts at the last place a pair
    // can stand.
    qsizetype candidate = view.size() - 2;
    while (candidate >= 0) {
        if (view[candidate] != u'@' || view[candidate + 1] != u'@') {
            --candidate;
            continue;
        }
        const QStringView rest = view.sliced(candidate);
        // The first match wins and case matters. No term begins another now; if one is added that
        // does, the longer must come first.
        for (qsizetype term = 0; term < termCount; ++term) {
            if (rest.startsWith(terms[term].text)) {
                found.append({candidate, term});
                break;
            }
        }
        candidate -= 2;
    }
    if (found.isEmpty())
        return;

    std::optional<QString> replacements[termCount];
    auto replacementOf = [&](qsizetype term) -> const QString & {
        if (!replacements[term]) {
            QString replacement = terminologyLookUp(QLatin1String(terms[term].key));
            // German nouns keep their capital in mid-sentence. The language is the part of the
            // default locale's name before the underscore, "de" for "de_AT".
            if (terms[term].lowerCase && QLocale().name().section(QLatin1Char('_'), 0, 0) != QLatin1String("de"))
                replacement = replacement.toLower();
            replacements[term] = std::move(replacement);
        }
        return *replacements[term];
    };
    QString result;
    result.reserve(text.size());
    qsizetype copied = 0;
    // Reading the list backwards gives the terms in text order. For "Open @@Settings now" the term
    // is at 5 and 10 long: "Open " is copied, the wording added, copied becomes 15, and " now"
    // follows after the loop.
    for (auto it = found.crbegin(); it != found.crend(); ++it) {
        result.append(view.sliced(copied, it->position - copied));
        result.append(replacementOf(it->term));
        copied = it->position + terms[it->term].text.size();
    }
    result.append(view.sliced(copied));
    // The view points into the old text, so the text may be replaced only after the last piece is
    // copied.
    text = std::move(result);
}

// The names are the endings of the keys in the terminology table, so changing one means renaming
// those entries.
QString QVSettingsTerminologyName(QVSettingsTerminology terminology)
{
    return terminology == QVSettingsTerminology::settings ? QStringLiteral("settings") : QStringLiteral("preferences");
}

QVSettingsTerminology QVSettingsTerminologyBridge::currentTerminology()
{
    QMutexLocker locker(&localizationStateMutex());
    OnceState &once = localizationState();
    if (!once.terminology) {
        // Read once and then kept: a later change of the default has no effect in this process.
        const bool enforced
            = QVUserDefaults::standardUserDefaults().boolForKey(QStringLiteral("EnforceSettingsTerminology"));
        once.terminology = (once.systemUsesSettingsWording || enforced) ? QVSettingsTerminology::settings
                                                                        : QVSettingsTerminology::preferences;
    }
    return *once.terminology;
}

bool QVSettingsTerminologyBridge::isUsingSettingsTerminology()
{
    return currentTerminology() == QVSettingsTerminology::settings;
}

QString QVSettingsTerminologyBridge::capitalizedSettingsTerm()
{
    return terminologyLookUp(QStringLiteral("_capitalizedSettingsTerm"));
}

QString QVSettingsTerminologyBridge::openSecuritySettingsButtonTitle()
{
    return terminologyLookUp(QStringLiteral("_openSecuritySettingsButtonTitle"));
}

// A text that comes back equal to its key counts as absent and is returned null, which the steps
// below test for.
QVLocalizedAlertContent QVLocalizedAlert(const QString &name, const QString &table, const QVariantMap &arguments)
{
    auto text = [&](const QString &suffix) -> QString {
        const QString key = name + QLatin1Char('.') + suffix;
        QString value = QVLocalizedStringFromTable(key, table);
        if (value == key)
            return QString();
        // Arguments are replaced one after another in key order, so no argument's name should
        // begin another's: with "file" and "fileName", "@fileName" would be hit by "file" first.
        for (auto it = arguments.cbegin(); it != arguments.cend(); ++it)
            value.replace(QLatin1Char('@') + it.key(), it.value().toString());
        return value;
    };
    QVLocalizedAlertContent content;
    content.messageText = text(QStringLiteral("messageText"));
    if (content.messageText.isNull())
        content.messageText = name;
    content.informativeText = text(QStringLiteral("informativeText"));
    // Stops at the first missing title, so a title's place in the list always matches its word: a
    // third without a second is not shown.
    for (const char *word : {"first", "second", "third"}) {
        const QString title = text(QLatin1String(word) + QStringLiteral("ButtonTitle"));
        if (title.isNull())
            break;
        content.buttonTitles << title;
    }
    return content;
}

namespace QVLocalization {

// An empty function brings back standard output.
void setMissingKeyReportSink(std::function<void(const QString &line)> sink)
{
    QMutexLocker locker(&localizationStateMutex());
    localizationState().sink = std::move(sink);
}

// The sink is left in place, so a test that set one keeps it across resets.
void resetForTesting(bool systemUsesSettingsWording)
{
    QMutexLocker locker(&localizationStateMutex());
    OnceState &once = localizationState();
    once.reportSetting.reset();
    once.firstLanguageIsExactlyEnglish.reset();
    once.terminology.reset();
    once.reportedKeys.clear();
    once.systemUsesSettingsWording = systemUsesSettingsWording;
}

} // namespace QVLocalization

} // namespace zinnor
