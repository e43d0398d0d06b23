// One photo of the photo library (QVPhotoLibrary): an image file that opens
// in its default application, is sent to applications as its file and is
// shown in the file manager. Made by the photo scanner with the photo rule as
// parent; its resource locator is the image's path.
//
// The path is kept once, in the identifier: the photos of one folder share
// its head (the prefix and the folder's path), each keeping only its file
// name. A photo called by its file name (one without a title of its own)
// keeps no name besides: it answers the identifier's, whose bytes its search
// characters share. A library holds tens of thousands of photos.
#pragma once

#include "QVZRNamedItem.h"

#include <QHash>

namespace zinnor {

class QVZRPhotoItem : public QVZRNamedItem
{
public:
    // Made through photoWithParent() or create<QVZRPhotoItem>(rule, path, name).
    explicit QVZRPhotoItem(const QString &name = QString());

    // The identifier heads of the folders of one scan's photos.
    class FolderHeads
    {
    public:
        // The identifier of the photo at the path, its folder's head shared
        // with the photos of that folder made before it.
        QVZRItemIdentifier identifierForPath(const QString &path);

    private:
        QHash<QString, QVZRItemIdentifier::Head> m_heads;
        // The head of the last photo's folder.
        QVZRItemIdentifier::Head m_lastHead;
    };
    // The photo of the image at the (absolute) path, called by the name.
    static std::shared_ptr<QVZRPhotoItem> photoWithParent(const std::shared_ptr<QVZRObject> &parent,
                                                          const QString &path, const QString &name,
                                                          FolderHeads &heads);

    static QString staticClassName() { return QStringLiteral("QVZRPhotoItem"); }
    QString className() const override { return staticClassName(); }
    static QString staticCategoryName() { return QStringLiteral("Photo"); }
    QString categoryName() const override { return staticCategoryName(); }

    // The image's path: the resource locator.
    QString imagePath() const { return resourceLocator(); }
    // The stored name, else the image's file name.
    QString originalName() const override;
    // A twin of the same image called by its file name as well leaves the
    // name and the search characters as they are.
    void mergeWithItem(const std::shared_ptr<QVZRItem> &item, QVZRRegisteredObjects &registeredObjects) override;
    QString iconName(bool highlighted) const override;
    QString inspectorDetailsLabel() const override;
    // The folder that holds the image.
    QString inspectorDetailsString() const override;
    bool isValid() const override;
    QUrl URL() const override;
    std::shared_ptr<QVZRItem> sendToArgumentForTargetApplication(const QString &applicationPath) const override;
    // The image opens in its default application; something sent to a photo
    // is refused (-1).
    QVZRActionResponse openInDisplayContext(const QVZRDisplayContext *context,
                                            const std::shared_ptr<QVZRItem> &argument, QVZRLaunchOptions options,
                                            QVZRItemList *items) override;
    bool canBeRevealed() const override { return isValid(); }
    QString revealActionName() const override;
    QString shiftRevealActionName() const override;
};

// The path lives in the identifier, and the name (when it is not the file's)
// in a block that the search characters share: a photo keeps nothing beyond
// the named item.
static_assert(sizeof(QVZRPhotoItem) == sizeof(QVZRNamedItem),
              "QVZRPhotoItem grew: every photo takes a larger pool block");

} // namespace zinnor
