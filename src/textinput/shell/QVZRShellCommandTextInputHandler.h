// The shell command input: the user types a command that runs in a terminal
// window with a given working folder, optionally about one file, whose name
// the field holds shell-escaped as one word. Tab completes the file path
// before the caret. The last command is remembered as a template, with the
// place where the file name stood, and offered for the next file (in memory
// only; it replaces the text input history for this handler).
//
// Started by the main window's Run Command Here (a folder) and Run Command
// With (a file) through the handler factory. Main thread.
#pragma once

#include "QVZRTextInputHandler.h"

namespace zinnor {

class QVZRShellCommandTextInputHandler : public QVZRTextInputHandler
{
public:
    // A directory that names a file stands for its folder; a null file name:
    // a command about no file.
    QVZRShellCommandTextInputHandler(const QString &directory, const QString &filename);

    static QString staticClassName() { return QStringLiteral("QVZRShellCommandTextInputHandler"); }
    QString className() const override { return staticClassName(); }

    const QString &directoryPath() const { return m_directoryPath; }
    const QString &shellEscapedFilename() const { return m_shellEscapedFilename; }

    QVImage iconWithSize(const QSizeF &size, bool highlighted) const override;
    // The folder with "~" for the home folder, the middle shortened to "…".
    QString textInputTitle() const override;
    // The template with this file's name where the last one stood, the
    // command part selected.
    void getInitialStringValue(QString *string, std::optional<QVRange> *selectedRange) const override;
    // Runs the text in a terminal in the folder and keeps it as the template.
    quint64 commitTextInputWithString(const QString &string, QVZRLaunchOptions options, QVZRItemList *items) override;
    // Completes the path before the caret in place.
    std::shared_ptr<QVZRItem> handleTabKeyEvent() override;

    // The field's text after completing the word that ends at the caret, and
    // the caret after it; nothing when there is nothing to complete.
    std::optional<std::pair<QString, qsizetype>> completedText(const QString &text, qsizetype caret) const;
    // Forgets the template (tests).
    static void resetTemplate();

private:
    QString m_directoryPath;
    QString m_shellEscapedFilename;
};

} // namespace zinnor
