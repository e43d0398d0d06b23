// The "Computer" level above the mounted volumes: the parent of every
// volume's path item, browsing into the volumes. Made by
// QVZRItemFactories' filesystemRootItemWithParent().
#pragma once

#include "QVZRItem.h"

namespace zinnor {

class QVZRFilesystemRootItem : public QVZRItem
{
public:
    static QString staticClassName() { return QStringLiteral("QVZRFilesystemRootItem"); }
    QString className() const override { return staticClassName(); }
    QString categoryName() const override { return QStringLiteral("Computer"); }

    // The computer's name: PRETTY_HOSTNAME of /etc/machine-info, else the host
    // name, else the localized "Computer".
    QString originalName() const override;
    bool hasChildrenForDisplayContext(const QVZRDisplayContext *context, quint64 browseOptions) const override;
    // The mounted volumes by precedence and name.
    QVZRItemList children(quint64 browseOptions = 0, std::shared_ptr<QVZRItem> *preferred = nullptr) const override;
    QString iconName(bool highlighted) const override;

    // The file that names the computer (tests point it elsewhere).
    static void setMachineInfoPathForTesting(const QString &path);
    static QString computerName();
};

} // namespace zinnor
