/*
 * Shows an HTML page styled for the light or dark appearance and renders it again when the
 * appearance changes. The setters, the shared appearance's signal and palette or theme events all
 * lead to forwardAppearance(), which compares the current appearance with m_forwarded and reloads
 * the kept HTML if they differ.
 */
#include "QVAppearanceForwardingTextBrowser.h"

#include "QVAppearance.h"
#include "QVWindowExtensions.h"

#include <QEvent>
#include <QScrollBar>

namespace zinnor {

QVAppearanceForwardingTextBrowser::QVAppearanceForwardingTextBrowser(QWidget *parent) : QTextBrowser(parent)
{
    setOpenExternalLinks(false);
    connect(&QVAppearance::shared(), &QVAppearance::darkChanged, this,
            &QVAppearanceForwardingTextBrowser::forwardAppearance);
}

void QVAppearanceForwardingTextBrowser::setAppearanceStyleSheets(const QString &light, const QString &dark)
{
    m_light = light;
    m_dark = dark;
    // Clearing the record forces a reload with the new sheets even though the appearance is
    // unchanged.
    m_forwarded.clear();
    forwardAppearance();
}

void QVAppearanceForwardingTextBrowser::setPageHtml(const QString &html)
{
    m_html = html;
    m_forwarded.clear();
    forwardAppearance();
}

QString QVAppearanceForwardingTextBrowser::appearanceName() const
{
    return effectiveAppearanceIsDark(this) ? QStringLiteral("dark") : QStringLiteral("light");
}

void QVAppearanceForwardingTextBrowser::forwardAppearance()
{
    const QString name = appearanceName();
    if (name == m_forwarded)
        return;
    // Recorded before the document is touched, so a nested call for the same appearance returns at
    // once.
    m_forwarded = name;
    // Read before setHtml(), which puts the view back at the top.
    const int scrolled = verticalScrollBar()->value();
    // The default style sheet applies to HTML set after it.
    document()->setDefaultStyleSheet(name == QLatin1String("dark") ? m_dark : m_light);
    setHtml(m_html);
    verticalScrollBar()->setValue(scrolled);
    emit appearanceForwarded(name);
}

void QVAppearanceForwardingTextBrowser::changeEvent(QEvent *event)
{
    QTextBrowser::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange
        || event->type() == QEvent::ThemeChange)
        forwardAppearance();
}

} // namespace zinnor

#include "moc_QVAppearanceForwardingTextBrowser.cpp"
