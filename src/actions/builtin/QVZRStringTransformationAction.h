// The built-in text transformations: case styles, checksums, Base64,
// percent encoding, tilde paths, space and line clean-ups, applied to typed
// or sent text and shown as a text item. One class serves all of them: each
// instance holds the name of its transformation (also its resource locator,
// so each has its own identity and habits) and its English name. The three
// checksums also digest the contents of a file sent to them.
//
// The action scanner lists transformations() in their order, one action each.
#pragma once

#include "QVError.h"
#include "QVZRAction.h"

#include <QCryptographicHash>
#include <functional>
#include <optional>

namespace zinnor {

class QVZRStringTransformationAction : public QVZRAction
{
public:
    // One transformation: the name of its string operation, its English
    // action name, the operation on text (null result: it has none) and, for
    // the checksums, the digest that a file's contents get.
    struct Transformation
    {
        QString selector;
        QString name;
        std::function<QString(const QString &)> transformString;
        std::optional<QCryptographicHash::Algorithm> fileDigest;
    };
    // Files up to this size are digested at once; larger ones on a pool
    // thread while the window shows its busy indicator (the launcher hot key
    // cancels the wait and the read).
    static constexpr qint64 largeFileSize = 8 * 1024 * 1024;
    // The transformations in the order the scanner lists them.
    static const QList<Transformation> &transformations();
    static const Transformation *transformationWithSelector(const QString &selector);

    static QString staticClassName() { return QStringLiteral("QVZRStringTransformationAction"); }
    QString className() const override { return staticClassName(); }

    // A transformation action of the table's selector; null for an unknown one.
    static std::shared_ptr<QVZRStringTransformationAction> actionWithParent(const std::shared_ptr<QVZRObject> &parent,
                                                                            const QString &selector);
    // One action of each transformation, in the table's order.
    static QVZRItemList actionsWithParent(const std::shared_ptr<QVZRObject> &parent);

    QString stringTransformationSelector() const { return resourceLocator(); }
    QString nonLocalizedActionName() const override;
    QString iconName(bool highlighted) const override;
    QString textSearchTitle() const override { return originalName(); }
    QString defaultTextInputHandlerClass() const override;
    // Only the checksums take files.
    bool acceptsFileArgument() const;

    QString actionDescriptionSummaryKey() const override;
    QString localizedActionDescriptionSummary() const override;
    QVZRActionDescription actionDescription() const override;

    // A file sent to a checksum is digested (a file that changes while it is
    // read is refused with an alert); anything else is committed as text
    // through the text input handler.
    QVZRActionResponse openInDisplayContext(const QVZRDisplayContext *context,
                                            const std::shared_ptr<QVZRItem> &argument, QVZRLaunchOptions options,
                                            QVZRItemList *items) override;
    // The live result while typing (nothing for an empty text).
    QVZRItemList itemsForTextInputString(const QString &string) const override;
    // The result item, also of an empty text; ends the text input (1).
    quint64 commitTextInputWithString(const QString &string, QVZRLaunchOptions options, QVZRItemList *items) override;

private:
    QVZRItemList itemsForTextInputString(const QString &string, bool allowEmptyString) const;
    // The raw digest of the file; a large one is read on a pool thread while
    // the window waits.
    static std::optional<QByteArray> digestOfFile(const QString &path, QCryptographicHash::Algorithm algorithm,
                                                  QVError *error);
};

} // namespace zinnor
