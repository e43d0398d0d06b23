// Rhythmbox's library: the records of "rhythmdb.xml" and the playlists of
// "playlists.xml", with the automatic playlists' rules evaluated.
//
// An automatic playlist is stored as its rule alone:
//
//   <playlist name="Most Played" type="automatic" sort-key="PlayCount"
//             sort-direction="1" limit-count="25">
//     <conjunction>
//       <equals prop="type">song</equals>
//       <greater prop="play-count">1</greater>
//     </conjunction>
//   </playlist>
//
// A conjunction is a list of criteria that must all hold; an empty
// <disjunction/> among them splits the list into alternatives, of which one
// must hold; a <subquery> holds a conjunction of its own. The criteria, as
// the player evaluates them on a record's property "prop":
//   - like / not-like: the text contains the value (or not), case as
//     written; on the "-folded" properties ("artist-folded") both sides are
//     folded first (decomposed, marks dropped, case folded), so that "Bjork"
//     finds "Björk". "search-match" holds when every word of the value is in
//     one of the title, artist, album, genre, composer or album artist;
//   - prefix / suffix: the text begins or ends with the value;
//   - equals / not-equal: the same (numbers compared as numbers);
//   - greater / less: at least / at most the value (the player's names, its
//     comparisons include the value);
//   - current-time-within / current-time-not-within: a time (seconds since
//     1970) at least / less than now minus the value;
//   - on "date" (a day number counted from 1 January of year 1), equals,
//     not-equal, greater and less compare the year of the value: a song of
//     that year, of another, of that year or later, or earlier.
// The matching records are sorted by the sort key (stable, so that records
// of equal keys keep the file's order), and the limit keeps the first ones:
// "limit-count" records, or as many as fit "limit-size" (megabytes of
// files) or "limit-time" (seconds of music).
//
// Limits: a rule with a criterion or property the player does not have, or
// past MaximumQueryCriteria criteria or MaximumQueryDepth nested
// subqueries, is not evaluated and its playlist left out; only the first
// MaximumSmartPlaylists automatic playlists are. The property values a rule
// asks for are kept per record only when some rule asks for them.
#include "QVMusicPlayerLibrary.h"

#include "QVOutsideXmlReader.h"
#include "QVRegularFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QTimeZone>
#include <algorithm>
#include <cmath>

namespace zinnor {

namespace {

const QString RhythmboxErrorDomain = QStringLiteral("QVRhythmboxLibraryErrorDomain");

// GDate's day 1 is 1 January of year 1; QDate counts astronomical days.
constexpr qint64 DayNumberOffset = 1721425;

// Properties whose values are numbers.
bool isNumericProperty(const QString &name)
{
    // This list decides both which names columnOf() accepts and how rules and sorts compare them.
    // A record without such an element counts as 0.
    static const QStringList numeric{
        QStringLiteral("track-number"), QStringLiteral("disc-number"), QStringLiteral("duration"),
        QStringLiteral("file-size"),    QStringLiteral("mtime"),       QStringLiteral("first-seen"),
        QStringLiteral("last-seen"),    QStringLiteral("last-played"), QStringLiteral("play-count"),
        QStringLiteral("rating"),       QStringLiteral("bitrate"),     QStringLiteral("date"),
        QStringLiteral("bpm"),          QStringLiteral("status"),
    };
    return numeric.contains(name);
}

// Properties compared as strings. Only these have a folded form: "artist-folded" is accepted,
// "rating-folded" is not.
bool isTextProperty(const QString &name)
{
    static const QStringList text{
        QStringLiteral("title"),           QStringLiteral("genre"),
        QStringLiteral("artist"),          QStringLiteral("album"),
        QStringLiteral("location"),        QStringLiteral("mountpoint"),
        QStringLiteral("media-type"),      QStringLiteral("composer"),
        QStringLiteral("album-artist"),    QStringLiteral("comment"),
        QStringLiteral("artist-sortname"), QStringLiteral("album-sortname"),
        QStringLiteral("album-artist-sortname"), QStringLiteral("composer-sortname"),
        QStringLiteral("subtitle"),        QStringLiteral("description"),
        QStringLiteral("lang"),            QStringLiteral("copyright"),
        QStringLiteral("image"),           QStringLiteral("keyword"),
        QStringLiteral("musicbrainz-trackid"), QStringLiteral("musicbrainz-artistid"),
        QStringLiteral("musicbrainz-albumid"), QStringLiteral("musicbrainz-albumartistid"),
    };
    return text.contains(name);
}

const QString FoldedSuffix = QStringLiteral("-folded");
const QString TypeProperty = QStringLiteral("type");
const QString SearchMatchProperty = QStringLiteral("search-match");

// The fields "search-match" looks in.
const QStringList SearchedProperties{QStringLiteral("title"),    QStringLiteral("artist"),
                                     QStringLiteral("album"),    QStringLiteral("genre"),
                                     QStringLiteral("composer"), QStringLiteral("album-artist")};

// Decomposed, marks dropped, case folded.
QString folded(const QString &text)
{
    // For "Björk" the decomposition gives "o" followed by a separate diaeresis, the loop drops
    // that mark, and case folding leaves "bjork". Decomposing must come first, as a composed
    // letter has no mark to drop.
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QString result;
    result.reserve(decomposed.size());
    for (const QChar character : decomposed) {
        if (character.category() != QChar::Mark_NonSpacing)
            result.append(character);
    }
    return result.toCaseFolded();
}

// The values kept of each record: the properties some rule or sort asks
// for, each with how it is made from the record.
class PropertyTable
{
public:
    // Element takes the element's text as it stands, Folded passes it through folded(), and Type
    // takes the entry's "type" attribute, which is not a child element.
    enum class Source { Element, Folded, Type };
    struct Column
    {
        QString name; // as rules name it
        QString element; // the record's element it comes from
        Source source = Source::Element;
    };

