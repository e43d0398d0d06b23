// Buttons that refit themselves after their text changes, for windows built
// in code around English texts (see QVAutoresizing.h for the rule):
// - QVAutoresizingButton: refits when localized or given a title through
//   setTitleAndAutoresize();
// - QVAutoresizingPopUpButton: a pop-up (combo box) that refits when its
//   items are localized or changed;
// - QVDynamicAutoresizingButton: refits whenever setTitle() is called, and
//   inside a QVAutoresizingBox rearranges the whole row; window localization
//   leaves it alone (its code sets its titles).
// Main thread only.
#pragma once

#include "QVAutoresizing.h"

#include <QComboBox>
#include <QPushButton>
#include <memory>

namespace zinnor {

class QVBundle;

class QVAutoresizingButton : public QPushButton, public QVSelfLocalizing
{
    Q_OBJECT
public:
    explicit QVAutoresizingButton(const QString &title = QString(), QWidget *parent = nullptr);

    // Localizes the button like any other (tool tip, accessible texts, its
    // menu, its title) and refits it.
    void localizeWithTable(const QString &table, const std::shared_ptr<QVBundle> &bundle = nullptr);
    void localize(const QVTextLookup &lookup) override;
    // Sets the title and refits.
    void setTitleAndAutoresize(const QString &title);
    // Sets the title; the plain button does nothing more.
    virtual void setTitle(const QString &title);
};

class QVAutoresizingPopUpButton : public QComboBox, public QVSelfLocalizing
{
    Q_OBJECT
public:
    explicit QVAutoresizingPopUpButton(QWidget *parent = nullptr);

    // Never narrower than its widest item, also after its items changed: a
    // layout around it makes room for a longer title rather than cutting it.
    QSize minimumSizeHint() const override { return sizeHint(); }

    void localizeWithTable(const QString &table, const std::shared_ptr<QVBundle> &bundle = nullptr);
    void localize(const QVTextLookup &lookup) override;
};

class QVDynamicAutoresizingButton : public QVAutoresizingButton
{
    Q_OBJECT
public:
    explicit QVDynamicAutoresizingButton(const QString &title = QString(), QWidget *parent = nullptr);

    void localize(const QVTextLookup &lookup) override;
    void setTitle(const QString &title) override;

private:
    // True while this button's own setTitle() runs: the row's relayout sets
    // the title again, which then takes the plain path.
    bool m_performingSetTitle = false;
};

} // namespace zinnor
