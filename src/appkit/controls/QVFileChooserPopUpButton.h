// A pop-up whose fixed items are preset choices (each item's data, under
// Qt::UserRole, is a value such as an application's path) and whose last
// item lets the user choose a file in a file dialog. A chosen file shows as
// one more item just above that last one, with the file's name and, when
// the delegate wants, its icon. The settings window's pop-ups for the
// default application and the mail and phone handlers are such buttons.
//
// The selection is kept in step with a model property through
// bindSelectedObject(): the property's value selects the item holding it
// (or becomes the chosen-file item), and the user's choice is written back
// once, without coming back through the model's change signal.
// Main thread only.
#pragma once

#include <QComboBox>
#include <QPointer>

class QFileDialog;

namespace zinnor {

class QVFileChooserPopUpButton;

// Advises a pop-up; every method has a default.
class QVFileChooserPopUpButtonDelegate
{
public:
    virtual ~QVFileChooserPopUpButtonDelegate() = default;
    // Whether the chosen-file item shows the file's icon (default: no icon).
    virtual bool fileChooserShouldShowIcon(QVFileChooserPopUpButton *, const QString &) { return false; }
    // Whether the item's title keeps the extension of an existing file.
    virtual bool fileChooserShouldShowPathExtension(QVFileChooserPopUpButton *, const QString &) { return true; }
    // Configures the file dialog (the current path may be null); true when
    // it did, so the button sets no start folder of its own.
    virtual bool fileChooserWillRunOpenPanel(QVFileChooserPopUpButton *, QFileDialog *, const QString &)
    {
        return false;
    }
};

class QVFileChooserPopUpButton : public QComboBox
{
    Q_OBJECT
public:
    explicit QVFileChooserPopUpButton(QWidget *parent = nullptr);
    ~QVFileChooserPopUpButton() override;

    // Selects the item and updates the tool tip (the item's value when it
    // is an absolute path, with the home folder as "~"; else none).
    void selectItemAtIndex(int index);
    // Shows the path as the chosen-file item and selects it.
    void setPath(const QString &path);
    // The chosen-file item's index, or -1 while there is none.
    int pathItemIndex() const { return m_pathItemIndex; }

    // Keeps the selection and the model's property in step (replacing an
    // earlier binding); the current value shows at once.
    void bindSelectedObject(QObject *model, const char *property);
    void unbindSelectedObject();

    QVFileChooserPopUpButtonDelegate *delegate() const { return m_delegate; }
    void setDelegate(QVFileChooserPopUpButtonDelegate *delegate) { m_delegate = delegate; }

private slots:
    void observedValueChanged();

private:
    void itemActivated(int index);
    void updateSelection();
    void writeBoundValue(const QVariant &value);
    void chooseFile();

    int m_lastSelectedIndex = -1;
    int m_pathItemIndex = -1;
    QPointer<QObject> m_observed;
    QByteArray m_property;
    QMetaObject::Connection m_observation;
    bool m_ignoreChange = false;
    QVFileChooserPopUpButtonDelegate *m_delegate = nullptr;
};

} // namespace zinnor