    // The column of a property, added when new; -1 for a property that no
    // record has.
    int columnOf(const QString &property)
    {
        // Rules often name the same property, and each must get the same column back rather than a
        // second copy of the values.
        const auto known = m_indexes.constFind(property);
        if (known != m_indexes.cend())
            return *known;
        // Starts as a plain column whose element has the property's own name; the branches below
        // change what differs. For "title-folded" the element becomes "title".
        Column column{property, property, Source::Element};
        if (property == TypeProperty) {
            column.source = Source::Type;
        } else if (property.endsWith(FoldedSuffix)) {
            column.element = property.chopped(FoldedSuffix.size());
            column.source = Source::Folded;
            if (!isTextProperty(column.element))
                return -1;
        } else if (!isTextProperty(property) && !isNumericProperty(property)) {
            return -1;
        }
        // Nothing is added before the checks above have passed. Columns are only ever appended, so
        // an index already stored in a criterion or sort key stays right.
        m_columns.append(column);
        m_indexes.insert(property, int(m_columns.size() - 1));
        // A set, since "title" and "title-folded" are two columns fed by one element.
        m_elements.insert(column.element);
        return int(m_columns.size() - 1);
    }
    // The column of a property already in the table, else -1.
    int existingColumnOf(const QString &property) const { return m_indexes.value(property, -1); }
    const QList<Column> &columns() const { return m_columns; }
    // Asked for the elements of a database entry, so that text no column needs is not stored.
    bool keepsElement(QStringView element) const { return m_elements.contains(element.toString()); }
    bool isEmpty() const { return m_columns.isEmpty(); }

private:
    QList<Column> m_columns;
    // From a property's name to its place in m_columns, which is also the place of its value in
    // Record::values.
    QHash<QString, int> m_indexes;
    QSet<QString> m_elements;
};

// One database entry of whatever type, cut down to what the rules need. The values have one item
// per column of the table, empty where the entry lacks the element.
struct Record
{
    QString type;
    // Kept outside the values because the finished playlist is made of locations, whatever the
    // rule asks for.
    QString location;
    QStringList values; // by the table's columns
};

// The last three are not comparisons of one property: SearchMatch looks in several columns,
// Disjunction only separates alternatives, and Subquery carries a criteria list of its own.
enum class Operator {
    Like,
    NotLike,
    Prefix,
    Suffix,
    Equals,
    NotEqual,
    Greater,
    Less,
    Within,
    NotWithin,
    SearchMatch,
    Disjunction,
    Subquery,
};

// One step of a rule in a form that can be tested quickly: names are already columns, and texts
// are folded and numbers parsed once at reading. Which fields count depends on the operator.
struct Criterion
{
    Operator op = Operator::Equals;
    // Stays -1 for SearchMatch, Disjunction and Subquery, which RuleEvaluator handles before it
    // would use the column as an index.
    int column = -1;
    bool numeric = false;
    QString text;
    double number = 0;
    QStringList words; // search-match: the folded words
    QList<int> searchedColumns; // search-match: the folded fields
    bool negated = false; // search-match: not every word found
    QList<Criterion> subquery;
};

// The two lists run in parallel, one item per column. No columns means no sorting, so the records
// keep the file's order.
struct SortKey
{
    QList<int> columns; // compared in order
    QList<bool> numeric;
};

// A rule ready for evaluate(). A limit of 0 means that there is none, and several limits may apply
// at once.
struct SmartPlaylist
{
    QString name;
    QList<Criterion> query;
    SortKey sort;
    bool descending = false;
    quint64 limitCount = 0;
    double limitBytes = 0;
    double limitSeconds = 0;
};

// Text that is no number gives 0, and so do "nan" and "inf". Sorting depends on this: a NaN would
// compare as equal to everything and break the order std::stable_sort needs.
double numberOf(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0;
}

// Gives for example "playlists.xml:12:5". The file name must stay in front of the first colon, as
// readRhythmbox() cuts it out there for the error's path.
QString positionOf(const QXmlStreamReader &reader, const QString &file)
{
    return QStringLiteral("%1:%2:%3").arg(file).arg(reader.lineNumber()).arg(reader.columnNumber());
}

// Reads the rule of an automatic playlist, the reader standing on a
// <conjunction>; false when the rule cannot be evaluated (the element is
// read to its end either way).
class RuleReader
{
public:
    // Both are kept by reference and must outlive this object. The table gains columns while rules
    // are read, even by a rule that is refused later.
    RuleReader(QXmlStreamReader &reader, PropertyTable &table)
        : m_reader(reader)
        , m_table(table)
    {
    }

