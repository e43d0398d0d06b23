// One line of a text file found by the file content search: a temporary path
// item of the file whose title is the line, with the searched text marked.
// Opening it opens the file; where the file's default application is known
// to take a line number on its command line (the "FileContentSearch"
// resource: desktop id to the arguments, "%l" the line and "%f" the file),
// the file opens at the line.
//
// Made by the file content search input; lives as long as its result list.
#pragma once

#include "QVZRTemporaryPathItem.h"

namespace zinnor {

class QVZRLookUpItem : public QVZRTemporaryPathItem
{
public:
    // The line (1 is the first) of the file, and the searched text.
    static std::shared_ptr<QVZRLookUpItem> lookUpItemWithPath(const QString &path, const QString &string,
                                                              const QString &marker, qsizetype lineNumber = 0);

    QVZRLookUpItem() = default;

    static QString staticClassName() { return QStringLiteral("QVZRLookUpItem"); }
    QString className() const override { return staticClassName(); }

    const QString &string() const { return m_string; }
    const QString &marker() const { return m_marker; }
    qsizetype lineNumber() const { return m_lineNumber; }

    // The lines compared without regard to case, digit runs by their value.
    int compare(const QVZRLookUpItem &other) const;
    // The line with runs of white space and control characters shown as one
    // space, and a tab after a letter or digit as " → ".
    static QString displayStringForLine(const QString &line);
    // Where the marker first occurs in the title (ignoring case); none for an
    // empty marker or one that is not there.
    std::optional<QVRange> titleEmphasizedRange() const;

    QString itemListTitleForDisplayContext(const QVZRDisplayContext *context, quint64 options) const override;
    QString itemListSubtitleForDisplayContext(const QVZRDisplayContext *context,
                                              QVRange *emphasizedRange) const override;
    QList<QColor> labelColors() const override { return {}; }
    QStringList pasteboardFilenames() const override { return {}; }
    QString pasteboardString() const override { return m_string; }
    QString copyActionSubject() const override { return QStringLiteral(""); }
    // Opened at its line by an application that the resource names.
    QVZRActionResponse openInDisplayContext(const QVZRDisplayContext *context,
                                            const std::shared_ptr<QVZRItem> &argument, QVZRLaunchOptions options,
                                            QVZRItemList *items) override;

    // The command-line arguments that open the file at the line with the
    // application of the desktop id; nothing when the resource has none.
    std::optional<QStringList> lineArgumentsForApplication(const QString &desktopId) const;

private:
    QString m_string;
    QString m_marker;
    qsizetype m_lineNumber = 0;
};

} // namespace zinnor
