// The editor's errors and its rules for bundle identifiers.
#include "EditorTestSupport.h"
#include "QVUserDefaults.h"
#include "QVZRComponentEditorError.h"
#include "QVZREditableAction.h"
#include "QVZROrvelleLocations.h"

#include <gtest/gtest.h>

namespace zinnor {

using namespace EditorTest;

namespace {

// Pins down what the editor says for its error codes and which bundle identifiers it takes. The
// error tests need no action, as texts are looked up by code, while the identifier tests work on a
// real action made anew for each of them. Two checks are kept apart: the display check tidies or
// refuses what was typed and changes the caller's string, and the stored check judges the
// identifier as it stands. The closing test covers the name rule that supplies the last part of a
// proposed identifier.
TEST(ComponentEditorErrorTest, DescriptionsComeFromTheTableAndTheirFormats)
{
    namespace E = QVZRComponentEditorError;
    EXPECT_EQ(E::errorWithCode(1, {}, QStringLiteral("CFBundleIdentifier")).localizedDescription(),
              QStringLiteral("The required key “CFBundleIdentifier” is missing."));
    EXPECT_EQ(E::errorWithCode(14, {}, QStringLiteral("Clip")).localizedDescription(),
              QStringLiteral("An action with the filename “Clip” already exists."));
    // Code 14 has two texts: with a name it quotes the name, without one it falls back to a
    // sentence that needs none.
    EXPECT_EQ(E::errorWithCode(14).localizedDescription(), QStringLiteral("A file of that name already exists."));
    // A message wins over the code's text, whatever the code.
    EXPECT_EQ(E::errorWithCode(3, QStringLiteral("Could not read Info.plist file.")).localizedDescription(),
              QStringLiteral("Could not read Info.plist file."));
    EXPECT_EQ(E::errorWithCode(3, QStringLiteral("a message of its own")).localizedDescription(),
              QStringLiteral("a message of its own"));
    // A null message is not stored, so it can't hide the text that belongs to the code.
    EXPECT_TRUE(E::errorWithCode(3, QString()).userInfo().isEmpty());
    // The table runs from 1 to 21, so 0 and 22 are the nearest codes outside it; both must still
    // give a readable general text.
    for (const qint64 code : {qint64(0), qint64(22)}) {
        const QString text = E::errorWithCode(code).localizedDescription();
        EXPECT_TRUE(text.contains(QStringLiteral("couldn’t be completed"))) << text.toStdString();
    }
    // Every code of the table has a text of its own in the table.
    for (qint64 code = 1; code <= 21; ++code) {
        const QString text = E::errorWithCode(code).localizedDescription();
        EXPECT_FALSE(text.startsWith(QStringLiteral("errorDescription_"))) << code;
    }
}

TEST(ComponentEditorErrorTest, OnlyOpeningErrorsSuggestWhatToDo)
{
    namespace E = QVZRComponentEditorError;
    EXPECT_EQ(E::localizedRecoverySuggestion(E::errorWithCode(19)), QStringLiteral("The action could not be found."));
    EXPECT_EQ(E::localizedRecoverySuggestion(E::errorWithCode(20)), QStringLiteral("The file is not an action."));
    EXPECT_EQ(E::localizedRecoverySuggestion(E::errorWithCode(21)),
              QStringLiteral("The action is not a valid action bundle."));
    // Code 9 has a description but no suggestion, which must come back empty and not repeat the
    // description.
    EXPECT_TRUE(E::localizedRecoverySuggestion(E::errorWithCode(9)).isEmpty());
}

class IdentifierTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // componentWithName is given no folder, so the fresh one has to be in place before the
        // action is made.
        m_folder = freshActionsFolder();
        m_action = QVZREditableAction::componentWithName(QStringLiteral("clip tool"), QStringLiteral("own.id.ClipTool"));
        ASSERT_TRUE(m_action);
    }

    QString m_folder;
    std::unique_ptr<QVZREditableAction> m_action;
};

TEST_F(IdentifierTest, TypedIdentifiersAreTidiedOrRefused)
{
    // The first case loses its spaces and its empty parts, which leaves a, b and c. The template
    // prefix counts only as whole parts: com.yourcompanyx passes, while com.yourcompany is refused
    // alone and with more behind it.
    const struct
    {
        QString typed;
        bool accepted;
        QString stored;
    } cases[] = {
        {QStringLiteral("  .a . b..c.  "), true, QStringLiteral("a.b.c")},
        {QStringLiteral("com.yourcompanyx"), true, QStringLiteral("com.yourcompanyx")},
        {QStringLiteral("com.yourcompany.x"), false, QString()},
        {QStringLiteral("com.yourcompany"), false, QString()},
    };
    for (const auto &testCase : cases) {
        QString value = testCase.typed;
        QVError error;
        EXPECT_EQ(m_action->validateDisplayBundleIdentifier(value, &error), testCase.accepted)
            << testCase.typed.toStdString();
        if (testCase.accepted) {
            EXPECT_EQ(value, testCase.stored);
        } else {
            EXPECT_EQ(error.code(), QVZRComponentEditorErrorBundleIdentifierTemplatePrefix);
            // The way back is the identifier the action still holds from SetUp, which also shows
            // that the accepted cases before it were checked but not stored.
            EXPECT_EQ(QVZRComponentEditorError::recoveryValue(error), QStringLiteral("own.id.ClipTool"));
        }
    }
}