    // Appends the criteria of the element the reader stands on. It calls readCriterion(), which
    // calls back here for a subquery with a depth one greater; the playlist's own conjunction has
    // depth 1.
    bool readConjunction(QList<Criterion> &criteria, int depth)
    {
        bool usable = depth <= QVMusicPlayerLibraries::MaximumQueryDepth;
        while (m_reader.readNextStartElement()) {
            // Once the rule is refused the remaining children are still skipped one by one, so
            // that the reader ends at this element's end and the caller can go on with its next
            // sibling.
            if (!usable) {
                m_reader.skipCurrentElement();
                continue;
            }
            if (!readCriterion(criteria, depth))
                usable = false;
        }
        // The loop also ends at an XML error, so a rule cut short must not pass for a complete
        // one.
        return usable && !m_reader.hasError();
    }

private:
    // Reads one child of a conjunction. Barring an XML error, every way out has to leave the
    // reader at that child's end; otherwise readConjunction() would take the child's contents for
    // criteria.
    bool readCriterion(QList<Criterion> &criteria, int depth)
    {
        // The count runs over the whole rule, nested subqueries, their contents and disjunctions
        // included, so nesting does not get round the limit.
        if (++m_count > QVMusicPlayerLibraries::MaximumQueryCriteria) {
            m_reader.skipCurrentElement();
            return false;
        }
        const QString name = m_reader.name().toString();
        if (name == QLatin1String("disjunction")) {
            // The element stands for a separator, and its contents, if it has any, are ignored.
            m_reader.skipCurrentElement();
            criteria.append(Criterion{.op = Operator::Disjunction});
            return true;
        }
        if (name == QLatin1String("subquery")) {
            Criterion subquery{.op = Operator::Subquery};
            bool usable = true;
            // A subquery must hold exactly one conjunction. None, a second one or any other
            // element makes the whole rule unusable, since a guess at its meaning could select the
            // wrong songs.
            bool found = false;
            while (m_reader.readNextStartElement()) {
                if (m_reader.name() == QLatin1String("conjunction") && !found) {
                    found = true;
                    // The call stands before the && so that the conjunction is read in any case,
                    // whatever usable holds.
                    usable = readConjunction(subquery.subquery, depth + 1) && usable;
                } else {
                    m_reader.skipCurrentElement();
                    usable = false;
                }
            }
            criteria.append(subquery);
            return usable && found;
        }
        // The attribute has to be fetched while the reader stands on the start tag; reading the
        // text moves it to the end tag.
        const QString property = m_reader.attributes().value(QLatin1String("prop")).toString();
        const QString value = m_reader.readElementText(QXmlStreamReader::SkipChildElements);
        if (m_reader.hasError())
            return false;

        static const QHash<QString, Operator> operators{
            {QStringLiteral("like"), Operator::Like},
            {QStringLiteral("not-like"), Operator::NotLike},
            {QStringLiteral("prefix"), Operator::Prefix},
            {QStringLiteral("suffix"), Operator::Suffix},
            {QStringLiteral("equals"), Operator::Equals},
            {QStringLiteral("not-equal"), Operator::NotEqual},
            {QStringLiteral("greater"), Operator::Greater},
            {QStringLiteral("less"), Operator::Less},
            {QStringLiteral("current-time-within"), Operator::Within},
            {QStringLiteral("current-time-not-within"), Operator::NotWithin},
        };
        // Checked after the text is read, so an unknown operator needs no skipping here.
        const auto op = operators.constFind(name);
        if (op == operators.cend())
            return false;

        if (property == SearchMatchProperty) {
            // Searching for words has only a positive and a negative form; "equals" or "greater"
            // on it refuses the rule.
            if (*op != Operator::Like && *op != Operator::NotLike)
                return false;
            Criterion criterion{.op = Operator::SearchMatch};
            // Split at spaces with empty parts dropped, so doubled spaces add no word. "Björk
            // Debut" gives "bjork" and "debut".
            criterion.words = folded(value).split(QLatin1Char(' '), Qt::SkipEmptyParts);
            // All of these are text properties, so each has a folded column and columnOf() does
            // not give -1 here.
            for (const QString &field : SearchedProperties)
                criterion.searchedColumns.append(m_table.columnOf(field + FoldedSuffix));
            criterion.negated = *op == Operator::NotLike;
            criteria.append(criterion);
            return true;
        }

        // Negative for a property the table does not know, which refuses the whole rule rather
        // than dropping this one criterion.
        const int column = m_table.columnOf(property);
        if (column < 0)
            return false;
        const bool numeric = isNumericProperty(property);
        const bool foldedProperty = property.endsWith(FoldedSuffix);
        // The comparison with the present time needs a number of seconds, so a text property is
        // refused.
        if ((*op == Operator::Within || *op == Operator::NotWithin) && !numeric)
            return false;

        if (property == QLatin1String("date")
            && (*op == Operator::Equals || *op == Operator::NotEqual || *op == Operator::Greater
                || *op == Operator::Less)) {
            appendYearCriterion(criteria, *op, column, numberOf(value));
            return true;
        }
        Criterion criterion{.op = *op, .column = column, .numeric = numeric};
        // Folded here once, while parseDatabase() folds the record's side; holds() then needs only
        // a plain comparison.
        criterion.text = foldedProperty ? folded(value) : value;
        criterion.number = numberOf(value);
        criteria.append(criterion);
        return true;
    }

