/*
 * Runs the ignore list controller against the stored user defaults, and the accessibility alert
 * against injected trust checks. The list test is one continuous story: each step starts from the
 * list, selection and undo stack the step before left behind, so its steps can't be reordered. The
 * alert test works on state shared by all controllers, which it resets at the start and whose
 * presenter and setting it clears at the end.
 */
#include "QVUserDefaults.h"
#include "QVZRClipboardHistoryIgnoreListController.h"
#include "QVZRReriZazerRequirementsController.h"
#include "TestSupport.h"

#include <QDir>
#include <QUndoStack>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

const QString Key = QStringLiteral("ClipboardHistoryIgnoreApplications");

// Writes a minimal application entry named after the identifier, so "b.App" becomes
// entries/b.App.desktop. The same id gives the same path again, which lets a later step add an
// application that is already listed.
QString desktopEntry(const QString &id)
{
    const QString folder = QVTest::homePath() + QStringLiteral("/entries");
    QDir().mkpath(folder);
    const QString path = folder + u'/' + id + QStringLiteral(".desktop");
    QVTest::writeFile(path, "[Desktop Entry]\nType=Application\nName=" + id.toUtf8() + "\nExec=true\n");
    return path;
}

} // namespace

TEST(IgnoreList, AddingRemovingAndUndo)
{
    // Stored before the controller is built, so the list starts with one known entry.
    QVUserDefaults::standardUserDefaults().setObject(QStringList{QStringLiteral("a.App")}, Key);
    QVZRClipboardHistoryIgnoreListController controller;

    controller.addApplicationsAtPaths({desktopEntry(QStringLiteral("b.App")), desktopEntry(QStringLiteral("c.App"))});
    EXPECT_EQ(QVUserDefaults::standardUserDefaults().stringArrayForKey(Key),
              (QStringList{QStringLiteral("a.App"), QStringLiteral("b.App"), QStringLiteral("c.App")}));
    EXPECT_EQ(controller.selectedIdentifiers(), (QStringList{QStringLiteral("b.App"), QStringLiteral("c.App")}));

    // Already listed: only the selection changes.
    controller.addApplicationsAtPaths({desktopEntry(QStringLiteral("a.App"))});
    // Still 1: the two applications added in one call made a single undo step, and the duplicate
    // made none.
    EXPECT_EQ(controller.undoStack()->count(), 1);
    EXPECT_EQ(controller.selectedIdentifiers(), QStringList{QStringLiteral("a.App")});
    // A file that is no application adds nothing.
    controller.addApplicationsAtPaths({QVTest::homePath() + QStringLiteral("/missing")});
    EXPECT_EQ(controller.undoStack()->count(), 1);

    // Removing two, then undo: both back and selected.
    controller.addApplicationsAtPaths({desktopEntry(QStringLiteral("b.App")), desktopEntry(QStringLiteral("c.App"))});
    // Removes what is selected. Adding the two listed applications again just before served to
    // select them, as the selection had moved to a.App.
    controller.remove();
    EXPECT_EQ(QVUserDefaults::standardUserDefaults().stringArrayForKey(Key), QStringList{QStringLiteral("a.App")});
    controller.undoStack()->undo();
    EXPECT_EQ(QVUserDefaults::standardUserDefaults().stringArrayForKey(Key).size(), 3);
    EXPECT_EQ(controller.selectedIdentifiers(), (QStringList{QStringLiteral("b.App"), QStringLiteral("c.App")}));

    // Closing ends the undo history.
    controller.finish();
    EXPECT_EQ(controller.undoStack()->count(), 0);
}

TEST(ReriZazerRequirements, AlertOncePerRunOnlyWhenNeeded)
{
    int shown = 0;
    // Whether the alert was shown is remembered outside the controllers, so an earlier showing
    // would otherwise suppress the one expected below.
    QVZRReriZazerRequirementsController::resetAlertForTesting();
    QVZRReriZazerRequirementsController::setAlertPresenterForTesting([&shown] { ++shown; });
    QVUserDefaults::standardUserDefaults().setBool(false, QStringLiteral("ReriZazerEnabled"));
    // Untrusted, but the feature is off: no alert is needed.
    QVZRReriZazerRequirementsController untrustedOff([] { return false; });
    untrustedOff.runModalAccessibilityAlertIfNecessary();
    EXPECT_EQ(shown, 0);

    QVUserDefaults::standardUserDefaults().setBool(true, QStringLiteral("ReriZazerEnabled"));
    QVZRReriZazerRequirementsController trusted([] { return true; });
    trusted.runModalAccessibilityAlertIfNecessary();
    EXPECT_EQ(shown, 0);
    QVZRReriZazerRequirementsController first([] { return false; });
    QVZRReriZazerRequirementsController second([] { return false; });
    first.runModalAccessibilityAlertIfNecessary();
    second.runModalAccessibilityAlertIfNecessary();
    // Two controllers ask and one alert appears, so the limit holds across instances.
    EXPECT_EQ(shown, 1);

    // The trust granted later is noticed at the next check.
    bool granted = false;
    // The check reads the flag by reference, so changing it later changes the answer this
    // controller gets.
    QVZRReriZazerRequirementsController watching([&granted] { return granted; });
    int changes = 0;
    QObject::connect(&watching, &QVZRReriZazerRequirementsController::accessibilityEnabledChanged,
                     [&changes] { ++changes; });
    granted = true;
    watching.recheckAccessibility();
    EXPECT_TRUE(watching.isAccessibilityEnabled());
    EXPECT_EQ(changes, 1);

    // The presenter refers to a local of this test and must not outlive it.
    QVZRReriZazerRequirementsController::setAlertPresenterForTesting(nullptr);
    QVUserDefaults::standardUserDefaults().removeObjectForKey(QStringLiteral("ReriZazerEnabled"));
}

} // namespace zinnor
