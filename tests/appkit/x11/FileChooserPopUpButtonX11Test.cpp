// The pop-up of preset choices with a chosen file: a bound value selects
// its preset or becomes the chosen-file item above "Choose…", tool tips,
// icons, and the file dialog behind the last item, cancelled and confirmed.
#include "IconTestSupport.h"
#include "QVFileChooserPopUpButton.h"
#include "TestSupport.h"
#include "X11TestDisplay.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

// Stands for the model behind the pop-up. A repeated value raises the write count but sends no
// signal, so the tests can tell one write from two even when the value is the same.
class Handler : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString application READ application WRITE setApplication NOTIFY applicationChanged)
public:
    QString application() const { return m_application; }
    void setApplication(const QString &application)
    {
        ++writes;
        if (application == m_application)
            return;
        m_application = application;
        emit applicationChanged();
    }
    int writes = 0;
    int notifications = 0;

signals:
    void applicationChanged();

private:
    QString m_application;
};

// Asks for icons and for titles without extensions, whatever the path, so the exception for
// missing files has to come from the pop-up itself.
class IconsWithoutExtensions : public QVFileChooserPopUpButtonDelegate
{
public:
    bool fileChooserShouldShowIcon(QVFileChooserPopUpButton *, const QString &) override { return true; }
    bool fileChooserShouldShowPathExtension(QVFileChooserPopUpButton *, const QString &) override { return false; }
};

// A pop-up with two presets and the choosing item.
void addItems(QVFileChooserPopUpButton &popUp)
{
    // The second argument is the value an item stands for, and a bound value is matched against
    // it. The last item has none: picking it opens the file dialog. The tests count on this order,
    // with Mail at 1.
    popUp.addItem(QStringLiteral("Default"), QStringLiteral("default"));
    popUp.addItem(QStringLiteral("Mail"), QStringLiteral("/usr/bin/mail"));
    popUp.addItem(QStringLiteral("Choose…"));
}

} // namespace

TEST(FileChooserPopUpButton, ABoundValueSelectsItsPresetOrBecomesTheChosenFileItem)
{
    QVFileChooserPopUpButton popUp;
    addItems(popUp);
    Handler handler;
    // Set before binding, to check that binding shows the current value without waiting for the
    // first change.
    handler.setApplication(QStringLiteral("/usr/bin/mail"));
    popUp.bindSelectedObject(&handler, "application");
    EXPECT_EQ(popUp.currentIndex(), 1);
    EXPECT_EQ(popUp.toolTip(), QStringLiteral("/usr/bin/mail"));
    // -1 means there is no chosen-file item, since the value matched a preset.
    EXPECT_EQ(popUp.pathItemIndex(), -1);

    handler.setApplication(QStringLiteral("default"));
    EXPECT_EQ(popUp.currentIndex(), 0);
    EXPECT_EQ(popUp.toolTip(), QString()) << "a value that is no absolute path gives no tool tip";

    // Matches no preset, so a fourth item appears at 2 and pushes "Choose…" to 3. The title is
    // just the file name; the tool tip has the whole path with the home folder shortened to ~.
    const QString chosen = QDir::homePath() + QStringLiteral("/bin/my-mailer.sh");
    handler.setApplication(chosen);
    ASSERT_EQ(popUp.count(), 4);
    EXPECT_EQ(popUp.pathItemIndex(), 2);
    EXPECT_EQ(popUp.currentIndex(), 2);
    EXPECT_EQ(popUp.itemText(2), QStringLiteral("my-mailer.sh"));
    EXPECT_EQ(popUp.itemText(3), QStringLiteral("Choose…"));
    EXPECT_EQ(popUp.toolTip(), QStringLiteral("~/bin/my-mailer.sh"));

    handler.setApplication(QDir::homePath() + QStringLiteral("/bin/other"));
    EXPECT_EQ(popUp.count(), 4) << "the chosen-file item is retitled, not added again";
    EXPECT_EQ(popUp.itemText(2), QStringLiteral("other"));

    // After unbinding, changes in the model no longer reach the pop-up, and the selection stays
    // where it was.
    popUp.unbindSelectedObject();
    handler.setApplication(QStringLiteral("default"));
    EXPECT_EQ(popUp.currentIndex(), 2);
}

