/*
 * Keeps a combo box, a file dialog and one property of a model object in agreement. A user's pick
 * reaches itemActivated(), which writes the item's value to the property or, for an item without
 * data, opens the dialog; an accepted file becomes an item and is then written too. In the other
 * direction, observedValueChanged() looks for an item with the property's value and falls back to
 * setPath(). The last real selection is remembered, so that a cancelled dialog can return to it.
 */
#include "QVFileChooserPopUpButton.h"

#include "QVPathExtensions.h"
#include "QVWorkspaceIcons.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QIcon>
#include <QMetaProperty>

namespace zinnor {

namespace {

constexpr int IconSide = 16;

} // namespace

QVFileChooserPopUpButton::QVFileChooserPopUpButton(QWidget *parent)
    : QComboBox(parent)
{
    setIconSize(QSize(IconSide, IconSide));
    // The activated signal comes only from the user's own choice, so selecting an item from code
    // does not write to the model.
    connect(this, &QComboBox::activated, this, &QVFileChooserPopUpButton::itemActivated);
}

QVFileChooserPopUpButton::~QVFileChooserPopUpButton()
{
    unbindSelectedObject();
}

void QVFileChooserPopUpButton::selectItemAtIndex(int index)
{
    setCurrentIndex(index);
    updateSelection();
}

void QVFileChooserPopUpButton::updateSelection()
{
    m_lastSelectedIndex = currentIndex();
    const QString description = currentData().toString();
    setToolTip(QDir::isAbsolutePath(description) ? stringByAbbreviatingWithTildeInPath(description) : QString());
}

void QVFileChooserPopUpButton::setPath(const QString &path)
{
    const bool exists = QFileInfo::exists(path);
    QString title = displayNameAtPath(path);
    if (exists && m_delegate && !m_delegate->fileChooserShouldShowPathExtension(this, path)) {
        // The extension is the file's (a folder has none), taken off the shown name.
        const QString extension = filenameExtension(path);
        if (!extension.isEmpty() && title.endsWith(u'.' + extension))
            title.chop(extension.size() + 1);
    }
    if (m_pathItemIndex < 0) {
        // With two presets and the chooser item, the new item goes in at 2 and the chooser moves
        // to 3; an empty pop-up gets it at 0. The index is kept from then on, so items must not be
        // inserted or removed above it.
        m_pathItemIndex = qMax(0, count() - 1);
        insertItem(m_pathItemIndex, title);
    } else {
        setItemText(m_pathItemIndex, title);
    }
    setItemData(m_pathItemIndex, path, Qt::UserRole);
    QIcon icon;
    if (m_delegate && m_delegate->fileChooserShouldShowIcon(this, path)) {
        if (exists) {
            const QImage image = QVWorkspaceIcons::iconForFile(path).image(devicePixelRatioF());
            if (!image.isNull())
                icon = QIcon(QPixmap::fromImage(image).scaled(QSize(IconSide, IconSide) * devicePixelRatioF(),
                                                              Qt::KeepAspectRatio, Qt::SmoothTransformation));
        } else {
            icon = QIcon::fromTheme(QStringLiteral("dialog-question"));
        }
    }
    // An empty icon is set too, which clears the one an earlier path left behind.
    setItemIcon(m_pathItemIndex, icon);
    selectItemAtIndex(m_pathItemIndex);
}

void QVFileChooserPopUpButton::bindSelectedObject(QObject *model, const char *property)
{
    unbindSelectedObject();
    const int index = model->metaObject()->indexOfProperty(property);
    if (index < 0)
        return;
    m_observed = model;
    m_property = property;
    const QMetaProperty meta = model->metaObject()->property(index);
    // Without a notify signal the property is read just once, below; the user's choices are still
    // written to it.
    if (meta.hasNotifySignal())
        m_observation = connect(model, meta.notifySignal(), this,
                                metaObject()->method(metaObject()->indexOfSlot("observedValueChanged()")));
    observedValueChanged();
}

void QVFileChooserPopUpButton::unbindSelectedObject()
{
    if (m_observation)
        disconnect(m_observation);
    m_observation = {};
    m_observed = nullptr;
    m_property.clear();
}

void QVFileChooserPopUpButton::observedValueChanged()
{
    if (m_ignoreChange || !m_observed)
        return;
    const QVariant value = m_observed->property(m_property.constData());
    if (!value.isValid() || value.isNull())
        return;
    // The chosen-file item is searched along with the presets, so a path it already holds is
    // simply selected again.
    for (int i = 0; i < count(); ++i) {
        if (itemData(i, Qt::UserRole) == value)
            return selectItemAtIndex(i);
    }
    setPath(value.toString());
}

void QVFileChooserPopUpButton::writeBoundValue(const QVariant &value)
{
    if (!m_observed || m_property.isEmpty())
        return;
    // The setter may emit the notify signal before it returns; the flag makes
    // observedValueChanged() ignore that echo.
    m_ignoreChange = true;
    m_observed->setProperty(m_property.constData(), value);
    m_ignoreChange = false;
}

void QVFileChooserPopUpButton::itemActivated(int index)
{
    const QVariant value = itemData(index, Qt::UserRole);
    if (value.isValid()) {
        writeBoundValue(value);
        updateSelection();
    } else {
        chooseFile();
    }
}

void QVFileChooserPopUpButton::chooseFile()
{
    // The combo box is already on the chooser item by now, but this index still names the choice
    // before it, because itemActivated() skips updateSelection() for the chooser.
    const int previous = m_lastSelectedIndex;
    const QString current = m_pathItemIndex >= 0 ? itemData(m_pathItemIndex, Qt::UserRole).toString() : QString();
    auto *dialog = new QFileDialog(window());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setFileMode(QFileDialog::ExistingFile);
    if ((!m_delegate || !m_delegate->fileChooserWillRunOpenPanel(this, dialog, current)) && !current.isEmpty())
        dialog->setDirectory(QFileInfo(current).path());
    // With the button as context object, the handler is dropped if the button is destroyed first.
    // It runs after this method has returned, so the earlier index is captured by value.
    connect(dialog, &QFileDialog::finished, this, [this, dialog, previous](int result) {
        const QList<QUrl> urls = dialog->selectedUrls();
        if (result == QDialog::Accepted && !urls.isEmpty() && urls.first().isLocalFile()) {
            const QString path = urls.first().toLocalFile();
            setPath(path);
            writeBoundValue(path);
        } else {
            selectItemAtIndex(previous);
        }
    });
    dialog->open();
}

} // namespace zinnor

#include "moc_QVFileChooserPopUpButton.cpp"
