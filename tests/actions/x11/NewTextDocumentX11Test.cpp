// New Text Document Here with its save dialog on the virtual display: the
// name it proposes, the document it makes (or leaves as it is) and opens,
// and a folder that is gone when the name is chosen. The test answers the
// dialog as the user would, once it is shown.
#include "DesktopFixtures.h"
#include "QVModalAlert.h"
#include "QVZRFileActions.h"
#include "QVZRItemFactories.h"
#include "QVZRPlainItemStore.h"
#include "TestSupport.h"
#include "X11TestDisplay.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

class NewTextDocumentX11 : public ::testing::Test
{
protected:
    void SetUp() override
    {
        REQUIRE_X11_DISPLAY();
        QVZRItemFactories::install();
        QVZRItemStore::setSharedStore(std::make_shared<QVZRPlainItemStore>());
        ASSERT_TRUE(folder.isValid());
        DesktopFixtures::writeEntry(QStringLiteral("editor"), DesktopFixtures::execOf(editor.path, QStringLiteral("%f")),
                                    QStringLiteral("MimeType=text/plain;text/markdown;\n"));
        DesktopFixtures::setDefault(QStringLiteral("text/plain"), QStringLiteral("editor"));
        DesktopFixtures::setDefault(QStringLiteral("text/markdown"), QStringLiteral("editor"));
        previousPresenter = QVSetAlertPresenter([this](const QVAlertRequest &request) {
            alerts.append(request);
            return 0;
        });
    }
    void TearDown() override { QVSetAlertPresenter(previousPresenter); }

    // Opens the action on the folder; once the dialog shows, answer() gets it.
    QVZRActionResponse open(const std::function<void(QFileDialog &)> &answer, QVZRItemList *items)
    {
        QTimer poll;
        bool answered = false;
        QElapsedTimer shown;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!dialog || answered || !dialog->isVisible())
                return;
            // The dialog is answered once it has the keyboard focus, or
            // after a while without it.
            if (!shown.isValid())
                shown.start();
            if (!dialog->isActiveWindow() && shown.elapsed() < 10'000)
                return;
            activated = dialog->isActiveWindow();
            answered = true;
            proposed = dialog->selectedFiles().value(0);
            title = dialog->windowTitle();
            answer(*dialog);
        });
        poll.start(10);
        const auto action = QVZRAction::actionWithParent<QVZRNewTextDocumentHereAction>(nullptr);
        const QVZRActionResponse response = action->openInDisplayContext(
            nullptr, QVZRItemFactories::itemWithPath(folder.path()), 0, items);
        EXPECT_TRUE(answered) << "the dialog was never shown";
        return response;
    }
    // Types the path into the dialog's name field, as the user would (the
    // field has the keyboard focus, so selectFile() would leave it alone).
    static void type(QFileDialog &dialog, const QString &path)
    {
        auto *field = dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(field, nullptr);
        field->setText(path);
    }
    // Chooses the name in the folder and confirms.
    std::function<void(QFileDialog &)> choose(const QString &name)
    {
        return [this, name](QFileDialog &dialog) {
            type(dialog, folder.filePath(name));
            static_cast<QDialog &>(dialog).done(QDialog::Accepted);
        };
    }

    QTemporaryDir folder;
    DesktopFixtures::Recorder editor{QStringLiteral("editor")};
    QVAlertPresenter previousPresenter;
    QList<QVAlertRequest> alerts;
    QString proposed;
    QString title;
    bool activated = false;
};

TEST_F(NewTextDocumentX11, ProposesUntitledAndMakesTheChosenDocumentEmptyAndOpensIt)
{
    QVZRItemList items;
    EXPECT_EQ(open(choose(QStringLiteral("notes.md")), &items), QVZRActionResponseDone);
    EXPECT_EQ(QFileInfo(proposed).fileName(), QStringLiteral("Untitled.txt"));
    EXPECT_EQ(QFileInfo(proposed).absolutePath(), QFileInfo(folder.path()).absoluteFilePath());
    EXPECT_EQ(title, QStringLiteral("New Text Document Here"));
    EXPECT_TRUE(activated) << "the dialog never had the keyboard focus";
    const QString document = folder.filePath(QStringLiteral("notes.md"));
    ASSERT_TRUE(QFileInfo(document).isFile());
    EXPECT_EQ(QFileInfo(document).size(), 0);
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items.first()->path(), document);
    EXPECT_EQ(editor.waitForRuns().value(0).arguments, QStringList{document});
    EXPECT_TRUE(alerts.isEmpty());
}

TEST_F(NewTextDocumentX11, ExistingDocumentIsOpenedUnchanged)
{
    const QString document = folder.filePath(QStringLiteral("kept.txt"));
    ASSERT_TRUE(QVTest::writeFile(document, "already here"));
    EXPECT_EQ(open(choose(QStringLiteral("kept.txt")), nullptr), QVZRActionResponseDone);
    QFile file(document);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("already here"));
    EXPECT_EQ(editor.waitForRuns().value(0).arguments, QStringList{document});
}

TEST_F(NewTextDocumentX11, FolderGoneMeanwhileIsToldAndNothingOpens)
{
    const QVZRActionResponse response = open(
        [this](QFileDialog &dialog) {
            type(dialog, folder.filePath(QStringLiteral("lost.txt")));
            folder.remove();
            static_cast<QDialog &>(dialog).done(QDialog::Accepted);
        },
        nullptr);
    EXPECT_EQ(response, QVZRActionResponseNone);
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_TRUE(alerts.first().messageText.contains(QStringLiteral("lost.txt")));
    EXPECT_TRUE(editor.runs().isEmpty());
}

TEST_F(NewTextDocumentX11, CancelledMakesNothing)
{
    EXPECT_EQ(open([](QFileDialog &dialog) { dialog.reject(); }, nullptr), QVZRActionResponseDoneHideApplication);
    EXPECT_TRUE(QDir(folder.path()).isEmpty());
    EXPECT_TRUE(editor.runs().isEmpty());
}

} // namespace

} // namespace zinnor
