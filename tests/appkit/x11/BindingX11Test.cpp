// Bindings between widgets and the values they show: user defaults keys and
// model properties, both ways, through named transformers, without echoes.
#include "QVBinding.h"
#include "QVUserDefaults.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

// A source object with two notifying properties. Its setters stay silent when the value is
// unchanged, which is what ends a round trip between two objects that follow each other. It is
// declared in this source file, so the moc output has to be included at the end.
class Model : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString path READ path WRITE setPath NOTIFY pathChanged)
    Q_PROPERTY(qint64 count READ count WRITE setCount NOTIFY countChanged)
public:
    QString path() const { return m_path; }
    void setPath(const QString &path)
    {
        // Counted before the comparison, so a redundant write of the same path is seen too,
        // although it sends no signal.
        ++pathWrites;
        if (path == m_path)
            return;
        m_path = path;
        emit pathChanged();
    }
    qint64 count() const { return m_count; }
    void setCount(qint64 count)
    {
        if (count == m_count)
            return;
        m_count = count;
        emit countChanged();
    }
    int pathWrites = 0;

signals:
    void pathChanged();
    void countChanged();

private:
    QString m_path;
    qint64 m_count = 0;
};

// Googletest builds a new fixture for each test, so each one gets its own temporary folder for
// defaults, and the folder is removed with it.
class Binding : public ::testing::Test
{
protected:
    // A failed assertion here keeps the test body from running without a usable folder.
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }
    QTemporaryDir folder;
};

} // namespace

TEST_F(Binding, DefaultsKeyAndFieldFollowEachOtherThroughTheTransformer)
{
    QVUserDefaults defaults(QStringLiteral("test.binding"), folder.path());
    const QString home = QDir::homePath();
    defaults.setString(home + QStringLiteral("/Music"), QStringLiteral("folder"));
    QLineEdit field;
    // The transformer works in both directions: the home folder is shortened to ~ on its way to
    // the field and put back on its way to the defaults. That is why the binding reports itself as
    // two-way.
    QVBinding *binding = QVBinding::bind(&field, "text", defaults, QStringLiteral("folder"),
                                         {.valueTransformerName = QStringLiteral("QVAbbreviatedPath")});
    ASSERT_TRUE(binding);
    EXPECT_TRUE(binding->isTwoWay());
    EXPECT_EQ(field.text(), QStringLiteral("~/Music"));

    defaults.setString(home + QStringLiteral("/Films"), QStringLiteral("folder"));
    EXPECT_EQ(field.text(), QStringLiteral("~/Films"));

    field.setText(QStringLiteral("~/Pictures"));
    EXPECT_EQ(defaults.stringForKey(QStringLiteral("folder")), home + QStringLiteral("/Pictures"));
    EXPECT_EQ(field.text(), QStringLiteral("~/Pictures")) << "the value set is not echoed back";

    // A second object with the same name and folder sees the edit, so the value did not stay
    // inside the first object alone.
    QVUserDefaults reread(QStringLiteral("test.binding"), folder.path());
    EXPECT_EQ(reread.stringForKey(QStringLiteral("folder")), home + QStringLiteral("/Pictures"));
}

TEST_F(Binding, AOneWayTransformerOnlyShowsTheValue)
{
    Model model;
    QCheckBox box;
    // The count starts at 0, so the box is checked as soon as it is bound, and 4 unchecks it.
    QVBinding *binding = QVBinding::bind(&box, "checked", &model, "count",
                                         {.valueTransformerName = QStringLiteral("QVIsZero")});
    ASSERT_TRUE(binding);
    EXPECT_FALSE(binding->isTwoWay());
    EXPECT_TRUE(box.isChecked());
    model.setCount(4);
    EXPECT_FALSE(box.isChecked());
    // "Checked" can't be turned back into one particular count, so the edit stays in the box and
    // the model keeps its 4.
    box.setChecked(true);
    EXPECT_EQ(model.count(), 4);
}

TEST_F(Binding, ModelPropertyIsSetOnceByAnEditAndANullValueShowsThePlaceholder)
{
    Model model;
    QLineEdit field;
    ASSERT_TRUE(QVBinding::bind(&field, "text", &model, "path",
                                {.valueTransformerName = QStringLiteral("QVEmptyString"),
                                 .nullPlaceholder = QStringLiteral("none")}));
    EXPECT_EQ(field.text(), QString()) << "an empty path shows as empty";
    // Binding may have written to the model already, so the counter is cleared to count the edit
    // alone. A value echoed back by the field would make it 2.
    model.pathWrites = 0;
    field.setText(QStringLiteral("/srv"));
    EXPECT_EQ(model.path(), QStringLiteral("/srv"));
    EXPECT_EQ(model.pathWrites, 1);

    QLineEdit other;
    QVUserDefaults defaults(QStringLiteral("test.placeholder"), folder.path());
    // The key was never set, and there is no transformer to turn the missing value into an empty
    // text, so the placeholder appears.
    ASSERT_TRUE(QVBinding::bind(&other, "text", defaults, QStringLiteral("missing"),
                                {.nullPlaceholder = QStringLiteral("none")}));
    EXPECT_EQ(other.text(), QStringLiteral("none"));
}

TEST_F(Binding, ABindingEndsWithTheModelAndANewOneReplacesTheOld)
{
    // The field outlives the model in the inner block. The binding has to let go when the model is
    // destroyed, or the next edit would write through a dangling pointer.
    QLineEdit field;
    {
        Model model;
        model.setPath(QStringLiteral("/a"));
        ASSERT_TRUE(QVBinding::bind(&field, "text", &model, "path"));
        EXPECT_EQ(field.text(), QStringLiteral("/a"));
    }
    field.setText(QStringLiteral("/b")); // must not reach the model that is gone

    // Both models are declared after the field and so are destroyed before it, which the binding
    // has to survive once more at the end of the test.
    Model first;
    Model second;
    second.setPath(QStringLiteral("/second"));
    QVBinding::bind(&field, "text", &first, "path");
    QVBinding::bind(&field, "text", &second, "path");
    // Bindings are children of the widget they serve, so counting the children shows that the
    // second bind to "text" removed the first instead of adding to it.
    EXPECT_EQ(field.findChildren<QVBinding *>().size(), 1);
    field.setText(QStringLiteral("/c"));
    EXPECT_EQ(second.path(), QStringLiteral("/c"));
    EXPECT_NE(first.path(), QStringLiteral("/c"));
    // An unknown property name gives null, so callers can test the result.
    EXPECT_EQ(QVBinding::bind(&field, "noSuchProperty", &second, "path"), nullptr);
}

} // namespace zinnor

#include "BindingX11Test.moc"
