// A table cell that shows a coloured suffix behind its value ("icon.png
// (Action Icon)"): the value keeps its own colour, the suffix takes the accent
// colour, half-transparent white on a selected row and the disabled text
// colour in a disabled view. The suffix is only drawn: editing shows the plain
// value. Set on a column of a table by the window controller, which may give
// each row its own suffix just before it is drawn. Main thread only.
#pragma once

#include <QStyledItemDelegate>
#include <functional>

namespace zinnor {

class QVZRSuffixTextFieldCell : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit QVZRSuffixTextFieldCell(QObject *parent = nullptr);

    // Null or empty: no suffix.
    QString suffix() const { return m_suffix; }
    void setSuffix(const QString &suffix) { m_suffix = suffix; }
    // Called before a row's cell is drawn; may change the suffix for it.
    using WillDisplay = std::function<void(QVZRSuffixTextFieldCell *, const QModelIndex &)>;
    void setWillDisplay(WillDisplay willDisplay) { m_willDisplay = std::move(willDisplay); }

    // The text drawn: the value, then a blank and the suffix when there is one.
    QString displayedText(const QString &value) const;
    // The suffix's colour in a cell of the given state.
    static QColor suffixColor(bool enabled, bool highlighted, const QPalette &palette);
    // The inherited title rectangle, keeping x and width, centred vertically
    // on a text of the given height.
    static QRect titleRectForBounds(const QRect &inheritedTitleRect, int textHeight);
    // Where the editor of a cell with the frame goes: the title rectangle
    // moved 2 to the left, the frame's width less 12.
    static QRect editorRectForFrame(const QRect &frame, const QRect &inheritedTitleRect, int textHeight);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;

private:
    QRect inheritedTitleRect(const QStyleOptionViewItem &option) const;

    QString m_suffix;
    WillDisplay m_willDisplay;
};

} // namespace zinnor
