// Truncation to a width, labelled values, the tag dot, the shared speech
// synthesizer's notifications and the text browser that follows the
// desktop's appearance.
#include "QVAppearanceForwardingTextBrowser.h"
#include "QVFont.h"
#include "QVLabeledValues.h"
#include "QVSpeechSynthesizer.h"
#include "QVTextTruncation.h"
#include "QVZRTagIconDrawing.h"

#include <QFontMetricsF>
#include <QImage>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

// The one character U+2026, not three full stops. Expected strings, measured widths and the search
// in the path test share it, so they agree on what was inserted.
const QString ellipsis = QStringLiteral("\u2026");

} // namespace

// The widths are measured with the same font that is passed to truncatedString, so the cases hold
// whatever font the system supplies for size 13.
TEST(TextServicesX11, TruncationKeepsWhatFitsAndCutsWithAnEllipsis)
{
    const QFont font = systemFontOfSize(13);
    const QFontMetricsF metrics(font);
    const QString documents = QStringLiteral("Documents");
    const qreal full = metrics.horizontalAdvance(documents);
    const qreal ellipsisWidth = metrics.horizontalAdvance(ellipsis);
    // "D" and the ellipsis are measured as one string, because that is the text that has to fit;
    // adding two separate widths could miss kerning between them.
    const qreal oneAndEllipsis = metrics.horizontalAdvance(QStringLiteral("D") + ellipsis);
    struct Case
    {
        const char *name;
        Qt::TextElideMode mode;
        qreal width;
        QString expected;
    };
    // Each width sits just on one side of a measured limit. With room for "D…" plus 1 the result
    // is "D…"; at 1 less than "D…" only "…" is left; at 1 less than "…" itself the result is
    // empty. A width equal to the ellipsis still counts as fitting. ElideNone hands back the whole
    // word although it is wider than 10.
    const Case cases[] = {
        {"fits exactly", Qt::ElideRight, std::ceil(full), documents},
        {"roomy", Qt::ElideMiddle, full + 50, documents},
        {"a character and the ellipsis", Qt::ElideRight, oneAndEllipsis + 1, QStringLiteral("D") + ellipsis},
        {"too narrow for a character", Qt::ElideRight, oneAndEllipsis - 1, ellipsis},
        {"only the ellipsis fits", Qt::ElideLeft, ellipsisWidth, ellipsis},
        {"not even the ellipsis", Qt::ElideRight, ellipsisWidth - 1, QString()},
        {"clipped, not cut", Qt::ElideNone, 10, documents},
    };
    for (const Case &c : cases)
        EXPECT_EQ(truncatedString(documents, c.mode, c.width, font), c.expected) << c.name;

    // At 70% of the full width the exact cut depends on the font, so these checks ask for the
    // ellipsis at the cut end, at least three letters at the kept end, and a result no wider than
    // the limit.
    const QString tail = truncatedString(documents, Qt::ElideRight, full * 0.7, font);
    EXPECT_TRUE(tail.endsWith(ellipsis) && tail.startsWith(QStringLiteral("Doc"))) << tail.toStdString();
    EXPECT_LE(metrics.horizontalAdvance(tail), full * 0.7);
    const QString head = truncatedString(documents, Qt::ElideLeft, full * 0.7, font);
    EXPECT_TRUE(head.startsWith(ellipsis) && head.endsWith(QStringLiteral("nts"))) << head.toStdString();
}

TEST(TextServicesX11, MiddleTruncationPutsTheEllipsisInsideAPath)
{
    const QFont font = systemFontOfSize(13);
    const QString path = QStringLiteral("/home/anna/Documents/Projects/Launcher/notes/2026/summary.txt");
    const qreal width = QFontMetricsF(font).horizontalAdvance(path) / 2;
    const QString cut = truncatedString(path, Qt::ElideMiddle, width, font);
    const qsizetype at = cut.indexOf(ellipsis);
    // Fails both for -1 (no ellipsis found) and for 0 (ellipsis at the very start). It stops the
    // test, since the checks that follow need a real position.
    ASSERT_GT(at, 0) << cut.toStdString();
    EXPECT_LT(at, cut.size() - 1);
    // Both ends of the path have to survive the cut: the root folder tells where it lies, the
    // suffix what it is.
    EXPECT_TRUE(cut.startsWith(QStringLiteral("/home")) && cut.endsWith(QStringLiteral(".txt"))) << cut.toStdString();
    EXPECT_LE(QFontMetricsF(font).horizontalAdvance(cut), width);
}