    // The year of a day number as a range of day numbers.
    static void appendYearCriterion(QList<Criterion> &criteria, Operator op, int column, double day)
    {
        // Both bounds are inclusive. Day 737500 lies in 2020, so begin is 737425 (1 January 2020)
        // and end is 737790 (31 December 2020). A value of 0 or less, or one too large, leaves
        // both at 0, which is also what a record without a date counts as.
        double begin = 0;
        double end = 0;
        if (day >= 1 && day < 1e8) {
            const int year = QDate::fromJulianDay(qint64(day) + DayNumberOffset).year();
            begin = double(QDate(year, 1, 1).toJulianDay() - DayNumberOffset);
            end = double(QDate(year + 1, 1, 1).toJulianDay() - DayNumberOffset - 1);
        }
        const auto compare = [column](Operator comparison, double number) {
            return Criterion{.op = comparison, .column = column, .numeric = true, .number = number};
        };
        switch (op) {
        case Operator::Equals:
            // Two criteria are needed for one range, so they are wrapped in a subquery. Appended
            // singly they would still be joined by "and", but as one criterion the pair stays
            // whole.
            criteria.append(Criterion{.op = Operator::Subquery,
                                      .subquery = {compare(Operator::Greater, begin), compare(Operator::Less, end)}});
            break;
        case Operator::NotEqual:
            // Here the wrapping is essential: the disjunction must split only these two
            // comparisons. Placed directly in the rule's list it would cut the whole rule into two
            // alternatives. The bounds move by 1 because Less and Greater include their number:
            // for 2020, at most 737424 or at least 737791.
            criteria.append(Criterion{.op = Operator::Subquery,
                                      .subquery = {compare(Operator::Less, begin - 1),
                                                   Criterion{.op = Operator::Disjunction},
                                                   compare(Operator::Greater, end + 1)}});
            break;
        case Operator::Greater:
            // From the first day of the year on, so that songs dated earlier in the same year as
            // the value still match.
            criteria.append(compare(Operator::Greater, begin));
            break;
        // Less, the one operator left of the four the caller sends here. Up to the last day of the
        // year, so records of that year match, as do those without a date, which count as 0.
        default:
            criteria.append(compare(Operator::Less, end));
            break;
        }
    }

    QXmlStreamReader &m_reader;
    PropertyTable &m_table;
    // Criteria seen so far. It is not reset, so each playlist needs a RuleReader of its own.
    int m_count = 0;
};

// Tests records against criteria lists. matches() handles the alternatives and holds() a single
// criterion, each calling the other for subqueries. It keeps nothing but the time, so one object
// serves all rules.
class RuleEvaluator
{
public:
    // The time is fixed once, so every rule and record of one run is measured against the same
    // moment.
    explicit RuleEvaluator(const QDateTime &now)
        : m_now(double(now.toSecsSinceEpoch()))
    {
    }

