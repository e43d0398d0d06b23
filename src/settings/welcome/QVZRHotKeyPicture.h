// A picture of the activation hot key: each of its keys drawn as a key
// cap, "+" between them; without a hot key, one empty cap with a dashed
// edge. The welcome window's hot-key and completed pages and the first page
// of the tour show it; it follows the settings "ZinnorHotKey" and
// "ZinnorHotKeyEnabled" while it lives.
#pragma once

#include <QStringList>
#include <QWidget>

namespace zinnor {

class QVZRHotKeyPicture : public QWidget
{
    Q_OBJECT
public:
    explicit QVZRHotKeyPicture(QWidget *parent = nullptr);

    // The names on the key caps, modifiers first; empty without a hot key.
    QStringList keyNames() const { return m_keyNames; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void followHotKey();
    // The font of the caps' names: a little larger than the widget's.
    QFont capFont() const;
    double capHeight() const;
    double capWidth(const QString &name) const;
    double plusWidth() const;
    // The caps with the "+" between them.
    double capsWidth() const;

    QStringList m_keyNames;
};

} // namespace zinnor