TEST(TextServicesX11, LabeledValuesAlignLabelsAndValuesAndSkipEmptyValues)
{
    const QFont labelFont = systemFontOfSize(11, QFont::Bold);
    const QFont valueFont = systemFontOfSize(11);
    // The caller owns the returned document. The rows come as an ordered list of label and value,
    // and the last argument links a label to a URL. "Kind" has a null value and is there to be
    // left out.
    const std::unique_ptr<QTextDocument> document =
        labeledValues(labelFont, valueFont,
                      {{QStringLiteral("Name"), QStringLiteral("Mail")},
                       {QStringLiteral("Kind"), QString()},
                       {QStringLiteral("Location"), QStringLiteral("/usr/share/applications/mail.desktop")}},
                      {{QStringLiteral("Location"), QUrl::fromLocalFile(QStringLiteral("/usr/share/applications"))}});
    // Each row becomes a block of tab, label with colon, tab, value. The first tab leads to the
    // label's edge and the second to the value, so the alignment checked below rests on tab stops
    // and not on spaces.
    EXPECT_EQ(document->toPlainText(),
              QStringLiteral("\tName:\tMail\n\tLocation:\t/usr/share/applications/mail.desktop"));
    // The width is set before the layout is asked for, so that the lines have positions by the
    // time they are read in the loop.
    document->setTextWidth(500);
    document->documentLayout(); // lays the blocks out
    (void)document->size();
    // The longest label that is shown sets the column for all rows. It is measured in the bold
    // label font and with its colon, as it is drawn.
    const qreal widest = QFontMetricsF(labelFont).horizontalAdvance(QStringLiteral("Location:"));
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        // The last tab stands right before the value. In "\tName:\tMail" it has index 6, so the
        // value starts at 7, and index 6 is also where the label ends.
        const int valueStart = int(text.lastIndexOf(QLatin1Char('\t'))) + 1;
        const QTextLine line = block.layout()->lineAt(0);
        // cursorToX counts from the layout's own origin, so the block's offset is added to compare
        // positions across the document.
        const qreal left = block.layout()->position().x();
        // Values start 6 beyond the widest label in each row, whatever the length of the row's own
        // label; half a unit is allowed for rounding in the layout.
        EXPECT_NEAR(left + line.cursorToX(valueStart), widest + 6, 0.5) << text.toStdString();
        EXPECT_NEAR(left + line.cursorToX(valueStart - 1), widest, 0.5) << "label's right edge " << text.toStdString();
    }
    QTextBlock second = document->begin().next();
    QTextCursor cursor(second);
    // A cursor's charFormat describes the character before it, so one short of the end lies well
    // inside the value. The block's position is added because cursor positions count from the
    // start of the document.
    cursor.setPosition(second.position() + int(second.text().size()) - 1);
    EXPECT_EQ(cursor.charFormat().anchorHref(), QStringLiteral("file:///usr/share/applications"));
    QTextCursor firstValue(document->begin());
    // The first block starts at position 0, so the length of its text is enough here. "Mail" has
    // no entry in the link list and must stay plain text.
    firstValue.setPosition(int(document->begin().text().size()) - 1);
    EXPECT_TRUE(firstValue.charFormat().anchorHref().isEmpty());
}

TEST(TextServicesX11, TagDotHasAGreyRingUnlessHighlighted)
{
    const qreal scale = 4; // a 0.5-point ring is two pixels wide
    const QColor tag(Qt::red);
    struct Case
    {
        bool highlighted;
        qreal innerInset; // where the tag colour begins, in points
    };
    // The tag colour begins at 9 points when highlighted, and at 0.5 + 8.91 - 0.5 = 8.91 points
    // with the ring, since 9% is then taken of 99 points and not of 100.
    for (const Case &c : {Case{true, 9}, Case{false, 0.5 + 99 * 0.09 - 0.5}}) {
        QImage image(QSize(100, 100) * scale, QImage::Format_ARGB32_Premultiplied);
        // With this ratio the painter works in points on a 100 × 100 area, while pixelColor still
        // counts the 400 × 400 real pixels. That is why the positions read below are multiplied by
        // the scale.
        image.setDevicePixelRatio(scale);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        QVZRTagIconDrawing::drawTagIconInRect(painter, QRectF(0, 0, 100, 100), tag, -1, c.highlighted);
        // Painting is ended before any pixel is read, so that everything drawn has reached the
        // image.
        painter.end();
        const int middle = int(50 * scale);
        // Pixel 1 covers 0.25 to 0.5 points from the left, the second of the ring's two pixels, at
        // half height where the circle touches the edge.
        const QColor edge = image.pixelColor(1, middle);
        if (c.highlighted)
            EXPECT_EQ(edge.rgb(), QColor(Qt::white).rgb()) << "no ring";
        else
            EXPECT_TRUE(edge.red() > 170 && edge.red() < 210) << "grey ring (under the white dot's shadow) " << edge.red();
        // Samples 0.6 points on either side of the border to keep clear of smoothed pixels. For an
        // inset of 9 these are pixels 33 and 38 around the border at 36; for 8.91 they are the
        // same two around 35.64.
        EXPECT_EQ(image.pixelColor(int((c.innerInset - 0.6) * scale), middle).rgb(), QColor(Qt::white).rgb())
            << c.highlighted;
        EXPECT_EQ(image.pixelColor(int((c.innerInset + 0.6) * scale), middle), tag) << c.highlighted;
        // The shadow falls below for item icons, not above.
        EXPECT_GT(image.pixelColor(middle, int(101 * scale) - 1 - int(scale)).alpha(), 0);
    }
}

