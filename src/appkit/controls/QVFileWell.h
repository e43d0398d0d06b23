// A well that stands for one file or folder: it shows the item's icon,
// writes the item's name and the path of its folder into two companion
// labels, takes one dragged file or folder, lets the user choose one in a
// file dialog, and offers "Copy Path" and "Show in File Manager" from a menu
// that any click opens. The index window's folder-rule inspector binds its
// path to the rule (QVBinding on "path"); a chosen path then goes to the
// rule, which shows it in the well in turn.
//
// Revealing a file is the desktop's business: the system layer installs the
// handler at start (setRevealHandler); without one the well beeps.
// Main thread only.
#pragma once

#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QWidget>
#include <functional>

class QFileDialog;
class QMimeData;

namespace zinnor {

class QVFileWell;

// Advises a well; both methods have defaults.
class QVFileWellDelegate
{
public:
    virtual ~QVFileWellDelegate() = default;
    // Configures the file dialog before it shows; true when it did, so the
    // well sets no button text of its own.
    virtual bool fileWellWillRunOpenPanel(QVFileWell *, QFileDialog *) { return false; }
    // Whether a dragged path may be dropped.
    virtual bool fileWellShouldAcceptDraggedFile(QVFileWell *, const QString &) { return true; }
};

class QVFileWell : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString path READ path WRITE setPath NOTIFY pathChanged USER true)
public:
    explicit QVFileWell(QWidget *parent = nullptr);

    QString path() const { return m_path; }
    // Shows the path: its name and folder in the labels, its icon (or the
    // not-found image when nothing is there or the path is empty).
    void setPath(const QString &path);

    QLabel *nameLabel() const { return m_nameLabel; }
    void setNameLabel(QLabel *label) { m_nameLabel = label; }
    QLabel *pathLabel() const { return m_pathLabel; }
    void setPathLabel(QLabel *label) { m_pathLabel = label; }
    QVFileWellDelegate *delegate() const { return m_delegate; }
    void setDelegate(QVFileWellDelegate *delegate) { m_delegate = delegate; }

    // Adds the well's items to the menu its window gave it (after a
    // separator), or makes the menu; call once the well is set up.
    void setUpMenu(QMenu *givenMenu = nullptr);
    QMenu *menu() const { return m_menu; }
    QAction *copyPathAction() const { return m_copyPath; }
    QAction *showInFileManagerAction() const { return m_showInFileManager; }
    // Enables the items for the current path.
    void validateMenu();

    // Lets the user choose a path in a window-modal file dialog.
    void runOpenPanel();
    // Copies the path as text and as a file (beeps without a path).
    void copyPath();
    // Shows the file in the file manager (beeps without a path).
    void showInFileManager();

    // What the well shows, for tests and accessibility: whether a drag
    // over it would be taken, and whether the image is the not-found one.
    bool isHighlighted() const { return m_highlighted; }
    bool showsNotFoundImage() const { return m_notFound; }

    using RevealHandler = std::function<void(const QString &path)>;
    static void setRevealHandler(RevealHandler handler);

signals:
    void pathChanged(const QString &path);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    // The single path a drag holds that may be dropped, or a null string.
    QString acceptablePath(const QMimeData *data);
    // A path the user chose goes to the bound value, else to the well.
    void setChosenPath(const QString &path);
    void setHighlighted(bool highlighted);

    QString m_path;
    QPixmap m_image;
    bool m_notFound = true;
    bool m_highlighted = false;
    bool m_dragAcceptable = false;
    QPointer<QLabel> m_nameLabel;
    QPointer<QLabel> m_pathLabel;
    QVFileWellDelegate *m_delegate = nullptr;
    QPointer<QMenu> m_menu;
    QAction *m_copyPath = nullptr;
    QAction *m_showInFileManager = nullptr;
};

} // namespace zinnor