TEST(FileChooserPopUpButton, PickingAPresetWritesItOnceAndAMissingFileKeepsItsExtensionWithAQuestionMark)
{
    IconTest::FixtureTheme theme;
    // Gives the question mark one plain colour, so a single pixel tells it apart from a file's own
    // icon.
    theme.setIcon(QStringLiteral("dialog-question"), Qt::cyan);
    QTemporaryDir folder;
    const QString present = folder.filePath(QStringLiteral("Mailer.ini"));
    // Opening for writing creates the empty file, and the temporary QFile closes it again at the
    // end of the statement.
    QFile(present).open(QIODevice::WriteOnly);
    QVFileChooserPopUpButton popUp;
    IconsWithoutExtensions delegate;
    popUp.setDelegate(&delegate);
    addItems(popUp);
    Handler handler;
    popUp.bindSelectedObject(&handler, "application");

    // Leaves out writes made while binding, so the count covers the pick alone.
    handler.writes = 0;
    popUp.setCurrentIndex(1);
    // Qt sends activated for a choice by the user, not for setCurrentIndex, so the test sends it
    // itself to stand in for the click.
    emit popUp.activated(1);
    EXPECT_EQ(handler.application(), QStringLiteral("/usr/bin/mail"));
    EXPECT_EQ(handler.writes, 1);

    popUp.setPath(present);
    EXPECT_EQ(popUp.itemText(popUp.pathItemIndex()), QStringLiteral("Mailer"));
    const QColor own = IconTest::centreColour(popUp.itemIcon(popUp.pathItemIndex()).pixmap(16).toImage());
    EXPECT_TRUE(own.isValid() && own != QColor(Qt::cyan)) << "the file's own icon";
    // The delegate still says to hide extensions, but a file that isn't there keeps its full name,
    // "Gone.ini" and not "Gone".
    popUp.setPath(folder.filePath(QStringLiteral("Gone.ini")));
    EXPECT_EQ(popUp.itemText(popUp.pathItemIndex()), QStringLiteral("Gone.ini"));
    EXPECT_EQ(IconTest::centreColour(popUp.itemIcon(popUp.pathItemIndex()).pixmap(16).toImage()), QColor(Qt::cyan))
        << "the question mark";
}

TEST(FileChooserPopUpButtonX11, CancellingTheDialogRestoresTheSelectionAndConfirmingWritesOnce)
{
    REQUIRE_X11_DISPLAY();
    QTemporaryDir folder;
    const QString chosen = folder.filePath(QStringLiteral("Chosen.sh"));
    QFile(chosen).open(QIODevice::WriteOnly);
    QWidget window;
    auto *popUp = new QVFileChooserPopUpButton(&window);
    addItems(*popUp);
    Handler handler;
    handler.setApplication(QStringLiteral("/usr/bin/mail"));
    QObject::connect(&handler, &Handler::applicationChanged, [&] { ++handler.notifications; });
    popUp->bindSelectedObject(&handler, "application");
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    // Plays the user picking the last item. The index is taken anew on each call, because a
    // chosen-file item would move "Choose…" down.
    const auto chooseLastItem = [&] {
        const int last = popUp->count() - 1;
        popUp->setCurrentIndex(last);
        emit popUp->activated(last);
        QFileDialog *dialog = nullptr;
        // The dialog is looked up among the window's children until it is visible, as it needn't
        // be open when the signal returns. This has to be EXPECT: ASSERT returns without a value
        // and can't be used in a function that returns one, so the caller asserts on the pointer.
        EXPECT_TRUE(QTest::qWaitFor([&] {
            dialog = window.findChild<QFileDialog *>();
            return dialog && dialog->isVisible();
        }));
        return dialog;
    };
    QFileDialog *dialog = chooseLastItem();
    ASSERT_TRUE(dialog);
    dialog->reject();
    EXPECT_EQ(popUp->currentIndex(), 1) << "cancelling selects the item of before";
    // The cancelled dialog has to be gone before the second round, or the lookup could find it
    // again instead of the new one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.findChild<QFileDialog *>(); }));

    handler.writes = 0;
    handler.notifications = 0;
    dialog = chooseLastItem();
    ASSERT_TRUE(dialog);
    dialog->selectFile(chosen);
    // QFileDialog makes done protected, while it is public in QDialog. The call is virtual, so the
    // file dialog's own version still runs.
    static_cast<QDialog *>(dialog)->done(QDialog::Accepted);
    EXPECT_EQ(handler.application(), chosen);
    EXPECT_EQ(handler.writes, 1);
    // The chosen file takes index 2, just above "Choose…", and is selected there, in place of the
    // choosing item that was picked.
    EXPECT_EQ(popUp->currentIndex(), 2);
    EXPECT_EQ(popUp->itemText(2), QStringLiteral("Chosen.sh"));
    EXPECT_EQ(popUp->count(), 4) << "the model's change did not come back as a second item";
}

} // namespace zinnor

#include "FileChooserPopUpButtonX11Test.moc"