TEST_F(IdentifierTest, StoredIdentifiersAreCheckedRuleByRule)
{
    // Code 0 stands for a valid identifier. Empty parts, as in a..b, are an error here, although
    // the same text typed into the field would be tidied to a.b.
    const struct
    {
        QString identifier;
        qint64 code;
    } cases[] = {
        {QStringLiteral("org.example.Fine-1"), 0},
        {QString(), QVZRComponentEditorErrorBundleIdentifierZeroLength},
        {QStringLiteral("a..b"), QVZRComponentEditorErrorInvalidBundleIdentifier},
        {QStringLiteral(".a"), QVZRComponentEditorErrorInvalidBundleIdentifier},
        {QStringLiteral("a."), QVZRComponentEditorErrorInvalidBundleIdentifier},
        {QStringLiteral("com.yourcompany.Zinnor.action.Test"), QVZRComponentEditorErrorBundleIdentifierNotYetSet},
        {QStringLiteral("a.b_c"), QVZRComponentEditorErrorInvalidBundleIdentifierCharacter},
        {QStringLiteral("a/b"), QVZRComponentEditorErrorInvalidBundleIdentifierCharacter},
        {QStringLiteral("a.é"), QVZRComponentEditorErrorInvalidBundleIdentifierCharacter},
        {QStringLiteral("a b"), QVZRComponentEditorErrorInvalidBundleIdentifierCharacter},
    };
    for (const auto &testCase : cases) {
        m_action->setBundleIdentifier(testCase.identifier);
        QVError error;
        EXPECT_EQ(m_action->validateBundleIdentifier(&error), testCase.code == 0) << testCase.identifier.toStdString();
        EXPECT_EQ(error.code(), testCase.code) << testCase.identifier.toStdString();
        EXPECT_EQ(m_action->bundleIdentifierValidationMessage().isEmpty(), testCase.code == 0);
    }
}

TEST_F(IdentifierTest, PlaceholderIsMadeFromTheUsersPrefixAndTheName)
{
    // No prefix has been set yet, so the template's own com.yourcompany stands in; the name clip
    // tool adds ClipTool.
    EXPECT_EQ(m_action->displayBundleIdentifierPlaceholder(), QStringLiteral("com.yourcompany.Zinnor.action.ClipTool"));
    QVZROrvelleUserDefaults().setObject(QStringLiteral("org.example"), QStringLiteral("myBundleIdentifier"));
    // The same action now answers with the new prefix, so the placeholder follows the user's
    // setting and is not fixed when the action is made.
    EXPECT_EQ(m_action->displayBundleIdentifierPlaceholder(), QStringLiteral("org.example.Zinnor.action.ClipTool"));
    // An emptied field takes the proposal.
    QString typed;
    EXPECT_TRUE(m_action->validateDisplayBundleIdentifier(typed, nullptr));
    EXPECT_EQ(typed, QStringLiteral("org.example.Zinnor.action.ClipTool"));
    // Three spaces tidy down to nothing, and the setter then stores the proposal, so the action is
    // not left with an empty identifier.
    m_action->setDisplayBundleIdentifier(QStringLiteral("   "));
    EXPECT_EQ(m_action->bundleIdentifier(), QStringLiteral("org.example.Zinnor.action.ClipTool"));
}

TEST_F(IdentifierTest, ATemplateIdentifierShowsAnEmptyFieldAndIsNotYetSet)
{
    auto action = QVZREditableAction::componentWithName(QStringLiteral("Test"),
                                                        QStringLiteral("com.yourcompany.Zinnor.action.Test"));
    ASSERT_TRUE(action);
    EXPECT_TRUE(action->displayBundleIdentifier().isEmpty());
    EXPECT_EQ(action->displayBundleIdentifierPlaceholder(), QStringLiteral("com.yourcompany.Zinnor.action.Test"));
    QVError error;
    EXPECT_FALSE(action->validateBundleIdentifier(&error));
    EXPECT_EQ(error.code(), QVZRComponentEditorErrorBundleIdentifierNotYetSet);
}

TEST(NormalizedNameTest, WordsAreCapitalisedAndJoined)
{
    // Spaces and hyphens both end a word and are dropped. A number is a word that stays as it is,
    // and capitals reach beyond ASCII: über 2 zeilen gives Über, 2 and Zeilen.
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("my new action"), QStringLiteral("MyNewAction")},
        {QStringLiteral("clip tool"), QStringLiteral("ClipTool")},
        {QStringLiteral("hello-world again"), QStringLiteral("HelloWorldAgain")},
        {QStringLiteral("über 2 zeilen"), QStringLiteral("Über2Zeilen")},
    };
    for (const auto &[name, normalized] : cases)
        EXPECT_EQ(QVZRNormalizedBundleName(name), normalized) << name.toStdString();
}

} // namespace

} // namespace zinnor