    // Whether the record matches the criteria: one of their alternatives
    // (split at the disjunctions) holds whole; no criteria match everything.
    bool matches(const QList<Criterion> &criteria, const Record &record) const
    {
        // These track whether an earlier alternative with criteria has failed, whether the current
        // one still holds, and whether it has had no criteria yet.
        bool anyAlternative = false;
        bool alternativeHolds = true;
        bool alternativeEmpty = true;
        for (const Criterion &criterion : criteria) {
            if (criterion.op == Operator::Disjunction) {
                // Takes "A, disjunction, B": at the separator A decides, and if it holds B is not
                // tested. An alternative without criteria is passed over, as it would otherwise
                // hold for every record; a leading or doubled separator thus changes nothing.
                if (!alternativeEmpty) {
                    if (alternativeHolds)
                        return true;
                    anyAlternative = true;
                }
                alternativeHolds = true;
                alternativeEmpty = true;
                continue;
            }
            alternativeEmpty = false;
            // After one failure the other criteria of this alternative are not tested, but the
            // loop goes on to the next separator.
            if (alternativeHolds && !holds(criterion, record))
                alternativeHolds = false;
        }
        // The last alternative has no separator after it and is decided here.
        if (!alternativeEmpty)
            return alternativeHolds;
        // Reached when nothing follows the last separator or the list is empty. "A, disjunction"
        // with A failing gives false; an empty list or separators alone give true.
        return !anyAlternative;
    }

private:
    // Tests one criterion. The kinds without a column return from the first switch, so the lookup
    // below it gets a valid index.
    bool holds(const Criterion &criterion, const Record &record) const
    {
        switch (criterion.op) {
        case Operator::Subquery:
            return matches(criterion.subquery, record);
        case Operator::SearchMatch: {
            // The words may be spread over fields: "bjork debut" matches when the artist has one
            // and the album the other. With no words at all this stays true, so the search matches
            // everything and its negation nothing.
            bool all = true;
            for (const QString &word : criterion.words) {
                bool found = false;
                for (const int column : criterion.searchedColumns) {
                    if (record.values.at(column).contains(word)) {
                        found = true;
                        break;
                    }
                }
                if (!found) {
                    all = false;
                    break;
                }
            }
            return criterion.negated ? !all : all;
        }
        // matches() takes separators itself and does not pass them on to this method.
        case Operator::Disjunction:
            return true;
        default:
            break;
        }
        const QString &value = record.values.at(criterion.column);
        // Numbers are compared by value, so "07" equals "7", and a missing element counts as 0.
        if (criterion.numeric) {
            const double number = numberOf(value);
            switch (criterion.op) {
            case Operator::Greater:
                return number >= criterion.number;
            case Operator::Less:
                return number <= criterion.number;
            // With the time at 1000000 and a value of 604800 (a week), Within wants at least
            // 395200. A song never played has 0, so it normally fails Within and passes NotWithin.
            case Operator::Within:
                return number >= m_now - criterion.number;
            case Operator::NotWithin:
                return number < m_now - criterion.number;
            // Searching for a part of a text has no meaning on a number, so NotLike is taken as
            // "not equal", and Like, Prefix and Suffix fall to "equal" below.
            case Operator::NotEqual:
            case Operator::NotLike:
                return number != criterion.number;
            default:
                return number == criterion.number;
            }
        }
        // Texts are compared exactly as stored. Ignoring case and accents comes from choosing a
        // folded column, not from these operators.
        switch (criterion.op) {
        case Operator::Like:
            return value.contains(criterion.text);
        case Operator::NotLike:
            return !value.contains(criterion.text);
        case Operator::Prefix:
            return value.startsWith(criterion.text);
        case Operator::Suffix:
            return value.endsWith(criterion.text);
        case Operator::NotEqual:
            return value != criterion.text;
        case Operator::Greater:
            // The order of character codes, not of a language: "Z" comes before "a" unless the
            // column is folded.
            return value.compare(criterion.text) >= 0;
        case Operator::Less:
            return value.compare(criterion.text) <= 0;
        default:
            return value == criterion.text;
        }
    }

