// Fixtures of the URL item tests: a recording browser that is the default for
// web URLs, a recording scripting interface, and a recorder of the alerts a
// failed open shows. Nothing real is started.
#pragma once

#include "DesktopFixtures.h"
#include "ItemTestSupport.h"
#include "QVModalAlert.h"
#include "QVZRScripting.h"
#include "QVZRTextInputHandler.h"

#include <QStringList>

namespace zinnor {

struct RecordingScripting : QVZRScripting
{
    bool openZinnorCommandURLString(const QString &string, bool local) override
    {
        calls.append({string, local});
        return answer;
    }
    QList<QPair<QString, bool>> calls;
    bool answer = true;
};

class WebItemTest : public ItemTest
{
protected:
    void SetUp() override
    {
        ItemTest::SetUp();
        scripting = std::make_shared<RecordingScripting>();
        QVZRScripting::setSharedInstance(scripting);
        QVSetAlertPresenter([this](const QVAlertRequest &request) {
            alerts.append(request.messageText);
            return 0;
        });
    }
    void TearDown() override
    {
        QVZRScripting::setSharedInstance(nullptr);
        QVSetAlertPresenter(nullptr);
        ItemTest::TearDown();
    }

    // Makes a recording program the default of the schemes.
    void installBrowser(const QStringList &schemes = {QStringLiteral("https"), QStringLiteral("http")})
    {
        browser = std::make_unique<DesktopFixtures::Recorder>(QStringLiteral("browser"));
        DesktopFixtures::writeEntry(QStringLiteral("org.test.Browser"),
                                    DesktopFixtures::execOf(browser->path, QStringLiteral("%U")));
        for (const QString &scheme : schemes)
            DesktopFixtures::setDefault(QStringLiteral("x-scheme-handler/") + scheme, QStringLiteral("org.test.Browser"));
    }
    // The URLs of the browser's first run.
    QStringList openedURLs() { return browser->waitForRuns().value(0).arguments; }

    std::shared_ptr<RecordingScripting> scripting;
    std::unique_ptr<DesktopFixtures::Recorder> browser;
    QStringList alerts;
};

} // namespace zinnor
