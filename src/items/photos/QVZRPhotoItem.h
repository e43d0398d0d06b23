// One photo of the photo library (QVPhotoLibrary): an image file that opens
// in its default application, is sent to applications as its file and is
// shown in the file manager. Made by the photo scanner with the photo rule as
// parent; its resource locator is the image's path.
#pragma once

#include "QVZRNamedItem.h"

class QVZRPhotoItem : public QVZRNamedItem
{
public:
    // Made through create<QVZRPhotoItem>(rule, path, name, path).
    QVZRPhotoItem(const QString &name, QString imagePath);

    static QString staticClassName() { return QStringLiteral("QVZRPhotoItem"); }
    QString className() const override { return staticClassName(); }
    static QString staticCategoryName() { return QStringLiteral("Photo"); }
    QString categoryName() const override { return staticCategoryName(); }

    const QString &imagePath() const { return m_imagePath; }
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

private:
    QString m_imagePath;
};