TEST(TextServicesX11, SharedSynthesizerAnnouncesItsCreationOnceAndEveryFinish)
{
    // No other test of this program asks for the synthesizer first: this
    // observer exists before it, as a window made before anything spoke.
    int created = 0;
    int finished = 0;
    QVSpeechSynthesizer *announced = nullptr;
    // The receiver of both connections, which end when it is destroyed. It is declared after the
    // counters and so goes before them; no later signal can reach a lambda whose captured
    // variables are gone.
    QObject context;
    // The observer connects to the announcements object because the synthesizer does not exist
    // yet. This has to come before the first call of sharedSpeechSynthesizer(), or the creation
    // would pass unseen.
    QObject::connect(&QVSpeechSynthesizer::announcements(), &QVSpeechSynthesizerAnnouncements::sharedSynthesizerCreated,
                     &context, [&](QVSpeechSynthesizer *synthesizer) {
                         ++created;
                         announced = synthesizer;
                         // Connecting from inside the announcement shows that an observer gets the
                         // synthesizer early enough to hear its first finish.
                         QObject::connect(synthesizer, &QVSpeechSynthesizer::didFinishSpeaking, &context,
                                          [&] { ++finished; });
                     });
    // The first call creates and announces the synthesizer. The second, in the next line, must
    // return the same object and leave the count of creations at 1.
    QVSpeechSynthesizer &synthesizer = QVSpeechSynthesizer::sharedSpeechSynthesizer();
    EXPECT_EQ(&QVSpeechSynthesizer::sharedSpeechSynthesizer(), &synthesizer);
    EXPECT_EQ(created, 1);
    EXPECT_EQ(announced, &synthesizer);
    // The signal is emitted by hand, so the test needs neither a speech engine nor sound. Two
    // emissions must give two finishes, while the creation is not announced again.
    emit synthesizer.didFinishSpeaking();
    emit synthesizer.didFinishSpeaking();
    EXPECT_EQ(finished, 2);
    EXPECT_EQ(created, 1);
}

TEST(TextServicesX11, TextBrowserFollowsTheAppearance)
{
    QVAppearanceForwardingTextBrowser browser;
    // The window colour is set explicitly, so that the starting appearance does not depend on the
    // theme of the desktop running the test.
    QPalette light = browser.palette();
    light.setColor(QPalette::Window, Qt::white);
    browser.setPalette(light);
    browser.setAppearanceStyleSheets(QStringLiteral("p { color: #111111; }"), QStringLiteral("p { color: #eeeeee; }"));
    browser.setPageHtml(QStringLiteral("<p>What is new</p>"));
    QTextCursor probe(browser.document());
    // Position 1 lies after the "W", so charFormat gives the format of that first letter; at 0
    // there is no character before the cursor to describe.
    probe.setPosition(1);
    EXPECT_EQ(browser.appearanceName(), QStringLiteral("light"));
    EXPECT_EQ(probe.charFormat().foreground().color(), QColor(0x11, 0x11, 0x11));

    // The spy starts after the light palette and the page are in place, so it records just the
    // change to dark.
    QSignalSpy forwarded(&browser, &QVAppearanceForwardingTextBrowser::appearanceForwarded);
    QPalette dark = light;
    dark.setColor(QPalette::Window, QColor(30, 30, 30));
    browser.setPalette(dark);
    // Stops the test if nothing was forwarded, because the next line reads the first record.
    ASSERT_EQ(forwarded.size(), 1);
    EXPECT_EQ(forwarded.at(0).at(0).toString(), QStringLiteral("dark"));
    // A new cursor is placed, so the check does not lean on where the earlier one stands after the
    // page has changed its colours.
    QTextCursor again(browser.document());
    again.setPosition(1);
    EXPECT_EQ(again.charFormat().foreground().color(), QColor(0xee, 0xee, 0xee));
    EXPECT_EQ(browser.toPlainText(), QStringLiteral("What is new"));
    // The same appearance again changes nothing.
    browser.setPalette(dark);
    EXPECT_EQ(forwarded.size(), 1);
}

} // namespace zinnor
