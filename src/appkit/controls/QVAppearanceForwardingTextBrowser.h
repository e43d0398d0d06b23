// A rich-text page (the update window's release notes) that follows the
// desktop's light or dark appearance: it has a style sheet for each, named
// "light" and "dark", and when the appearance changes
// (QVAppearance, or a palette of its own) it lays its page out again with
// the other one. No page runs scripts here; the
// style sheets are all the page learns. Main thread only.
#pragma once

#include <QTextBrowser>

namespace zinnor {

class QVAppearanceForwardingTextBrowser : public QTextBrowser
{
    Q_OBJECT
public:
    explicit QVAppearanceForwardingTextBrowser(QWidget *parent = nullptr);

    // The style sheets for the light and the dark appearance.
    void setAppearanceStyleSheets(const QString &light, const QString &dark);
    // Shows the page in the style sheet of the current appearance.
    void setPageHtml(const QString &html);
    QString pageHtml() const { return m_html; }

    // "light" or "dark": the desktop's appearance, or the browser's
    // palette when it was given one (effectiveAppearanceIsDark()).
    QString appearanceName() const;
    // Applies the style sheet of the current appearance (when it changed),
    // keeping the scroll position.
    void forwardAppearance();

signals:
    // The page was laid out again for the appearance.
    void appearanceForwarded(const QString &appearanceName);

protected:
    void changeEvent(QEvent *event) override;

private:
    QString m_light;
    QString m_dark;
    QString m_html;
    QString m_forwarded;
};

} // namespace zinnor
