/*
 * Wraps a text change in a measurement before it and a refit after it, for push buttons and combo
 * boxes alike. The dynamic button takes a detour: its setTitle() hands the title to the parent
 * box, whose relayout calls setTitle() on the same button again, and a flag turns that inner call
 * into a plain text change.
 */
#include "QVAutoresizingButton.h"

#include "QVAutoresizingBox.h"
#include "QVLocalization.h"

namespace zinnor {

namespace {

// Localizes the widget by the plain rules and refits it.
void localizeAndAutoresize(QWidget *widget, const QVTextLookup &lookup)
{
    QRect initial;
    QRect optimal;
    // The frames must be noted while the old text is still in place; afterwards the slack over the
    // fitting width could not be worked out.
    QVGetInitialFrame(widget, &initial, &optimal);
    QVLocalizeObjectPlainly(widget, lookup);
    QVAutoresizeWithInitialFrame(widget, initial, optimal);
}

} // namespace

QVAutoresizingButton::QVAutoresizingButton(const QString &title, QWidget *parent)
    : QPushButton(title, parent)
{ }

void QVAutoresizingButton::localizeWithTable(const QString &table, const std::shared_ptr<QVBundle> &bundle)
{
    localize(QVTableTextLookup(table, bundle));
}

void QVAutoresizingButton::localize(const QVTextLookup &lookup)
{
    localizeAndAutoresize(this, lookup);
}

void QVAutoresizingButton::setTitleAndAutoresize(const QString &title)
{
    QRect initial;
    QRect optimal;
    QVGetInitialFrame(this, &initial, &optimal);
    // The qualified name avoids virtual dispatch, since the dynamic button's setTitle() itself
    // calls this method.
    QVAutoresizingButton::setTitle(title);
    QVAutoresizeWithInitialFrame(this, initial, optimal);
}

void QVAutoresizingButton::setTitle(const QString &title)
{
    setText(title);
}

QVAutoresizingPopUpButton::QVAutoresizingPopUpButton(QWidget *parent)
    : QComboBox(parent)
{
    // Fitting follows the items, not the items the box had when first shown.
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
}

void QVAutoresizingPopUpButton::localizeWithTable(const QString &table, const std::shared_ptr<QVBundle> &bundle)
{
    localize(QVTableTextLookup(table, bundle));
}

void QVAutoresizingPopUpButton::localize(const QVTextLookup &lookup)
{
    localizeAndAutoresize(this, lookup);
}

QVDynamicAutoresizingButton::QVDynamicAutoresizingButton(const QString &title, QWidget *parent)
    : QVAutoresizingButton(title, parent)
{ }

void QVDynamicAutoresizingButton::localize(const QVTextLookup &)
{
    // Its code sets its titles.
}

void QVDynamicAutoresizingButton::setTitle(const QString &title)
{
    if (m_performingSetTitle) {
        setText(title);
        return;
    }
    m_performingSetTitle = true;
    // Only a direct parent counts: inside a further container within a box, the button refits
    // alone and the row stays as it is.
    if (auto *box = qobject_cast<QVAutoresizingBox *>(parentWidget()))
        box->setTitleOfButton(title, this);
    else
        setTitleAndAutoresize(title);
    m_performingSetTitle = false;
}

} // namespace zinnor

#include "moc_QVAutoresizingButton.cpp"