    // Seconds since 1970, as a double to match the numbers read from the records.
    double m_now;
};

// The player's sort keys (the columns of its song list) as properties.
std::optional<SortKey> sortKeyFor(const QString &name, PropertyTable &table)
{
    // The order within each list matters: for "Artist" the albums are ordered only among songs of
    // the same artist, and track numbers only within one disc.
    static const QHash<QString, QStringList> keys{
        {QStringLiteral("Title"), {QStringLiteral("title-folded")}},
        {QStringLiteral("Artist"),
         {QStringLiteral("artist-folded"), QStringLiteral("album-folded"), QStringLiteral("disc-number"),
          QStringLiteral("track-number")}},
        {QStringLiteral("Album"),
         {QStringLiteral("album-folded"), QStringLiteral("disc-number"), QStringLiteral("track-number")}},
        {QStringLiteral("Genre"), {QStringLiteral("genre-folded")}},
        {QStringLiteral("Composer"), {QStringLiteral("composer-folded")}},
        {QStringLiteral("Comment"), {QStringLiteral("comment")}},
        {QStringLiteral("Track"), {QStringLiteral("disc-number"), QStringLiteral("track-number")}},
        {QStringLiteral("Duration"), {QStringLiteral("duration")}},
        {QStringLiteral("Rating"), {QStringLiteral("rating")}},
        {QStringLiteral("PlayCount"), {QStringLiteral("play-count")}},
        {QStringLiteral("LastPlayed"), {QStringLiteral("last-played")}},
        {QStringLiteral("FirstSeen"), {QStringLiteral("first-seen")}},
        {QStringLiteral("Year"), {QStringLiteral("date")}},
        {QStringLiteral("Quality"), {QStringLiteral("bitrate")}},
        {QStringLiteral("BPM"), {QStringLiteral("bpm")}},
        {QStringLiteral("Location"), {QStringLiteral("location")}},
    };
    const auto properties = keys.constFind(name);
    if (properties == keys.cend())
        return std::nullopt;
    SortKey key;
    for (const QString &property : *properties) {
        const int column = table.columnOf(property);
        if (column < 0)
            return std::nullopt;
        // Both lists grow together, since evaluate() reads them with the same index.
        key.columns.append(column);
        key.numeric.append(isNumericProperty(property));
    }
    return key;
}

// Links rules to playlists by position, so playlists may be appended but not removed or reordered
// while the rules are in use.
struct PlaylistsFile
{
    // In the file's order; a smart playlist's entries are filled once the
    // records are read.
    QList<QVMusicPlayerPlaylist> playlists;
    // By their index in playlists.
    QHash<qsizetype, SmartPlaylist> rules;
};

// Reads static playlists in full and automatic ones as rules, and fills the table with the columns
// those rules need. It must therefore finish before parseDatabase() uses the table.
std::optional<PlaylistsFile> parsePlaylists(const QByteArray &data, PropertyTable &table, QString *error)
{
    PlaylistsFile file;
    // A missing file arrives as empty bytes and means no playlists, not an error.
    if (data.isEmpty())
        return file;
    const QString fileName = QStringLiteral("playlists.xml");
    QVOutsideXmlReader reader(data);
    if (!reader.readNextStartElement() || reader.name() != QLatin1String("rhythmdb-playlists")) {
        if (error)
            *error = positionOf(reader, fileName) + QStringLiteral(": ")
                + (reader.hasError() ? reader.errorString() : QStringLiteral("expected <rhythmdb-playlists>"));
        return std::nullopt;
    }
    // Counts the named automatic playlists met, including those whose rule is later refused.
    // Static ones are not counted.
    qsizetype smartCount = 0;
    while (reader.readNextStartElement()) {
        if (reader.name() != QLatin1String("playlist")) {
            reader.skipCurrentElement();
            continue;
        }
        // Taken before the children are read, because the sort and limit attributes are needed
        // after the reader has left the start tag.
        const QXmlStreamAttributes attributes = reader.attributes();
        const QString type = attributes.value(QLatin1String("type")).toString();
        QVMusicPlayerPlaylist playlist{.player = QStringLiteral("rhythmbox"),
                                       .name = attributes.value(QLatin1String("name")).toString()};
        if (type == QLatin1String("static") && !playlist.name.isEmpty()) {
            while (reader.readNextStartElement()) {
                if (reader.name() == QLatin1String("location")) {
                    const QUrl url(reader.readElementText(QXmlStreamReader::SkipChildElements).trimmed());
                    // An entry without a usable URL is left out; the rest of the playlist stays.
                    if (url.isValid() && !url.isEmpty())
                        playlist.entries.append(url);
                } else {
                    reader.skipCurrentElement();
                }
            }
            file.playlists.append(playlist);
            continue;
        }
        // The count is raised only when the first two tests do not already decide, so other types
        // and nameless playlists do not use it up.
        if (type != QLatin1String("automatic") || playlist.name.isEmpty()
            || ++smartCount > QVMusicPlayerLibraries::MaximumSmartPlaylists) {
            reader.skipCurrentElement();
            continue;
        }
        SmartPlaylist rule{.name = playlist.name};
        bool usable = true;
        bool found = false;
        // A new reader for each playlist starts its criteria count at 0, so a long rule does not
        // use up the limit of the next.
        RuleReader rules(reader, table);
        while (reader.readNextStartElement()) {
            if (reader.name() == QLatin1String("conjunction") && !found) {
                found = true;
                usable = rules.readConjunction(rule.query, 1) && usable;
            } else {
                reader.skipCurrentElement();
            }
        }
        const QString sortName = attributes.value(QLatin1String("sort-key")).toString();
        // An unknown sort key does not refuse the rule: its sort stays empty, and the songs come
        // in the database's order.
        if (!sortName.isEmpty()) {
            if (const std::optional<SortKey> key = sortKeyFor(sortName, table))
                rule.sort = *key;
        }
        // Any value but 1, and a missing attribute, means ascending.
        rule.descending = attributes.value(QLatin1String("sort-direction")).toInt() == 1;
        rule.limitCount = attributes.value(QLatin1String("limit-count")).toULongLong();
        // From megabytes to bytes, the unit of the records' "file-size": 100 becomes 104857600.
        rule.limitBytes = numberOf(attributes.value(QLatin1String("limit-size")).toString()) * 1024 * 1024;
        rule.limitSeconds = numberOf(attributes.value(QLatin1String("limit-time")).toString());
        // Left out altogether, as an incomplete rule could select wrong songs. By now the reader
        // has passed the playlist's end, so the loop can simply go on.
        if (!found || !usable)
            continue;
        // The limits read these columns even if no criterion names them. Adding them here is what
        // lets evaluate() use their indexes unchecked whenever a limit is set.
        if (rule.limitBytes > 0)
            table.columnOf(QStringLiteral("file-size"));
        if (rule.limitSeconds > 0)
            table.columnOf(QStringLiteral("duration"));
        playlist.isSmart = true;
        // The size before the append is the index the playlist is about to get, so the two lines
        // must keep this order.
        file.rules.insert(file.playlists.size(), rule);
        file.playlists.append(playlist);
    }
    // An error anywhere gives up the whole file, including the playlists already read.
    if (reader.hasError()) {
        if (error)
            *error = positionOf(reader, fileName) + QStringLiteral(": ") + reader.errorString();
        return std::nullopt;
    }
    return file;
}

// What one pass over the database gives: song data for lookup by file, and records for the rules.
struct DatabaseFile
{
    // By the cleaned local path, with ".." and doubled slashes resolved, so lookups need paths
    // cleaned the same way.
    QHash<QString, QVMusicPlayerSong> songs;
    QList<Record> records; // only when a rule is to be evaluated
};

// The table is only read here and must already hold all columns, as each record's values are laid
// out by it.
std::optional<DatabaseFile> parseDatabase(const QByteArray &data, const PropertyTable &table, bool keepRecords,
                                          QString *error)
{
    DatabaseFile file;
    if (data.isEmpty())
        return file;
    const QString fileName = QStringLiteral("rhythmdb.xml");
    QVOutsideXmlReader reader(data);
    if (!reader.readNextStartElement() || reader.name() != QLatin1String("rhythmdb")) {
        if (error)
            *error = positionOf(reader, fileName) + QStringLiteral(": ")
                + (reader.hasError() ? reader.errorString() : QStringLiteral("expected <rhythmdb>"));
        return std::nullopt;
    }
    const QList<PropertyTable::Column> &columns = table.columns();
    // Shared by all entries and emptied for each, so that an element missing in one entry does not
    // keep the value of the one before.
    QHash<QString, QString> elements;
    while (reader.readNextStartElement()) {
        if (reader.name() != QLatin1String("entry")) {
            reader.skipCurrentElement();
            continue;
        }
        const QString type = reader.attributes().value(QLatin1String("type")).toString();
        elements.clear();
        QString location;
        QString playCount;
        QString lastPlayed;
        QString rating;
        while (reader.readNextStartElement()) {
            const QStringView name = reader.name();
            // Trimmed, unlike the other elements, because it is turned into a URL.
            if (name == QLatin1String("location")) {
                location = reader.readElementText(QXmlStreamReader::SkipChildElements).trimmed();
                if (keepRecords && table.keepsElement(name))
                    elements.insert(name.toString(), location);
            } else if (name == QLatin1String("play-count") || name == QLatin1String("last-played")
                       || name == QLatin1String("rating") || (keepRecords && table.keepsElement(name))) {
                const QString element = name.toString();
                const QString text = reader.readElementText(QXmlStreamReader::SkipChildElements);
                if (element == QLatin1String("play-count"))
                    playCount = text;
                else if (element == QLatin1String("last-played"))
                    lastPlayed = text;
                else if (element == QLatin1String("rating"))
                    rating = text;
                if (keepRecords && table.keepsElement(name))
                    elements.insert(element, text);
            } else {
                reader.skipCurrentElement();
            }
        }
        // The entry is incomplete, so it is not stored; the error is reported after the loop.
        if (reader.hasError())
            break;
        if (type == QLatin1String("song")) {
            const QUrl url(location);
            // Songs without a local file, such as remote ones, get no item here but can still
            // become records below.
            if (url.isLocalFile() && !url.toLocalFile().isEmpty()) {
                QVMusicPlayerSong song;
                // A fraction is cut off and a negative count becomes 0 before the conversion to an
                // unsigned number.
                song.playCount = quint64(qMax(0.0, std::floor(numberOf(playCount))));
                const double last = numberOf(lastPlayed);
                // 0 means never played and leaves the time unset. The upper bound keeps a damaged
                // value from giving an absurd date or a failed conversion.
                if (last > 0 && last < 1e11)
                    song.lastPlayed = QDateTime::fromSecsSinceEpoch(qint64(last), Qt::UTC);
                // From stars to the 0-100 scale: 3.5 stars give 70, and anything above 5 gives
                // 100.
                const double stars = numberOf(rating);
                // No stars is no rating: the file's own may stand.
                if (stars > 0)
                    song.rating = int(std::lround(qBound(0.0, stars, 5.0) * 20));
                // If two entries name the same file, the later one replaces the earlier.
                file.songs.insert(QDir::cleanPath(url.toLocalFile()), song);
            }
        }
        // Entries of every type are kept, not only songs, since telling them apart is left to the
        // rule's own "type" criterion.
        if (keepRecords) {
            Record record{.type = type, .location = location};
            record.values.reserve(columns.size());
            // One value is appended for every column, an empty one where the element is missing.
            // Skipping a column would shift all later values away from the indexes the criteria
            // hold.
            for (const PropertyTable::Column &column : columns) {
                switch (column.source) {
                case PropertyTable::Source::Type:
                    record.values.append(type);
                    break;
                case PropertyTable::Source::Folded:
                    // Folding once per record here spares folding again for each rule that looks
                    // at it.
                    record.values.append(folded(elements.value(column.element)));
                    break;
                case PropertyTable::Source::Element:
                    record.values.append(elements.value(column.element));
                    break;
                }
            }
            file.records.append(std::move(record));
        }
    }
    if (reader.hasError()) {
        if (error)
            *error = positionOf(reader, fileName) + QStringLiteral(": ") + reader.errorString();
        return std::nullopt;
    }
    return file;
}

// The records a rule selects, sorted and limited, as their locations.
QList<QUrl> evaluate(const SmartPlaylist &rule, const QList<Record> &records, const RuleEvaluator &evaluator,
                     int fileSizeColumn, int durationColumn)
{
    // Pointers into the caller's list, which must not change meanwhile; sorting then moves
    // pointers instead of whole records.
    QList<const Record *> selected;
    for (const Record &record : records) {
        if (evaluator.matches(rule.query, record))
            selected.append(&record);
    }
    if (!rule.sort.columns.isEmpty()) {
        // The first column that differs decides. Descending turns the comparison round instead of
        // reversing the finished list, so records equal in every column still keep the file's
        // order. It applies to all columns of the key, track numbers included.
        const auto compare = [&rule](const Record *a, const Record *b) {
            for (qsizetype i = 0; i < rule.sort.columns.size(); ++i) {
                const int column = rule.sort.columns.at(i);
                const QString &left = a->values.at(column);
                const QString &right = b->values.at(column);
                int order = 0;
                if (rule.sort.numeric.at(i)) {
                    const double l = numberOf(left);
                    const double r = numberOf(right);
                    order = l < r ? -1 : (l > r ? 1 : 0);
                } else {
                    order = left.compare(right);
                }
                if (order != 0)
                    return rule.descending ? order > 0 : order < 0;
            }
            // Equal records must compare as "not less" in both directions, as the sort requires.
            return false;
        };
        std::stable_sort(selected.begin(), selected.end(), compare);
    }
    QList<QUrl> entries;
    double bytes = 0;
    double seconds = 0;
    // Limits are applied after sorting, so it is the first records by the sort key that are kept.
    // The list stops at the first record that goes over: with 600 seconds and songs of 300, 200,
    // 200 and 50, the sum reaches 700 at the third, and the fourth is not tried.
    for (const Record *record : std::as_const(selected)) {
        // Counts the entries added, so a record without a usable location does not use one up.
        if (rule.limitCount > 0 && quint64(entries.size()) >= rule.limitCount)
            break;
        if (rule.limitBytes > 0) {
            // The column exists whenever this limit is set, as parsePlaylists() adds it for the
            // same condition; without the limit the index may be -1 and is not used.
            bytes += numberOf(record->values.at(fileSizeColumn));
            if (bytes > rule.limitBytes)
                break;
        }
        if (rule.limitSeconds > 0) {
            seconds += numberOf(record->values.at(durationColumn));
            if (seconds > rule.limitSeconds)
                break;
        }
        const QUrl url(record->location);
        if (url.isValid() && !url.isEmpty())
            entries.append(url);
    }
    return entries;
}

} // namespace

namespace QVMusicPlayerLibraries {

// Works on bytes alone, with the time passed in, so the same input gives the same result. The
// playlists come first because their rules decide what is kept of the database.
std::optional<QVMusicPlayerLibrary> parseRhythmbox(const QByteArray &database, const QByteArray &playlists,
                                                   const QDateTime &now, QString *error)
{
    PropertyTable table;
    const std::optional<PlaylistsFile> lists = parsePlaylists(playlists, table, error);
    if (!lists)
        return std::nullopt;
    // Without rules the database is read for its songs alone and no records are built.
    const bool evaluates = !lists->rules.isEmpty();
    if (evaluates)
        table.columnOf(QStringLiteral("location"));
    const std::optional<DatabaseFile> records = parseDatabase(database, table, evaluates, error);
    if (!records)
        return std::nullopt;
    QVMusicPlayerLibrary library;
    library.songs = records->songs;
    library.playlists = lists->playlists;
    if (evaluates) {
        const RuleEvaluator evaluator(now);
        // Looked up, not added: the records are already laid out, so a column added now would have
        // no value in them.
        const int fileSize = table.existingColumnOf(QStringLiteral("file-size"));
        const int duration = table.existingColumnOf(QStringLiteral("duration"));
        // The hash gives the rules in no particular order, which does no harm, as each fills only
        // the playlist its key points to.
        for (auto rule = lists->rules.cbegin(); rule != lists->rules.cend(); ++rule)
            library.playlists[rule.key()].entries = evaluate(*rule, records->records, evaluator, fileSize, duration);
    }
    return library;
}

// Reads both files from the folder and parses them together. Either may be missing, and with
// neither the result is an empty library, not a failure.
std::optional<QVMusicPlayerLibrary> readRhythmbox(const QString &folder, const QDateTime &now, QVError *error)
{
    // The return type is written out because the two returns differ. A missing file gives an empty
    // array, which the parsers accept, while a failed read gives nothing and ends the whole call
    // with the error passed on.
    const auto read = [&](const QString &name, qint64 limit) -> std::optional<QByteArray> {
        const QString path = folder + u'/' + name;
        if (!QFileInfo::exists(path))
            return QByteArray();
        return QVReadRegularFile(path, limit, error);
    };
    const std::optional<QByteArray> database = read(QStringLiteral("rhythmdb.xml"), MaximumRhythmboxDatabaseSize);
    if (!database)
        return std::nullopt;
    const std::optional<QByteArray> playlists = read(QStringLiteral("playlists.xml"), MaximumRhythmboxPlaylistsSize);
    if (!playlists)
        return std::nullopt;
    QString where;
    std::optional<QVMusicPlayerLibrary> library = parseRhythmbox(*database, *playlists, now, &where);
    // The text starts with the file's name, as in "rhythmdb.xml:12:5: ...". The whole of it makes
    // the message, and the part before the first colon completes the "path" value.
    if (!library)
        QVSetError(error, QVError(RhythmboxErrorDomain, 1, folder + u'/' + where,
                                  {{QStringLiteral("path"), folder + u'/' + where.section(u':', 0, 0)}}));
    return library;
}

} // namespace QVMusicPlayerLibraries

} // namespace zinnor
