#include "QVZRPhotoItem.h"

#include "QVFileBrowserServices.h"
#include "QVLocalization.h"
#include "QVPathExtensions.h"
#include "QVWorkspace.h"

#include <QFileInfo>

QVZRPhotoItem::QVZRPhotoItem(const QString &name, QString imagePath)
    : QVZRNamedItem(name)
    , m_imagePath(std::move(imagePath))
{
}

QString QVZRPhotoItem::iconName(bool highlighted) const
{
    Q_UNUSED(highlighted)
    return QStringLiteral("Photo");
}

QString QVZRPhotoItem::inspectorDetailsLabel() const
{
    return QVLocalizedString(QStringLiteral("Where"));
}

QString QVZRPhotoItem::inspectorDetailsString() const
{
    return localizedFilePath(QFileInfo(m_imagePath).absolutePath());
}

bool QVZRPhotoItem::isValid() const
{
    return QFileInfo::exists(m_imagePath);
}

QUrl QVZRPhotoItem::URL() const
{
    return QUrl::fromLocalFile(m_imagePath);
}

std::shared_ptr<QVZRItem> QVZRPhotoItem::sendToArgumentForTargetApplication(const QString &applicationPath) const
{
    Q_UNUSED(applicationPath)
    return QVZRItem::itemWithPath(m_imagePath, QString());
}

QVZRActionResponse QVZRPhotoItem::openInDisplayContext(const QVZRDisplayContext *context,
                                                       const std::shared_ptr<QVZRItem> &argument,
                                                       QVZRLaunchOptions options, QVZRItemList *items)
{
    if (argument)
        return QVZRActionResponseFailed;
    if (const std::shared_ptr<QVZRItem> file = QVZRItem::itemWithPath(m_imagePath, QString()))
        return file->openInDisplayContext(context, nullptr, options, items);
    return QVWorkspace::sharedWorkspace().openFile(m_imagePath).isNull() ? QVZRActionResponseFailed
                                                                          : QVZRActionResponseDone;
}

QString QVZRPhotoItem::revealActionName() const
{
    return QVFileBrowserServices::sharedInstance().revealActionName();
}

QString QVZRPhotoItem::shiftRevealActionName() const
{
    return QVFileBrowserServices::sharedInstance().revealInCurrentWindowActionName();
}
